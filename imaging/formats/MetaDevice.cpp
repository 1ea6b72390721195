/*
 * Turns logical drawing calls into device-pixel work for a canvas, under a device context that can
 * be saved and restored. Points pass through the world transform, the window and viewport mapping
 * and the final device scaling; shapes are then filled and stroked at once, or stored in a path
 * while one is being recorded. Paints are built from the selected objects at the time of the call,
 * so objects, colours and modes must be set before drawing. The clip lives both in the state and
 * in the canvas, and the methods here that change it update both. Path contours are kept in device
 * pixels, so later mapping changes don't move them.
 */
#include "imaging/formats/MetaDevice.h"

#include <algorithm>
#include <cmath>

#include "imaging/core/SurfaceData.h"

namespace meta {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// The top bit of the index is masked off, so 0x80000005 and 5 both give the empty brush (style 1).
// Case 15 leaves the palette pointer null, and selecting that object makes CurrentPalette fall
// back to the default palette. An unknown index gives kOther, which Select ignores.
Object Stock(uint32_t index) {
    Object o;
    auto brush = [&](int style, uint32_t c) {
        o.kind = Object::kBrush;
        o.brush.style = style;
        o.brush.colour = c;
    };
    switch (index & 0x7FFFFFFF) {
    case 0: brush(0, 0xFFFFFF); break;
    case 1: brush(0, 0xC0C0C0); break;
    case 2: brush(0, 0x808080); break;
    case 3: brush(0, 0x404040); break;
    case 4: brush(0, 0); break;
    case 5: brush(1, 0); break;
    case 18: brush(0, 0xFFFFFF); break;  // DC brush
    case 6: o.kind = Object::kPen; o.pen = {0, 0, 0xFFFFFF}; break;
    case 7: case 19: o.kind = Object::kPen; o.pen = {0, 0, 0}; break;
    case 8: o.kind = Object::kPen; o.pen = {5, 0, 0}; break;
    case 10: case 11: case 12: case 13: case 14: case 16: case 17: o.kind = Object::kFont; break;
    case 15: o.kind = Object::kPalette; break;  // the default palette
    default: o.kind = Object::kOther; break;
    }
    return o;
}

// The twenty static colours of the system palette.
const Palette& DefaultPalette() {
    static const Palette p = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
                              0xC0C0C0, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF,
                              0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    return p;
}

void SetEntries(const uint8_t* p, size_t avail, size_t start, size_t count, Palette& pal) {
    // The count is cut to whole four-byte entries before the range test: 10 bytes with a count of
    // 4 load 2 entries. The limits of 1024 on start and count bound the resize, which grows the
    // palette but never shrinks it. The fourth byte of an entry is dropped.
    count = std::min(count, avail / 4);
    if (start > 1024 || count > 1024) return;
    if (pal.size() < start + count) pal.resize(start + count, 0);
    for (size_t i = 0; i < count; ++i)
        pal[start + i] = p[4 * i] | (p[4 * i + 1] << 8) | (static_cast<uint32_t>(p[4 * i + 2]) << 16);
}

// The world transform comes first, then the window origin is subtracted, the result scaled and the
// viewport origin added. Modes 7 and 8 scale by the extents, with a zero window extent taken as 1
// to avoid dividing by zero. Of the other modes, mode 1 alone keeps y running down: in mode 2 with
// zero origins, y = 254 gives 254 * 96 / 254 = 96, negated to -96.
PointD Player::Map(double x, double y) const {
    const double wx = st_.m11 * x + st_.m21 * y + st_.dx, wy = st_.m12 * x + st_.m22 * y + st_.dy;
    double px, py;
    if (st_.mapMode == 7 || st_.mapMode == 8) {
        px = (wx - st_.winOrgX) * st_.vpExtX / (st_.winExtX != 0 ? st_.winExtX : 1) + st_.vpOrgX;
        py = (wy - st_.winOrgY) * st_.vpExtY / (st_.winExtY != 0 ? st_.winExtY : 1) + st_.vpOrgY;
    } else {
        const double unit = ModeUnit();  // device pixels per logical unit
        px = (wx - st_.winOrgX) * unit + st_.vpOrgX;
        py = (wy - st_.winOrgY) * (st_.mapMode == 1 ? unit : -unit) + st_.vpOrgY;
    }
    return MapDevice(px, py);
}

// Subtracting two mapped points cancels all origins, and hypot keeps the length right under
// rotation and makes it non-negative. The scale is that of the logical x axis, even for callers
// that use it for other directions.
double Player::ScaleLength(double w) const {
    const PointD a = Map(0, 0), b = Map(w, 0);
    return std::hypot(b.x - a.x, b.y - a.y);
}

// MapDevice subtracts this origin before it scales, so the origin is in unscaled device units:
// with origin 100 and scale 0.5, 300 becomes 100.
void Player::SetDevice(double orgX, double orgY, double sx, double sy) {
    devOrgX_ = orgX;
    devOrgY_ = orgY;
    devScaleX_ = sx;
    devScaleY_ = sy;
}

// One inch is 96 pixels, divided by the number of logical units in an inch: 254 tenths of a
// millimetre make 96 pixels in mode 2.
double Player::ModeUnit() const {
    switch (st_.mapMode) {
    case 2: return 96.0 / 254;    // 0.1 mm
    case 3: return 96.0 / 2540;   // 0.01 mm
    case 4: return 96.0 / 100;    // 0.01 inch
    case 5: return 96.0 / 1000;   // 0.001 inch
    case 6: return 96.0 / 1440;   // twips
    default: return 1;
    }
}

// A save past 1024 levels is ignored, which bounds the memory a record stream can claim. The path
// and the device scaling are not part of the saved state.
void Player::Save() {
    if (saved_.size() < 1024) saved_.push_back(st_);
}

void Player::Restore(int n) {
    // n < 0: relative to the current level.
    const int keep = n < 0 ? static_cast<int>(saved_.size()) + n : n - 1;
    // Positive n is a level counted from 1. With three saved states, n = -1 gives keep = 2, the
    // newest, and n = 1 gives keep = 0, the oldest, dropping the later ones too. n = 0 gives -1
    // and changes nothing, as does a level that doesn't exist.
    if (keep < 0 || keep >= static_cast<int>(saved_.size())) return;
    st_ = saved_[static_cast<size_t>(keep)];
    saved_.resize(static_cast<size_t>(keep));
    // The canvas holds its own pointer to the mask, so without this call it would go on clipping
    // with the mask of the abandoned state.
    canvas_.SetClip(st_.clip);
}

void Player::Select(const Object& o) {
    switch (o.kind) {
    case Object::kPen: st_.pen = o.pen; break;
    case Object::kBrush: st_.brush = o.brush; break;
    case Object::kFont: st_.font = o.font; break;
    case Object::kPalette: st_.palette = o.palette; break;
    default: break;
    }
}

// A top byte of 1 makes the low 16 bits a palette index: 0x01000007 gives 0xC0C0C0 in the default
// palette. An index past the end takes entry 0, and an empty palette gives black. With other top
// bytes the low 24 bits are the colour.
uint32_t Player::Resolve(uint32_t colour) const {
    if ((colour >> 24) == 1) {
        const Palette& p = CurrentPalette();
        const size_t i = colour & 0xFFFF;
        return p.empty() ? 0 : p[i < p.size() ? i : 0];
    }
    return colour & 0xFFFFFF;
}

// Style 1 (no brush) is not handled here and would come out as a solid paint, so callers test for
// it first. A pattern style without a bitmap also falls back to the solid colour.
Paint Player::BrushPaint() const {
    Paint p;
    const Brush& b = st_.brush;
    p.colour = Resolve(b.colour);
    p.rop2 = st_.rop2;
    p.bk = Resolve(st_.bkColour);
    p.opaque = st_.bkMode == 2;
    p.originX = st_.brushOrgX;
    p.originY = st_.brushOrgY;
    if (b.style == 2) {
        p.kind = Paint::kHatch;
        p.hatch = std::clamp(b.hatch, 0, 5);
    } else if ((b.style == 3 || b.style == 5 || b.style == 6) && b.pattern) {
        p.kind = Paint::kPattern;
        if (b.mono) {
            // The pattern is shared and const, so a copy is coloured. Doing this per call lets the
            // same brush follow later changes of the text and background colours.
            auto tile = std::make_shared<Bitmap>(*b.pattern);
            Colourise(*tile);
            p.pattern = std::move(tile);
        } else {
            p.pattern = b.pattern;
        }
    }
    return p;
}

void Player::Colourise(Bitmap& bm) const {
    const uint32_t fg = Resolve(st_.textColour), bg = Resolve(st_.bkColour);
    // The test ignores the coverage byte, and the result is made fully covered whatever the source
    // pixel held.
    for (uint32_t& c : bm.px) c = ((c & 0xFFFFFF) ? bg : fg) | 0xFF000000u;
}

Paint Player::PenPaint() const {
    Paint p;
    p.colour = Resolve(st_.pen.colour);
    p.rop2 = st_.rop2;
    return p;
}

// A pen never gets thinner than one pixel, so zero-width pens and strongly scaled-down drawings
// keep their lines.
double Player::PenWidth() const {
    const double w = ScaleLength(st_.pen.width);
    return st_.pen.width <= 0 || w < 1 ? 1 : w;
}

void Player::Text(const std::u32string& text, double x, double y, const std::vector<double>& dxLogical, int options,
                  const double* rect) {
    // Bit 0 of the alignment replaces the given reference point with the current position, which
    // is then moved on by the drawn advance at the end.
    const bool updateCp = (st_.textAlign & 1) != 0;
    if (updateCp) {
        x = st_.current.x;
        y = st_.current.y;
    }
    const double unit = ScaleLength(1);
    if (rect && (options & 2)) {  // opaque rectangle in the background colour
        Paint bk;
        bk.colour = Resolve(st_.bkColour);
        canvas_.FillContours({{Map(rect[0], rect[1]), Map(rect[2], rect[1]), Map(rect[2], rect[3]), Map(rect[0], rect[3])}},
                             true, bk);
    }
    if (rect && (options & 4)) {
        const PointD a = Map(rect[0], rect[1]), b = Map(rect[2], rect[3]);
        // Rounds an edge to the first pixel whose centre is at or beyond it: 2.5 gives 2, 2.6
        // gives 3. The limits keep the conversion to int in range, and this order of min and max
        // arguments turns a NaN into 1e9.
        const auto px = [](double v) { return static_cast<int>(std::max(-1e9, std::min(1e9, std::ceil(v - 0.5)))); };
        canvas_.SetBox(px(std::min(a.x, b.x)), px(std::min(a.y, b.y)), px(std::max(a.x, b.x)), px(std::max(a.y, b.y)));
    }
    TextRun run;
    run.text = text;
    for (double d : dxLogical) run.dx.push_back(d * unit);
    const PointD at = Map(x, y), top = Map(x, y + st_.font.height);
    run.x = at.x;
    run.y = at.y;
    run.pixelHeight = std::hypot(top.x - at.x, top.y - at.y);
    run.align = st_.textAlign;
    run.colour = Resolve(st_.textColour);
    run.opaque = st_.bkMode == 2;
    run.bk = Resolve(st_.bkColour);
    run.extra = st_.charExtra * unit;
    const double advance = text_.Draw(canvas_, run, st_.font);
    // The box stays on the canvas until cleared, so leaving it set would limit later text as well.
    canvas_.ClearBox();
    if (updateCp && unit > 0) {
        // The advance comes back in pixels and is divided by unit to make it logical. Escapement
        // is in tenths of a degree: 900 is 90 degrees, so the position moves by the whole advance
        // along y. The sign depends on whether logical y runs down or up on the device, so that
        // positive angles go up on screen.
        const double a = st_.font.escapement / 10.0 * kPi / 180, logical = advance / unit;
        st_.current = {x + logical * std::cos(a), y - logical * std::sin(a) * (Map(0, 1).y >= Map(0, 0).y ? 1 : -1)};
    }
}

void Player::Shape(const std::vector<Contour>& logical, bool closed, bool fill) {
    std::vector<Contour> dev;
    for (const Contour& c : logical) {
        Contour d;
        d.reserve(c.size());
        for (const PointD& p : c) d.push_back(Map(p.x, p.y));
        dev.push_back(std::move(d));
    }
    // While a path is recorded, nothing is painted and the fill flag is dropped; DrawPath or
    // ClipPath decides later what the contours are for.
    if (inPath_) {
        for (Contour& c : dev) {
            path_.push_back(std::move(c));
            pathClosed_.push_back(closed);
        }
        return;
    }
    // Filling goes first so that the outline lies on top of the interior.
    if (fill && closed && st_.brush.style != 1) canvas_.FillContours(dev, st_.winding, BrushPaint());
    if (st_.pen.style != 5)
        for (const Contour& c : dev) StrokeDevice(c, closed);
}

void Player::StrokeDevice(const Contour& device, bool closed) {
    const Paint pen = PenPaint();
    const double width = PenWidth();
    // Dash patterns: in pixels for one-pixel pens, in pen widths for wide extended pens;
    // wide plain pens draw solid.
    std::vector<double> dashes;
    switch (st_.pen.style) {
    case 1: dashes = {18, 6}; break;
    case 2: dashes = {3, 3}; break;
    case 3: dashes = {9, 6, 3, 6}; break;
    case 4: dashes = {9, 3, 3, 3, 3, 3}; break;
    case 8: dashes = {1, 1}; break;
    default: break;
    }
    // User lengths are logical and are scaled to pixels, with negative ones raised to 0. Style 7
    // must stay out of the branch below, whose table has entries for styles 0 to 4 only.
    if (st_.pen.style == 7) {
        const double unit = ScaleLength(1);
        for (double d : st_.pen.user) dashes.push_back(std::max(0.0, d * unit));
        if (width > 1.5 && !st_.pen.geometric) dashes.clear();
    } else if (width > 1.5) {
        if (!st_.pen.geometric || st_.pen.style == 8) dashes.clear();
        static const std::vector<double> wide[5] = {{}, {3, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}};
        // Dashes left at this point belong to geometric pens of styles 1 to 4, which keeps the
        // table index in range. A dashed pen 4 pixels wide gets {3, 1} * 4 = {12, 4}.
        if (!dashes.empty()) {
            dashes = wide[st_.pen.style];
            for (double& d : dashes) d *= width;
        }
    }
    Paint gap;
    gap.colour = Resolve(st_.bkColour);
    gap.rop2 = st_.rop2;
    canvas_.Stroke(device, closed, width, pen, dashes, st_.bkMode == 2 ? &gap : nullptr);
}

namespace {
// Gives steps + 1 points, both ends included. Sine is subtracted from cy, so growing angles turn
// counter-clockwise where y runs down.
Contour EllipsePoints(double l, double t, double r, double b, double a0, double sweep, int steps) {
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2, ry = std::fabs(b - t) / 2;
    Contour c;
    for (int k = 0; k <= steps; ++k) {
        const double a = a0 + sweep * k / steps;
        c.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
    return c;
}
}  // namespace

void Player::Ellipse(double l, double t, double r, double b) {
    Contour c = EllipsePoints(l, t, r, b, 0, 2 * kPi, 64);
    // The last point of a full turn repeats the first, and the closed shape already joins them.
    c.pop_back();
    Shape({c}, true, true);
}

void Player::Rect(double l, double t, double r, double b) { Shape({{{l, t}, {r, t}, {r, b}, {l, b}}}, true, true); }

void Player::RoundRect(double l, double t, double r, double b, double w, double h) {
    // The corners are put in order first, as the limits on w and h need r - l and b - t to be
    // non-negative. w and h are full corner diameters; at the limit the straight edges vanish and
    // an ellipse remains.
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    w = std::min(std::fabs(w), r - l);
    h = std::min(std::fabs(h), b - t);
    Contour c;
    auto corner = [&](double cx, double cy, double a0) {
        for (int k = 0; k <= 8; ++k) {
            const double a = a0 + kPi / 2 * k / 8;
            c.push_back({cx + w / 2 * std::cos(a), cy - h / 2 * std::sin(a)});
        }
    };
    corner(r - w / 2, t + h / 2, 0);
    corner(l + w / 2, t + h / 2, kPi / 2);
    corner(l + w / 2, b - h / 2, kPi);
    corner(r - w / 2, b - h / 2, 3 * kPi / 2);
    Shape({c}, true, true);
}

// kind 0 arc, 1 chord, 2 pie, 3 arc joined to the current position (which moves to its end);
// counter-clockwise (clockwise after the arc-direction record) from the start to the end radial.
void Player::Arc(int kind, double l, double t, double r, double b, double xs, double ys, double xe, double ye) {
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2, ry = std::fabs(b - t) / 2;
    // Radial directions to the ellipse's own angles.
    const auto angle = [&](double x, double y) {
        const double polar = std::atan2(cy - y, x - cx);
        // Converts a direction seen from the centre to the parameter of the ellipse. With rx = 20
        // and ry = 10, a 45-degree radial gives atan2(2, 1), about 63.4 degrees, whose point (8.9,
        // 8.9) does lie on that radial.
        return std::atan2(rx * std::sin(polar), ry * std::cos(polar));
    };
    const double a0 = angle(xs, ys), a1 = angle(xe, ye);
    double sweep = a1 - a0;
    // The sweep is forced into the drawing direction. From 90 to 0 degrees it is -90 clockwise but
    // 270 counter-clockwise. Equal radials give a full turn rather than an empty arc.
    if (st_.clockwise) {
        while (sweep >= 0) sweep -= 2 * kPi;
    } else {
        while (sweep <= 0) sweep += 2 * kPi;
    }
    Contour c = EllipsePoints(l, t, r, b, a0, sweep, 48);
    // The centre as last point makes closing the contour draw both radii of the pie.
    if (kind == 2) c.push_back({cx, cy});
    if (kind == 3) {
        c.insert(c.begin(), st_.current);
        st_.current = c.back();
        if (inPath_) {
            for (size_t i = 1; i < c.size(); ++i) PathLine(c[i]);
            return;
        }
    }
    Shape({c}, kind == 1 || kind == 2, kind == 1 || kind == 2);
}

// A line from the current position to the arc's start, then the arc (angles in degrees).
void Player::AngleArc(double cx, double cy, double radius, double start, double sweep) {
    const double a0 = start * kPi / 180, s = sweep * kPi / 180;
    // Steps cover at most about 7.5 degrees until the limit of 96 is reached: a sweep of 90 gives
    // 12 + 1 = 13.
    const int steps = std::clamp(static_cast<int>(std::fabs(sweep) / 7.5) + 1, 2, 96);
    Contour c{st_.current};
    for (int k = 0; k <= steps; ++k) {
        const double a = a0 + s * k / steps;
        c.push_back({cx + radius * std::cos(a), cy - radius * std::sin(a)});
    }
    st_.current = c.back();
    if (inPath_) {
        for (size_t i = 1; i < c.size(); ++i) PathLine(c[i]);
        return;
    }
    Shape({c}, false, false);
}

// The contours are already in device pixels, so they are neither mapped nor captured by a path.
void Player::FillRegion(const std::vector<Contour>& device, const Paint& paint) {
    canvas_.FillContours(device, true, paint);
}

void Player::FrameRegion(const std::vector<Contour>& device, const Brush& b, double width, double height) {
    if (b.style == 1) return;
    const PointD o = Map(0, 0), x = Map(width, 0), y = Map(0, height);
    const double fw = std::hypot(x.x - o.x, x.y - o.y), fh = std::hypot(y.x - o.x, y.y - o.y);
    // BrushPaint reads the selected brush, so b is swapped in for that one call and the old brush
    // put back.
    const Brush keep = st_.brush;
    st_.brush = b;
    const Paint paint = BrushPaint();
    st_.brush = keep;
    const auto px = [](double v) { return static_cast<int>(std::clamp(std::round(v), 1.0, 1e6)); };
    canvas_.Frame(device, px(fw), px(fh), paint);
}

void Player::SetPixel(double x, double y, uint32_t colour) {
    const PointD at = Map(x, y);
    // The unit square around the point holds exactly one pixel centre: (4.7, 9.2) gives the square
    // from (4, 9) to (5, 10). The paint keeps its default copy mode, whatever raster mode the
    // state has.
    const double px = std::floor(at.x), py = std::floor(at.y);
    Paint c;
    c.colour = Resolve(colour);
    canvas_.FillContours({{{px, py}, {px + 1, py}, {px + 1, py + 1}, {px, py + 1}}}, true, c);
}

void Player::FloodFill(double x, double y, uint32_t colour, bool surface) {
    if (st_.brush.style == 1) return;
    const PointD at = Map(x, y);
    // NaN or infinite coordinates name no start pixel, so they are rejected before the conversion
    // to int.
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) return;
    const auto px = [](double v) { return static_cast<int>(std::max(-1e9, std::min(1e9, std::floor(v)))); };
    canvas_.FloodFill(px(at.x), px(at.y), Resolve(colour), surface, BrushPaint());
}

void Player::Blit(const Bitmap* src, bool bottomUp, double x, double y, double w, double h, int sx, int sy, int sw,
                  int sh, uint32_t rop) {
    const PointD a = Map(x, y), b = Map(x + w, y + h);
    // Bitmap rows are stored top-down, so a rectangle counted from the bottom is turned over:
    // height 100, sy 10 and sh 20 give sy = 70.
    if (src && bottomUp) sy = src->height - sy - sh;
    Paint brush = BrushPaint();
    // The ternary operation alone decides how pixels combine, so the pen and brush raster mode is
    // set back to copy. Its index is bits 16 to 23 of rop: 0x00CC0020 gives 0xCC.
    brush.rop2 = 13;
    if (st_.brush.style == 1) {  // a null brush paints black in raster operations
        brush.kind = Paint::kSolid;
        brush.colour = 0;
    }
    canvas_.Blit(src, a.x, a.y, b.x - a.x, b.y - a.y, sx, sy, sw, sh, (rop >> 16) & 0xFF, brush);
}

void Player::BlendBlit(const Bitmap& src, double x, double y, double w, double h, int sx, int sy, int sw, int sh,
                       int constAlpha, bool perPixel, int64_t key) {
    const PointD a = Map(x, y), b = Map(x + w, y + h);
    canvas_.BlendBlit(src, a.x, a.y, b.x - a.x, b.y - a.y, sx, sy, sw, sh, constAlpha, perPixel, key);
}

// ---- clipping -------------------------------------------------------------------------

void Player::Clip(const std::vector<Contour>& device, int mode, bool winding) {
    const size_t size = static_cast<size_t>(canvas_.Width()) * static_cast<size_t>(canvas_.Height());
    Canvas::Mask m = canvas_.Cover(device, winding);
    if (mode != kClipCopy) {
        const Canvas::Mask* old = st_.clip.get();
        for (size_t i = 0; i < size; ++i) {
            // No clip means the whole canvas is allowed. Subtracting a shape then leaves
            // everything outside it, and xor gives the same result.
            const bool o = old ? (*old)[i] != 0 : true, n = m[i] != 0;
            bool r;
            switch (mode) {
            case kClipAnd: r = o && n; break;
            case kClipOr: r = o || n; break;
            case kClipXor: r = o != n; break;
            case kClipDiff: r = o && !n; break;
            default: r = n; break;
            }
            m[i] = r;
        }
    }
    // A new mask is made instead of changing the old one, because saved states may share it.
    st_.clip = std::make_shared<const Canvas::Mask>(std::move(m));
    canvas_.SetClip(st_.clip);
}

void Player::ClipRect(double l, double t, double r, double b, bool exclude) {
    // Mapping all four corners keeps the rectangle correct under rotation, where it becomes a
    // tilted quadrilateral.
    Clip({{Map(l, t), Map(r, t), Map(r, b), Map(l, b)}}, exclude ? kClipDiff : kClipAnd);
}

void Player::ResetClip() {
    st_.clip.reset();
    canvas_.SetClip(nullptr);
}

void Player::OffsetClip(double dx, double dy) {
    if (!st_.clip) return;
    // dx and dy are a displacement, so the mapped origin is subtracted to take out all offsets.
    const PointD a = Map(0, 0), b = Map(dx, dy);
    const int ox = static_cast<int>(std::lround(std::clamp(b.x - a.x, -1e6, 1e6)));
    const int oy = static_cast<int>(std::lround(std::clamp(b.y - a.y, -1e6, 1e6)));
    const int w = canvas_.Width(), h = canvas_.Height();
    Canvas::Mask m(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    canvas_.Charge(m.size());
    const Canvas::Mask& old = *st_.clip;
    for (int y = 0; y < h; ++y) {
        const int sy = y - oy;
        if (sy < 0 || sy >= h) continue;
        for (int x = 0; x < w; ++x) {
            const int sx = x - ox;
            // Pixels are pulled from their old place: with ox = 10, column 10 reads column 0 and
            // columns 0 to 9 stay blocked. What moves off the canvas is lost, even if a later
            // offset moves back.
            if (sx >= 0 && sx < w) m[static_cast<size_t>(y) * w + x] = old[static_cast<size_t>(sy) * w + sx];
        }
    }
    st_.clip = std::make_shared<const Canvas::Mask>(std::move(m));
    canvas_.SetClip(st_.clip);
}

// ---- paths ------------------------------------------------------------------------------

void Player::BeginPath() {
    // path_ and pathClosed_ run in parallel, one flag per contour, and must be changed together.
    // Starting a path discards one that was never used.
    inPath_ = true;
    path_.clear();
    pathClosed_.clear();
}

void Player::AbortPath() {
    inPath_ = false;
    path_.clear();
    pathClosed_.clear();
}

void Player::PathMove(PointD logical) {
    if (!inPath_) return;
    path_.push_back({Map(logical.x, logical.y)});
    pathClosed_.push_back(false);
}

void Player::PathLine(PointD logical) {
    if (!inPath_) return;
    // After a close, or with no contour yet, a new contour starts at st_.current as it stands at
    // the call. The position itself is not advanced here.
    if (path_.empty() || pathClosed_.back()) {
        path_.push_back({Map(st_.current.x, st_.current.y)});
        pathClosed_.push_back(false);
    }
    path_.back().push_back(Map(logical.x, logical.y));
}

void Player::PathClose() {
    // No point is added. The flag makes the stroke join the ends and makes the next PathLine start
    // a new contour.
    if (inPath_ && !pathClosed_.empty()) pathClosed_.back() = true;
}

void Player::DrawPath(bool fill, bool stroke) {
    if (fill && st_.brush.style != 1) canvas_.FillContours(path_, st_.winding, BrushPaint());
    // A filled path is outlined as closed even where its contours were left open, so the outline
    // follows the filled area.
    if (stroke && st_.pen.style != 5)
        for (size_t i = 0; i < path_.size(); ++i) StrokeDevice(path_[i], fill || pathClosed_[i]);
    // The path is used up even if neither fill nor stroke painted anything.
    path_.clear();
    pathClosed_.clear();
}

void Player::ClipPath(int mode) {
    const std::vector<Contour> contours = std::move(path_);
    path_.clear();
    pathClosed_.clear();
    Clip(contours, mode, st_.winding);
}

}  // namespace meta
