/*
 * Shows a slider whose value is snapped to a step and held between a minimum and a maximum, and
 * lets the user drag it or type a number. New values pass through checkPosition, and painting
 * derives the thumb's place from position_. A press or the start of an edit stores
 * previousPosition_, and the release or the end of the edit compares against it to decide whether
 * to emit changed. Compact mode shows the value text at rest and swaps it for the bar during a
 * drag. Resize pins the height, or the width when vertical, to what the font and slider sizes
 * need.
 */
#include "controls/Mytrackbarmac.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QCursor>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

using packuibars::Ltrb;
using packuibars::ToQColor;

namespace {

// Red sits in the low byte, so 0x0000FF gives red 255 with green and blue 0. The top byte is
// dropped.
RGBQUAD SplitColor(TColor c) {
    RGBQUAD q;
    q.rgbRed = static_cast<std::uint8_t>(c);
    q.rgbGreen = static_cast<std::uint8_t>(c >> 8);
    q.rgbBlue = static_cast<std::uint8_t>(c >> 16);
    return q;
}

// A real that is truncated toward zero into the range of pixel coordinates.
int TruncToPixels(long double v) {
    // Infinity and NaN would pass the clamp or the cast badly, so they become 0 first.
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(v, -1.0e9L, 1.0e9L));
}

// The runtime's strtod with '.' as the decimal point whatever the user's locale.
double ParseLeadingNumber(const std::string& text) {
    // Created once and kept for the life of the process. Parsing stops at the first character that
    // does not fit, so "5-3" gives 5, and text with no number gives 0. If the locale cannot be
    // created, the current one decides the decimal point.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return cLocale ? strtod_l(text.c_str(), nullptr, cLocale) : std::strtod(text.c_str(), nullptr);
}

bool IsDialogKey(int key) { return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

TMyTrackBarMac::TMyTrackBarMac(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background before a paint, so Paint has to cover the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    resize(128, 42);
    edit_ = CreateEditChild();
    Resize();
}

TMyTrackBarMac::~TMyTrackBarMac() {
    // The edit box goes first, so that its focus loss never reaches a half-destroyed slider.
    edit_->removeEventFilter(this);
    // Left to the QWidget base, the child would be deleted only after this class's part is gone.
    // Deleting it here also takes it off the parent's child list, so it is not deleted twice.
    delete edit_;
}

// ---- property scheme -------------------------------------------------------

void TMyTrackBarMac::SetDProperty(int id, double value) {
    switch (id) {
        case idMin: min_ = value; break;
        case idMax: max_ = value; break;
        case idFrequency: frequency_ = value; break;
        case idPosition: position_ = checkPosition(value); break;
        default: break;
    }
    // Runs for each id because a new limit or step can make the present value invalid: lowering
    // the maximum to 5 pulls a position of 8 down to at most 5. No changed signal is sent from
    // here.
    position_ = checkPosition(position_);
    update();
}

void TMyTrackBarMac::SetBProperty(int id, bool value) {
    switch (id) {
        case idIsSliderCircle: isSliderCircle_ = value; break;
        case idIsOnlyInteger: isOnlyInteger_ = value; break;
        case idIsHorizontal: isHorizontal_ = value; Resize(); break;
        case idShowLabels: showLabels_ = value; Resize(); break;
        case idDoubleBuffered: doubleBuffered_ = value; break;
        // At rest the compact form shows the text without the bar; mousePressEvent and
        // mouseReleaseEvent flip these same flags for the length of a drag.
        case idCompact:
            compact_ = value;
            barVisible_ = !value;
            valueVisible_ = true;
            labelVisible_ = true;
            Resize();
            break;
        case idEditBox: editBox_ = value; break;
        case idShowPosition: showPosition_ = value; break;
        default: break;
    }
    update();
}

void TMyTrackBarMac::SetCProperty(int id, TColor value) {
    // Worked out afresh on each call: equal start and end colours mean a solid bar, different ones
    // a gradient with its end colours split into channels once here.
    gradientOn_ = false;
    switch (id) {
        case idColorBarStart: colorBarStart_ = value; break;
        case idColorBarEnd: colorBarEnd_ = value; break;
        case idColorSlider: colorSlider_ = value; break;
        case idColorSliderFocused: colorSliderFocused_ = value; break;
        default: break;
    }
    if (colorBarStart_ != colorBarEnd_) {
        gradientOn_ = true;
        gradStart_ = SplitColor(colorBarStart_);
        gradEnd_ = SplitColor(colorBarEnd_);
    }
    update();
}

void TMyTrackBarMac::SetIProperty(int id, int value) {
    switch (id) {
        case idSliderWidth: sliderWidth_ = value; Resize(); break;
        case idSliderHeight: sliderHeight_ = value; Resize(); break;
        case idBarHeight: barHeight_ = value; Resize(); break;
        default: break;
    }
    update();
}

void TMyTrackBarMac::SetASProperty(int id, const QString& value) {
    if (id == idLabel) label_ = value;
    update();
}

// A rectangle set here lasts until DrawTextA next draws the value and stores its own.
void TMyTrackBarMac::SetRectProperty(int id, const QRect& value) {
    if (id == idPositionTextRect) positionTextRect_ = value;
    update();
}

double TMyTrackBarMac::GetDProperty(int id) const {
    switch (id) {
        case idMin: return min_;
        case idMax: return max_;
        case idFrequency: return frequency_;
        case idPosition: return position_;
        default: return 0.0;
    }
}

// ---- geometry and values ---------------------------------------------------

double TMyTrackBarMac::checkPosition(double v) const {
    long double q = v;
    if (frequency_ > 0) {
        const long double f = frequency_;
        // Adding half a step before floor does the rounding, and for negative values too: -12.5
        // with step 5 gives -10.
        q = std::floor((q + f * 0.5L) / f) * f;
    }
    double r = static_cast<double>(q);
    // Written as a negated test so that NaN also ends up at min_. Clamping follows snapping, so a
    // limit need not be a multiple: with step 5 and max_ 12, 13 snaps to 15 and returns 12. If
    // min_ exceeds max_, the result is max_.
    if (!(r >= min_)) r = min_;
    if (r > max_) r = max_;
    return r;
}

QRect TMyTrackBarMac::GetSliderRect() const {
    if (!isHorizontal_) return QRect();
    const int travel = width() - sliderWidth_;
    int left = 0;
    if (frequency_ > 0) {
        const long double steps = (static_cast<long double>(max_) - min_) / frequency_;
        // The position in steps is scaled to the free travel: with limits 0 and 10, step 1,
        // position 3 and 100 pixels of travel, left is 3 * 100 / 10 = 30. The two tests above
        // avoid dividing by zero and leave the thumb at the left edge.
        if (steps > 0) left = TruncToPixels((position_ - static_cast<long double>(min_)) / frequency_ * travel / steps);
    }
    return QRect(left, height() - sliderHeight_, sliderWidth_, sliderHeight_);
}

// Turns a distance in pixels into a change of value, not a position: 25 pixels over a travel of
// 100 and a range of 10 give 2.5.
double TMyTrackBarMac::GetSliderPos(int dx) const {
    const int travel = width() - sliderWidth_;
    if (travel <= 0 || !(max_ > min_)) return 0;  // no room to move: the value stays
    return static_cast<double>(dx / (static_cast<long double>(travel) / (static_cast<long double>(max_) - min_)));
}

QRect TMyTrackBarMac::GetBoundsRect() const {
    const QFontMetrics fm(font());
    const int textHeight = fm.height();
    const int textWidth = fm.horizontalAdvance(GetFormatString(max_));
    int right = sliderWidth_;
    int bottom = sliderHeight_;
    if (showLabels_) {
        if (isHorizontal_) bottom += textHeight + 2;
        else right += textWidth + 3;
    }
    // Compact mode replaces the sum with the larger of the two, since text and thumb take turns in
    // the same space. With a slider height of 20 and text height of 14, labels need 36 but compact
    // needs 20.
    if (compact_) {
        if (isHorizontal_) bottom = std::max(sliderHeight_, textHeight + 2);
        else right = std::max(sliderWidth_, textWidth + 3);
    }
    return QRect(0, 0, right, bottom);
}

QString TMyTrackBarMac::GetFormatString(double v) const {
    return QString::asprintf(isOnlyInteger_ ? "%.0f" : "%.2f", v);
}

QColor TMyTrackBarMac::GetParentColor() const {
    if (const QWidget* p = parentWidget()) return p->palette().color(p->backgroundRole());
    return palette().color(QPalette::Window);
}

QSize TMyTrackBarMac::sizeHint() const {
    const QRect need = GetBoundsRect();
    return isHorizontal_ ? QSize(128, need.height()) : QSize(need.width(), 42);
}

// Pins one dimension and frees the other, which may still be fixed from the opposite orientation.
// resizeEvent calls back here, and the comparisons end that chain once minimum, maximum and actual
// size agree.
void TMyTrackBarMac::Resize() {
    const QRect need = GetBoundsRect();
    if (isHorizontal_) {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        if (minimumHeight() != need.height() || maximumHeight() != need.height() || height() != need.height())
            setFixedHeight(need.height());
    } else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        if (minimumWidth() != need.width() || maximumWidth() != need.width() || width() != need.width())
            setFixedWidth(need.width());
    }
}

// ---- painting --------------------------------------------------------------

void TMyTrackBarMac::paintEvent(QPaintEvent*) {
    QPainter screen(this);
    if (doubleBuffered_ && width() > 0 && height() > 0) {
        QImage buffer(size(), QImage::Format_RGB32);
        {
            // The inner scope ends this painter before the buffer is drawn to the screen.
            QPainter p(&buffer);
            Paint(p);
        }
        screen.drawImage(0, 0, buffer);
    } else {
        Paint(screen);
    }
}

void TMyTrackBarMac::Paint(QPainter& p) {
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    // Must come first: the buffer starts with undefined pixels and the widget is declared opaque.
    packuibars::FillBox(p, rect(), GetParentColor());
    if (isHorizontal_) {
        OnPaintHorizontal(p);
        if (labelVisible_) OnPaintLabelsHorizontal(p);
    }
}

void TMyTrackBarMac::OnPaintHorizontal(QPainter& p) {
    const int w = width(), h = height();
    // Centres the bar on the thumb, which stands on the bottom edge. With height 40, slider height
    // 20 and bar height 6, the bar runs from 27 to 33 and the thumb from 20 to 40, both centred on
    // 30.
    const int barBottom = h - (sliderHeight_ - barHeight_) / 2;
    // Half a thumb is left free at each end, so the thumb's middle lies over the bar's ends at the
    // limits.
    const QRect bar = Ltrb(sliderWidth_ / 2, barBottom - barHeight_, w - sliderWidth_ / 2, barBottom);
    if (barVisible_) {
        const QColor black(Qt::black);
        if (gradientOn_) GradHorizontal(p, bar, gradStart_, gradEnd_);
        const QColor fill = ToQColor(colorBarStart_, palette());
        // With a gradient the frame is drawn without a fill, which would cover the strip just
        // painted.
        packuibars::Rectangle(p, bar, black, gradientOn_ ? nullptr : &fill);
        packuibars::FillBox(p, Ltrb(bar.x(), bar.y(), bar.x() + 1, h), black);
        const int right = packuibars::RightOf(bar);
        packuibars::FillBox(p, Ltrb(right - 1, bar.y(), right, h), black);
        // Drawn after the bar and its end marks so that the thumb lies on top of them.
        DrawSlider(p, GetSliderRect());
    }
    if (valueVisible_) DrawTextA(p, Ltrb(w - valueTextWidth_, 0, w, h - sliderHeight_));
}

void TMyTrackBarMac::OnPaintLabelsHorizontal(QPainter& p) {
    if (showLabels_) packuibars::TextOut(p, 0, 0, label_);
}

void TMyTrackBarMac::DrawSlider(QPainter& p, const QRect& r) {
    // The colour depends on focus, which is why both focus handlers ask for a repaint.
    const QColor fill = ToQColor(hasFocus() ? colorSliderFocused_ : colorSlider_, palette());
    if (!isSliderCircle_) {
        packuibars::Rectangle(p, r, QColor(Qt::black), &fill);
        return;
    }
    if (r.width() <= 0 || r.height() <= 0) return;
    p.save();
    p.setPen(QPen(QColor(Qt::black), 1));
    p.setBrush(fill);
    // A one pixel pen draws the outline one pixel beyond the given width and height, so both are
    // reduced to stay inside r.
    p.drawEllipse(QRect(r.x(), r.y(), r.width() - 1, r.height() - 1));
    p.restore();
}

void TMyTrackBarMac::DrawTextA(QPainter& p, const QRect& r) {
    if (!showPosition_) return;
    packuibars::FillBox(p, r, GetParentColor());
    const QString s = GetFormatString(position_);
    packuibars::TextOut(p, width() - 4 - p.fontMetrics().horizontalAdvance(s), 0, s);
    // Remembered for mouseReleaseEvent, which opens the edit box over this area. While
    // showPosition_ is off, the last rectangle stays in force.
    positionTextRect_ = r;
}

void TMyTrackBarMac::GradHorizontal(QPainter& p, const QRect& r, RGBQUAD s, RGBQUAD e) {
    const int w = r.width(), h = r.height();
    if (w <= 0 || h <= 0) return;
    QImage strip(w, h, QImage::Format_RGB32);
    auto* row = reinterpret_cast<QRgb*>(strip.scanLine(0));
    auto channel = [w](int i, int from, int to) {
        // Dividing by w puts the start colour exactly on the first pixel and stops just short of
        // the end colour: from 0 to 200 over 100 pixels, pixel 50 gets 100 and pixel 99 gets 198.
        return static_cast<int>(static_cast<long double>(i) * (to - from) / w + from);
    };
    for (int i = 0; i < w; ++i) {
        row[i] = qRgb(channel(i, s.rgbRed, e.rgbRed), channel(i, s.rgbGreen, e.rgbGreen),
                      channel(i, s.rgbBlue, e.rgbBlue));
    }
    // Columns do not vary with height, so the first row is computed once and copied down.
    for (int y = 1; y < h; ++y) std::memcpy(strip.scanLine(y), row, static_cast<size_t>(w) * sizeof(QRgb));
    p.drawImage(r.x(), r.y(), strip);
}

// ---- mouse and keys --------------------------------------------------------

void TMyTrackBarMac::mousePressEvent(QMouseEvent* event) {
    // Taking the focus closes an open edit box at once through EditExit, which may change
    // position_. It therefore has to happen before previousPosition_ is stored.
    setFocus(Qt::MouseFocusReason);
    previousPosition_ = position_;
    QPoint pt = event->position().toPoint();
    if (compact_) {
        barVisible_ = true;
        valueVisible_ = false;
        labelVisible_ = false;
        // In compact mode the pointer is moved to the middle of the thumb and pt with it, so a
        // press anywhere in the widget can start a drag without the value jumping.
        const QRect thumb = GetSliderRect();
        pt = QPoint(thumb.x() + thumb.width() / 2, thumb.y() + thumb.height() / 2);
        QCursor::setPos(mapToGlobal(pt));
    }
    update();
    // A second button pressed during a drag does not reset the starting point and value.
    if (!dragging_ && GetSliderRect().contains(pt)) {
        dragging_ = true;
        dragStartPoint_ = pt;
        dragStartValue_ = position_;
    }
    emit mousePressed(event->button(), event->modifiers(), pt.x(), pt.y());
}

void TMyTrackBarMac::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    if (dragging_) {
        const int d = isHorizontal_ ? pt.x() - dragStartPoint_.x() : pt.y() - dragStartPoint_.y();
        // Counts from the start of the drag and not from the last move, so small moves add up.
        // With step 1 and 10 pixels per unit, single moves of 4 pixels would each snap back, while
        // 5 pixels from the start reach the next value.
        position_ = checkPosition(dragStartValue_ + GetSliderPos(d));
        update();
    }
    emit mouseMoved(event->modifiers(), pt.x(), pt.y());
}

void TMyTrackBarMac::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    if (!dragging_) {
        if (editBox_ && positionTextRect_.contains(pt)) {
            edit_->setGeometry(positionTextRect_);
            edit_->show();
            // The arriving focus runs EditEnter, which fills the box with the current value.
            edit_->setFocus(Qt::MouseFocusReason);
        } else {
            emit clicked();
        }
    } else {
        dragging_ = false;
        if (compact_) {
            barVisible_ = false;
            valueVisible_ = true;
            labelVisible_ = true;
        }
        update();
    }
    // The changed signal waits for the release; during the drag only mouseMoved is emitted.
    FireChangeTest();
    emit mouseReleased(event->button(), event->modifiers(), pt.x(), pt.y());
}

void TMyTrackBarMac::FireChangeTest() {
    // For integers only the whole part counts: 2.2 to 2.9 is no change, 2.9 to 3.0 is one.
    const bool differs = isOnlyInteger_ ? std::trunc(previousPosition_) != std::trunc(position_)
                                        : previousPosition_ != position_;
    if (differs) emit changed();
}

void TMyTrackBarMac::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        update();  // swallowed: the value stays and the focus does not move
        event->accept();
    } else if (IsDialogKey(key)) {
        event->ignore();  // Esc and Enter still reach a dialog's buttons
    } else {
        event->accept();
    }
}

void TMyTrackBarMac::resizeEvent(QResizeEvent*) { Resize(); }

void TMyTrackBarMac::focusInEvent(QFocusEvent*) { update(); }

void TMyTrackBarMac::focusOutEvent(QFocusEvent*) { update(); }

void TMyTrackBarMac::changeEvent(QEvent* event) {
    // The font's height and digit widths enter GetBoundsRect, so the pinned size has to be
    // recomputed; a palette change needs only the repaint.
    if (event->type() == QEvent::FontChange) Resize();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) update();
    QWidget::changeEvent(event);
}

// ---- edit box --------------------------------------------------------------

QLineEdit* TMyTrackBarMac::CreateEditChild() {
    auto* edit = new QLineEdit(this);
    edit->hide();
    edit->setFrame(false);
    edit->installEventFilter(this);
    return edit;
}

// Returning true keeps a key from the edit box. Focus events are acted on here and then still
// passed to the box, which needs them for its cursor.
bool TMyTrackBarMac::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_) {
        switch (event->type()) {
            case QEvent::KeyPress: return EditKeyPress(static_cast<QKeyEvent*>(event));
            case QEvent::FocusIn: EditEnter(); break;
            case QEvent::FocusOut: EditExit(); break;
            default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TMyTrackBarMac::EditKeyPress(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        setFocus(Qt::OtherFocusReason);  // ends the edit through EditExit
        return true;
    }
    // Backspace and Delete can carry a control character as text, which the character test below
    // would reject, so they are let through by key.
    if (key == Qt::Key_Backspace) return false;
    const QString text = event->text();
    if (text.isEmpty() || key == Qt::Key_Delete) return false;  // cursor keys reach the box
    const QChar c = text.at(0);
    // Checks single characters, not the whole number: a minus sign may be typed anywhere, and
    // ParseLeadingNumber later reads as far as the text makes sense.
    if (text.size() == 1 && ((c >= u'0' && c <= u'9') || c == u'-' || (c == u'.' && !isOnlyInteger_))) return false;
    return true;
}

void TMyTrackBarMac::EditEnter() {
    // Up to 15 significant digits are offered, so an untouched edit does not cut the value to the
    // two decimals of the painted text.
    edit_->setText(QString::asprintf("%.15g", position_));
    previousPosition_ = position_;
}

// Runs on each loss of focus, whether by Enter or by a click elsewhere, so leaving the box commits
// its text. An empty box counts as 0 before snapping and clamping, and 25 with a maximum of 10
// becomes 10.
void TMyTrackBarMac::EditExit() {
    position_ = checkPosition(ParseLeadingNumber(edit_->text().toStdString()));
    edit_->hide();
    update();
    FireChangeTest();
}
