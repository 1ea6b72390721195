/*
 * Draws a colour picker into an off-screen image and keeps one selected colour in step with ten
 * edit boxes. SetSize lays out the rectangles and boxes and drops the image, RenderBuffer fills it
 * again, and paintEvent copies it to the screen. Mouse picks and typed values both end in
 * SetNewColor, which rewrites the boxes, stores colorSelect_ and repaints, but emits nothing; the
 * mouse and edit handlers announce the change themselves. The boxes are state as well as display,
 * because lightness picks read hue and saturation back from their text.
 */
#include "controls/Mycolorboxedited.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

using packuibars::Ltrb;
using packuibars::ToQColor;

namespace {

// A floored channel of a painted pixel.
int PaintChannel(double v) {
    // Written as a negated comparison so that NaN also gives 0. Fractions are dropped, not
    // rounded: 254.9 paints as 254.
    const double f = std::floor(v);
    if (!(f >= 0)) return 0;
    return f > 255 ? 255 : static_cast<int>(f);
}

// The low byte of a truncated value; values beyond 32 bits give 0, as the
// original's integer conversion did.
std::uint32_t LowByte(double v) {
    // The range is checked before the cast because converting an out-of-range double to an integer
    // is undefined. Values inside the range wrap instead of saturating: 256 gives 0, 300 gives 44
    // and -1 gives 255.
    if (!std::isfinite(v) || std::fabs(v) >= 2147483648.0) return 0;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(v)) & 0xFFu;
}

// Relies on the order of the Box enum: R G B, then H S L, then C M Y K. The results match the
// values of the Column enum.
constexpr int ColumnOf(int box) { return box < TMyColorBoxEdited::kH ? 0 : box < TMyColorBoxEdited::kC ? 1 : 2; }

bool IsDialogKey(int key) { return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter; }

// The clamp keeps the conversion to int defined for huge values. Fractions are cut towards zero,
// so 153.9 gives 153 and -0.5 gives 0.
int Trunc(long double v) { return static_cast<int>(std::clamp(v, -1.0e9L, 1.0e9L)); }

}  // namespace

// The order matters: SetSize moves every edit box, so they must exist by then, and SetNewColor
// writes to the boxes and renders into the image that SetSize has prepared.
TMyColorBoxEdited::TMyColorBoxEdited(QWidget* parent) : QWidget(parent) {
    labels_ = {"R", "G", "B", "H", "S", "L", "C", "M", "Y", "K", "", ""};
    // The paint handler covers the whole widget with its image, so Qt need not erase the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is held, and the cursor would not
    // change on hovering.
    setMouseTracking(true);
    resize(238, 238);
    for (int i = 0; i < kBoxCount; ++i) edits_[static_cast<size_t>(i)] = CreateEditChild(ColumnOf(i));
    SetSize();
    SetNewColor(colorSelect_, kNoColumn);
}

TMyColorBoxEdited::~TMyColorBoxEdited() {
    // The boxes go first, so that a focus loss never reaches a half-destroyed picker.
    for (QLineEdit*& box : edits_) {
        // With the filter gone, events that the box receives while it is being deleted no longer
        // come back to this object.
        box->removeEventFilter(this);
        delete box;
        box = nullptr;
    }
}

// ---- property scheme -------------------------------------------------------

void TMyColorBoxEdited::SetDProperty(int, double) { Ridisegno(); }

void TMyColorBoxEdited::SetBProperty(int, bool) { Ridisegno(); }  // DoubleBuffered (30) has no effect

void TMyColorBoxEdited::SetASProperty(int, const QString&) { Ridisegno(); }

double TMyColorBoxEdited::GetDProperty(int) const { return 0.0; }

void TMyColorBoxEdited::SetIProperty(int id, int value) {
    if (id == idSliderWidth) sliderWidth_ = value;
    else if (id == idSliderHeight) sliderHeight_ = value;
    Ridisegno();
}

void TMyColorBoxEdited::SetCProperty(int id, TColor value) {
    switch (id) {
        case idColor: color_ = value; break;
        // SetNewColor already redraws, so this case draws twice. No signal is emitted for a colour
        // set by a property.
        case idColorSelect: SetNewColor(value, kNoColumn); break;
        case idColorEditBox: colorEditBox_ = value; break;
        case idColorEditBoxSelect: colorEditBoxSelect_ = value; break;
        default: break;
    }
    Ridisegno();
}

void TMyColorBoxEdited::SetParentColor(bool on) {
    parentColor_ = on;
    Ridisegno();
}

// ---- colour conversions ----------------------------------------------------

RGBQUAD TMyColorBoxEdited::ColorToRGBQUAD(TColor c) {
    RGBQUAD q;
    // A TColor holds red in its low byte and blue in the third, the reverse of a QRgb. 0x0000FF is
    // therefore pure red.
    q.rgbBlue = static_cast<std::uint8_t>(c >> 16);
    q.rgbGreen = static_cast<std::uint8_t>(c >> 8);
    q.rgbRed = static_cast<std::uint8_t>(c);
    return q;
}

namespace {

// The results are exact copies of input channels, which is what lets the callers and HueDegrees
// compare them with ==.
void MinMax(double r, double g, double b, double& mn, double& mx) {
    mn = b < g ? b : g;
    if (!(r > mn)) mn = r;
    mx = g >= b ? g : b;
    if (!(r < mx)) mx = r;
}

// Hue in degrees, the first channel equal to the maximum deciding the sextant.
long double HueDegrees(double r, double g, double b, double mx, long double d) {
    // The caller must rule out d == 0, that is, greys. Only the red branch can go negative, when
    // blue exceeds green: (141, 0, 141) gives -60, which becomes 300.
    long double deg;
    if (r == mx) deg = (g - b) * 60.0L / d;
    else if (g == mx) deg = (b - r) * 60.0L / d + 120;
    else deg = (r - g) * 60.0L / d + 240;
    if (deg < 0) deg += 360;
    return deg;
}

}  // namespace

void TMyColorBoxEdited::RGBToHLS(double r, double g, double b, double& h, double& l, double& s) {
    double mn, mx;
    MinMax(r, g, b, mn, mx);
    // Lightness is the midpoint of the extremes. For (141, 0, 141) it is 70.5, the saturation is
    // 141 / 141, so 255, and the hue is 300 degrees, so 212.5 on this scale.
    l = (static_cast<long double>(mx) + mn) / 2;
    // A grey has no hue, and going on would divide by a zero difference.
    if (mx == mn) {
        h = 0;
        s = 0;
        return;
    }
    const long double d = static_cast<long double>(mx) - mn;
    // The divisor is the widest spread possible at this lightness, so a full colour reaches 1.
    // Both formulas divide by 255 at exactly 127.5, so there is no jump between them.
    const long double sat = l < 127.5 ? d / (static_cast<long double>(mx) + mn) : d / (510.0L - mx - mn);
    h = static_cast<double>(HueDegrees(r, g, b, mx, d) * 255 / 360);
    s = static_cast<double>(sat * 255);
}

void TMyColorBoxEdited::RGBToHSV(double r, double g, double b, double& h, double& s, double& v) {
    double mn, mx;
    MinMax(r, g, b, mn, mx);
    v = mx;
    const long double d = static_cast<long double>(mx) - mn;
    // Black would divide by zero, so it gets saturation 0. The test below then catches black and
    // the greys together and keeps a zero difference away from HueDegrees. (200, 100, 50) gives
    // 150 / 200, stored as 191.25.
    const long double sat = mx == 0 ? 0 : d / mx;
    if (sat == 0) {
        h = 0;
        s = 0;
        return;
    }
    h = static_cast<double>(HueDegrees(r, g, b, mx, d) * 255 / 360);
    s = static_cast<double>(sat * 255);
}

double TMyColorBoxEdited::HLS_Value(double m1, double m2, double h) {
    // h counts sextants of the hue circle. The callers shift it by 2 either way, so a hue of 0 to
    // 255 lands between -2 and 8 and one turn is enough to bring it back.
    if (h > 6) h -= 6;
    else if (h < 0) h += 6;
    // Over the circle a channel climbs from m1 to m2 in the first sextant, stays at m2 for two,
    // falls in the fourth and rests at m1 for the last two. At 3.25 it is three quarters of the
    // way up from m1.
    if (h < 1) return static_cast<double>(m1 + (static_cast<long double>(m2) - m1) * h);
    if (h < 3) return m2;
    if (h < 4) return static_cast<double>(m1 + (static_cast<long double>(m2) - m1) * (4 - static_cast<long double>(h)));
    return m1;
}

void TMyColorBoxEdited::HLSToRGB(double h, double l, double s, double& r, double& g, double& b) {
    const double hh = h / 255.0, ll = l / 255.0, ss = s / 255.0;
    // Nearly no saturation means grey: all channels take the lightness, and the hue is ignored.
    // Only this branch clamps its result.
    if (ss < 0.001) {
        const double v = std::clamp(static_cast<double>(ll * 255.0L), 0.0, 255.0);
        r = g = b = v;
        return;
    }
    // m2 is the highest channel and m1 the lowest, with the lightness midway between them. Hue 0,
    // lightness 128, saturation 255 gives m2 = 1 and m1 of about 0.004, so red is 255 and the
    // others are about 1.
    const double m2 = ll < 0.5 ? static_cast<double>(ll * (1 + static_cast<long double>(ss)))
                               : static_cast<double>(ll + static_cast<long double>(ss) - static_cast<long double>(ll) * ss);
    const double m1 = static_cast<double>(2.0L * ll - m2);
    r = static_cast<double>(HLS_Value(m1, m2, static_cast<double>(6.0L * hh + 2)) * 255.0L);
    g = static_cast<double>(HLS_Value(m1, m2, static_cast<double>(6.0L * hh)) * 255.0L);
    b = static_cast<double>(HLS_Value(m1, m2, static_cast<double>(6.0L * hh - 2)) * 255.0L);
}

void TMyColorBoxEdited::RGBToCMYK(double r, double g, double b, double& c, double& m, double& y, double& k) {
    // Black is the smallest of the three complements, and the inks share what remains. (141, 0,
    // 141) has complements of about 0.447, 1 and 0.447, which the boxes show as C 0, M 100, Y 0, K
    // 45.
    const long double cc = 1 - r / 255.0L, mm = 1 - g / 255.0L, yy = 1 - b / 255.0L;
    long double kk = cc < mm ? cc : mm;
    if (yy < kk) kk = yy;
    // Pure black leaves nothing to share out: C, M and Y read 0.
    const long double rest = 1 - kk;
    const long double c1 = rest > 0 ? (cc - kk) / rest : 0;
    const long double m1 = rest > 0 ? (mm - kk) / rest : 0;
    const long double y1 = rest > 0 ? (yy - kk) / rest : 0;
    c = static_cast<double>(c1 * 100 + 0.5L);
    m = static_cast<double>(m1 * 100 + 0.5L);
    y = static_cast<double>(y1 * 100 + 0.5L);
    k = static_cast<double>(kk * 100 + 0.5L);
}

void TMyColorBoxEdited::CMYKToRGB(double c, double m, double y, double k, double& r, double& g, double& b) {
    const long double cc = c / 100.0L, mm = m / 100.0L, yy = y / 100.0L, kk = k / 100.0L;
    // Each channel is (1 - ink) * (1 - black). The largest result, 255.5, still truncates to 255
    // and does not wrap. Whole percentages lose precision: K 45 turns a channel of 141 into 140.
    r = static_cast<double>((1 - ((1 - kk) * cc + kk)) * 255 + 0.5L);
    g = static_cast<double>((1 - ((1 - kk) * mm + kk)) * 255 + 0.5L);
    b = static_cast<double>((1 - ((1 - kk) * yy + kk)) * 255 + 0.5L);
}

TColor TMyColorBoxEdited::PackChannels(double r, double g, double b) {
    return LowByte(r) | LowByte(g) << 8 | LowByte(b) << 16;
}

int TMyColorBoxEdited::StrToIntDef(const QString& text, int def) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == u' ') ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+')) negative = text.at(i++) == u'-';
    // Empty text, spaces alone or a bare sign are not numbers.
    if (i == n) return def;
    long long v = 0;
    for (; i < n; ++i) {
        const QChar ch = text.at(i);
        // Anything but a digit rejects the whole text, including trailing spaces and the point in
        // 12.5.
        if (ch < u'0' || ch > u'9') return def;
        v = v * 10 + (ch.unicode() - u'0');
        // Checked at each digit so that long input cannot overflow the accumulator. 2147483648
        // passes here because it is valid after a minus sign; the test after the loop rejects it
        // when positive.
        if (v > 2147483648LL) return def;
    }
    if (negative) v = -v;
    if (v > 2147483647LL) return def;
    return static_cast<int>(v);
}

// ---- layout ----------------------------------------------------------------

void TMyColorBoxEdited::SetSize(int) {
    const int w = width(), h = height();
    // The top 60 percent holds the field, strip and swatch, and the rest is the band for the
    // boxes. A height of 238 gives 142 and 96.
    const int f = Trunc(static_cast<long double>(0.6) * h);
    fieldRect_ = Ltrb(0, 0, Trunc(static_cast<long double>(0.6) * w), f);
    const int stripLeft = Trunc(packuibars::RightOf(fieldRect_) + static_cast<long double>(0.05) * w);
    const int stripRight = Trunc(stripLeft + static_cast<long double>(0.1) * w);
    stripRect_ = Ltrb(stripLeft, 0, stripRight, f);
    swatchRect_ = Ltrb(Trunc(stripRight + static_cast<long double>(0.05) * w), 0, w, f);
    // The rectangles have moved, so a drag begun on the old layout ends here.
    dragMode_ = kModeIdle;
    SetBitmap();
    SetEditBox(h - f);
}

void TMyColorBoxEdited::SetBitmap() {
    // A new image has undefined pixels. bufferDrawn_ stays false until they are painted, which
    // tells mousePressEvent not to read a colour from them yet.
    buffer_ = width() > 0 && height() > 0 ? QImage(size(), QImage::Format_RGB32) : QImage();
    bufferDrawn_ = false;
}

void TMyColorBoxEdited::SetEditBox(int bandHeight) {
    const QFontMetrics fm(font());
    // Box sizes come from the font, which is why a font change needs a new layout.
    const int boxWidth = fm.horizontalAdvance(QStringLiteral("0000"));
    const int boxHeight = fm.height();
    const float w3 = static_cast<float>(width()) / 3;
    const float s = static_cast<float>(bandHeight) / 3;
    const int x1 = Trunc(w3 / 2);
    const int x2 = Trunc(x1 + static_cast<long double>(w3));
    const int x3 = Trunc(x2 + static_cast<long double>(w3));
    // Centres the first row of boxes in the top third of the band.
    const int y0 = Trunc((height() - bandHeight) + static_cast<long double>(s) / 2 - boxHeight / 2);
    const int rows[3] = {y0, Trunc(y0 + static_cast<long double>(s)), Trunc(y0 + 2.0L * s)};
    QPoint at[kBoxCount];
    for (int i = 0; i < 3; ++i) {
        at[kR + i] = QPoint(x1, rows[i]);
        at[kH + i] = QPoint(x2, rows[i]);
    }
    // Four boxes share the height that three take in the other columns, so the step is two thirds
    // of a row. With rows 32 apart it is about 21.3.
    for (int i = 0; i < 4; ++i) at[kC + i] = QPoint(x3, Trunc(y0 + i * (2.0L * s / 3)));
    for (int i = 0; i < kBoxCount; ++i) {
        edits_[static_cast<size_t>(i)]->setGeometry(at[i].x(), at[i].y(), boxWidth, boxHeight);
        labelPositions_[static_cast<size_t>(i)] = at[i];
    }
}

// ---- painting --------------------------------------------------------------

QColor TMyColorBoxEdited::GetParentColor() const {
    if (const QWidget* p = parentWidget()) return p->palette().color(p->backgroundRole());
    return palette().color(QPalette::Window);
}

void TMyColorBoxEdited::Ridisegno() {
    // repaint() paints before it returns. A hidden widget gets no paint event, so its image is
    // rendered directly, which keeps Buffer() and the marker rectangle current.
    if (isVisible()) repaint();
    else RenderBuffer();
}

void TMyColorBoxEdited::paintEvent(QPaintEvent*) {
    RenderBuffer();
    if (buffer_.isNull()) return;
    QPainter screen(this);
    screen.drawImage(0, 0, buffer_);
}

void TMyColorBoxEdited::RenderBuffer() {
    // Catches a widget size that changed without a layout. The image stays null for an empty
    // widget, and then there is nothing to draw.
    if (buffer_.size() != size()) SetBitmap();
    if (buffer_.isNull()) return;
    buffer_.fill(parentColor_ ? GetParentColor() : ToQColor(color_, palette()));
    // Writes pixels straight into the image, so it must run before a painter is open on it, and
    // after the fill, which would erase it.
    DrawGrad();
    QPainter p(&buffer_);
    // A painter on an image does not take over the widget's font, and the labels are measured with
    // the painter's.
    p.setFont(font());
    DrawRects(p);
    DrawSelect(p);
    DrawTextA(p);
    bufferDrawn_ = true;
}

void TMyColorBoxEdited::DrawGrad() {
    const QRect field = fieldRect_.intersected(buffer_.rect());
    const int fw = fieldRect_.width(), fh = fieldRect_.height();
    if (field.isEmpty() || fw <= 0 || fh <= 0) return;
    // The steps come from the full field and not from its clipped part, so clipping cuts the
    // gradient off without squeezing it. Hue grows to the right and saturation falls downwards. A
    // field 100 wide steps by 2.55 and ends at hue 252.45.
    const double hueStep = 255.0 / fw, satStep = 255.0 / fh;
    double sat = 255;
    for (int y = 0; y < field.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(buffer_.scanLine(field.y() + y)) + field.x();
        double hue = 0;
        for (int x = 0; x < field.width(); ++x) {
            double r, g, b;
            HLSToRGB(hue, 128, sat, r, g, b);
            row[x] = qRgb(PaintChannel(r), PaintChannel(g), PaintChannel(b));
            hue += hueStep;
        }
        sat -= satStep;
    }
}

void TMyColorBoxEdited::DrawRects(QPainter& p) {
    double h, l, s;
    RGBToHLS(colorSelect_ & 0xFF, (colorSelect_ >> 8) & 0xFF, (colorSelect_ >> 16) & 0xFF, h, l, s);
    const int sw = stripRect_.width(), sh = stripRect_.height();
    if (sw <= 0 || sh <= 0) {
        // Without a strip there is no marker, and an empty rectangle cannot be hit.
        markerRect_ = QRect();
        return;
    }
    QImage strip(sw, sh, QImage::Format_RGB32);
    const double step = 255.0 / sh;
    double light = 255;
    for (int y = 0; y < sh; ++y) {
        double r, g, b;
        HLSToRGB(h, light, s, r, g, b);
        const QRgb px = qRgb(PaintChannel(r), PaintChannel(g), PaintChannel(b));
        auto* row = reinterpret_cast<QRgb*>(strip.scanLine(y));
        // Lightness changes only from row to row, so one conversion serves the whole row.
        std::fill(row, row + sw, px);
        light -= step;
    }
    p.drawImage(stripRect_.x(), stripRect_.y(), strip);

    const int right = packuibars::RightOf(stripRect_);
    // The inverse of the calculation in PickLightness. On a strip 102 high, lightness 127.5 lies
    // 51 pixels above the bottom.
    const int y = Trunc(packuibars::BottomOf(stripRect_) - l / (255.0L / sh));
    const QPoint tri[3] = {QPoint(right, y), QPoint(right + sliderWidth_, y + sliderHeight_),
                           QPoint(right + sliderWidth_, y - sliderHeight_)};
    p.save();
    p.setPen(QColor(Qt::black));
    p.setBrush(QColor(Qt::black));
    p.drawPolygon(tri, 3);
    p.restore();
    // The mouse handlers test against this rectangle, so the marker can be grabbed where it was
    // last drawn.
    markerRect_ = Ltrb(right, y - sliderHeight_, right + sliderWidth_, y + sliderHeight_);
}

void TMyColorBoxEdited::DrawSelect(QPainter& p) {
    const QColor fill = ToQColor(colorSelect_, palette());
    packuibars::Rectangle(p, swatchRect_, QColor(Qt::black), &fill);
}

void TMyColorBoxEdited::DrawTextA(QPainter& p) {
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics fm = p.fontMetrics();
    const int indent = fm.horizontalAdvance(QStringLiteral("AA"));
    for (int i = 0; i < kBoxCount; ++i) {
        const QRect box = edits_[static_cast<size_t>(i)]->geometry();
        // Positions follow the live geometry of the box, with the label two letter widths to its
        // left and centred on its height.
        const int y = box.y() + (box.height() - fm.height()) / 2;
        packuibars::TextOut(p, box.x() - indent, y, labels_[static_cast<size_t>(i)]);
        if (i >= kC) packuibars::TextOut(p, box.x() + box.width(), y, QStringLiteral("%"));
    }
}

// ---- selected colour and boxes ---------------------------------------------

void TMyColorBoxEdited::SetNewColor(TColor color, int source) {
    const int r = static_cast<int>(color & 0xFF), g = static_cast<int>((color >> 8) & 0xFF),
              b = static_cast<int>((color >> 16) & 0xFF);
    // Fractions are cut, so a lightness of 70.5 shows as 70. The CMYK values arrive with 0.5 added
    // and are thereby rounded.
    auto put = [this](int box, double v) { edits_[static_cast<size_t>(box)]->setText(QString::number(Trunc(v))); };
    // The source column keeps its text, so typing is not overwritten under the cursor and its
    // values do not drift through a conversion there and back.
    if (source != kColumnRGB) {
        put(kR, r);
        put(kG, g);
        put(kB, b);
    }
    if (source != kColumnHLS) {
        double h, l, s;
        RGBToHLS(r, g, b, h, l, s);
        put(kH, h);
        put(kS, s);
        put(kL, l);
    }
    if (source != kColumnCMYK) {
        double c, m, y, k;
        RGBToCMYK(r, g, b, c, m, y, k);
        put(kC, c);
        put(kM, m);
        put(kY, y);
        put(kK, k);
    }
    colorSelect_ = color;
    Ridisegno();
}

// Text that is not a whole number counts as 0, so a box emptied while typing is still usable.
int TMyColorBoxEdited::BoxValue(int box) const { return StrToIntDef(edits_[static_cast<size_t>(box)]->text(), 0); }

void TMyColorBoxEdited::PickLightness(int y, bool clamp) {
    const int sh = stripRect_.height();
    if (sh <= 0) return;
    // Lightness is the height above the bottom of the strip: 40 pixels up on a strip 100 high
    // gives 102.
    double light = static_cast<double>((packuibars::BottomOf(stripRect_) - y) * 255.0L / sh);
    // A marker drag can leave the strip, and then the value stops at black or white. A press
    // inside the strip needs no clamp.
    if (clamp) light = std::clamp(light, 0.0, 255.0);
    double r, g, b;
    // Hue and saturation come from the boxes, not from the colour. Black and white carry neither,
    // so dragging to an end and back would otherwise lose the hue.
    HLSToRGB(BoxValue(kH), light, BoxValue(kS), r, g, b);
    const TColor c = PackChannels(r, g, b);
    colorSelect_ = c;
    // SetNewColor is told to leave the H S L column alone to preserve hue and saturation, so the
    // new lightness has to be written here.
    edits_[kL]->setText(QString::number(Trunc(light)));
    SetNewColor(c, kColumnHLS);
}

// ---- mouse and keys --------------------------------------------------------

void TMyColorBoxEdited::mousePressEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    if (fieldRect_.contains(pt)) {
        dragMode_ = kModePicking;
        // The picked colour is the painted pixel, so the field must have been drawn since the last
        // layout.
        if (!bufferDrawn_) RenderBuffer();
        const QRgb px = buffer_.valid(pt) ? buffer_.pixel(pt) : 0;
        colorSelect_ = static_cast<TColor>(qRed(px)) | static_cast<TColor>(qGreen(px)) << 8 |
                       static_cast<TColor>(qBlue(px)) << 16;
        SetNewColor(colorSelect_, kNoColumn);
    } else if (stripRect_.contains(pt)) {
        dragMode_ = kModePicking;
        PickLightness(pt.y(), false);
    } else if (markerRect_.contains(pt)) {
        dragMode_ = kModeMarker;
        setCursor(Qt::PointingHandCursor);
    } else {
        dragMode_ = kModeIdle;
    }
    // Picking has the value 0, so the test has to be against kModeIdle and not for zero. A press
    // on the marker also announces the colour, although it has not changed it yet.
    if (dragMode_ != kModeIdle) {
        Ridisegno();
        emit colorChanged(colorSelect_);
    }
    emit mousePressed(event->button(), event->modifiers(), pt.x(), pt.y());
}

void TMyColorBoxEdited::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    if (fieldRect_.contains(pt) || stripRect_.contains(pt)) setCursor(Qt::CrossCursor);
    else if (markerRect_.contains(pt)) setCursor(Qt::PointingHandCursor);
    else unsetCursor();
    // Only a marker drag follows the pointer, and only its height counts. A pick in the field or
    // strip stays at the pressed point.
    if (dragMode_ == kModeMarker) PickLightness(pt.y(), true);
    if (dragMode_ != kModeIdle) {
        Ridisegno();
        emit colorChanged(colorSelect_);
    }
    emit mouseMoved(event->modifiers(), pt.x(), pt.y());
}

void TMyColorBoxEdited::mouseReleaseEvent(QMouseEvent* event) {
    // Reset before the signal, so a receiver already sees the idle mode.
    dragMode_ = kModeIdle;
    const QPoint pt = event->position().toPoint();
    emit mouseReleased(event->button(), event->modifiers(), pt.x(), pt.y());
}

void TMyColorBoxEdited::keyPressEvent(QKeyEvent* event) {
    // The picker keeps its key presses; Esc and Enter still reach a dialog's buttons.
    if (IsDialogKey(event->key())) event->ignore();
    else event->accept();
}

void TMyColorBoxEdited::resizeEvent(QResizeEvent*) { SetSize(); }

void TMyColorBoxEdited::focusInEvent(QFocusEvent*) { Ridisegno(); }

void TMyColorBoxEdited::focusOutEvent(QFocusEvent*) { Ridisegno(); }

void TMyColorBoxEdited::showEvent(QShowEvent*) { Ridisegno(); }

void TMyColorBoxEdited::changeEvent(QEvent* event) {
    // The box sizes and label indents depend on the font. A palette change affects colours only,
    // so a repaint is enough.
    if (event->type() == QEvent::FontChange) SetSize();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) update();
    QWidget::changeEvent(event);
}

// ---- edit boxes ------------------------------------------------------------

QLineEdit* TMyColorBoxEdited::CreateEditChild(int column) {
    auto* box = new QLineEdit(this);
    box->setFrame(false);
    box->setAutoFillBackground(true);
    // EditKeyUp reads this tag to learn which column was typed in.
    box->setProperty("Tag", column);
    box->setText(QStringLiteral("0"));
    SetBoxColor(box, colorEditBox_);
    box->installEventFilter(this);
    return box;
}

void TMyColorBoxEdited::SetBoxColor(QLineEdit* box, TColor c) {
    QPalette pal = box->palette();
    const QColor q = ToQColor(c, palette());
    // Both roles are set so that the box shows one colour whichever of them is used to fill it.
    pal.setColor(QPalette::Base, q);
    pal.setColor(QPalette::Window, q);
    box->setPalette(pal);
}

bool TMyColorBoxEdited::eventFilter(QObject* watched, QEvent* event) {
    const auto it = std::find(edits_.begin(), edits_.end(), watched);
    if (it != edits_.end() && *it) {
        QLineEdit* box = *it;
        switch (event->type()) {
            // Only a key press can be withheld from the box. The other events are acted on here
            // and then passed on as usual.
            case QEvent::KeyPress: return EditKeyPress(static_cast<QKeyEvent*>(event));
            // Conversion waits for the release because the filter sees a press before the box has
            // changed its text.
            case QEvent::KeyRelease: EditKeyUp(box); break;
            case QEvent::FocusIn: EditEnter(box); break;
            case QEvent::FocusOut: EditExit(box); break;
            default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TMyColorBoxEdited::EditKeyPress(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Announced before the focus moves. The focus loss then runs EditExit, which finds nothing
        // pending, so the colour is emitted once.
        EmitTypedColor();
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (key == Qt::Key_Backspace) return false;
    const QString text = event->text();
    // Delete is named because it can carry a control character as text, which the digit test below
    // would reject.
    if (text.isEmpty() || key == Qt::Key_Delete) return false;  // cursor keys reach the box
    const QChar c = text.at(0);
    if (text.size() == 1 && ((c >= u'0' && c <= u'9') || c == u'.')) return false;
    // Letters, signs and control characters are swallowed, so a typed value has no minus sign.
    return true;
}

void TMyColorBoxEdited::EditKeyUp(QLineEdit* box) {
    const TColor before = colorSelect_;
    double r, g, b;
    switch (box->property("Tag").toInt()) {
        case kColumnRGB:
            // The R G B boxes are rewritten too, so they show what was stored: a typed 300 becomes
            // 44.
            SetNewColor(PackChannels(BoxValue(kR), BoxValue(kG), BoxValue(kB)), kNoColumn);
            break;
        case kColumnHLS:
            HLSToRGB(BoxValue(kH), BoxValue(kL), BoxValue(kS), r, g, b);
            SetNewColor(PackChannels(r, g, b), kColumnHLS);
            break;
        default:
            CMYKToRGB(BoxValue(kC), BoxValue(kM), BoxValue(kY), BoxValue(kK), r, g, b);
            SetNewColor(PackChannels(r, g, b), kColumnCMYK);
            break;
    }
    // Releasing a key that left the colour as it was, such as a cursor key in the R G B column,
    // announces nothing later.
    if (colorSelect_ != before) typedPending_ = true;
}

void TMyColorBoxEdited::EmitTypedColor() {
    if (!typedPending_) return;
    // Cleared before the signal, so a receiver that moves the focus cannot cause a second one.
    typedPending_ = false;
    emit colorChanged(colorSelect_);
}

void TMyColorBoxEdited::EditEnter(QLineEdit* box) { SetBoxColor(box, colorEditBoxSelect_); }

void TMyColorBoxEdited::EditExit(QLineEdit* box) {
    SetBoxColor(box, colorEditBox_);
    Ridisegno();
    EmitTypedColor();
}
