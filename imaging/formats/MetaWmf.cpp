// Record player of Windows metafiles (16-bit records).
#include <algorithm>
#include <cstring>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatIO.h"
#include "imaging/formats/MetaDevice.h"
#include "imaging/formats/MetaPlayer.h"

namespace meta {

namespace {

inline int16_t S16(const uint8_t* p) { return static_cast<int16_t>(fmt::Le16(p)); }

// Characters 0x80..0x9F of the Western code page; the rest map to themselves.
char32_t Western(uint8_t c) {
    static const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    return c >= 0x80 && c < 0xA0 ? high[c - 0x80] : c;
}

std::u32string Decode(const uint8_t* p, size_t count, int charset) {
    std::u32string s;
    for (size_t i = 0; i < count; ++i) s += charset <= 1 ? Western(p[i]) : static_cast<char32_t>(p[i]);
    return s;
}

// Device-dependent bitmap of the old records: width, height, bytes per row, planes, bits per pixel, bits.
// One-bit bitmaps decode to 0 (foreground) and 0xFFFFFF (background) pixels.
bool DecodeDdb(const uint8_t* p, size_t n, size_t bitsAt, Bitmap& out) {
    if (n < 10) return false;
    const int w = S16(p + 2), h = S16(p + 4), rowBytes = S16(p + 6), planes = p[8], bpp = p[9];
    if (w <= 0 || h <= 0 || rowBytes <= 0 || planes != 1 || (bpp != 1 && bpp != 24 && bpp != 32)) return false;
    if (rowBytes < (w * bpp + 7) / 8 || bitsAt > n || static_cast<size_t>(rowBytes) * h > n - bitsAt) return false;
    out.width = w;
    out.height = h;
    out.px.assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = p + bitsAt + static_cast<size_t>(rowBytes) * y;
        for (int x = 0; x < w; ++x) {
            uint32_t c;
            if (bpp == 1)
                c = ((row[x / 8] >> (7 - x % 8)) & 1) ? 0xFFFFFF : 0;
            else {
                const uint8_t* q = row + static_cast<size_t>(x) * (bpp / 8);
                c = q[2] | (q[1] << 8) | (static_cast<uint32_t>(q[0]) << 16);
            }
            out.px[static_cast<size_t>(y) * w + x] = c | 0xFF000000u;
        }
    }
    return true;
}

// Region object: bounds, then scans of top, bottom and left/right pairs (logical units).
std::vector<Contour> DecodeRegion(const uint8_t* p, size_t n) {
    std::vector<Contour> out;
    if (n < 22) return out;
    const int scans = fmt::Le16(p + 10);
    size_t at = 22;
    for (int s = 0; s < scans && at + 6 <= n; ++s) {
        const size_t count = fmt::Le16(p + at);
        const double top = S16(p + at + 2), bottom = S16(p + at + 4);
        at += 6;
        if (count > (n - at) / 2) break;
        for (size_t k = 0; k + 1 < count; k += 2) {
            const double l = S16(p + at + 2 * k), r = S16(p + at + 2 * k + 2);
            out.push_back({{l, top}, {r, top}, {r, bottom}, {l, bottom}});
        }
        at += 2 * count + 2;  // pairs and the repeated count
    }
    if (out.empty()) {  // no scans: the bounding rectangle
        const double l = S16(p + 14), t = S16(p + 16), r = S16(p + 18), b = S16(p + 20);
        if (l < r && t < b) out.push_back({{l, t}, {r, t}, {r, b}, {l, b}});
    }
    return out;
}

}  // namespace

void PlayWmf(const uint8_t* data, size_t size, const std::array<int, 4>& box, CSurfaceData* surface,
             uint64_t budget) {
    if (size < 18) return;
    Player pl(surface);
    pl.Draw().SetBudget(budget);
    State& st = pl.St();
    // The window (the placeable box unless the file sets its own) fills the surface.
    st.mapMode = 8;
    st.winOrgX = box[0];
    st.winOrgY = box[1];
    st.winExtX = box[2] - box[0];
    st.winExtY = box[3] - box[1];
    st.vpExtX = surface->width;
    st.vpExtY = surface->height;
    const uint16_t headerWords = fmt::Le16(data + 2);
    const uint16_t objectCount = fmt::Le16(data + 10);
    std::vector<Object> objects(objectCount);
    size_t pos = static_cast<size_t>(headerWords) * 2;
    while (pos + 6 <= size && !pl.Draw().Exhausted()) {
        const uint64_t words = fmt::Le32(data + pos);
        const uint16_t fn = fmt::Le16(data + pos + 4);
        if (words < 3 || words * 2 > size - pos) break;  // runs past the end: stop with what was drawn
        const uint8_t* p = data + pos + 6;
        const size_t n = static_cast<size_t>(words) * 2 - 6;  // parameter bytes
        pos += static_cast<size_t>(words) * 2;
        auto arg = [&](size_t i) -> int { return 2 * i + 2 <= n ? S16(p + 2 * i) : 0; };
        auto u32 = [&](size_t at) -> uint32_t { return at + 4 <= n ? fmt::Le32(p + at) : 0; };
        auto newObject = [&](Object o) {
            for (Object& slot : objects)
                if (slot.kind == Object::kNone) {
                    slot = std::move(o);
                    return;
                }
        };
        auto object = [&](int i) -> Object* {
            const size_t k = static_cast<uint16_t>(i);
            return k < objects.size() ? &objects[k] : nullptr;
        };
        // The bitmap of a blit at parameter byte at: an old device-dependent one (one-bit ones in
        // the text and background colours) or a DIB.
        auto source = [&](size_t at, bool ddb, Bitmap& bm) {
            if (n <= at) return false;
            if (!ddb) return DecodeDib(p + at, n - at, nullptr, 0, 0, pl.CurrentPalette(), bm);
            if (!DecodeDdb(p + at, n - at, 10, bm)) return false;
            if (p[at + 9] == 1) pl.Colourise(bm);
            return true;
        };
        // Region of an object as device contours.
        auto region = [&](const Object& o) {
            std::vector<Contour> dev;
            for (const Contour& c : o.region) {
                Contour d;
                for (const PointD& q : c) d.push_back(pl.Map(q.x, q.y));
                dev.push_back(std::move(d));
            }
            return dev;
        };
        // The bitmap-less forms of the blits are three words longer than their function's base size.
        const bool noBitmap = words == static_cast<uint64_t>((fn >> 8) + 3);
        switch (fn) {
        case 0x0000: return;  // end of file
        case 0x020B: st.winOrgY = arg(0); st.winOrgX = arg(1); break;
        case 0x020C: st.winExtY = arg(0); st.winExtX = arg(1); break;
        case 0x020F: st.winOrgY += arg(0); st.winOrgX += arg(1); break;
        case 0x0410:  // scale window extents: y denominator, y numerator, x denominator, x numerator
            if (arg(0) != 0 && arg(2) != 0) {
                st.winExtY = st.winExtY * arg(1) / arg(0);
                st.winExtX = st.winExtX * arg(3) / arg(2);
            }
            break;
        case 0x0106: st.winding = arg(0) == 2; break;
        case 0x0102: st.bkMode = arg(0) == 1 ? 1 : 2; break;
        case 0x0201: st.bkColour = u32(0); break;
        case 0x0104: st.rop2 = arg(0) >= 1 && arg(0) <= 16 ? arg(0) : 13; break;
        case 0x0108: st.charExtra = arg(0); break;
        case 0x001E: pl.Save(); break;
        case 0x0127: pl.Restore(arg(0)); break;
        case 0x02FA: {
            Object o;
            o.kind = Object::kPen;
            if (n >= 10) o.pen = {arg(0) & 0xF, static_cast<double>(arg(1)), fmt::Le32(p + 6)};
            newObject(o);
            break;
        }
        case 0x02FC: {
            Object o;
            o.kind = Object::kBrush;
            if (n >= 6) {
                o.brush.style = arg(0) == 1 || arg(0) == 2 ? arg(0) : 0;
                o.brush.colour = fmt::Le32(p + 2);
                o.brush.hatch = arg(3);
            }
            newObject(o);
            break;
        }
        case 0x01F9: {  // pattern brush: old bitmap header, 18 reserved bytes, bits
            Object o;
            o.kind = Object::kBrush;
            Bitmap bm;
            if (DecodeDdb(p, n, 32, bm)) {
                o.brush.style = 3;
                o.brush.mono = p[9] == 1;
                o.brush.pattern = std::make_shared<Bitmap>(std::move(bm));
            } else {
                o.brush.colour = 0x808080;
            }
            newObject(o);
            break;
        }
        case 0x0142: {  // DIB pattern brush: style, colour usage, DIB
            Object o;
            o.kind = Object::kBrush;
            Bitmap bm;
            if (n > 4 && DecodeDib(p + 4, n - 4, nullptr, 0, arg(0) == 3 ? 0 : arg(1), pl.CurrentPalette(), bm)) {
                o.brush.style = 5;
                o.brush.pattern = std::make_shared<Bitmap>(std::move(bm));
            } else {
                o.brush.colour = 0x808080;
            }
            newObject(o);
            break;
        }
        case 0x02FB: {  // font: height, width, escapement, orientation, weight, italic, underline, strike-out, charset..., face
            Object o;
            o.kind = Object::kFont;
            o.font.height = arg(0);
            o.font.escapement = arg(2);
            o.font.weight = arg(4);
            o.font.italic = n > 10 && p[10] != 0;
            o.font.underline = n > 11 && p[11] != 0;
            o.font.strikeOut = n > 12 && p[12] != 0;
            o.font.charset = n > 13 ? p[13] : 0;
            for (size_t i = 18; i < n && i < 18 + 32 && p[i]; ++i) o.font.face += static_cast<char>(p[i]);
            newObject(o);
            break;
        }
        case 0x00F7: {  // palette: version, count, entries
            Object o;
            o.kind = Object::kPalette;
            o.palette = std::make_shared<Palette>();
            if (n >= 4) SetEntries(p + 4, n - 4, 0, static_cast<uint16_t>(arg(1)), *o.palette);
            newObject(o);
            break;
        }
        case 0x0234:
            if (Object* o = object(arg(0)); o && o->kind == Object::kPalette) st.palette = o->palette;
            break;
        case 0x0037:  // palette entries of the selected palette: start, count, entries
        case 0x0436:
            if (st.palette && n >= 4) SetEntries(p + 4, n - 4, static_cast<uint16_t>(arg(0)), static_cast<uint16_t>(arg(1)), *st.palette);
            break;
        case 0x0139:
            if (st.palette && static_cast<uint16_t>(arg(0)) <= 1024) st.palette->resize(static_cast<uint16_t>(arg(0)), 0);
            break;
        case 0x0035: break;  // realising changes nothing on a true-colour surface
        case 0x06FF: {
            Object o;
            o.kind = Object::kRegion;
            o.region = DecodeRegion(p, n);
            newObject(o);
            break;
        }
        case 0x0209: st.textColour = u32(0); break;
        case 0x012E: st.textAlign = static_cast<uint16_t>(arg(0)); break;
        case 0x0521: {  // count, text (padded to even), y, x
            const size_t count = static_cast<uint16_t>(arg(0));
            const size_t padded = (count + 1) & ~size_t{1};
            if (2 + padded + 4 > n) break;
            pl.Text(Decode(p + 2, count, st.font.charset), S16(p + 2 + padded + 2), S16(p + 2 + padded), {}, 0, nullptr);
            break;
        }
        case 0x0A32: {  // y, x, count, options, [rectangle], text, [advances]
            const size_t count = static_cast<uint16_t>(arg(2));
            const int options = static_cast<uint16_t>(arg(3));
            const bool hasRect = (options & 6) != 0;
            const size_t at = hasRect ? 16 : 8;
            if (at + count > n) break;
            double rect[4] = {0, 0, 0, 0};
            if (hasRect)
                for (int i = 0; i < 4; ++i) rect[i] = arg(4 + static_cast<size_t>(i));
            std::vector<double> dx;
            const size_t dxAt = at + ((count + 1) & ~size_t{1});
            if (dxAt + 2 * count <= n)
                for (size_t i = 0; i < count; ++i) dx.push_back(S16(p + dxAt + 2 * i));
            pl.Text(Decode(p + at, count, st.font.charset), arg(1), arg(0), dx, options, hasRect ? rect : nullptr);
            break;
        }
        case 0x012D:
            if (Object* o = object(arg(0))) {
                if (o->kind == Object::kRegion) {
                    pl.Clip(region(*o), kClipCopy);
                } else {
                    pl.Select(*o);
                }
            }
            break;
        case 0x01F0:
            if (Object* o = object(arg(0))) *o = Object{};
            break;
        // Clipping: rectangles are bottom, right, top, left.
        case 0x0416: pl.ClipRect(arg(3), arg(2), arg(1), arg(0), false); break;
        case 0x0415: pl.ClipRect(arg(3), arg(2), arg(1), arg(0), true); break;
        case 0x0220: pl.OffsetClip(arg(1), arg(0)); break;
        case 0x012C: {
            Object* o = object(arg(0));
            if (!o || o->kind != Object::kRegion) {
                pl.ResetClip();
                break;
            }
            pl.Clip(region(*o), kClipCopy);
            break;
        }
        case 0x0228:  // fill region: region, brush
        case 0x012B: {  // paint region with the selected brush
            Object* r = object(arg(0));
            if (!r || r->kind != Object::kRegion) break;
            const State keep = st;
            if (fn == 0x0228) {
                Object* b = object(arg(1));
                if (!b || b->kind != Object::kBrush) break;
                st.brush = b->brush;
            }
            pl.FillRegion(region(*r), pl.BrushPaint());
            st.brush = keep.brush;
            break;
        }
        case 0x0429: {  // frame region: region, brush, height, width
            Object* r = object(arg(0));
            Object* b = object(arg(1));
            if (r && b && r->kind == Object::kRegion && b->kind == Object::kBrush)
                pl.FrameRegion(region(*r), b->brush, arg(3), arg(2));
            break;
        }
        case 0x041F:  // pixel: colour, y, x
            if (n >= 8) pl.SetPixel(arg(3), arg(2), u32(0));
            break;
        case 0x0419:  // flood fill: colour, y, x (up to the colour)
            if (n >= 8) pl.FloodFill(arg(3), arg(2), u32(0), false);
            break;
        case 0x0548:  // extended flood fill: mode, colour, y, x (mode 1: the area of the colour)
            if (n >= 10) pl.FloodFill(arg(4), arg(3), fmt::Le32(p + 2), arg(0) == 1);
            break;
        case 0x0214: st.current = {static_cast<double>(arg(1)), static_cast<double>(arg(0))}; break;
        case 0x0213: {
            const PointD to{static_cast<double>(arg(1)), static_cast<double>(arg(0))};
            pl.Shape({{st.current, to}}, false, false);
            st.current = to;
            break;
        }
        case 0x0325:
        case 0x0324: {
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
            size_t at = 1 + polys, total = 0;
            for (size_t k = 0; k < polys; ++k) total += static_cast<uint16_t>(arg(1 + k));
            if ((at + 2 * total) * 2 > n) break;
            std::vector<Contour> cs;
            for (size_t k = 0; k < polys; ++k) {
                Contour c;
                for (size_t i = 0, m = static_cast<uint16_t>(arg(1 + k)); i < m; ++i, at += 2)
                    c.push_back({static_cast<double>(arg(at)), static_cast<double>(arg(at + 1))});
                cs.push_back(std::move(c));
            }
            pl.Shape(cs, true, true);
            break;
        }
        case 0x041B: pl.Rect(arg(3), arg(2), arg(1), arg(0)); break;
        case 0x0418: pl.Ellipse(arg(3), arg(2), arg(1), arg(0)); break;
        case 0x061C: pl.RoundRect(arg(5), arg(4), arg(3), arg(2), arg(1), arg(0)); break;
        case 0x0817: case 0x0830: case 0x081A:
            pl.Arc(fn == 0x0817 ? 0 : fn == 0x0830 ? 1 : 2, arg(7), arg(6), arg(5), arg(4), arg(3), arg(2), arg(1), arg(0));
            break;
        // Raster operations: the operation is the first double word of each blit. Source rectangles of the
        // blits count from the top; those of the DIB records from a bottom-up bitmap's bottom row.
        case 0x061D:  // pattern blit: rop, height, width, y, x
            pl.Blit(nullptr, false, arg(5), arg(4), arg(3), arg(2), 0, 0, 0, 0, u32(0));
            break;
        case 0x0922:  // bit blit: rop, y src, x src, [reserved], height, width, y, x, [bitmap]
        case 0x0940:
            if (noBitmap) {
                pl.Blit(nullptr, false, arg(8), arg(7), arg(6), arg(5), 0, 0, 0, 0, u32(0));
            } else if (Bitmap bm; source(16, fn == 0x0922, bm)) {
                pl.Blit(&bm, false, arg(7), arg(6), arg(5), arg(4), arg(3), arg(2), arg(5), arg(4), u32(0));
            }
            break;
        case 0x0B23:  // stretch blit: rop, src h, w, y, x, [reserved], dest h, w, y, x, [bitmap]
        case 0x0B41:
            if (noBitmap) {
                pl.Blit(nullptr, false, arg(10), arg(9), arg(8), arg(7), 0, 0, 0, 0, u32(0));
            } else if (Bitmap bm; source(20, fn == 0x0B23, bm)) {
                pl.Blit(&bm, false, arg(9), arg(8), arg(7), arg(6), arg(5), arg(4), arg(3), arg(2), u32(0));
            }
            break;
        case 0x0F43:  // stretch DIB: rop, usage, src h, w, y, x, dest h, w, y, x, DIB
            if (n > 22) {
                Bitmap bm;
                if (DecodeDib(p + 22, n - 22, nullptr, 0, arg(2), pl.CurrentPalette(), bm))
                    pl.Blit(&bm, bm.bottomUp, arg(10), arg(9), arg(8), arg(7), arg(6), arg(5), arg(4), arg(3), u32(0));
            }
            break;
        case 0x0D33:  // DIB to device: usage, scans, start scan, y src, x src, height, width, y, x, DIB
            if (n > 18) {
                Bitmap bm;
                if (DecodeDib(p + 18, n - 18, nullptr, 0, arg(0), pl.CurrentPalette(), bm))
                    pl.Blit(&bm, bm.bottomUp, arg(8), arg(7), arg(6), arg(5), arg(4), arg(3), arg(6), arg(5), 0x00CC0020);
            }
            break;
        default: break;
        }
    }
}

}  // namespace meta
