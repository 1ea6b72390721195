#pragma once
// TMyColorBoxEdited: the suite's colour picker. A hue by saturation field, a
// lightness strip for the current hue and saturation with a triangular marker,
// a swatch of the selected colour and ten edit boxes in three columns (R G B,
// H S L, C M Y K in percent). A pick with the mouse emits `colorChanged`; a
// typed value converts its column into the others at every key and emits
// `colorChanged` on Enter or when the box loses the focus.
#include <array>
#include <cstdint>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include "controls/ControlCommon.h"

class QLineEdit;
class QPainter;

class TMyColorBoxEdited : public QWidget {
    Q_OBJECT

public:
    enum PropertyId {
        idSliderWidth = 0,
        idSliderHeight = 1,
        idColor = 20,
        idColorSelect = 21,
        idColorEditBox = 22,
        idColorEditBoxSelect = 23,
        idDoubleBuffered = 30,
    };
    // The column of edit boxes that keeps its text in SetNewColor.
    enum Column { kNoColumn = -1, kColumnRGB = 0, kColumnHLS = 1, kColumnCMYK = 2 };
    // Edit boxes in their order.
    enum Box { kR, kG, kB, kH, kS, kL, kC, kM, kY, kK, kBoxCount };
    // Drag modes.
    static constexpr std::uint8_t kModePicking = 0;
    static constexpr std::uint8_t kModeIdle = 7;
    static constexpr std::uint8_t kModeMarker = 8;

    explicit TMyColorBoxEdited(QWidget* parent = nullptr);
    ~TMyColorBoxEdited() override;

    // The property scheme; every setter ends by repainting at once.
    void SetDProperty(int id, double value);
    void SetBProperty(int id, bool value);
    void SetCProperty(int id, TColor value);
    void SetIProperty(int id, int value);
    void SetASProperty(int id, const QString& value);
    double GetDProperty(int id) const;

    int SliderWidth() const { return sliderWidth_; }
    int SliderHeight() const { return sliderHeight_; }
    TColor Color() const { return color_; }
    TColor ColorSelect() const { return colorSelect_; }
    TColor ColorEditBox() const { return colorEditBox_; }
    TColor ColorEditBoxSelect() const { return colorEditBoxSelect_; }
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool on);
    std::uint8_t DragMode() const { return dragMode_; }
    const QRect& FieldRect() const { return fieldRect_; }
    const QRect& StripRect() const { return stripRect_; }
    const QRect& MarkerRect() const { return markerRect_; }
    const QRect& SwatchRect() const { return swatchRect_; }
    QLineEdit* EditBoxAt(int box) const { return edits_.at(static_cast<size_t>(box)); }
    QPoint LabelPosition(int box) const { return labelPositions_.at(static_cast<size_t>(box)); }
    // The paint buffer as last drawn.
    const QImage& Buffer() const { return buffer_; }

    // Sets the selected colour and rewrites every box but those of `source`.
    void SetNewColor(TColor color, int source);
    // Lays the control out for its size (the argument is not used).
    void SetSize(int ignored = 0);
    // Places the boxes in the band of the given height below the field.
    void SetEditBox(int bandHeight);
    void Ridisegno();
    QColor GetParentColor() const;

    static RGBQUAD ColorToRGBQUAD(TColor c);
    // Conversions on a 0 to 255 scale for every component (a full hue turn is 255).
    static void RGBToHSV(double r, double g, double b, double& h, double& s, double& v);
    static void RGBToHLS(double r, double g, double b, double& h, double& l, double& s);
    static double HLS_Value(double m1, double m2, double h);
    static void HLSToRGB(double h, double l, double s, double& r, double& g, double& b);
    // CMYK in percent, each result + 0.5 so that truncation rounds.
    static void RGBToCMYK(double r, double g, double b, double& c, double& m, double& y, double& k);
    static void CMYKToRGB(double c, double m, double y, double k, double& r, double& g, double& b);
    // A colour from three channel values: the low byte of each truncated value.
    static TColor PackChannels(double r, double g, double b);
    // Whole number of a box's text, or the default when the text is not one.
    static int StrToIntDef(const QString& text, int def);

signals:
    // A colour was picked with the mouse.
    void colorChanged(TColor color);
    void clicked();  // kept for the forms; never emitted
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void mouseMoved(Qt::KeyboardModifiers shift, int x, int y);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Drawing steps, each on the paint buffer.
    void RenderBuffer();
    void DrawGrad();
    void DrawRects(QPainter& p);
    void DrawSelect(QPainter& p);
    void DrawTextA(QPainter& p);

private:
    QLineEdit* CreateEditChild(int column);
    void SetBitmap();
    void PickLightness(int y, bool clamp);
    int BoxValue(int box) const;
    bool EditKeyPress(QKeyEvent* event);
    void EditKeyUp(QLineEdit* box);
    void EditEnter(QLineEdit* box);
    void EditExit(QLineEdit* box);
    void EmitTypedColor();
    void SetBoxColor(QLineEdit* box, TColor c);

    QImage buffer_;
    bool bufferDrawn_ = false;
    std::uint8_t dragMode_ = kModeIdle;
    TColor colorSelect_ = 0x8D008D;
    int sliderWidth_ = 4;
    int sliderHeight_ = 4;
    TColor color_ = 0;
    TColor colorEditBox_ = packuibars::clSilver;
    TColor colorEditBoxSelect_ = packuibars::clWhite;
    bool parentColor_ = true;
    bool typedPending_ = false;  // a typed colour not yet announced
    QRect fieldRect_;
    QRect stripRect_;
    QRect markerRect_;
    QRect swatchRect_;
    std::array<QLineEdit*, kBoxCount> edits_{};  // child widgets, deleted first by the destructor
    std::array<QPoint, 12> labelPositions_{};
    std::array<QString, 12> labels_;
};
