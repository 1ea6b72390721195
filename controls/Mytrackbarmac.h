#pragma once
// TMyTrackBarMac: the suite's slider over a double value. A flat bar (solid or
// a two-colour gradient) with end ticks, a rectangular or elliptic thumb, the
// label at the top left and the value at the top right, where a click can open
// an edit box. Properties are set through typed setters keyed by a property id;
// a value set by the program never emits `changed`.
#include <QRect>
#include <QString>
#include <QWidget>

#include "controls/ControlCommon.h"

class QImage;
class QLineEdit;
class QPainter;

class TMyTrackBarMac : public QWidget {
    Q_OBJECT

public:
    enum PropertyId {
        idMin = 0,
        idMax = 1,
        idFrequency = 2,
        idPosition = 3,
        idLabel = 4,
        idColorBarStart = 10,
        idColorBarEnd = 11,
        idColorSlider = 12,
        idColorSliderFocused = 13,
        idIsSliderCircle = 30,
        idIsOnlyInteger = 31,
        idIsHorizontal = 32,
        idShowLabels = 33,
        idDoubleBuffered = 34,
        idCompact = 35,
        idEditBox = 36,
        idShowPosition = 37,
        idSliderWidth = 40,
        idSliderHeight = 41,
        idBarHeight = 42,
        idPositionTextRect = 50,
    };

    explicit TMyTrackBarMac(QWidget* parent = nullptr);
    ~TMyTrackBarMac() override;

    // The property scheme. Every setter ends by scheduling a repaint; an id a
    // setter does not know changes nothing.
    void SetDProperty(int id, double value);
    void SetBProperty(int id, bool value);
    void SetCProperty(int id, TColor value);
    void SetIProperty(int id, int value);
    void SetASProperty(int id, const QString& value);
    void SetRectProperty(int id, const QRect& value);
    double GetDProperty(int id) const;

    double Min() const { return min_; }
    double Max() const { return max_; }
    double Frequency() const { return frequency_; }
    double Position() const { return position_; }
    const QString& Label() const { return label_; }
    TColor ColorBarStart() const { return colorBarStart_; }
    TColor ColorBarEnd() const { return colorBarEnd_; }
    TColor ColorSlider() const { return colorSlider_; }
    TColor ColorSliderFocused() const { return colorSliderFocused_; }
    bool IsSliderCircle() const { return isSliderCircle_; }
    bool IsOnlyInteger() const { return isOnlyInteger_; }
    bool IsHorizontal() const { return isHorizontal_; }
    bool ShowLabels() const { return showLabels_; }
    bool DoubleBuffered() const { return doubleBuffered_; }
    bool Compact() const { return compact_; }
    bool EditBox() const { return editBox_; }
    bool ShowPosition() const { return showPosition_; }
    int SliderWidth() const { return sliderWidth_; }
    int SliderHeight() const { return sliderHeight_; }
    int BarHeight() const { return barHeight_; }
    bool GradientOn() const { return gradientOn_; }
    // Where the value text was last drawn: the click area of the edit box.
    const QRect& PositionTextRect() const { return positionTextRect_; }
    bool IsDragging() const { return dragging_; }
    QLineEdit* EditChild() const { return edit_; }

    // Snapped to whole multiples of Frequency (halfway goes up), then clamped
    // into [Min, Max]; NaN gives Min.
    double checkPosition(double v) const;
    // Thumb rectangle (empty when the slider is not horizontal).
    QRect GetSliderRect() const;
    // A pixel distance along the bar as a value distance.
    double GetSliderPos(int dx) const;
    // The size the control needs.
    QRect GetBoundsRect() const;
    QString GetFormatString(double v) const;
    QColor GetParentColor() const;

    QSize sizeHint() const override;

signals:
    // The value changed through the mouse or the edit box.
    void changed();
    // A click that neither dragged nor opened the edit box.
    void clicked();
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
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Painting steps, each on the target painter.
    void Paint(QPainter& p);
    void OnPaintHorizontal(QPainter& p);
    void OnPaintLabelsHorizontal(QPainter& p);
    void DrawSlider(QPainter& p, const QRect& r);
    void DrawTextA(QPainter& p, const QRect& r);
    void GradHorizontal(QPainter& p, const QRect& r, RGBQUAD start, RGBQUAD end);

private:
    void Resize();
    void FireChangeTest();
    QLineEdit* CreateEditChild();
    bool EditKeyPress(QKeyEvent* event);
    void EditEnter();
    void EditExit();

    QString label_;
    double min_ = 0;
    double max_ = 10;
    double position_ = 0;
    double previousPosition_ = 0;
    double frequency_ = 1;
    bool isOnlyInteger_ = true;
    bool isHorizontal_ = true;
    bool showLabels_ = true;
    bool showPosition_ = true;
    bool isSliderCircle_ = false;
    bool doubleBuffered_ = false;
    bool compact_ = false;
    bool editBox_ = false;
    int sliderWidth_ = 10;
    int sliderHeight_ = 16;
    int barHeight_ = 8;
    TColor colorBarStart_ = packuibars::clGray;
    TColor colorBarEnd_ = packuibars::clGray;
    RGBQUAD gradStart_;
    RGBQUAD gradEnd_;
    bool gradientOn_ = false;
    TColor colorSlider_ = packuibars::clSilver;
    TColor colorSliderFocused_ = packuibars::clWhite;
    int valueTextWidth_ = 96;
    QRect positionTextRect_;
    bool barVisible_ = true;
    bool valueVisible_ = true;
    bool labelVisible_ = true;
    bool dragging_ = false;
    double dragStartValue_ = 0;
    QPoint dragStartPoint_;
    QLineEdit* edit_ = nullptr;  // child widget, deleted first by the destructor
};
