// Record player of enhanced metafiles (32-bit records).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatIO.h"
#include "imaging/formats/MetaDevice.h"
#include "imaging/formats/MetaPlayer.h"

namespace meta {

namespace {

// The unsigned value is cast to the signed type of the same width, so its top bit becomes the
// sign: 0xFFFE is read as -2.
inline int16_t S16(const uint8_t* p) { return static_cast<int16_t>(fmt::Le16(p)); }
inline int32_t S32(const uint8_t* p) { return static_cast<int32_t>(fmt::Le32(p)); }
// The bits are copied, not converted, so 0x3F800000 gives 1.0. The result can be infinite or not a
// number when the record holds such bits; record 41 below tests for that before it uses its
// angles.
inline float F32(const uint8_t* p) {
    const uint32_t u = fmt::Le32(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Region data (header of 32 bytes, then rectangles in device units) as device contours.
std::vector<Contour> Region(const Player& pl, const uint8_t* p, size_t n) {
    // An empty result stands for data that is too short as well as for a region without
    // rectangles, so callers can't tell the two apart.
    std::vector<Contour> out;
    if (n < 32) return out;
    const uint32_t count = fmt::Le32(p + 8);
    // The limit is found by division because count * 16 could wrap. With n = 64 there is room for
    // (64 - 32) / 16 = 2 rectangles, and a count of 3 gives no contours at all rather than the two
    // that fit.
    if (count > (n - 32) / 16) return out;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* r = p + 32 + 16 * static_cast<size_t>(i);
        const double l = S32(r), t = S32(r + 4), rr = S32(r + 8), b = S32(r + 12);
        // The corners run round the rectangle in order, so that the contour's edges are its four
        // sides.
        out.push_back({pl.MapDevice(l, t), pl.MapDevice(rr, t), pl.MapDevice(rr, b), pl.MapDevice(l, b)});
    }
    return out;
}

// A cubic bézier from p0 (not added) to p3 as 16 line points.
void Bezier(PointD p0, PointD p1, PointD p2, PointD p3, Contour& out) {
    // The loop starts at 1 because the caller's contour already ends in p0. At k = 16, u is 1 and
    // v is 0, which gives exactly p3, so a following curve can start from out.back() without a
    // gap.
    for (int k = 1; k <= 16; ++k) {
        const double u = k / 16.0, v = 1 - u;
        out.push_back({v * v * v * p0.x + 3 * v * v * u * p1.x + 3 * v * u * u * p2.x + u * u * u * p3.x,
                       v * v * v * p0.y + 3 * v * v * u * p1.y + 3 * v * u * u * p2.y + u * u * u * p3.y});
    }
}

// The palette that the end-of-file record carries, if any.
std::shared_ptr<Palette> FilePalette(const uint8_t* data, size_t size) {
    // This is a separate walk over the records before playback, since the palette stands in the
    // last record but is needed by bitmaps in earlier ones.
    size_t pos = 0;
    while (pos + 8 <= size) {
        const uint32_t type = fmt::Le32(data + pos), rsize = fmt::Le32(data + pos + 4);
        // A size below 8 would leave pos standing or let the next header overlap this one. The
        // comparison with size - pos can't wrap, because the loop condition keeps pos below size.
        if (rsize < 8 || rsize % 4 != 0 || rsize > size - pos) break;
        if (type == 14) {
            if (rsize < 20) break;
            const uint32_t count = fmt::Le32(data + pos + 8), off = fmt::Le32(data + pos + 12);
            // The offset counts from the record start, not from the parameters. For rsize = 40 and
            // off = 16 at most (40 - 16) / 4 = 6 entries fit; a larger count gives no palette.
            if (count == 0 || off > rsize || count > (rsize - off) / 4) break;
            auto pal = std::make_shared<Palette>();
            SetEntries(data + pos + off, rsize - off, 0, count, *pal);
            return pal;
        }
        pos += rsize;
    }
    return nullptr;
}

}  // namespace

void PlayEmf(const uint8_t* data, size_t size, CSurfaceData* surface, uint64_t budget) {
    // The fixed header fields read below reach up to byte 72, so this one test covers them.
    if (size < 88) return;
    const int32_t l = S32(data + 8), t = S32(data + 12), r = S32(data + 16), b = S32(data + 20);
    const uint32_t handles = std::min<uint32_t>(fmt::Le16(data + 56), 65535);
    Player pl(surface);
    pl.Draw().SetBudget(budget);
    // The bounds rectangle of the header is stretched to the surface. With l = 100, r = 300 and a
    // width of 400 the scale is 400 / 200 = 2. A rectangle without width or height uses 1 instead
    // of dividing by zero.
    pl.SetDevice(l, t, r != l ? static_cast<double>(surface->width) / (r - l) : 1,
                 b != t ? static_cast<double>(surface->height) / (b - t) : 1);
    State& st = pl.St();
    // This has to come before the record loop, because the bitmap decoder is handed the current
    // palette. FilePalette returns null if it finds no usable entries.
    if (fmt::Le32(data + 68) != 0) st.palette = FilePalette(data, size);  // the file's own palette, realised first
    // One slot more than the header's handle count, so a handle equal to that count is still in
    // range and the table has at least one slot.
    std::vector<Object> objects(handles + 1u);
    Object stock;
    auto lookup = [&](uint32_t ih) -> const Object* {
        // A set top bit means a built-in object, which has no slot in the table. It is built into
        // the one shared variable, so the returned pointer holds good only until the next stock
        // lookup; callers use it at once.
        if (ih & 0x80000000u) {
            stock = Stock(ih);
            return &stock;
        }
        return ih < objects.size() ? &objects[ih] : nullptr;
    };
    size_t pos = 0;
    // Besides the end of the data, a spent drawing budget ends playback; what was drawn so far
    // stays on the surface.
    while (pos + 8 <= size && !pl.Draw().Exhausted()) {
        const uint32_t type = fmt::Le32(data + pos), rsize = fmt::Le32(data + pos + 4);
        // The minimum of 8 makes the loop advance with each record and keeps rsize - 8 below from
        // wrapping.
        if (rsize < 8 || rsize % 4 != 0 || rsize > size - pos) break;
        const uint8_t* p = data + pos + 8;
        const size_t n = rsize - 8;
        const uint8_t* rec = data + pos;
        // The position moves on before the switch, so a case can leave early with break and the
        // next record is still found. Offsets that count from the record start use rec, which was
        // taken before this step.
        pos += rsize;
        // A parameter beyond the end of the record reads as 0. Cases with optional or few fields
        // rely on this; those that read p directly must check n first.
        auto i32 = [&](size_t off) -> int32_t { return off + 4 <= n ? S32(p + off) : 0; };
        auto u32 = [&](size_t off) -> uint32_t { return static_cast<uint32_t>(i32(off)); };
        // Creating and changing objects goes through this lookup, which has no stock branch: an
        // index with the top bit set is out of range and gives null.
        auto slot = [&](size_t off) -> Object* { return u32(off) < objects.size() ? &objects[u32(off)] : nullptr; };
        // A bitmap given by offsets from the record start: header block and bits.
        auto dib = [&](size_t offBmi, size_t offBits, int usage, Bitmap& bm, bool alpha = false) {
            const uint32_t ob = u32(offBmi), cb = u32(offBmi + 4), ox = u32(offBits), cx = u32(offBits + 4);
            // Each offset is checked before it is subtracted, so rsize - ob can't wrap. For rsize
            // = 100 and ob = 40 a header block of 60 bytes passes and one of 61 fails.
            if (cb == 0 || ob > rsize || cb > rsize - ob || ox > rsize || cx > rsize - ox) return false;
            return DecodeDib(rec + ob, cb, rec + ox, cx, usage, pl.CurrentPalette(), bm, alpha);
        };
        // Points after a bounds rectangle: 16-bit or 32-bit pairs.
        auto points = [&](size_t off, size_t count, bool small, Contour& c) {
            const size_t each = small ? 4 : 8;
            // The test runs before the first point is added, so on failure c is left as it was.
            // With n = 44, off = 20 and small points, (44 - 20) / 4 = 6 points are accepted.
            if (off > n || count > (n - off) / each) return false;
            for (size_t i = 0; i < count; ++i) {
                const uint8_t* q = p + off + i * each;
                c.push_back(small ? PointD{static_cast<double>(S16(q)), static_cast<double>(S16(q + 2))}
                                  : PointD{static_cast<double>(S32(q)), static_cast<double>(S32(q + 4))});
            }
            return true;
        };
        switch (type) {
        // Bytes after this record are not looked at.
        case 14: return;  // end of file
        case 9: st.winExtX = i32(0); st.winExtY = i32(4); break;
        case 10: st.winOrgX = i32(0); st.winOrgY = i32(4); break;
        case 11: st.vpExtX = i32(0); st.vpExtY = i32(4); break;
        case 12: st.vpOrgX = i32(0); st.vpOrgY = i32(4); break;
        case 31:  // scale viewport / window extents: x num, x denom, y num, y denom
        case 32:
            // Both denominators are tested before either extent changes, so a record with one zero
            // denominator leaves both as they are. An extent of 300 with 2 over 3 becomes 300 * 2
            // / 3 = 200; multiplying first in double keeps the fraction.
            if (i32(4) != 0 && i32(12) != 0) {
                double& ex = type == 31 ? st.vpExtX : st.winExtX;
                double& ey = type == 31 ? st.vpExtY : st.winExtY;
                ex = ex * i32(0) / i32(4);
                ey = ey * i32(8) / i32(12);
            }
            break;
        case 13: st.brushOrgX = i32(0); st.brushOrgY = i32(4); break;
        case 17: st.mapMode = i32(0); break;
        case 18: st.bkMode = i32(0) == 1 ? 1 : 2; break;
        case 19: st.winding = i32(0) == 2; break;
        // A value outside 1 to 16 falls back to 13, the code for plain copying of the pen colour.
        case 20: st.rop2 = i32(0) >= 1 && i32(0) <= 16 ? i32(0) : 13; break;
        case 25: st.bkColour = u32(0); break;
        case 33: pl.Save(); break;
        case 34: pl.Restore(i32(0)); break;
        case 35:
            // The six floats are read straight from p, so a short record must be skipped whole;
            // otherwise the transform would be read from the next record.
            if (n >= 24) {
                st.m11 = F32(p); st.m12 = F32(p + 4); st.m21 = F32(p + 8); st.m22 = F32(p + 12);
                st.dx = F32(p + 16); st.dy = F32(p + 20);
            }
            break;
        case 36:
            if (n >= 28) {
                const double a11 = F32(p), a12 = F32(p + 4), a21 = F32(p + 8), a22 = F32(p + 12), adx = F32(p + 16),
                             ady = F32(p + 20);
                const int mode = i32(24);
                if (mode == 1) {
                    st.m11 = 1; st.m12 = 0; st.m21 = 0; st.m22 = 1; st.dx = 0; st.dy = 0;
                } else if (mode == 2 || mode == 3) {
                    // 2: new = A x current; 3: new = current x A.
                    const double b11 = st.m11, b12 = st.m12, b21 = st.m21, b22 = st.m22, bdx = st.dx, bdy = st.dy;
                    // Points are row vectors, so the left matrix acts first. Let A move by 5 and
                    // the current transform scale by 2: mode 2 gives dx = 5 * 2 = 10, mode 3 gives
                    // dx = 5. The arguments are copies, so writing st.m11 doesn't disturb the
                    // later lines.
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
            if (const Object* o = lookup(u32(0))) pl.Select(*o);
            break;
        case 38:
            if (Object* o = n >= 20 ? slot(0) : nullptr) {
                o->kind = Object::kPen;
                o->pen = {i32(4) & 0xF, static_cast<double>(i32(8)), u32(16)};
            }
            break;
        case 95:  // extended pen: ih, offBmi, cbBmi, offBits, cbBits, style, width, brush style, colour
            if (Object* o = n >= 36 ? slot(0) : nullptr) {
                o->kind = Object::kPen;
                // The low four bits of the style word hold the line style and bit 16 is kept as a
                // flag of its own. The empty list at the end drops the lengths of a pen that stood
                // in this slot before.
                o->pen = {i32(20) & 0xF, static_cast<double>(i32(24)), u32(32), (u32(20) & 0x00010000u) != 0, {}};
                if (i32(28) == 1) o->pen.style = 5;
                // User styles: entry count, then the lengths.
                const uint32_t entries = u32(40);
                // The order of the tests matters: n >= 44 keeps n - 44 from wrapping. At most 16
                // lengths are taken, and a larger count leaves the list empty instead of cutting
                // it.
                if (o->pen.style == 7 && n >= 44 && entries <= 16 && entries <= (n - 44) / 4)
                    for (uint32_t k = 0; k < entries; ++k) o->pen.user.push_back(u32(44 + 4 * static_cast<size_t>(k)));
            }
            break;
        case 39:  // brush: ih, style, colour, hatch
            if (Object* o = n >= 16 ? slot(0) : nullptr) {
                o->kind = Object::kBrush;
                o->brush = Brush{};
                // Styles 1 and 2 are kept and the others become 0, so the pattern styles 3 and 5
                // can be set only by records 93 and 94, which also supply the bitmap.
                o->brush.style = i32(4) == 1 || i32(4) == 2 ? i32(4) : 0;
                o->brush.colour = u32(8);
                o->brush.hatch = i32(12);
            }
            break;
        case 93:  // monochrome pattern brush: ih, usage, offBmi, cbBmi, offBits, cbBits
        case 94:  // DIB pattern brush
            if (Object* o = n >= 24 ? slot(0) : nullptr) {
                o->kind = Object::kBrush;
                o->brush = Brush{};
                Bitmap bm;
                // A monochrome pattern is decoded with usage 0 whatever the record says. If the
                // bitmap can't be decoded the slot still becomes a brush, in plain grey, so a
                // later select finds something to paint with.
                if (dib(8, 16, type == 93 ? 0 : i32(4), bm)) {
                    o->brush.style = type == 93 ? 3 : 5;
                    o->brush.mono = type == 93;
                    o->brush.pattern = std::make_shared<Bitmap>(std::move(bm));
                } else {
                    o->brush.colour = 0x808080;
                }
            }
            break;
        case 40:
            if (Object* o = slot(0)) *o = Object{};
            break;
        // Palettes.
        case 49:  // ih, version, count, entries
            // A new palette object is made instead of overwriting the old one, so a state that
            // still shares the slot's former palette keeps its colours.
            if (Object* o = n >= 8 ? slot(0) : nullptr) {
                o->kind = Object::kPalette;
                o->palette = std::make_shared<Palette>();
                SetEntries(p + 8, n - 8, 0, fmt::Le16(p + 6), *o->palette);
            }
            break;
        case 48:
            // The state shares the palette with the slot. Records 50 and 51 therefore also change
            // the palette in use, and deleting the slot with record 40 doesn't free it. The
            // constant is the stock default palette, which is stored as null.
            if (u32(0) == 0x8000000Fu)
                st.palette.reset();
            else if (Object* o = slot(0); o && o->kind == Object::kPalette)
                st.palette = o->palette;
            break;
        case 50:  // ih, start, count, entries
            if (Object* o = n >= 12 ? slot(0) : nullptr; o && o->kind == Object::kPalette && o->palette)
                SetEntries(p + 12, n - 12, u32(4), u32(8), *o->palette);
            break;
        case 51:
            // The limit of 1024 keeps a record from asking for a huge allocation; a larger count
            // is ignored. Added entries are 0.
            if (Object* o = slot(0); o && o->kind == Object::kPalette && o->palette && u32(4) <= 1024)
                o->palette->resize(u32(4), 0);
            break;
        case 52: break;  // realising changes nothing on a true-colour surface
        // Clipping.
        case 29: pl.ClipRect(i32(0), i32(4), i32(8), i32(12), true); break;
        case 30: pl.ClipRect(i32(0), i32(4), i32(8), i32(12), false); break;
        case 26: pl.OffsetClip(i32(0), i32(4)); break;
        case 67: pl.ClipPath(i32(0)); break;
        case 75: {  // region size, mode, region
            const uint32_t cb = u32(0);
            const int mode = i32(4);
            if (mode < 1 || mode > 5) break;
            // Without region data a copy means no clipping, so the clip is reset. The other modes
            // then have no region to combine and change nothing.
            if (cb == 0 || n < 8) {
                if (mode == kClipCopy) pl.ResetClip();
                break;
            }
            if (cb > n - 8) break;
            pl.Clip(Region(pl, p + 8, cb), mode);
            break;
        }
        case 72: {  // frame region: bounds, size, brush, frame width, height, region
            const uint32_t cb = u32(16);
            const Object* o = lookup(u32(20));
            // Testing n < 32 first protects the subtraction. The brush index was already read
            // above, which is harmless because u32 checks the length itself.
            if (n < 32 || cb > n - 32 || !o || o->kind != Object::kBrush) break;
            pl.FrameRegion(Region(pl, p + 32, cb), o->brush, i32(24), i32(28));
            break;
        }
        case 71:  // fill region: bounds, size, brush, region
        case 74:  // paint region: bounds, size, region
        case 73: {  // invert region
            // A fill record has a brush index in front of the region and a paint or invert record
            // hasn't, so the region starts 4 bytes later in the first.
            const size_t at = type == 71 ? 24 : 20;
            const uint32_t cb = u32(16);
            if (n < at || cb > n - at) break;
            const std::vector<Contour> rgn = Region(pl, p + at, cb);
            if (type == 73) {
                Paint inv;
                // Raster operation 6 inverts the destination, so the brush of the state isn't
                // consulted.
                inv.rop2 = 6;
                pl.FillRegion(rgn, inv);
                break;
            }
            // BrushPaint takes no brush and the state is its source here, so the record's own
            // brush is put there for one call and the old one is put back. The early exit below
            // comes before the swap and needs no restoring.
            const Brush keep = st.brush;
            if (type == 71) {
                const Object* o = lookup(u32(20));
                if (!o || o->kind != Object::kBrush) break;
                st.brush = o->brush;
            }
            if (st.brush.style != 1) pl.FillRegion(rgn, pl.BrushPaint());
            st.brush = keep;
            break;
        }
        case 15:  // pixel: point, colour
            if (n >= 12) pl.SetPixel(i32(0), i32(4), u32(8));
            break;
        case 53:  // flood fill: point, colour, mode (1: the area of the colour)
            if (n >= 16) pl.FloodFill(i32(0), i32(4), u32(8), i32(12) == 1);
            break;
        case 27: {
            st.current = {static_cast<double>(i32(0)), static_cast<double>(i32(4))};
            pl.PathMove(st.current);
            break;
        }
        case 54: {
            // The segment starts at the old position, so st.current may change only after the line
            // has been handed over.
            const PointD to{static_cast<double>(i32(0)), static_cast<double>(i32(4))};
            if (pl.InPath())
                pl.PathLine(to);
            else
                pl.Shape({{st.current, to}}, false, false);
            st.current = to;
            break;
        }
        case 2: case 3: case 4: case 5: case 6: case 85: case 86: case 87: case 88: case 89: {
            const bool small = type >= 85;
            Contour c;
            // The point count is at byte 16, right after the bounds, and the points start at byte
            // 20. An empty list leaves here, which is what lets the code below use c[0] and
            // pts.back().
            if (!points(20, u32(16), small, c) || c.empty()) break;
            const bool bezier = type == 2 || type == 5 || type == 85 || type == 88;
            const bool to = type == 5 || type == 6 || type == 88 || type == 89;
            Contour pts;
            if (to) pts.push_back(st.current);
            if (bezier) {
                size_t i = 0;
                if (!to) pts.push_back(c[i++]);
                // A curve needs three more points, and one or two left over are ignored. Seven
                // points in record 2 are a start and two curves, giving 1 + 2 * 16 = 33 points;
                // record 5 needs six for the same, as it starts at the current position.
                for (; i + 2 < c.size(); i += 3) Bezier(pts.back(), c[i], c[i + 1], c[i + 2], pts);
            } else {
                pts.insert(pts.end(), c.begin(), c.end());
            }
            if (to) st.current = pts.back();
            if (pl.InPath() && to) {
                for (size_t i = 1; i < pts.size(); ++i) pl.PathLine(pts[i]);
            } else {
                // Polygons alone are closed and filled; lines and curves are outlined only.
                const bool closed = type == 3 || type == 86;
                pl.Shape({pts}, closed, closed);
            }
            break;
        }
        case 7: case 8: case 90: case 91: {
            const uint32_t polys = u32(16), total = u32(20);
            // The minimum keeps the subtraction at 0 for a short record. With n = 40 at most (40 -
            // 24) / 4 = 4 point counts fit.
            if (polys > (n - std::min<size_t>(n, 24)) / 4) break;
            const bool small = type >= 90;
            Contour all;
            if (!points(24 + 4 * static_cast<size_t>(polys), total, small, all)) break;
            std::vector<Contour> cs;
            size_t at = 0;
            for (uint32_t k = 0; k < polys; ++k) {
                const uint32_t m = u32(24 + 4 * static_cast<size_t>(k));
                // The counts are taken out of one common point list, so a count above what is left
                // ends the loop. The polygons before it are still drawn.
                if (m > all.size() - at) break;
                cs.emplace_back(all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(at + m));
                at += m;
            }
            const bool closed = type == 8 || type == 91;
            pl.Shape(cs, closed, closed);
            break;
        }
        case 42: pl.Ellipse(i32(0), i32(4), i32(8), i32(12)); break;
        case 43: pl.Rect(i32(0), i32(4), i32(8), i32(12)); break;
        case 44: pl.RoundRect(i32(0), i32(4), i32(8), i32(12), i32(16), i32(20)); break;
        case 45: case 46: case 47:
            // Types 45, 46 and 47 become kinds 0, 1 and 2; record 55 passes 3 with the same eight
            // coordinates.
            pl.Arc(static_cast<int>(type) - 45, i32(0), i32(4), i32(8), i32(12), i32(16), i32(20), i32(24), i32(28));
            break;
        case 55: pl.Arc(3, i32(0), i32(4), i32(8), i32(12), i32(16), i32(20), i32(24), i32(28)); break;
        case 57: st.clockwise = i32(0) == 2; break;
        case 41:  // angle arc: centre, radius, start and sweep in degrees
            if (n >= 20 && std::isfinite(F32(p + 12)) && std::isfinite(F32(p + 16)))
                pl.AngleArc(i32(0), i32(4), u32(8), F32(p + 12), F32(p + 16));
            break;
        case 56:    // poly-draw: bounds, count, points, point types (move 6, line 2, bezier 4, | 1 closes)
        case 92: {
            const bool small = type == 92;
            const uint32_t count = u32(16);
            Contour c;
            if (!points(20, count, small, c)) break;
            // One type byte per point follows the point array. Three small points put the types at
            // 20 + 3 * 4 = 32, and three more bytes must fit after that.
            const size_t typesAt = 20 + static_cast<size_t>(count) * (small ? 4 : 8);
            if (typesAt > n || count > n - typesAt) break;
            std::vector<Contour> figures;
            std::vector<bool> closed;
            // Lines that come before a move start a figure at the current position. Both vectors
            // grow together, so closed[k] belongs to figures[k].
            auto lineTo = [&](PointD q) {
                if (figures.empty()) {
                    figures.push_back({st.current});
                    closed.push_back(false);
                }
                figures.back().push_back(q);
                st.current = q;
            };
            for (uint32_t i = 0; i < count; ++i) {
                const uint8_t kind = p[typesAt + i];
                // The move test must come first, because 6 contains the bits of both line and
                // bezier.
                if ((kind & 6) == 6) {
                    figures.push_back({c[i]});
                    closed.push_back(false);
                    st.current = c[i];
                } else if ((kind & 6) == 4 && i + 2 < count) {
                    // The curve takes three points, of which the loop's own step counts one, hence
                    // i += 2. The closing bit is then read from the third point's type. A bezier
                    // type with fewer than three points left is drawn as a line.
                    Contour curve;
                    Bezier(st.current, c[i], c[i + 1], c[i + 2], curve);
                    for (const PointD& q : curve) lineTo(q);
                    i += 2;
                } else {
                    lineTo(c[i]);
                }
                if ((p[typesAt + std::min(i, count - 1)] & 1) && !closed.empty()) closed.back() = true;
            }
            for (size_t k = 0; k < figures.size(); ++k) {
                if (pl.InPath()) {
                    pl.PathMove(figures[k][0]);
                    // The position is set to the figure's start while its lines are added and then
                    // put back, so after the record it is where the last point left it.
                    const PointD keep = st.current;
                    st.current = figures[k][0];
                    for (size_t j = 1; j < figures[k].size(); ++j) pl.PathLine(figures[k][j]);
                    st.current = keep;
                    if (closed[k]) pl.PathClose();
                } else {
                    pl.Shape({figures[k]}, closed[k], false);
                }
            }
            break;
        }
        // Alpha blend and transparent blit: bounds, x, y, width, height, blend function or colour key,
        // x src, y src, source transform, bk colour, usage, bitmap offsets, source width, height.
        case 114:
        case 116:
            if (n >= 100) {
                Bitmap bm;
                if (!dib(76, 84, i32(72), bm, type == 114)) break;
                // In record 114, bits 16 to 23 are the constant alpha and bit 24 says whether the
                // bitmap's own alpha counts: 0x01800000 gives 128 and true. In record 116 the low
                // 24 bits are the colour key.
                const uint32_t f = u32(32);
                if (type == 114)
                    pl.BlendBlit(bm, i32(16), i32(20), i32(24), i32(28), i32(36), i32(40), i32(92), i32(96),
                                 static_cast<int>((f >> 16) & 0xFF), ((f >> 24) & 1) != 0, -1);
                else
                    pl.BlendBlit(bm, i32(16), i32(20), i32(24), i32(28), i32(36), i32(40), i32(92), i32(96), 255, false,
                                 f & 0xFFFFFF);
            }
            break;
        case 24: st.textColour = u32(0); break;
        case 22: st.textAlign = i32(0); break;
        case 82:  // font: ih, LOGFONTW (height, width, escapement, orientation, weight, italic, underline, strike-out, charset ..., face)
            // The fixed part up to p[27] must be present, as the style bytes are read without a
            // length check. The face may be missing and then stays empty.
            if (Object* o = n >= 4 + 28 ? slot(0) : nullptr) {
                o->kind = Object::kFont;
                o->font = FontRecord{};
                o->font.height = i32(4);
                o->font.escapement = i32(12);
                o->font.weight = i32(20);
                o->font.italic = p[24] != 0;
                o->font.underline = p[25] != 0;
                o->font.strikeOut = p[26] != 0;
                o->font.charset = p[27];
                // At most 32 UTF-16 units are read, up to a zero or the end of the record. Units
                // from 128 up become a question mark, as the face is kept in single bytes.
                for (size_t i = 32; i + 1 < n && i < 32 + 64; i += 2) {
                    const uint16_t ch = fmt::Le16(p + i);
                    if (!ch) break;
                    o->font.face += ch < 128 ? static_cast<char>(ch) : '?';
                }
            }
            break;
        case 83:  // text (8-bit or UTF-16): bounds, mode, scales, reference, count, offset, options, rectangle, dx offset
        case 84:
            if (n >= 68) {
                const bool wide = type == 84;
                const uint32_t count = u32(36), off = u32(40), options = u32(44), offDx = u32(64);
                const size_t each = wide ? 2 : 1;
                // The text offset counts from the record start. For wide text the room is halved
                // first, so count * 2 can't wrap.
                if (off > rsize || count > (rsize - off) / each) break;
                std::u32string text;
                for (uint32_t i = 0; i < count; ++i)
                    text += wide ? static_cast<char32_t>(fmt::Le16(rec + off + 2 * i)) : static_cast<char32_t>(rec[off + i]);
                std::vector<double> dx;
                const size_t step = (options & 0x2000) ? 8 : 4;  // advances with vertical components
                // The advances are optional: if they are absent or don't fit, dx stays empty and
                // the text is still drawn. Otherwise it has one entry for each unit of text; with
                // a step of 8 the vertical part is jumped over.
                if (offDx != 0 && offDx <= rsize && count <= (rsize - offDx) / step)
                    for (uint32_t i = 0; i < count; ++i) dx.push_back(S32(rec + offDx + step * i));
                const double rect[4] = {static_cast<double>(i32(48)), static_cast<double>(i32(52)),
                                        static_cast<double>(i32(56)), static_cast<double>(i32(60))};
                // A rectangle with no width or no height is passed as null, as if the record had
                // none.
                const bool hasRect = rect[0] < rect[2] && rect[1] < rect[3];
                pl.Text(text, i32(28), i32(32), dx, static_cast<int>(options), hasRect ? rect : nullptr);
            }
            break;
        case 59: pl.BeginPath(); break;
        case 60: pl.EndPath(); break;
        case 61: pl.PathClose(); break;
        case 68: pl.AbortPath(); break;
        case 62: pl.DrawPath(true, false); break;
        case 63: pl.DrawPath(true, true); break;
        case 64: pl.DrawPath(false, true); break;
        // Blits: bounds, x, y, width, height, rop, x src, y src, source transform, bk colour, usage, bitmap offsets[, source size].
        case 76:
        case 77:
            if (n >= 92) {
                const uint32_t rop = u32(32);
                Bitmap bm;
                const bool has = u32(80) != 0 && dib(76, 84, i32(72), bm);
                // Without a source size of its own the blit is unscaled, so the destination size
                // is used for both.
                const int sw = type == 77 && n >= 100 ? i32(92) : i32(24), sh = type == 77 && n >= 100 ? i32(96) : i32(28);
                pl.Blit(has ? &bm : nullptr, false, i32(16), i32(20), i32(24), i32(28), i32(36), i32(40), sw, sh, rop);
            }
            break;
        case 80:  // DIB to device: bounds, x, y, x src, y src, width, height, bitmap offsets, usage, start scan, scans
            if (n >= 68) {
                Bitmap bm;
                // This record has no raster operation and no separate destination size: it copies
                // one to one with the plain copy code. If the bitmap can't be decoded nothing is
                // drawn.
                if (dib(40, 48, i32(56), bm))
                    pl.Blit(&bm, bm.bottomUp, i32(16), i32(20), i32(32), i32(36), i32(24), i32(28), i32(32), i32(36), 0x00CC0020);
            }
            break;
        case 81:  // stretch DIB: bounds, x, y, x src, y src, src width, src height, bitmap offsets, usage, rop, width, height
            if (n >= 72) {
                Bitmap bm;
                // A failed decode is no reason to skip the record, since some raster operations
                // need no source; the player then gets null.
                const bool has = dib(40, 48, i32(56), bm);
                pl.Blit(has ? &bm : nullptr, bm.bottomUp, i32(16), i32(20), i32(64), i32(68), i32(24), i32(28), i32(32),
                        i32(36), u32(60));
            }
            break;
        default: break;
        }
    }
}

}  // namespace meta
