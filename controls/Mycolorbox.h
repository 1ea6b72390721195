#pragma once
// TMyColorBox: a square colour chooser. A hexagon shows the three faces of the
// RGB cube that meet at black, with a handle on each axis and the red box that
// locates the selected colour; three R, G and B bars with markers; a scheme
// strip (black to the colour to white) and a grey strip to pick from; a swatch
// and a text panel with the RGB, HSV, HLS and hexadecimal values. Every change
// made with the mouse emits `colorChanged`.
#include <array>
#include <cstdint>

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "controls/ControlCommon.h"

class QPainter;

class TMyColorBox : public QWidget {
    Q_OBJECT

public:
    enum PropertyId { idColor = 20, idColorSelect = 21, idDoubleBuffered = 30 };
    // Drag modes.
    static constexpr std::uint8_t kModeBarR = 0;
    static constexpr std::uint8_t kModeBarG = 1;
    static constexpr std::uint8_t kModeBarB = 2;
    static constexpr std::uint8_t kModeHandleR = 3;
    static constexpr std::uint8_t kModeHandleG = 4;
    static constexpr std::uint8_t kModeHandleB = 5;
    static constexpr std::uint8_t kModeStrips = 6;
    static constexpr std::uint8_t kModeIdle = 7;
    static constexpr std::uint8_t kModeTextPanel = 8;
    // Text modes.
    static constexpr std::uint8_t kTextValues = 0;
    static constexpr std::uint8_t kTextFramed = 1;
    static constexpr std::uint8_t kTextEmpty = 2;
    // Slots of the handle positions.
    enum Handle { kBarR, kBarG, kBarB, kHandleB, kHandleR, kHandleG };
    static constexpr int kMinWidth = 180;
    static constexpr int kMaxWidth = 560;

    // The quantities of the drawing for a control width.
    struct Geometry {
        int W, S, h, d, m2, m5, bx, e, bw, bh, X0, span;
        long double k;
        explicit Geometry(int width);
    };

    explicit TMyColorBox(QWidget* parent = nullptr);
    ~TMyColorBox() override;

    // The property scheme; every setter ends with Ridisegno.
    void SetDProperty(int id, double value);
    void SetBProperty(int id, bool value);
    void SetCProperty(int id, TColor value);
    void SetIProperty(int id, int value);
    void SetASProperty(int id, const QString& value);
    double GetDProperty(int id) const;

    TColor Color() const { return color_; }
    TColor ColorSelect() const { return colorSelect_; }
    bool DoubleBuffered() const { return doubleBuffered_; }
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool on);
    std::uint8_t DragMode() const { return dragMode_; }
    std::uint8_t TextMode() const { return textMode_; }
    int Margin() const { return margin_; }
    int MarkerHalfSize() const { return markerHalfSize_; }
    bool MapCurrent() const { return mapCurrent_; }
    // The handle positions as last drawn: the y of the bar markers in slots
    // kBarR..kBarB, the hexagon handles in kHandleB..kHandleG.
    QPoint HandlePosition(int slot) const { return handles_.at(static_cast<size_t>(slot)); }
    // The picture as last drawn.
    const QImage& OverlayBuffer() const { return overlay_; }
    const QImage& MapBuffer() const { return map_; }

    // Makes the colour the selected one and redraws the buffers without showing them.
    void SetNewColor(TColor color);
    // Lays the control out for the width: clamped to 180-560, square.
    void SetSize(int width);
    void SetBitmap();
    void ClearBitmap();
    // Marks the map out of date and schedules a repaint.
    void Ridisegno();
    QColor GetParentColor() const;

    // Map and overlay; DrawRGB does nothing while the map is current.
    void DrawRGB(QImage& map);
    void DrawRects(QImage& overlay, const QImage& map);

    static std::uint32_t ColorToRGBQUAD(TColor c);
    // A colour of the scheme strip for t in [0, 1).
    static TColor ColorScheme(double t);
    // Conversions on a 0 to 255 scale (a full hue turn is 255).
    static void RGBToHSV(double r, double g, double b, double& h, double& s, double& v);
    // As the picker's, except that the saturation is d / (max + min) for every lightness.
    static void RGBToHLS(double r, double g, double b, double& h, double& l, double& s);
    // The four columns of the text panel: label and value of each row.
    static std::array<std::array<QString, 3>, 4> TextColumns(TColor c);

signals:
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
    void changeEvent(QEvent* event) override;

private:
    void ComputeHandles(const Geometry& g);
    void DrawBars(QImage& map, const Geometry& g) const;
    void DrawHexagon(QImage& map, const Geometry& g) const;
    void DrawStrips(QImage& map, const Geometry& g) const;
    void DrawBox(QPainter& p, const Geometry& g) const;
    void DrawTextPanel(QPainter& p, const Geometry& g) const;
    void DrawFrames(QPainter& p, const Geometry& g) const;
    // Rebuilds what is out of date (the map) and draws the overlay.
    void Render();
    // The drag mode of a press at (x, y), or kModeIdle.
    std::uint8_t HitTest(int x, int y, const Geometry& g) const;
    bool OnMarkerOrHandle(int x, int y, const Geometry& g) const;
    bool OnTextButton(int x, int y, const Geometry& g) const;
    bool PickFromOverlay(int x, int y);
    void Drag(int x, int y, const Geometry& g);
    void SetChannel(int shift, int value);

    QImage overlay_;
    QImage map_;
    std::uint8_t dragMode_ = kModeIdle;
    int margin_ = 50;
    bool mapCurrent_ = false;
    std::array<QPoint, 10> handles_{};
    std::uint8_t textMode_ = kTextValues;
    TColor colorSelect_ = 0x8D008D;
    bool doubleBuffered_ = false;
    TColor color_ = 0;
    bool parentColor_ = true;
    int markerHalfSize_ = 2;
    int boxWidth_ = 238;  // the laid-out width, whatever a layout makes of the widget
};
