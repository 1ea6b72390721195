/*
 * Draws the records of 16-bit and 32-bit metafiles onto a pixel surface. Each play loop checks a
 * record's size, decodes its parameters and then changes the drawing state or hands over a shape
 * in logical units. The player maps points to output pixels, and the canvas fills, strokes or
 * copies bitmaps there. Objects are first put into a table and take effect when selected, which
 * copies them into the state, so a slot can be freed while its pen or brush is in use. While a
 * path is open, mapped shapes are collected instead of drawn, and a later record paints them.
 */
#include "imaging/formats/MetaPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatIO.h"
#include "imaging/formats/MetaText.h"

namespace meta {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Device coordinates to pixel indices, clamped far outside any surface first.
inline int ToInt(double v) { return static_cast<int>(std::max(-1e9, std::min(1e9, v))); }
// The cast keeps the bits, so coordinates left of or above the origin come out negative: 0xFFFF is
// -1.
inline int16_t S16(const uint8_t* p) { return static_cast<int16_t>(fmt::Le16(p)); }
inline int32_t S32(const uint8_t* p) { return static_cast<int32_t>(fmt::Le32(p)); }
// Copying the bytes reads the IEEE bits as they are; a cast of u would convert its number instead.
inline float F32(const uint8_t* p) {
    const uint32_t u = fmt::Le32(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
}  // namespace

// ---- canvas -------------------------------------------------------------------

void Canvas::Span(int y, int x0, int x1, uint32_t colour) {
    // Clipping happens here, so callers may pass rows and columns outside the surface. x1 is
    // exclusive, and a range that is empty after clipping draws nothing.
    if (y < 0 || y >= s_->height) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, s_->width);
    uint8_t* row = s_->RowPtr(y);
    for (int x = x0; x < x1; ++x) {
        uint8_t* p = row + 4 * x;
        // Colours carry red in the low byte, while the surface stores blue first. Red, 0x0000FF,
        // is written as 0, 0, 255, followed by an opaque alpha.
        p[0] = static_cast<uint8_t>(colour >> 16);
        p[1] = static_cast<uint8_t>(colour >> 8);
        p[2] = static_cast<uint8_t>(colour);
        p[3] = 255;
    }
}

// Fills by scan lines: for each pixel row it collects where the edges cross the row's centre,
// sorts these by x and fills between neighbours that lie inside. The contours are taken together,
// so one contour can cut a hole in another. An open contour is closed by the edge from its last
// point to its first.
void Canvas::FillContours(const std::vector<Contour>& contours, bool winding, uint32_t colour) {
    double minY = 1e300, maxY = -1e300;
    for (const Contour& c : contours)
        for (const PointD& p : c) {
            // One point that isn't finite drops the whole fill, since it would spoil the row range
            // and the sorting.
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    // Without a single point the limits keep their start values and there is nothing to fill.
    if (minY > maxY) return;
    const int y0 = std::max(0, ToInt(std::floor(minY)));
    const int y1 = std::min(s_->height - 1, ToInt(std::ceil(maxY)));
    struct Cross {
        double x;
        int dir;
    };
    std::vector<Cross> xs;
    for (int y = y0; y <= y1; ++y) {
        const double cy = y + 0.5;
        xs.clear();
        for (const Contour& c : contours) {
            const size_t n = c.size();
            if (n < 2) continue;
            for (size_t i = 0; i < n; ++i) {
                const PointD a = c[i], b = c[(i + 1) % n];
                // An end on the line counts as above it, so a corner shared by two edges is
                // counted once: at cy = 10.5 an edge from 0 to 10.5 is skipped and the next from
                // 10.5 to 20 counts. Horizontal edges are skipped too, which keeps the division
                // below from a zero divisor.
                if ((a.y <= cy) == (b.y <= cy)) continue;
                const double x = a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y);
                xs.push_back({x, b.y > a.y ? 1 : -1});
            }
        }
        std::sort(xs.begin(), xs.end(), [](const Cross& a, const Cross& b) { return a.x < b.x; });
        int count = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            // Under the winding rule the directions add up and the inside is where the sum isn't
            // zero. Otherwise crossings are counted and the inside follows each odd one. Two
            // nested squares of the same direction are thus solid in the first case and a ring in
            // the second.
            count += winding ? xs[i].dir : 1;
            const bool inside = winding ? count != 0 : (count & 1) != 0;
            if (!inside) continue;
            const double l = std::max(xs[i].x, -1.0), r = std::min(xs[i + 1].x, s_->width + 1.0);
            // A pixel is filled if its centre lies in the range, with the right end excluded. From
            // 2.3 to 5.5 this gives ceil(1.8) = 2 and ceil(5.0) = 5, so columns 2, 3 and 4. Shapes
            // that share an edge therefore don't paint the same pixel twice.
            Span(y, ToInt(std::ceil(l - 0.5)), ToInt(std::ceil(r - 0.5)), colour);
        }
    }
}

void Canvas::Stroke(const Contour& pts, bool closed, double width, uint32_t colour) {
    if (pts.empty()) return;
    const size_t n = pts.size();
    // A closed contour has one more segment, from the last point back to the first; the modulo
    // below supplies that end.
    const size_t segments = closed ? n : n - 1;
    if (width <= 1.5) {
        // At least one pass is made, so a single point still draws a pixel: b is then the same
        // point and steps is 0.
        for (size_t i = 0; i < std::max<size_t>(segments, 1); ++i) {
            const PointD a = pts[i], b = pts[(i + 1) % n];
            if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
            const double dx = b.x - a.x, dy = b.y - a.y;
            // One step per pixel along the longer axis leaves no gaps. The cap bounds the work for
            // coordinates far outside the surface.
            const double steps = std::min(std::ceil(std::max(std::fabs(dx), std::fabs(dy))), 65536.0);
            for (int k = 0; k <= static_cast<int>(steps); ++k) {
                const double t = steps > 0 ? k / steps : 0;
                const int x = ToInt(std::floor(a.x + dx * t)), y = ToInt(std::floor(a.y + dy * t));
                if (x >= 0 && x < s_->width) Span(y, x, x + 1, colour);
            }
        }
        return;
    }
    const double h = width / 2;
    for (size_t i = 0; i < segments; ++i) {
        const PointD a = pts[i], b = pts[(i + 1) % n];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        if (len > 0) {
            // This is the segment's normal, scaled to half the width. From (0,0) to (10,0) with
            // width 4, h is 2 and the offset is (0, 2), so the quad covers y from -2 to 2.
            // Segments of no length have no normal and are left to the discs.
            const double nx = -(b.y - a.y) / len * h, ny = (b.x - a.x) / len * h;
            FillContours({{{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}}, true,
                         colour);
        }
    }
    // Round joins and caps.
    for (const PointD& p : pts) {
        Contour disc;
        // A polygon of 16 corners stands in for the circle. The discs overlap the quads, which
        // doesn't show because the canvas writes plain opaque colour.
        for (int k = 0; k < 16; ++k) disc.push_back({p.x + h * std::cos(k * kPi / 8), p.y + h * std::sin(k * kPi / 8)});
        FillContours({disc}, true, colour);
    }
}

// Copies an uncompressed bitmap by looking up the nearest source pixel for each destination pixel,
// so it both enlarges and shrinks. A header that fails a check draws nothing. A negative w or h
// mirrors the image.
void Canvas::Blit(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize, double x, double y,
                  double w, double h, int sx, int sy, int sw, int sh) {
    if (infoSize < 40) return;
    const uint32_t headerSize = fmt::Le32(info);
    // The header may be longer than 40 bytes; the colours start after its stated size, so that
    // size has to lie within the block.
    if (headerSize < 40 || headerSize > infoSize) return;
    const int32_t bw = S32(info + 4), bhRaw = S32(info + 8);
    const int bitCount = fmt::Le16(info + 14);
    const uint32_t compression = fmt::Le32(info + 16);
    // INT32_MIN is refused because its absolute value doesn't fit in an int. The limits on width
    // and height also keep the size computations below small.
    if (bw <= 0 || bhRaw == 0 || bhRaw == INT32_MIN || compression != 0 || bw > 65535) return;
    const bool topDown = bhRaw < 0;
    const int bh = std::abs(bhRaw);
    if (bh > 65535) return;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return;
    uint32_t colours = fmt::Le32(info + 32);
    // A count of 0 means a full table, so 4 bits per pixel gives 1 << 4 = 16 colours. Above 8 bits
    // the pixels hold the colour themselves and the table is ignored.
    if (bitCount <= 8 && colours == 0) colours = 1u << bitCount;
    if (bitCount > 8) colours = 0;
    if (colours > 256 || headerSize + colours * 4ull > infoSize) return;
    const uint8_t* palette = info + headerSize;
    if (!bits) {  // the bits follow the header and colours in the same block
        const size_t at = headerSize + colours * 4ull;
        bits = info + at;
        bitsSize = infoSize - at;
    }
    // Rows are padded to 4 bytes. Five pixels of 24 bits are 120 bits, and (120 + 31) / 32 = 4
    // words make 16 bytes, one of them padding.
    const size_t rowBytes = ((static_cast<size_t>(bw) * bitCount + 31) / 32) * 4;
    // With this test each row chosen below lies within the bits, so the loops need only keep px
    // and py in range.
    if (rowBytes * static_cast<size_t>(bh) > bitsSize) return;
    if (sw == 0 || sh == 0 || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) return;
    // The smaller corner is taken because w may be negative. If w or h is 0 the two limits meet
    // and the loop body, which divides by them, doesn't run.
    const int x0 = std::max(0, ToInt(std::ceil(std::min(x, x + w) - 0.5)));
    const int x1 = std::min(s_->width, ToInt(std::ceil(std::max(x, x + w) - 0.5)));
    const int y0 = std::max(0, ToInt(std::ceil(std::min(y, y + h) - 0.5)));
    const int y1 = std::min(s_->height, ToInt(std::ceil(std::max(y, y + h) - 0.5)));
    for (int dy = y0; dy < y1; ++dy) {
        // The pixel centre is carried back to the source. With y = 10, h = 20 and sh = 10, row 13
        // gives 3.5 / 20 * 10 = 1.75, source row 1. With y = 30 and h = -20, row 10 gives 9.75,
        // row 9, which is the mirrored image.
        const int py = sy + ToInt(std::floor((dy + 0.5 - y) / h * sh));
        if (py < 0 || py >= bh) continue;
        // Rows are stored from the bottom up unless the height was negative, so row 0 of the image
        // is the last one in memory.
        const uint8_t* row = bits + rowBytes * static_cast<size_t>(topDown ? py : bh - 1 - py);
        uint8_t* out = s_->RowPtr(dy);
        for (int dx = x0; dx < x1; ++dx) {
            const int px = sx + ToInt(std::floor((dx + 0.5 - x) / w * sw));
            if (px < 0 || px >= bw) continue;
            uint8_t* o = out + 4 * dx;
            if (bitCount == 24 || bitCount == 32) {
                const uint8_t* p = row + static_cast<size_t>(px) * (bitCount / 8);
                o[0] = p[0];
                o[1] = p[1];
                o[2] = p[2];
            } else {
                const size_t bit = static_cast<size_t>(px) * static_cast<size_t>(bitCount);
                // Pixels are packed with the leftmost in the high bits. At 4 bits, pixel 3 starts
                // at bit 12: byte 1 is shifted by 8 - 4 - 4 = 0 and the low half remains.
                const unsigned v = (row[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
                // An index beyond the colour table leaves the destination pixel as it was, which
                // keeps the read inside the palette.
                if (v >= colours) continue;
                // Table entries are stored blue, green, red like the surface, so three bytes are
                // copied and the fourth, unused one is left out.
                std::memcpy(o, palette + 4 * v, 3);
            }
            o[3] = 255;
        }
    }
}

// ---- device context ---------------------------------------------------------------

namespace {

// The width is in logical units and is turned into pixels when a stroke is drawn, not when the pen
// is selected.
struct Pen {
    int style = 0;  // 5: none
    double width = 0;
    uint32_t colour = 0;
};
struct Brush {
    int style = 0;  // 1: none
    uint32_t colour = 0xFFFFFF;
};
// One struct serves all kinds, and kind tells which member counts. kNone marks a free slot; kOther
// fills a slot with something that has no effect when selected.
struct Object {
    enum Kind { kNone, kPen, kBrush, kFont, kOther } kind = kNone;
    Pen pen;
    Brush brush;
    FontRecord font;
};

// Save copies this struct whole and Restore assigns it back. What must survive a restore, such as
// the device mapping or the collected path, therefore doesn't belong here.
struct State {
    Pen pen{0, 0, 0};
    Brush brush{0, 0xFFFFFF};
    bool winding = false;
    int mapMode = 1;
    double winOrgX = 0, winOrgY = 0, winExtX = 1, winExtY = 1;
    double vpOrgX = 0, vpOrgY = 0, vpExtX = 1, vpExtY = 1;
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;  // world transform
    PointD current{0, 0};
    FontRecord font;
    uint32_t textColour = 0;
    int textAlign = 0;
};

// The top bit that marks a stock index is removed before the choice. An index not listed gives
// kOther, so selecting it leaves the state as it is.
Object Stock(uint32_t index) {
    Object o;
    switch (index & 0x7FFFFFFF) {
    case 0: o.kind = Object::kBrush; o.brush = {0, 0xFFFFFF}; break;
    case 1: o.kind = Object::kBrush; o.brush = {0, 0xC0C0C0}; break;
    case 2: o.kind = Object::kBrush; o.brush = {0, 0x808080}; break;
    case 3: o.kind = Object::kBrush; o.brush = {0, 0x404040}; break;
    case 4: o.kind = Object::kBrush; o.brush = {0, 0}; break;
    case 5: o.kind = Object::kBrush; o.brush = {1, 0}; break;
    case 6: o.kind = Object::kPen; o.pen = {0, 0, 0xFFFFFF}; break;
    case 7: o.kind = Object::kPen; o.pen = {0, 0, 0}; break;
    case 8: o.kind = Object::kPen; o.pen = {5, 0, 0}; break;
    default: o.kind = Object::kOther; break;
    }
    return o;
}

// Shared drawing logic of both record forms.
class Player {
public:
    explicit Player(CSurfaceData* s) : canvas_(s) {}

    // Logical -> output pixels.
    PointD Map(double x, double y) const {
        // The world transform comes first, and the window and viewport then work on its result.
        const double wx = st_.m11 * x + st_.m21 * y + st_.dx, wy = st_.m12 * x + st_.m22 * y + st_.dy;
        double px = wx, py = wy;
        if (st_.mapMode == 7 || st_.mapMode == 8) {
            // The window is stretched onto the viewport. With a window of 1000 units, a viewport
            // of 500 and origins at 0, x = 200 gives 200 * 500 / 1000 = 100. A zero extent counts
            // as 1, so the division can't fail.
            px = (wx - st_.winOrgX) * st_.vpExtX / (st_.winExtX != 0 ? st_.winExtX : 1) + st_.vpOrgX;
            py = (wy - st_.winOrgY) * st_.vpExtY / (st_.winExtY != 0 ? st_.winExtY : 1) + st_.vpOrgY;
        } else {
            const double unit = ModeUnit();  // device pixels per logical unit
            px = (wx - st_.winOrgX) * unit + st_.vpOrgX;
            // In mode 1 y grows downwards like the pixel rows. The metric, inch and twip modes
            // have y growing upwards, hence the minus sign.
            py = (wy - st_.winOrgY) * (st_.mapMode == 1 ? unit : -unit) + st_.vpOrgY;
        }
        // The last step moves from the file's device units to output pixels, as set by SetDevice.
        // Without that call it changes nothing.
        return {(px - devOrgX_) * devScaleX_, (py - devOrgY_) * devScaleY_};
    }
    // Measures the distance between two mapped points, so origins cancel out. It follows the x
    // direction, and a mapping with unequal scales gives the horizontal one.
    double ScaleLength(double w) const {
        const PointD a = Map(0, 0), b = Map(w, 0);
        return std::hypot(b.x - a.x, b.y - a.y);
    }

    void SetDevice(double orgX, double orgY, double sx, double sy) {
        devOrgX_ = orgX;
        devOrgY_ = orgY;
        devScaleX_ = sx;
        devScaleY_ = sy;
    }
    // The reference stays valid for the player's lifetime, as Restore assigns into the same
    // object. The play loops take it once and keep it.
    State& St() { return st_; }

    // Beyond 1024 levels a save is ignored, which bounds the memory a file can claim.
    void Save() {
        if (saved_.size() < 1024) saved_.push_back(st_);
    }
    void Restore(int n) {
        // n < 0: relative to the current level.
        int keep = n < 0 ? static_cast<int>(saved_.size()) + n : n - 1;
        // With three saved states, -1 gives keep = 2, the newest, and 1 gives keep = 0, the
        // oldest. The value 0 gives -1 and is ignored, like a level that doesn't exist.
        if (keep < 0 || keep >= static_cast<int>(saved_.size())) return;
        st_ = saved_[static_cast<size_t>(keep)];
        // The restored level and those above it are dropped, so the same level can't be restored
        // twice. The copy has to be made before this.
        saved_.resize(static_cast<size_t>(keep));
    }

    // Empty slots and kOther match no test, so selecting them keeps the current objects.
    void Select(const Object& o) {
        if (o.kind == Object::kPen) st_.pen = o.pen;
        if (o.kind == Object::kBrush) st_.brush = o.brush;
        if (o.kind == Object::kFont) st_.font = o.font;
    }

    // Text with its reference point in logical units.
    void Text(const std::u32string& text, double x, double y) {
        // The font height is mapped as a vector from the reference point, so the pixel size
        // follows scaling and rotation. Its sign is lost in the length.
        const PointD at = Map(x, y), top = Map(x, y + st_.font.height);
        text_.Draw(canvas_.Surface(), text, st_.font, std::hypot(top.x - at.x, top.y - at.y), at.x, at.y,
                   st_.textAlign, st_.textColour);
    }

    double PenWidth() const {
        const double w = ScaleLength(st_.pen.width);
        // A pen without width, or one thinner than a pixel after mapping, is drawn one pixel wide
        // and so doesn't vanish in a reduced picture.
        return st_.pen.width <= 0 || w < 1 ? 1 : w;
    }

    // Fills then outlines logical contours with the current brush and pen.
    void Shape(const std::vector<Contour>& logical, bool closed, bool fill) {
        std::vector<Contour> dev;
        for (const Contour& c : logical) {
            Contour d;
            d.reserve(c.size());
            for (const PointD& p : c) d.push_back(Map(p.x, p.y));
            dev.push_back(std::move(d));
        }
        // In an open path the contours are kept already mapped, so later changes of the transform
        // don't move them. Nothing is drawn, and the closed and fill arguments play no part.
        if (inPath_) {
            for (Contour& c : dev) path_.push_back(std::move(c));
            return;
        }
        // The fill comes before the outline so that the pen's inner half stays visible. The
        // contours are filled together, which keeps holes, but stroked one by one.
        if (fill && closed && st_.brush.style != 1) canvas_.FillContours(dev, st_.winding, st_.brush.colour);
        if (st_.pen.style != 5)
            for (const Contour& c : dev) canvas_.Stroke(c, closed, PenWidth(), st_.pen.colour);
    }

    // Gives steps + 1 points, including both ends of the sweep. Angles are in radians; the minus
    // before the sine makes them run counter-clockwise where y grows downwards.
    static Contour EllipsePoints(double l, double t, double r, double b, double a0, double sweep, int steps) {
        const double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2, ry = std::fabs(b - t) / 2;
        Contour c;
        for (int k = 0; k <= steps; ++k) {
            const double a = a0 + sweep * k / steps;
            c.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
        }
        return c;
    }
    void Ellipse(double l, double t, double r, double b) {
        Contour c = EllipsePoints(l, t, r, b, 0, 2 * kPi, 64);
        // After a full turn the last point repeats the first, so 65 points become 64 and the
        // closing edge has a length.
        c.pop_back();
        Shape({c}, true, true);
    }
    void Rect(double l, double t, double r, double b) { Shape({{{l, t}, {r, t}, {r, b}, {l, b}}}, true, true); }
    void RoundRect(double l, double t, double r, double b, double w, double h) {
        if (l > r) std::swap(l, r);
        if (t > b) std::swap(t, b);
        // The corner ellipse can't be larger than the rectangle, so opposite corners meet at most.
        // The swaps above make r - l and b - t non-negative for this.
        w = std::min(std::fabs(w), r - l);
        h = std::min(std::fabs(h), b - t);
        Contour c;
        auto corner = [&](double cx, double cy, double a0) {
            for (int k = 0; k <= 8; ++k) {
                const double a = a0 + kPi / 2 * k / 8;
                c.push_back({cx + w / 2 * std::cos(a), cy - h / 2 * std::sin(a)});
            }
        };
        // The four quarter turns follow one another counter-clockwise from the right side, and the
        // joins between them form the straight sides. With r = 100 and w = 20 the first centre is
        // at 90 and its first point at 100. Nine points for each corner make 36.
        corner(r - w / 2, t + h / 2, 0);
        corner(l + w / 2, t + h / 2, kPi / 2);
        corner(l + w / 2, b - h / 2, kPi);
        corner(r - w / 2, b - h / 2, 3 * kPi / 2);
        Shape({c}, true, true);
    }
    // kind 0 arc, 1 chord, 2 pie; counter-clockwise from the start to the end radial.
    void Arc(int kind, double l, double t, double r, double b, double xs, double ys, double xe, double ye) {
        const double cx = (l + r) / 2, cy = (t + b) / 2;
        const double a0 = std::atan2(cy - ys, xs - cx), a1 = std::atan2(cy - ye, xe - cx);
        // The sweep is brought above 0 so that the arc runs counter-clockwise. From 135 to -135
        // degrees the difference is -270, and one turn added gives 90. Equal radials give 0 and so
        // a full ellipse.
        double sweep = a1 - a0;
        while (sweep <= 0) sweep += 2 * kPi;
        Contour c = EllipsePoints(l, t, r, b, a0, sweep, 48);
        // The extra centre point makes the closing edges two radii; a chord closes straight from
        // end to start.
        if (kind == 2) c.push_back({cx, cy});
        Shape({c}, kind != 0, kind != 0);
    }

    // A new path discards contours left from an earlier one that wasn't drawn.
    void BeginPath() {
        inPath_ = true;
        path_.clear();
    }
    // The contours stay, as the records that draw the path come after this one.
    void EndPath() { inPath_ = false; }
    void PathMove(PointD logical) {
        if (!inPath_) return;
        // Each move starts another contour, so a path can hold several figures and holes.
        path_.push_back({Map(logical.x, logical.y)});
    }
    void PathLine(PointD logical) {
        if (!inPath_) return;
        // A path that opens with a line starts at the current position. It is read here, so a
        // caller must not set the new position before this call.
        if (path_.empty()) path_.push_back({Map(st_.current.x, st_.current.y)});
        path_.back().push_back(Map(logical.x, logical.y));
    }
    void DrawPath(bool fill, bool stroke) {
        if (fill && st_.brush.style != 1) canvas_.FillContours(path_, st_.winding, st_.brush.colour);
        if (stroke && st_.pen.style != 5)
            for (const Contour& c : path_) canvas_.Stroke(c, true, PenWidth(), st_.pen.colour);
        // Drawing uses the path up, so a second draw record finds nothing.
        path_.clear();
    }
    bool InPath() const { return inPath_; }

    Canvas& Draw() { return canvas_; }

private:
    // The factors assume 96 pixels to the inch: 254 units of 0.1 mm are one inch, so 254 * 96 /
    // 254 = 96 pixels. Modes 7 and 8 are handled in Map and don't get here.
    double ModeUnit() const {
        switch (st_.mapMode) {
        case 2: return 96.0 / 254;    // 0.1 mm
        case 3: return 96.0 / 2540;   // 0.01 mm
        case 4: return 96.0 / 100;    // 0.01 inch
        case 5: return 96.0 / 1000;   // 0.001 inch
        case 6: return 96.0 / 1440;   // twips
        default: return 1;
        }
    }

    Canvas canvas_;
    TextPainter text_;
    State st_;
    std::vector<State> saved_;
    // Kept outside the state because this scale belongs to the output and must not change when a
    // file restores an older level.
    double devOrgX_ = 0, devOrgY_ = 0, devScaleX_ = 1, devScaleY_ = 1;
    bool inPath_ = false;
    // The contours are in output pixels, so DrawPath passes them on without mapping.
    std::vector<Contour> path_;
};

}  // namespace

// ---- WMF ----------------------------------------------------------------------------

void PlayWmf(const uint8_t* data, size_t size, const std::array<int, 4>& box, CSurfaceData* surface) {
    // The fixed header takes 18 bytes, and the fields read below lie within them.
    if (size < 18) return;
    Player pl(surface);
    State& st = pl.St();
    // The window (the placeable box unless the file sets its own) fills the surface.
    st.mapMode = 8;
    st.winOrgX = box[0];
    st.winOrgY = box[1];
    // The extents are signed differences, so a box whose bottom is less than its top flips the
    // picture. If one is 0, Map uses 1 in its place.
    st.winExtX = box[2] - box[0];
    st.winExtY = box[3] - box[1];
    st.vpExtX = surface->width;
    st.vpExtY = surface->height;
    const uint16_t headerWords = fmt::Le16(data + 2);
    const uint16_t objectCount = fmt::Le16(data + 10);
    // The table has a fixed size from the header. Slots start as kNone, which is how newObject
    // finds free ones.
    std::vector<Object> objects(objectCount);
    // The header gives its own size in 16-bit words, so a usual 9 words put the first record at
    // byte 18.
    size_t pos = static_cast<size_t>(headerWords) * 2;
    while (pos + 6 <= size) {
        const uint64_t words = fmt::Le32(data + pos);
        const uint16_t fn = fmt::Le16(data + pos + 4);
        // A record counts words and includes its own size and function fields, which are 3 words.
        // A smaller count would make n below wrap or keep the loop from advancing.
        if (words < 3 || words * 2 > size - pos) break;  // runs past the end: stop with what was drawn
        const uint8_t* p = data + pos + 6;
        const size_t n = static_cast<size_t>(words) * 2 - 6;  // parameter bytes
        pos += static_cast<size_t>(words) * 2;
        // Reads the parameter with word index i as a signed value, or 0 if the record is too
        // short. Parameters mostly come last first, so y stands before x in the cases below.
        auto arg = [&](size_t i) -> int { return 2 * i + 2 <= n ? S16(p + 2 * i) : 0; };
        auto newObject = [&](const Object& o) {
            // The records name no slot: an object gets the first free one, and later records refer
            // to that number. Objects of unused kinds must therefore be stored as well, or the
            // numbers after them would shift. If no slot is free the object is dropped.
            for (Object& slot : objects)
                if (slot.kind == Object::kNone) {
                    slot = o;
                    return;
                }
        };
        switch (fn) {
        case 0x0000: return;  // end of file
        case 0x020B: st.winOrgY = arg(0); st.winOrgX = arg(1); break;
        case 0x020C: st.winExtY = arg(0); st.winExtX = arg(1); break;
        case 0x0106: st.winding = arg(0) == 2; break;
        case 0x001E: pl.Save(); break;
        case 0x0127: pl.Restore(arg(0)); break;
        case 0x02FA: {
            Object o;
            o.kind = Object::kPen;
            // The width is a pair of words of which the first is used, so the colour starts at
            // byte 6. A short record still creates a default pen, which keeps the slot numbers
            // right.
            if (n >= 10) o.pen = {arg(0) & 0xF, static_cast<double>(arg(1)), fmt::Le32(p + 6) & 0xFFFFFF};
            newObject(o);
            break;
        }
        case 0x02FC: {
            Object o;
            o.kind = Object::kBrush;
            if (n >= 6) o.brush = {arg(0) == 1 ? 1 : 0, fmt::Le32(p + 2) & 0xFFFFFF};
            newObject(o);
            break;
        }
        case 0x02FB: {  // font: height, width, escapement, orientation, weight, italic..., face
            Object o;
            o.kind = Object::kFont;
            o.font.height = arg(0);
            o.font.weight = arg(4);
            o.font.italic = n > 10 && p[10] != 0;
            // The face is at most 32 bytes from byte 18 on and ends at a zero or at the end of the
            // record.
            for (size_t i = 18; i < n && i < 18 + 32 && p[i]; ++i) o.font.face += static_cast<char>(p[i]);
            newObject(o);
            break;
        }
        case 0x0209: if (n >= 4) st.textColour = fmt::Le32(p) & 0xFFFFFF; break;
        case 0x012E: st.textAlign = static_cast<uint16_t>(arg(0)); break;
        case 0x0521: {  // count, text (padded to even), y, x
            const size_t count = static_cast<uint16_t>(arg(0));
            // An odd text is followed by a fill byte: a count of 5 takes 6 bytes, and y then
            // stands at byte 2 + 6 = 8 with x at byte 10.
            const size_t padded = (count + 1) & ~size_t{1};
            if (2 + padded + 4 > n) break;
            std::u32string text(p + 2, p + 2 + count);
            pl.Text(text, S16(p + 2 + padded + 2), S16(p + 2 + padded));
            break;
        }
        case 0x0A32: {  // y, x, count, options, [rectangle], text
            const size_t count = static_cast<uint16_t>(arg(2));
            // Either of these option bits means that a rectangle of four words stands before the
            // text, which then starts at byte 16 instead of 8.
            const size_t at = (arg(3) & 6) ? 16 : 8;
            if (at + count > n) break;
            std::u32string text(p + at, p + at + count);
            pl.Text(text, arg(1), arg(0));
            break;
        }
        case 0x00F7: case 0x06FF: case 0x01F9: case 0x0142: {
            Object o;
            // The first two functions in this choice create brushes; the other two only have to
            // occupy a slot. The grey set below has no effect on those, since Select goes by kind.
            o.kind = fn == 0x0142 || fn == 0x01F9 ? Object::kBrush : Object::kOther;
            o.brush = {0, 0x808080};  // pattern brushes fill grey
            newObject(o);
            break;
        }
        case 0x012D: {
            // The index is read as unsigned, so a negative word becomes a large number and fails
            // the range test.
            const size_t i = static_cast<uint16_t>(arg(0));
            if (i < objects.size()) pl.Select(objects[i]);
            break;
        }
        case 0x01F0: {
            const size_t i = static_cast<uint16_t>(arg(0));
            // The slot becomes free for the next object created. A selected object stays in use,
            // because the state holds a copy.
            if (i < objects.size()) objects[i] = Object{};
            break;
        }
        case 0x0214: st.current = {static_cast<double>(arg(1)), static_cast<double>(arg(0))}; break;
        case 0x0213: {
            const PointD to{static_cast<double>(arg(1)), static_cast<double>(arg(0))};
            pl.Shape({{st.current, to}}, false, false);
            st.current = to;
            break;
        }
        case 0x0325:
        case 0x0324: {
            // The count is taken as unsigned, so 40000 points aren't read as a negative number.
            // The size test comes before the loop, as arg would otherwise fill missing points with
            // 0.
            const size_t count = static_cast<uint16_t>(arg(0));
            if (2 + count * 4 > n) break;
            Contour c;
            for (size_t i = 0; i < count; ++i) c.push_back({static_cast<double>(arg(1 + 2 * i)), static_cast<double>(arg(2 + 2 * i))});
            pl.Shape({c}, fn == 0x0324, fn == 0x0324);
            break;
        }
        case 0x0538: {
            const size_t polys = static_cast<uint16_t>(arg(0));
            if (2 + polys * 2 > n) break;
            // Here at and total count words and points. Two polygons of 3 and 4 points start at
            // word 1 + 2 = 3 and need (3 + 2 * 7) * 2 = 34 bytes. A record that is too short draws
            // nothing.
            size_t at = 1 + polys, total = 0;
            for (size_t k = 0; k < polys; ++k) total += static_cast<uint16_t>(arg(1 + k));
            if ((at + 2 * total) * 2 > n) break;
            std::vector<Contour> cs;
            for (size_t k = 0; k < polys; ++k) {
                Contour c;
                // The position runs on from one polygon to the next, since their points follow
                // each other without a gap.
                for (size_t i = 0, m = static_cast<uint16_t>(arg(1 + k)); i < m; ++i, at += 2)
                    c.push_back({static_cast<double>(arg(at)), static_cast<double>(arg(at + 1))});
                cs.push_back(std::move(c));
            }
            pl.Shape(cs, true, true);
            break;
        }
        // The corners are stored as bottom, right, top, left, so the indices run backwards.
        case 0x041B: pl.Rect(arg(3), arg(2), arg(1), arg(0)); break;
        case 0x0418: pl.Ellipse(arg(3), arg(2), arg(1), arg(0)); break;
        case 0x061C: pl.RoundRect(arg(5), arg(4), arg(3), arg(2), arg(1), arg(0)); break;
        case 0x0817: case 0x0830: case 0x081A:
            pl.Arc(fn == 0x0817 ? 0 : fn == 0x0830 ? 1 : 2, arg(7), arg(6), arg(5), arg(4), arg(3), arg(2), arg(1), arg(0));
            break;
        case 0x0F43:  // stretch DIB: rop, usage, src h, w, y, x, dest h, w, y, x, DIB
            if (n > 22) {
                // Both corners are mapped and then subtracted, so a mapping that flips an axis
                // gives a negative size and Blit mirrors the image.
                const PointD a = pl.Map(arg(10), arg(9)), b = pl.Map(arg(10) + arg(8), arg(9) + arg(7));
                const size_t infoSize = n - 22;
                // The null tells Blit that the pixel data follows the header and colours within
                // the same block.
                pl.Draw().Blit(p + 22, infoSize, nullptr, 0, a.x, a.y, b.x - a.x, b.y - a.y, arg(6), arg(5),
                               arg(4), arg(3));
            }
            break;
        case 0x0B41:  // DIB stretch blit: rop, src h, w, y, x, dest h, w, y, x, DIB
            if (n > 20) {
                // Without the usage word the fields stand one place earlier than in the record
                // above, and the bitmap starts at byte 20 instead of 22.
                const PointD a = pl.Map(arg(9), arg(8)), b = pl.Map(arg(9) + arg(7), arg(8) + arg(6));
                pl.Draw().Blit(p + 20, n - 20, nullptr, 0, a.x, a.y, b.x - a.x, b.y - a.y, arg(5), arg(4), arg(3),
                               arg(2));
            }
            break;
        default: break;
        }
    }
}

// ---- EMF ----------------------------------------------------------------------------

void PlayEmf(const uint8_t* data, size_t size, CSurfaceData* surface) {
    // The header is at least 88 bytes long. It is itself the first record, so the loop starts at 0
    // and passes over it as an unknown type.
    if (size < 88) return;
    const int32_t l = S32(data + 8), t = S32(data + 12), r = S32(data + 16), b = S32(data + 20);
    const uint32_t handles = std::min<uint32_t>(fmt::Le16(data + 56), 65535);
    Player pl(surface);
    // Device coordinates are taken relative to the header's bounds and stretched to the surface.
    // Bounds from 50 to 250 on a surface 100 wide give 100 / 200 = 0.5, so device 150 lands at
    // pixel 50.
    pl.SetDevice(l, t, r != l ? static_cast<double>(surface->width) / (r - l) : 1,
                 b != t ? static_cast<double>(surface->height) / (b - t) : 1);
    State& st = pl.St();
    // Handles index this table directly, unlike the 16-bit form, where the first free slot is
    // taken.
    std::vector<Object> objects(handles + 1u);
    auto lookup = [&](uint32_t ih) -> const Object* {
        if (ih & 0x80000000u) {
            // The variable outlives the call so that its address can be returned. The next stock
            // lookup on the same thread overwrites it, so the result has to be used at once, as
            // the select record does.
            static thread_local Object stock;
            stock = Stock(ih);
            return &stock;
        }
        return ih < objects.size() ? &objects[ih] : nullptr;
    };
    size_t pos = 0;
    while (pos + 8 <= size) {
        const uint32_t type = fmt::Le32(data + pos), rsize = fmt::Le32(data + pos + 4);
        // Sizes are whole 32-bit words and include the 8 bytes of type and size. A bad size ends
        // playback, because the start of the next record is then unknown.
        if (rsize < 8 || rsize % 4 != 0 || rsize > size - pos) break;
        const uint8_t* p = data + pos + 8;
        const size_t n = rsize - 8;
        const uint8_t* rec = data + pos;
        // Moving on here lets each case leave with break at a failed check without stopping the
        // walk.
        pos += rsize;
        auto i32 = [&](size_t off) -> int32_t { return off + 4 <= n ? S32(p + off) : 0; };
        // Points after a bounds rectangle: 16-bit or 32-bit pairs.
        auto points = [&](size_t off, size_t count, bool small, Contour& c) {
            const size_t each = small ? 4 : 8;
            // The first test keeps n - off from wrapping. The second bounds the count by the bytes
            // present, so memory is claimed only for points that exist.
            if (off > n || count > (n - off) / each) return false;
            for (size_t i = 0; i < count; ++i) {
                const uint8_t* q = p + off + i * each;
                c.push_back(small ? PointD{static_cast<double>(S16(q)), static_cast<double>(S16(q + 2))}
                                  : PointD{static_cast<double>(S32(q)), static_cast<double>(S32(q + 4))});
            }
            return true;
        };
        switch (type) {
        case 14: return;  // end of file
        case 9: st.winExtX = i32(0); st.winExtY = i32(4); break;
        case 10: st.winOrgX = i32(0); st.winOrgY = i32(4); break;
        case 11: st.vpExtX = i32(0); st.vpExtY = i32(4); break;
        case 12: st.vpOrgX = i32(0); st.vpOrgY = i32(4); break;
        case 17: st.mapMode = i32(0); break;
        case 19: st.winding = i32(0) == 2; break;
        case 33: pl.Save(); break;
        case 34: pl.Restore(i32(0)); break;
        case 35:
            if (n >= 24) {
                st.m11 = F32(p); st.m12 = F32(p + 4); st.m21 = F32(p + 8); st.m22 = F32(p + 12);
                st.dx = F32(p + 16); st.dy = F32(p + 20);
            }
            break;
        case 36:
            // Modes 1 to 4 are handled, and another value leaves the transform alone. The matrix
            // is read from p even for mode 1, which ignores it, so 28 bytes are asked for in each
            // case.
            if (n >= 28) {
                const double a11 = F32(p), a12 = F32(p + 4), a21 = F32(p + 8), a22 = F32(p + 12), adx = F32(p + 16),
                             ady = F32(p + 20);
                const int mode = i32(24);
                if (mode == 1) {
                    st.m11 = 1; st.m12 = 0; st.m21 = 0; st.m22 = 1; st.dx = 0; st.dy = 0;
                } else if (mode == 2 || mode == 3) {
                    // 2: new = A x current; 3: new = current x A.
                    const double b11 = st.m11, b12 = st.m12, b21 = st.m21, b22 = st.m22, bdx = st.dx, bdy = st.dy;
                    // The twelve values are passed by copy, so the product may be stored into the
                    // state while it is computed. With x as a scale by 2 and y as a move by 5, dx
                    // becomes 0 * 1 + 0 * 0 + 5 = 5.
                    auto mul = [&](double x11, double x12, double x21, double x22, double xdx, double xdy, double y11,
                                   double y12, double y21, double y22, double ydx, double ydy) {
                        st.m11 = x11 * y11 + x12 * y21;
                        st.m12 = x11 * y12 + x12 * y22;
                        st.m21 = x21 * y11 + x22 * y21;
                        st.m22 = x21 * y12 + x22 * y22;
                        st.dx = xdx * y11 + xdy * y21 + ydx;
                        st.dy = xdx * y12 + xdy * y22 + ydy;
                    };
                    if (mode == 2)
                        mul(a11, a12, a21, a22, adx, ady, b11, b12, b21, b22, bdx, bdy);
                    else
                        mul(b11, b12, b21, b22, bdx, bdy, a11, a12, a21, a22, adx, ady);
                } else if (mode == 4) {
                    st.m11 = a11; st.m12 = a12; st.m21 = a21; st.m22 = a22; st.dx = adx; st.dy = ady;
                }
            }
            break;
        case 37:
            if (const Object* o = lookup(static_cast<uint32_t>(i32(0)))) pl.Select(*o);
            break;
        case 38:
            // The index is compared as unsigned, so a stock index or a negative value fails
            // instead of reaching the table.
            if (n >= 20 && static_cast<uint32_t>(i32(0)) < objects.size()) {
                Object& o = objects[static_cast<uint32_t>(i32(0))];
                o.kind = Object::kPen;
                o.pen = {i32(4) & 0xF, static_cast<double>(i32(8)), static_cast<uint32_t>(i32(16)) & 0xFFFFFF};
            }
            break;
        case 95:  // extended pen: ih, offBmi, cbBmi, offBits, cbBits, style, width, brush style, colour
            if (n >= 36 && static_cast<uint32_t>(i32(0)) < objects.size()) {
                Object& o = objects[static_cast<uint32_t>(i32(0))];
                o.kind = Object::kPen;
                o.pen = {i32(20) & 0xF, static_cast<double>(i32(24)), static_cast<uint32_t>(i32(32)) & 0xFFFFFF};
                // A pen whose brush is the empty one draws nothing, which the drawing code knows
                // as style 5.
                if (i32(28) == 1) o.pen.style = 5;
            }
            break;
        case 39:
            if (n >= 16 && static_cast<uint32_t>(i32(0)) < objects.size()) {
                Object& o = objects[static_cast<uint32_t>(i32(0))];
                o.kind = Object::kBrush;
                // Style 1 paints nothing; hatched and other styles are painted as a solid area in
                // their colour.
                o.brush = {i32(4) == 1 ? 1 : 0, static_cast<uint32_t>(i32(8)) & 0xFFFFFF};
            }
            break;
        case 40:
            if (static_cast<uint32_t>(i32(0)) < objects.size()) objects[static_cast<uint32_t>(i32(0))] = Object{};
            break;
        case 27: {
            // The position is set first so that it is right outside a path too, where PathMove
            // does nothing.
            st.current = {static_cast<double>(i32(0)), static_cast<double>(i32(4))};
            pl.PathMove(st.current);
            break;
        }
        case 54: {
            const PointD to{static_cast<double>(i32(0)), static_cast<double>(i32(4))};
            if (pl.InPath())
                pl.PathLine(to);
            else
                pl.Shape({{st.current, to}}, false, false);
            // This stays after the drawing, as PathLine may start a new path at the old position
            // and Shape uses it as the line's first point.
            st.current = to;
            break;
        }
        case 2: case 3: case 4: case 5: case 6: case 85: case 86: case 87: case 88: case 89: {
            const bool small = type >= 85;
            Contour c;
            // An empty list is refused here because the code below reads the first point and
            // pts.back().
            if (!points(20, static_cast<uint32_t>(i32(16)), small, c) || c.empty()) break;
            const bool bezier = type == 2 || type == 5 || type == 85 || type == 88;
            const bool to = type == 5 || type == 6 || type == 88 || type == 89;
            Contour pts;
            if (to) pts.push_back(st.current);
            if (bezier) {
                size_t i = 0;
                if (!to) pts.push_back(c[i++]);
                // Sixteen straight pieces stand in for each curve. The end point is the start of
                // the next, so four points in record 2 give 1 + 16 = 17 and seven give 33. Points
                // that don't make up a full group of three are left out.
                for (; i + 2 < c.size(); i += 3) {
                    const PointD p0 = pts.back(), p1 = c[i], p2 = c[i + 1], p3 = c[i + 2];
                    for (int k = 1; k <= 16; ++k) {
                        const double u = k / 16.0, v = 1 - u;
                        pts.push_back({v * v * v * p0.x + 3 * v * v * u * p1.x + 3 * v * u * u * p2.x + u * u * u * p3.x,
                                       v * v * v * p0.y + 3 * v * v * u * p1.y + 3 * v * u * u * p2.y + u * u * u * p3.y});
                    }
                }
            } else {
                pts.insert(pts.end(), c.begin(), c.end());
            }
            if (to) st.current = pts.back();
            if (pl.InPath() && to) {
                for (size_t i = 1; i < pts.size(); ++i) pl.PathLine(pts[i]);
            } else {
                const bool closed = type == 3 || type == 86;
                pl.Shape({pts}, closed, closed);
            }
            break;
        }
        case 7: case 8: case 90: case 91: {
            const uint32_t polys = static_cast<uint32_t>(i32(16)), total = static_cast<uint32_t>(i32(20));
            // Taking the smaller of n and 24 avoids a wrapped difference in a short record, for
            // which no polygon is then allowed.
            if (polys > (n - std::min<size_t>(n, 24)) / 4) break;
            const bool small = type >= 90;
            Contour all;
            if (!points(24 + 4 * static_cast<size_t>(polys), total, small, all)) break;
            std::vector<Contour> cs;
            size_t at = 0;
            for (uint32_t k = 0; k < polys; ++k) {
                const uint32_t m = static_cast<uint32_t>(i32(24 + 4 * static_cast<size_t>(k)));
                // Subtracting at is sound because it grows only by counts that passed this test
                // and so can't exceed the size.
                if (m > all.size() - at) break;
                cs.emplace_back(all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(at + m));
                at += m;
            }
            const bool closed = type == 8 || type == 91;
            // The polygons are passed in one call so that they are filled together and inner ones
            // can form holes.
            pl.Shape(cs, closed, closed);
            break;
        }
        case 42: pl.Ellipse(i32(0), i32(4), i32(8), i32(12)); break;
        case 43: pl.Rect(i32(0), i32(4), i32(8), i32(12)); break;
        case 44: pl.RoundRect(i32(0), i32(4), i32(8), i32(12), i32(16), i32(20)); break;
        case 45: case 46: case 47:
            pl.Arc(type - 45, i32(0), i32(4), i32(8), i32(12), i32(16), i32(20), i32(24), i32(28));
            break;
        case 24: st.textColour = static_cast<uint32_t>(i32(0)) & 0xFFFFFF; break;
        case 22: st.textAlign = i32(0); break;
        case 82:  // font: ih, LOGFONTW (height, width, escapement, orientation, weight, italic ..., face)
            // The last style byte read is p[24], which lies within these 32 bytes. The face after
            // them is optional.
            if (n >= 4 + 28 && static_cast<uint32_t>(i32(0)) < objects.size()) {
                Object& o = objects[static_cast<uint32_t>(i32(0))];
                o.kind = Object::kFont;
                o.font.height = i32(4);
                o.font.weight = i32(20);
                o.font.italic = p[24] != 0;
                // The slot may hold an older font, and the characters below are appended.
                o.font.face.clear();
                for (size_t i = 32; i + 1 < n && i < 32 + 64; i += 2) {
                    const uint16_t ch = fmt::Le16(p + i);
                    if (!ch) break;
                    o.font.face += ch < 128 ? static_cast<char>(ch) : '?';
                }
            }
            break;
        case 84:  // text: bounds, mode, scales, reference, count, offset, options, rectangle, dx offset
            if (n >= 68) {
                const uint32_t count = static_cast<uint32_t>(i32(36)), off = static_cast<uint32_t>(i32(40));
                // Halving the room instead of doubling the count avoids overflow. Text that
                // doesn't fit is not drawn at all.
                if (off > rsize || count > (rsize - off) / 2) break;
                std::u32string text;
                // The offset counts from the record start, so rec is the base and not p. Each
                // 16-bit unit becomes one character.
                for (uint32_t i = 0; i < count; ++i) text += static_cast<char32_t>(fmt::Le16(rec + off + 2 * i));
                pl.Text(text, i32(28), i32(32));
            }
            break;
        case 59: pl.BeginPath(); break;
        case 60: pl.EndPath(); break;
        case 62: pl.DrawPath(true, false); break;
        case 63: pl.DrawPath(true, true); break;
        case 64: pl.DrawPath(false, true); break;
        case 81:  // stretch DIB bits
            if (n >= 72) {
                const uint32_t offBmi = static_cast<uint32_t>(i32(40)), cbBmi = static_cast<uint32_t>(i32(44));
                const uint32_t offBits = static_cast<uint32_t>(i32(48)), cbBits = static_cast<uint32_t>(i32(52));
                // Header and pixel bits have separate offsets here, and both ranges must lie
                // inside the record before pointers to them are formed.
                if (offBmi > rsize || cbBmi > rsize - offBmi || offBits > rsize || cbBits > rsize - offBits) break;
                // The size is added in logical units and then mapped, so it goes through the same
                // transform as the corner.
                const PointD a = pl.Map(i32(16), i32(20)), e = pl.Map(i32(16) + i32(64), i32(20) + i32(68));
                pl.Draw().Blit(rec + offBmi, cbBmi, rec + offBits, cbBits, a.x, a.y, e.x - a.x, e.y - a.y, i32(24),
                               i32(28), i32(32), i32(36));
            }
            break;
        default: break;
        }
    }
}

}  // namespace meta
