/*
 * Draws and operates a colour picker: a colour cube seen from its black corner as a hexagon, three
 * channel bars, spectrum strips and a text panel. colorSelect_ is the state that the parts share.
 * DrawRGB paints the fixed picture into the cached map_, and DrawRects copies it to overlay_ and
 * adds the markers that ComputeHandles derives from the colour. A press lets HitTest choose
 * dragMode_; Drag or PickFromOverlay then changes the colour, Ridisegno marks the map stale and
 * colorChanged is emitted. Geometry supplies the same measures to painting and mouse handling,
 * which keeps them aligned.
 */
#include "controls/Mycolorbox.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/Mycolorboxedited.h"

using packuibars::Ltrb;
using packuibars::ToQColor;

namespace {

// The cosine of 30 degrees, about 0.866: the horizontal share of the cube's slanted edges.
const long double kQ = std::sqrt(0.75);

int Floor(long double v) {
    if (std::isnan(v)) return 0;
    // Clamped first because converting an out-of-range value to int is undefined. Rounds towards
    // minus infinity, unlike a cast: -12.6 gives -13.
    return static_cast<int>(std::floor(std::clamp(v, -1.0e9L, 1.0e9L)));
}

int Red(TColor c) { return static_cast<int>(c & 0xFF); }
int Green(TColor c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(TColor c) { return static_cast<int>((c >> 16) & 0xFF); }

// A pixel of a 32-bit buffer; points outside it are dropped.
inline void Plot(QImage& image, int x, int y, QRgb px) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
    // Writes a whole QRgb, so the image must have 32 bits per pixel, as those from SetBitmap do.
    reinterpret_cast<QRgb*>(image.scanLine(y))[x] = px;
}

constexpr TColor kButtonShadow = 0x80000010;
constexpr TColor kWindowText = 0x80000008;

}  // namespace

// Derives the layout from the box width. S is the side left after 50 pixels for the strips and the
// text panel, and k scales one channel step to pixels. Width 238 gives S = 188, h = 94, m2 = 3, m5
// = 9, e = 187 and bh = 169.
TMyColorBox::Geometry::Geometry(int width) {
    W = width;
    S = W - 50;
    k = static_cast<long double>(S) / 510;
    h = Floor(S / 2.0L);
    // Negative, since kQ is below 1: -13 at width 238. It therefore moves bx and X0 to the left,
    // and the swatch side -2 * d comes out positive, 26 pixels.
    d = Floor((kQ - 1) * S / 2);
    m2 = Floor(static_cast<long double>(0.02) * S);
    m5 = Floor(static_cast<long double>(0.05) * S);
    bx = Floor(S + static_cast<long double>(1.5) * d);
    e = S - 1;
    bw = e - bx;
    bh = e - 2 * m5;
    // The column of the cube's black corner, 84 at width 238. The hexagon reaches span = 81 pixels
    // to either side of it.
    X0 = h + d + m2;
    span = Floor(kQ * k * 255);
}

TMyColorBox::TMyColorBox(QWidget* parent) : QWidget(parent) {
    // Qt no longer erases the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive without a pressed button too, because mouseMoveEvent sets the hover
    // cursor.
    setMouseTracking(true);
    SetSize(238);
}

TMyColorBox::~TMyColorBox() = default;

// ---- property scheme -------------------------------------------------------

void TMyColorBox::SetDProperty(int, double) { Ridisegno(); }

void TMyColorBox::SetBProperty(int, bool) { Ridisegno(); }  // DoubleBuffered (30) has no effect

// Stores neither id nor value, like the double, bool and string setters; the call just forces a
// redraw.
void TMyColorBox::SetIProperty(int, int) { Ridisegno(); }

void TMyColorBox::SetASProperty(int, const QString&) { Ridisegno(); }

double TMyColorBox::GetDProperty(int) const { return 0.0; }

// The background colour_ may be a system colour, as it passes through ToQColor. The selected
// colour is split into bytes directly, so it must be plain RGB. An unknown id changes nothing but
// still redraws, and colorChanged is not emitted.
void TMyColorBox::SetCProperty(int id, TColor value) {
    if (id == idColor) color_ = value;
    else if (id == idColorSelect) colorSelect_ = value;
    Ridisegno();
}

void TMyColorBox::SetParentColor(bool on) {
    parentColor_ = on;
    Ridisegno();
}

// ---- conversions -----------------------------------------------------------

std::uint32_t TMyColorBox::ColorToRGBQUAD(TColor c) {
    // Swaps red and blue and drops the high byte: 0x0000FF, red here, becomes 0xFF0000.
    return static_cast<std::uint32_t>(Blue(c)) | static_cast<std::uint32_t>(Green(c)) << 8 |
           static_cast<std::uint32_t>(Red(c)) << 16;
}

void TMyColorBox::RGBToHSV(double r, double g, double b, double& h, double& s, double& v) {
    TMyColorBoxEdited::RGBToHSV(r, g, b, h, s, v);
}

void TMyColorBox::RGBToHLS(double r, double g, double b, double& h, double& l, double& s) {
    TMyColorBoxEdited::RGBToHLS(r, g, b, h, l, s);
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    // Replaces the saturation from the call above with (max - min) / (max + min), whatever the
    // lightness: 200, 100, 50 gives 150 / 250 * 255 = 153. Testing for equality first avoids 0 / 0
    // on black.
    s = mx == mn ? 0 : static_cast<double>((static_cast<long double>(mx) - mn) / (static_cast<long double>(mx) + mn) * 255);
}

// Maps t from 0 up to 1 onto eleven blends of 100 steps, each starting at the colour where the
// previous one ended. For t = 0.25, x is 275, so blend 2 at u = 0.75 gives (0, 255, 63). Values
// outside the range give black.
TColor TMyColorBox::ColorScheme(double t) {
    if (!std::isfinite(t)) return 0;
    const long double x = 1100.0L * t;
    const int n = Floor(x);
    long double r = 0, g = 0, b = 0;
    if (n >= 0 && n < 1100) {
        const int i = n / 100;
        const long double u = (x - 100 * i) / 100;
        switch (i) {
            case 0: r = 1 - u, g = 0, b = 1; break;
            case 1: r = 0, g = u, b = 1; break;
            case 2: r = 0, g = 1, b = 1 - u; break;
            case 3: r = u, g = 1, b = 0; break;
            case 4: r = 1, g = 1 - u, b = 0; break;
            case 5: r = 0.85L + 0.15L * (1 - u), g = 0.5L * u, b = 0.85L * u; break;
            case 6: r = 0.5L + 0.35L * (1 - u), g = 0.5L, b = 0.85L; break;
            case 7: r = 0.5L, g = 0.5L + 0.35L * u, b = 0.85L; break;
            case 8: r = 0.5L, g = 0.85L, b = 0.5L + 0.35L * (1 - u); break;
            case 9: r = 0.5L + 0.35L * u, g = 0.85L, b = 0.5L; break;
            default: r = 0.85L, g = 0.5L + 0.35L * (1 - u), b = 0.5L; break;
        }
    }
    auto channel = [](long double v) { return static_cast<TColor>(std::clamp(Floor(v * 255), 0, 255)); };
    return channel(r) | channel(g) << 8 | channel(b) << 16;
}

// Columns are RGB, HSV, HLS and hexadecimal RGB, in the order of the labels in DrawTextPanel; both
// must change together. Hex digits are padded to two, so 10 reads 0x0A.
std::array<std::array<QString, 3>, 4> TMyColorBox::TextColumns(TColor c) {
    const int r = Red(c), g = Green(c), b = Blue(c);
    double hv, sv, vv, hl, ll, sl;
    RGBToHSV(r, g, b, hv, sv, vv);
    RGBToHLS(r, g, b, hl, ll, sl);
    auto num = [](double v) { return QString::number(Floor(v)); };
    auto hex = [](int v) { return QStringLiteral("0x") + QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); };
    return {{{QString::number(r), QString::number(g), QString::number(b)},
             {num(hv), num(sv), num(vv)},
             {num(hl), num(ll), num(sl)},
             {hex(r), hex(g), hex(b)}}};
}

// ---- layout ----------------------------------------------------------------

void TMyColorBox::SetSize(int width) {
    const int w = std::clamp(width, kMinWidth, kMaxWidth);
    markerHalfSize_ = w >= 330 ? 3 : 2;
    // The size test ends the recursion: resize can bring resizeEvent back here, and the second
    // pass finds the square already set.
    if (size() != QSize(w, w)) resize(w, w);
    margin_ = 50;
    // A change of size ends a running drag, whose positions belonged to the old geometry.
    dragMode_ = kModeIdle;
    boxWidth_ = w;
    SetBitmap();
}

void TMyColorBox::SetBitmap() {
    // A new QImage holds undefined pixels; clearing mapCurrent_ makes DrawRGB fill it before use.
    map_ = QImage(boxWidth_, boxWidth_, QImage::Format_RGB32);
    overlay_ = QImage(boxWidth_, boxWidth_, QImage::Format_RGB32);
    mapCurrent_ = false;
}

void TMyColorBox::ClearBitmap() {
    // One-pixel images act as the released state: SetNewColor skips them, and Render sees the
    // wrong size and allocates again.
    map_ = QImage(1, 1, QImage::Format_RGB32);
    overlay_ = QImage(1, 1, QImage::Format_RGB32);
    mapCurrent_ = false;
}

void TMyColorBox::resizeEvent(QResizeEvent*) { SetSize(width()); }

// ---- painting --------------------------------------------------------------

QColor TMyColorBox::GetParentColor() const {
    if (const QWidget* p = parentWidget()) return p->palette().color(p->backgroundRole());
    return palette().color(QPalette::Window);
}

void TMyColorBox::Ridisegno() {
    // Drawing waits for the next paint event, so several changes in a row cost one rebuild of the
    // map.
    mapCurrent_ = false;
    update();
}

void TMyColorBox::SetNewColor(TColor color) {
    colorSelect_ = color;
    // Refreshes the images at once but neither schedules a paint nor emits colorChanged. A map
    // that is still current is reused, and DrawRects puts the new colour on top.
    if (map_.width() > 1 && overlay_.width() > 1) {
        DrawRGB(map_);
        DrawRects(overlay_, map_);
    }
}

void TMyColorBox::Render() {
    if (map_.width() != boxWidth_ || map_.height() != boxWidth_) SetBitmap();
    // The map has to be finished first, as DrawRects starts from a copy of it.
    DrawRGB(map_);
    DrawRects(overlay_, map_);
}

void TMyColorBox::paintEvent(QPaintEvent*) {
    Render();
    QPainter screen(this);
    screen.drawImage(0, 0, overlay_);
    // A layout may make the widget larger than the box: the rest shows the background.
    if (width() > overlay_.width() || height() > overlay_.height()) {
        const QColor back = parentColor_ ? GetParentColor() : ToQColor(color_, palette());
        // The right part takes the full height and the lower part stops at the box's width, so the
        // two do not overlap.
        packuibars::FillBox(screen, Ltrb(overlay_.width(), 0, width(), height()), back);
        packuibars::FillBox(screen, Ltrb(0, overlay_.height(), overlay_.width(), height()), back);
    }
}

void TMyColorBox::DrawRGB(QImage& map) {
    // The flag describes map_ alone; another image passed in is drawn in full.
    if (mapCurrent_ && &map == &map_) return;
    if (map.width() < 2 || map.height() < 2) return;
    const Geometry g(map.width());
    map.fill(parentColor_ ? GetParentColor() : ToQColor(color_, palette()));
    DrawBars(map, g);
    DrawHexagon(map, g);
    DrawStrips(map, g);
    {
        QPainter p(&map);
        p.setPen(QColor(Qt::black));
        // The three cube edges that meet at the black corner: blue goes straight up, red down to
        // the left and green down to the right.
        const QPoint centre(g.X0, g.h + 1);
        const int lowRow = Floor(127.5L * g.k) + g.h + 1;
        p.drawLine(centre, QPoint(g.X0, 1));
        p.drawLine(centre, QPoint(g.X0 - g.span, lowRow));
        p.drawLine(centre, QPoint(g.X0 + g.span, lowRow));
        packuibars::FillBox(p, Ltrb(g.m2, g.m2, g.m2 - 2 * g.d, g.m2 - 2 * g.d),
                            QColor(Red(colorSelect_), Green(colorSelect_), Blue(colorSelect_)));
    }
    if (&map == &map_) mapCurrent_ = true;
}

void TMyColorBox::DrawBars(QImage& map, const Geometry& g) const {
    const int third = g.bx + g.bw / 3, twoThirds = g.bx + 2 * g.bw / 3;
    const int steps = g.S - 2 * g.m5;
    // A box too small for the bars would otherwise divide by zero below.
    if (steps <= 0) return;
    for (int y = g.m5 + 1; y < g.e - g.m5; ++y) {
        // Brightness falls from top to bottom. At width 238, steps is 170: row 10 gives 255 - 255
        // / 170 = 254 and the last row, 177, gives 3.
        const int v = 255 - ((y - g.m5) * 255) / steps;
        for (int x = g.bx; x < g.e; ++x) {
            const QRgb px = x < third ? qRgb(v, 0, 0) : x < twoThirds ? qRgb(0, v, 0) : qRgb(0, 0, v);
            Plot(map, x - 1, y, px);
        }
    }
}

// Paints the three cube faces that touch the black corner, each with one channel at zero: red on
// the right face, green on the left, blue on the lower one. i and j run through the other two
// channels. Where k is below 1, several samples land on one pixel and the last one stays.
void TMyColorBox::DrawHexagon(QImage& map, const Geometry& g) const {
    const long double k = g.k, qk = kQ * k;
    const int lowRow = Floor(127.5L * k);
    for (int i = 0; i < 255; ++i) {
        const int xi = Floor(qk * i);
        for (int j = 0; j < 255; ++j) {
            Plot(map, xi + g.X0, Floor((j + i / 2.0L) * k) + 1, qRgb(0, i, 255 - j));
            Plot(map, xi + g.X0 - g.span, Floor((j - i / 2.0L) * k) + lowRow + 1, qRgb(255 - i, 0, 255 - j));
            Plot(map, Floor((kQ * i + kQ * j - 1) * k) + g.X0 - g.span, Floor(((i - j) / 2.0L) * k) + g.h + lowRow + 1,
                 qRgb(255 - j, i, 0));
        }
    }
}

void TMyColorBox::DrawStrips(QImage& map, const Geometry& g) const {
    const int S = g.S;
    for (int y = 0; y <= S + 48 && y < map.height(); ++y) {
        // The row's position in the strip selects its spectrum colour, which the first two strips
        // then darken or lighten.
        const TColor sc = ColorScheme(static_cast<double>(static_cast<long double>(y) / (S + 50)));
        const int ch[3] = {Red(sc), Green(sc), Blue(sc)};
        for (int x = S; x <= S + 21; ++x) {
            int c[3];
            // From black at column S to the full colour at S + 21.
            for (int n = 0; n < 3; ++n) c[n] = Floor(static_cast<long double>(ch[n]) * (x - S) / 21);
            Plot(map, x, y, qRgb(c[0], c[1], c[2]));
        }
        for (int x = S + 22; x <= S + 43; ++x) {
            // From the full colour at S + 22 towards white: f ends at 1 / 22, so a zero channel
            // reaches 243, not 255.
            const long double f = 1 - static_cast<long double>(x - S - 22) / 22;
            int c[3];
            for (int n = 0; n < 3; ++n) c[n] = Floor(255 + (ch[n] - 255) * f);
            Plot(map, x, y, qRgb(c[0], c[1], c[2]));
        }
        // White in the top row, exactly 0 in row S + 48. The row below is left to the frame.
        const int grey = 255 + Floor(-255.0L * y / (S + 48));
        for (int x = S + 44; x <= S + 49; ++x) Plot(map, x, y, qRgb(grey, grey, grey));
    }
}

// Turns the selected colour into marker positions; Drag makes the reverse conversion, so a change
// to one needs the other. Bars use just y: at width 238, red 128 gives 178 - 128 * 169 / 255 = 94.
// HitTest reads these points, so they must follow the colour.
void TMyColorBox::ComputeHandles(const Geometry& g) {
    const int r = Red(colorSelect_), gr = Green(colorSelect_), b = Blue(colorSelect_);
    const long double k = g.k;
    handles_[kBarR] = QPoint(0, (g.e - g.m5) - (r * g.bh) / 255);
    handles_[kBarG] = QPoint(0, (g.e - g.m5) - (gr * g.bh) / 255);
    handles_[kBarB] = QPoint(0, (g.e - g.m5) - (b * g.bh) / 255);
    handles_[kHandleB] = QPoint(g.X0, g.h - (b * g.h) / 255);
    handles_[kHandleR] = QPoint(Floor(g.h - kQ * k * r + g.d + g.m2), Floor(r * k / 2 + g.h + 1));
    handles_[kHandleG] = QPoint(Floor(kQ * k * gr + g.h + g.d + g.m2), Floor(gr * k / 2 + g.h + 1));
}

void TMyColorBox::DrawRects(QImage& overlay, const QImage& map) {
    if (map.width() < 2 || map.height() < 2) return;
    const Geometry g(map.width());
    ComputeHandles(g);
    // Markers go onto a copy, so the cached map stays free of them and can be reused for the next
    // colour.
    overlay = map.copy();
    QPainter p(&overlay);
    p.setFont(font());
    const int hs = markerHalfSize_;
    const int third = g.bx + g.bw / 3, twoThirds = g.bx + 2 * g.bw / 3;
    const QColor white(Qt::white);
    const int yR = handles_[kBarR].y(), yG = handles_[kBarG].y(), yB = handles_[kBarB].y();
    packuibars::Rectangle(p, Ltrb(g.bx - 1, yR - hs, third, yR + hs), white, nullptr);
    packuibars::Rectangle(p, Ltrb(third, yG - hs, twoThirds, yG + hs), white, nullptr);
    packuibars::Rectangle(p, Ltrb(twoThirds, yB - hs, g.e, yB + hs), white, nullptr);
    DrawBox(p, g);
    DrawTextPanel(p, g);
    DrawFrames(p, g);
    // The swatch inside the map can be older than the colour, because SetNewColor keeps a current
    // map. It is therefore painted again here.
    packuibars::FillBox(p, Ltrb(g.m2, g.m2, g.m2 - 2 * g.d, g.m2 - 2 * g.d),
                        QColor(Red(colorSelect_), Green(colorSelect_), Blue(colorSelect_)));
}

void TMyColorBox::DrawBox(QPainter& p, const Geometry& g) const {
    const QPoint bh = handles_[kHandleB], rp = handles_[kHandleR], gp = handles_[kHandleG];
    const QPoint t(0, bh.y() - g.h);
    // Adds the red and green offsets from the corner to complete the base; t then lifts it by the
    // blue amount, so rgb marks the selected colour. Pure blue at width 238 has t = (0, -94), rg =
    // (84, 96) and rgb = (84, 2).
    const QPoint rg = rp + gp - QPoint(g.X0, g.h);
    const QPoint rgb = rg + t;
    p.setPen(QColor(Qt::red));
    p.drawLine(bh, rp + t);
    p.drawLine(bh, gp + t);
    p.drawLine(rp + t, rp);
    p.drawLine(gp + t, gp);
    p.drawLine(rp, rg);
    p.drawLine(gp, rg);
    p.drawLine(rp + t, rgb);
    p.drawLine(gp + t, rgb);
    p.drawLine(rg, rgb);
    const int hs = markerHalfSize_;
    for (const QPoint& c : {bh, rp, gp})
        packuibars::Rectangle(p, Ltrb(c.x() - hs, c.y() - hs, c.x() + hs, c.y() + hs), QColor(0xC0, 0xC0, 0xC0), nullptr);
    p.setPen(QColor(Qt::white));
    p.setBrush(QColor(Red(colorSelect_), Green(colorSelect_), Blue(colorSelect_)));
    p.drawEllipse(QRect(rgb.x() - hs, rgb.y() - hs, 2 * hs - 1, 2 * hs - 1));
    p.setBrush(Qt::NoBrush);
}

void TMyColorBox::DrawTextPanel(QPainter& p, const Geometry& g) const {
    if (textMode_ == kTextFramed) {
        // One pixel inside the panel's own frame, which would cover it otherwise.
        packuibars::Rectangle(p, Ltrb(1, g.S + 3, g.S - 1, g.S + 49), QColor(Qt::white), nullptr);
        return;
    }
    if (textMode_ != kTextValues) return;
    const QFontMetrics fm = p.fontMetrics();
    const int th = fm.height();
    const int indent = 2 * fm.horizontalAdvance(QStringLiteral("G"));
    // Columns are spaced by the width of eight digits in the current font, so the table grows with
    // it.
    const int cw = fm.horizontalAdvance(QStringLiteral("55555555"));
    static const char* const labels[4][3] = {{"R", "G", "B"}, {"H", "S", "V"}, {"H", "L", "S"}, {"R", "G", "B"}};
    const auto values = TextColumns(colorSelect_);
    const int rows[3] = {g.e + 6, g.e + th + 8, g.e + 2 * th + 10};
    // Kept inside the panel: a wide font would otherwise write over the strips, where picks read the pixels.
    p.save();
    p.setClipRect(Ltrb(0, g.S + 2, g.S, g.S + 50));
    p.setPen(palette().color(QPalette::WindowText));
    for (int n = 0; n < 4; ++n) {
        const int x = g.m2 + n * cw;
        for (int row = 0; row < 3; ++row) {
            packuibars::TextOut(p, x, rows[row], QString::fromLatin1(labels[n][row]));
            packuibars::TextOut(p, x + indent, rows[row], values[static_cast<size_t>(n)][static_cast<size_t>(row)]);
        }
    }
    // Ends the clipping; otherwise the frames and the swatch drawn afterwards would be cut to the
    // panel.
    p.restore();
}

void TMyColorBox::DrawFrames(QPainter& p, const Geometry& g) const {
    const QColor shadow = ToQColor(kButtonShadow, palette());
    const int S = g.S, m5 = g.m5;
    // The three frames share their common borders: row S + 2 between box and panel, column S - 1
    // beside the strips.
    packuibars::Rectangle(p, Ltrb(0, 0, S, S + 3), shadow, nullptr);
    packuibars::Rectangle(p, Ltrb(0, S + 2, S, S + 50), shadow, nullptr);
    packuibars::Rectangle(p, Ltrb(S - 1, 0, S + 50, S + 50), shadow, nullptr);
    const QColor text = ToQColor(kWindowText, palette());
    // The small square in the lower right corner is the text-mode button; OnTextButton tests the
    // same area.
    packuibars::Rectangle(p, Ltrb(S - m5, S + 2 - m5, S, S + 3), shadow, &text);
    const int a = m5 / 2;
    const QRect dot = Ltrb(S - a - a / 2, S + 2 - a - a / 2, S - a / 2, S + 2 - a / 2);
    if (dot.width() > 0 && dot.height() > 0) {
        p.setPen(shadow);
        p.setBrush(shadow);
        // A one-pixel pen draws an ellipse one pixel beyond the rectangle's size, so the rectangle
        // is reduced first.
        p.drawEllipse(dot.adjusted(0, 0, -1, -1));
        p.setBrush(Qt::NoBrush);
    }
}

// ---- mouse and keys --------------------------------------------------------

bool TMyColorBox::OnMarkerOrHandle(int x, int y, const Geometry& g) const {
    // Relies on the numbering: the bar and handle modes must not exceed kModeHandleB, and strips,
    // panel and idle must lie above it.
    return HitTest(x, y, g) <= kModeHandleB;
}

bool TMyColorBox::OnTextButton(int x, int y, const Geometry& g) const {
    return g.S - g.m5 < x && x < g.S && g.S + 2 - g.m5 < y && y < g.S + 3;
}

// Markers are tested before areas, and the first match wins. On a column shared by two bars the
// left one is taken. With black selected the handles overlap at the corner, and red is the one
// grabbed.
std::uint8_t TMyColorBox::HitTest(int x, int y, const Geometry& g) const {
    const int hs = markerHalfSize_;
    const int c1 = g.bx + g.bw / 3 + 1, c2 = g.bx + 2 * g.bw / 3 + 1;
    if (g.bx <= x && x <= c1 && std::abs(y - handles_[kBarR].y()) <= hs) return kModeBarR;
    if (c1 <= x && x <= c2 && std::abs(y - handles_[kBarG].y()) <= hs) return kModeBarG;
    if (c2 <= x && x <= g.e && std::abs(y - handles_[kBarB].y()) <= hs) return kModeBarB;
    const std::pair<int, std::uint8_t> handles[3] = {
        {kHandleR, kModeHandleR}, {kHandleG, kModeHandleG}, {kHandleB, kModeHandleB}};
    for (const auto& [slot, mode] : handles) {
        const QPoint c = handles_[static_cast<size_t>(slot)];
        if (std::abs(x - c.x()) <= hs && std::abs(y - c.y()) <= hs) return mode;
    }
    // A press inside the hexagon but off the handles falls through to idle, as does the text
    // button, which mousePressEvent tests separately.
    if (x >= g.S) return kModeStrips;  // the strips, from their first (black) column
    if (y > g.S + 2 && x < g.S) return kModeTextPanel;
    return kModeIdle;
}

bool TMyColorBox::PickFromOverlay(int x, int y) {
    if (!overlay_.valid(x, y)) return false;  // outside the box: the last colour stays
    // Takes the colour from the picture as last rendered, so whatever is drawn there, frame lines
    // included, is what gets picked.
    const QRgb px = overlay_.pixel(x, y);
    colorSelect_ = static_cast<TColor>(qRed(px)) | static_cast<TColor>(qGreen(px)) << 8 |
                   static_cast<TColor>(qBlue(px)) << 16;
    return true;
}

void TMyColorBox::SetChannel(int shift, int value) {
    // Clears one byte before inserting the clamped value: 0x112233 with shift 8 and value 255
    // becomes 0x11FF33.
    colorSelect_ = (colorSelect_ & ~(0xFFu << shift)) | static_cast<TColor>(std::clamp(value, 0, 255)) << shift;
}

void TMyColorBox::mousePressEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    const Geometry g(boxWidth_);
    // A press can come before the pending paint. Picking needs valid pixels, so stale images are
    // rendered now.
    if (!mapCurrent_ || overlay_.size() != QSize(boxWidth_, boxWidth_)) Render();
    ComputeHandles(g);
    const std::uint8_t mode = HitTest(pt.x(), pt.y(), g);
    if (mode == kModeIdle && OnTextButton(pt.x(), pt.y(), g)) {
        // The text-mode button leaves the drag mode as it was.
        textMode_ = static_cast<std::uint8_t>((textMode_ + 1) % 3);
        Ridisegno();
    } else {
        dragMode_ = mode;
        // Strips pick at once; a bar or handle changes the colour only when the mouse moves.
        if (dragMode_ == kModeStrips) PickFromOverlay(pt.x(), pt.y());
    }
    // Sent for each mode but idle, even when the press left the colour as it was, so receivers may
    // see the same value again.
    if (dragMode_ != kModeIdle) {
        Ridisegno();
        emit colorChanged(colorSelect_);
    }
    emit mousePressed(event->button(), event->modifiers(), pt.x(), pt.y());
}

void TMyColorBox::Drag(int x, int y, const Geometry& g) {
    switch (dragMode_) {
        case kModeBarR:
        case kModeBarG:
        case kModeBarB: {
            const int yc = std::clamp(y, g.m5, std::max(g.m5, g.e - g.m5));
            // The bar modes must be 0, 1 and 2 for this shift to reach red, green and blue. At
            // width 238, y = 9 gives 255, y = 178 gives 0 and y = 94 gives 127.
            SetChannel(8 * dragMode_, 255 - ((yc - g.m5) * 255) / std::max(1, g.bh));
            break;
        }
        case kModeHandleR: {
            const int xc = std::clamp(x, g.X0 - g.span, g.X0);
            // Follows x alone along the slanted edge: column 3 gives 255 and column 84 gives 0 at
            // width 238. Green mirrors this to the right.
            SetChannel(0, 255 - ((xc - (g.X0 - g.span)) * 255) / std::max(1, g.span));
            break;
        }
        case kModeHandleG: {
            const int xc = std::clamp(x, g.X0, g.X0 + g.span);
            SetChannel(8, 255 - (((g.X0 + g.span) - xc) * 255) / std::max(1, g.span));
            break;
        }
        case kModeHandleB: {
            const int yc = std::clamp(y, 1, std::max(1, g.h));
            // Row 1 gives 255 and row h gives 0; rows beyond are clamped, so dragging past the end
            // holds the limit.
            SetChannel(16, 255 - ((yc - 1) * 255) / std::max(1, g.h - 1));
            break;
        }
        default: break;
    }
}

void TMyColorBox::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    const int x = pt.x(), y = pt.y();
    const Geometry g(boxWidth_);
    if (OnMarkerOrHandle(x, y, g) || x > g.S) setCursor(Qt::CrossCursor);
    else if ((y > g.S + 2 && x < g.S && textMode_ != kTextValues) || OnTextButton(x, y, g))
        setCursor(Qt::PointingHandCursor);
    else unsetCursor();
    // Leaves out the darkest columns at the left, so a drag that strays out of the strips keeps
    // the last colour.
    if (dragMode_ == kModeStrips && x > g.S + 1) PickFromOverlay(x, y);
    Drag(x, y, g);
    if (dragMode_ != kModeIdle) {
        Ridisegno();
        emit colorChanged(colorSelect_);
    }
    emit mouseMoved(event->modifiers(), x, y);
}

void TMyColorBox::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing whichever button ends the drag. The colour is not sent again, as the last press or
    // move already did so.
    dragMode_ = kModeIdle;
    const QPoint pt = event->position().toPoint();
    emit mouseReleased(event->button(), event->modifiers(), pt.x(), pt.y());
}

// No key is consumed: every press goes on to the parent.
void TMyColorBox::keyPressEvent(QKeyEvent* event) { event->ignore(); }

// Leaves mapCurrent_ alone, so the repaint reuses the cached map.
void TMyColorBox::focusInEvent(QFocusEvent*) { update(); }

void TMyColorBox::focusOutEvent(QFocusEvent*) { update(); }

void TMyColorBox::changeEvent(QEvent* event) {
    // The map contains palette colours for the background, so a plain repaint would show the old
    // ones.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) Ridisegno();
    QWidget::changeEvent(event);
}
