/*
 * Turns outlines, lines, bitmaps and flood fills into pixels of a 32-bit surface, through raster
 * operations or alpha blending. Outlines go through one scanline routine, Scan, which hands pixel
 * runs to Span for painting or to Cover for a mask; Stroke turns wide lines into polygons that
 * take the same route. DecodeDib prepares bitmaps for Blit and BlendBlit. Colours travel as
 * 0x00BBGGRR while surface bytes lie in B, G, R, A order. The clip box and clip mask are shared
 * state that limits painting, and the larger operations charge their cost to a common work count.
 */
#include "imaging/formats/MetaCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatBMP.h"
#include "imaging/formats/FormatIO.h"

namespace meta {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Decoded bitmaps larger than this are not played (uncompressed ones are also bounded by the file).
constexpr int64_t kMaxBitmapPixels = 16 * 1024 * 1024;

// Limiting the range first keeps the conversion to int defined for huge coordinates.
inline int ToInt(double v) { return static_cast<int>(std::max(-1e9, std::min(1e9, v))); }
inline int32_t S32(const uint8_t* p) { return static_cast<int32_t>(fmt::Le32(p)); }

// Surface bytes 0x10, 0x20, 0x30 (B, G, R) come back as 0x102030, with red in the low byte. Write
// is the inverse and also makes the pixel opaque.
inline uint32_t Read(const uint8_t* p) { return p[2] | (p[1] << 8) | (static_cast<uint32_t>(p[0]) << 16); }
inline void Write(uint8_t* p, uint32_t c) {
    p[0] = static_cast<uint8_t>(c >> 16);
    p[1] = static_cast<uint8_t>(c >> 8);
    p[2] = static_cast<uint8_t>(c);
    p[3] = 255;
}

inline int Mod8(int v) { return v & 7; }

// Gives twice the enclosed area; Stroke needs only its sign, which tells the direction the contour
// runs in.
double SignedArea(const Contour& c) {
    double a = 0;
    for (size_t i = 0, n = c.size(); i < n; ++i) {
        const PointD p = c[i], q = c[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a;
}

// Calls span(y, x0, x1) for the pixel runs whose centres are inside the contours.
template <class F>
uint64_t Scan(const std::vector<Contour>& contours, bool winding, int width, int height, F&& span) {
    double minY = 1e300, maxY = -1e300;
    for (const Contour& c : contours)
        for (const PointD& p : c) {
            // One non-finite coordinate drops the whole shape before any span has been emitted.
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return 0;
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    // With no points at all the limits keep their start values, and min stays above max.
    if (minY > maxY) return 0;
    const int y0 = std::max(0, ToInt(std::floor(minY)));
    const int y1 = std::min(height - 1, ToInt(std::ceil(maxY)));
    uint64_t edges = 0, work = 0;
    for (const Contour& c : contours) edges += c.size();
    struct Cross {
        double x;
        int dir;
    };
    std::vector<Cross> xs;
    for (int y = y0; y <= y1; ++y) {
        // Each row is sampled along the line through its pixel centres.
        const double cy = y + 0.5;
        xs.clear();
        for (const Contour& c : contours) {
            const size_t n = c.size();
            if (n < 2) continue;
            for (size_t i = 0; i < n; ++i) {
                const PointD a = c[i], b = c[(i + 1) % n];
                // The half-open comparison counts a vertex shared by two edges once and skips
                // horizontal edges, so the division below never has a zero divisor.
                if ((a.y <= cy) == (b.y <= cy)) continue;
                const double x = a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y);
                xs.push_back({x, b.y > a.y ? 1 : -1});
            }
        }
        std::sort(xs.begin(), xs.end(), [](const Cross& a, const Cross& b) { return a.x < b.x; });
        int count = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            // Winding mode adds edge directions; the other mode only counts crossings. For two
            // nested squares running the same way the inner count is 2, which is inside by winding
            // but a hole by parity.
            count += winding ? xs[i].dir : 1;
            const bool inside = winding ? count != 0 : (count & 1) != 0;
            if (!inside) continue;
            const double l = std::max(xs[i].x, -1.0), r = std::min(xs[i + 1].x, width + 1.0);
            // A pixel belongs to the run when its centre lies in [l, r). For l = 2.3 and r = 5.5
            // this gives a = 2 and b = 5, so pixels 2, 3 and 4; the centre at 5.5 is left to the
            // neighbouring shape, and adjoining shapes do not overlap.
            const int a = std::max(0, ToInt(std::ceil(l - 0.5))), b = std::min(width, ToInt(std::ceil(r - 0.5)));
            if (a < b) {
                span(y, a, b);
                work += static_cast<uint64_t>(b - a);
            }
        }
    }
    // The cost covers pixels handed out plus edges tested per row, so a shape with many edges is
    // charged even if it paints nothing.
    return work + edges * static_cast<uint64_t>(std::max(0, y1 - y0 + 1));
}

}  // namespace

// ---- raster operations ------------------------------------------------------------

uint32_t Rop3(unsigned code, uint32_t p, uint32_t s, uint32_t d) {
    // These four codes give the same results as the general loop, without its eight rounds.
    switch (code & 0xFF) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    default: break;
    }
    uint32_t r = 0;
    // Bit i of the code is the result for pattern bit i & 4, source bit i & 2 and destination bit
    // i & 1. Code 0x88 has bits 3 and 7 set, the two cases where source and destination are both
    // 1, so it yields s & d.
    for (unsigned i = 0; i < 8; ++i)
        if (code & (1u << i)) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    // The complements also set the top byte, which is not part of a colour.
    return r & 0xFFFFFF;
}

unsigned Rop2ToRop3(int rop2) {
    // A mode outside 1 to 16 falls back to 13, which simply copies the pen.
    if (rop2 < 1 || rop2 > 16) rop2 = 13;
    const unsigned t = static_cast<unsigned>(rop2 - 1);  // truth table over (pen, dest): bit pen * 2 + dest
    unsigned code = 0;
    // The source bit of i is ignored, so callers may pass any source. Mode 7 has t = 6, true where
    // pen and destination differ, and becomes 0x5A; mode 13 has t = 12 and becomes 0xF0.
    for (unsigned i = 0; i < 8; ++i)
        if (t & (1u << (((i >> 2) & 1) * 2 + (i & 1)))) code |= 1u << i;
    return code;
}

// Returns false when the pixel should stay as it is, which happens only between the lines of a
// hatch that is not opaque. The background colour is still stored in c then.
bool Paint::At(int x, int y, uint32_t& c) const {
    if (kind == kSolid) {
        c = colour;
        return true;
    }
    // Measuring from the origin keeps a pattern aligned across separate fills.
    const int u = x - originX, v = y - originY;
    if (kind == kPattern) {
        if (!pattern || pattern->width <= 0 || pattern->height <= 0) {
            c = colour;
            return true;
        }
        // The remainder of a negative number is negative or zero in C++, so the width is added
        // back: u = -1 with width 8 gives column 7.
        const int px = ((u % pattern->width) + pattern->width) % pattern->width;
        const int py = ((v % pattern->height) + pattern->height) % pattern->height;
        c = pattern->At(px, py) & 0xFFFFFF;
        return true;
    }
    bool line = false;
    // Hatches repeat every 8 pixels, and masking with 7 also works left of or above the origin.
    // Any value outside 0 to 4 draws both diagonals.
    switch (hatch) {
    case 0: line = Mod8(v) == 0; break;
    case 1: line = Mod8(u) == 0; break;
    case 2: line = Mod8(u - v) == 0; break;
    case 3: line = Mod8(u + v) == 0; break;
    case 4: line = Mod8(u) == 0 || Mod8(v) == 0; break;
    default: line = Mod8(u - v) == 0 || Mod8(u + v) == 0; break;
    }
    if (line) {
        c = colour;
        return true;
    }
    c = bk;
    return opaque;
}

// ---- bitmaps ------------------------------------------------------------------------

bool DecodeDib(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize, int usage,
               const std::vector<uint32_t>& palette, Bitmap& out, bool alpha) {
    if (!info || infoSize < 40) return false;
    const uint32_t headerSize = fmt::Le32(info);
    if (headerSize < 40 || headerSize > infoSize) return false;
    const int32_t bw = S32(info + 4), bhRaw = S32(info + 8);
    const int bitCount = fmt::Le16(info + 14);
    const uint32_t compression = fmt::Le32(info + 16);
    // INT32_MIN has no positive counterpart, so it must be refused before std::abs is applied.
    if (bw <= 0 || bhRaw == 0 || bhRaw == INT32_MIN || bw > 65535) return false;
    const bool topDown = bhRaw < 0;
    const int bh = std::abs(bhRaw);
    if (bh > 65535 || static_cast<int64_t>(bw) * bh > kMaxBitmapPixels) return false;
    // Run-length data is accepted only for the depth that matches its compression code, and below
    // only when stored bottom-up.
    const bool rle = (compression == 1 && bitCount == 8) || (compression == 2 && bitCount == 4);
    if (!rle && compression != 0 && !(compression == 3 && (bitCount == 16 || bitCount == 32))) return false;
    if (rle && topDown) return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    // Bit-field masks follow a 40-byte header.
    uint32_t masks[3] = {bitCount == 16 ? 0x7C00u : 0xFF0000u, bitCount == 16 ? 0x03E0u : 0x00FF00u,
                         bitCount == 16 ? 0x001Fu : 0x0000FFu};
    size_t tableAt = headerSize;
    if (compression == 3) {
        if (headerSize == 40) {
            if (infoSize < 52) return false;
            tableAt = 52;
        }
        for (int i = 0; i < 3; ++i) masks[i] = fmt::Le32(info + 40 + 4 * i);
    }
    uint32_t colours = fmt::Le32(info + 32);
    // A count of zero or one too large means a full table, 16 entries for 4 bits. It also caps the
    // count at 256, which is what the fixed array can hold.
    if (bitCount <= 8 && (colours == 0 || colours > (1u << bitCount))) colours = 1u << bitCount;
    if (bitCount > 8) colours = 0;
    // With usage 1 the table holds 16-bit indices into the caller's palette instead of 4-byte
    // colours.
    const size_t entry = usage == 1 ? 2 : 4;
    if (tableAt + colours * entry > infoSize) return false;
    std::array<uint8_t, 256 * 4> table{};  // B, G, R, A
    for (uint32_t i = 0; i < colours; ++i) {
        const uint8_t* e = info + tableAt + i * entry;
        uint32_t c;  // 0x00BBGGRR
        if (usage == 1) {
            const uint16_t index = fmt::Le16(e);
            // An index past the palette takes its first colour, or black when the palette is
            // empty.
            c = index < palette.size() ? palette[index] : (palette.empty() ? 0 : palette[0]);
        } else {
            c = e[2] | (e[1] << 8) | (static_cast<uint32_t>(e[0]) << 16);
        }
        table[4 * i] = static_cast<uint8_t>(c >> 16);
        table[4 * i + 1] = static_cast<uint8_t>(c >> 8);
        table[4 * i + 2] = static_cast<uint8_t>(c);
        table[4 * i + 3] = 255;
    }
    // Without a separate pixel pointer the pixels are taken from directly behind the colour table,
    // in what remains of info.
    if (!bits) {
        const size_t at = tableAt + colours * entry;
        bits = info + at;
        bitsSize = infoSize - at;
    }
    out.width = bw;
    out.height = bh;
    out.bottomUp = !topDown;
    out.px.assign(static_cast<size_t>(bw) * static_cast<size_t>(bh), 0);
    if (rle) {
        std::unique_ptr<CSurfaceData> made;
        try {
            made = std::make_unique<CSurfaceData>(bw, bh, 4);
        } catch (...) {
            return false;
        }
        CSurfaceData& plane = *made;
        // The plane starts with alpha 0 while table entries carry 255, so pixels the run-length
        // data jumps over remain recognisable; Blit leaves the destination alone there.
        plane.Fill(0, 0, 0, 0);
        fmt::DecodeBmpRle(bits, bitsSize, compression == 2, table.data(), &plane, nullptr);
        for (int y = 0; y < bh; ++y) {
            // Rows are taken in reverse, the same flip that the uncompressed path applies to
            // bottom-up data.
            const uint8_t* row = plane.RowPtr(bh - 1 - y);
            for (int x = 0; x < bw; ++x) {
                const uint8_t* q = row + 4 * x;
                out.px[static_cast<size_t>(y) * bw + x] = Read(q) | (static_cast<uint32_t>(q[3]) << 24);
            }
        }
        return true;
    }
    // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, rounded up to 8 words or 32
    // bytes.
    const size_t rowBytes = ((static_cast<size_t>(bw) * bitCount + 31) / 32) * 4;
    if (rowBytes * static_cast<size_t>(bh) > bitsSize) return false;
    auto field = [](uint32_t v, uint32_t mask) -> uint32_t {
        // An empty mask has to leave here, since the loop below searches for a set bit.
        if (!mask) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const uint32_t m = mask >> shift, x = (v & mask) >> shift;
        // Stretches the field to 0..255: with mask 0x7C00 the value 0x4000 gives x = 16, m = 31
        // and 16 * 255 / 31 = 131.
        return m ? x * 255 / m : 0;
    };
    for (int y = 0; y < bh; ++y) {
        const uint8_t* row = bits + rowBytes * static_cast<size_t>(topDown ? y : bh - 1 - y);
        uint32_t* o = &out.px[static_cast<size_t>(y) * bw];
        for (int x = 0; x < bw; ++x) {
            uint32_t c;
            // The fourth byte is kept as alpha only on request; otherwise it is ignored and the
            // pixel is made opaque below.
            if (bitCount == 32 && compression == 0 && alpha) {
                const uint8_t* q = row + static_cast<size_t>(x) * 4;
                o[x] = Read(q) | (static_cast<uint32_t>(q[3]) << 24);
                continue;
            }
            if (bitCount == 24 || (bitCount == 32 && compression == 0)) {
                c = Read(row + static_cast<size_t>(x) * (bitCount / 8));
            } else if (bitCount >= 16) {
                const uint32_t v = bitCount == 16 ? fmt::Le16(row + 2 * static_cast<size_t>(x)) : fmt::Le32(row + 4 * static_cast<size_t>(x));
                c = field(v, masks[0]) | (field(v, masks[1]) << 8) | (field(v, masks[2]) << 16);
            } else {
                const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bitCount);
                // Pixels are packed from the high bits down. At 4 bits, x = 0 shifts by 4 for the
                // high half and x = 1 shifts by 0 for the low half. Indices beyond the stored
                // colours hit the zeroed part of the table and give black.
                const unsigned v = (row[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
                c = Read(&table[4 * std::min<unsigned>(v, 255)]);
            }
            o[x] = c | 0xFF000000u;
        }
    }
    return true;
}

// ---- canvas -------------------------------------------------------------------------

Canvas::Canvas(CSurfaceData* surface) : s_(surface) {}
int Canvas::Width() const { return s_->width; }
int Canvas::Height() const { return s_->height; }

// The box is half-open: column x1 and row y1 are already outside, as the tests in Allowed and Span
// show.
void Canvas::SetBox(int x0, int y0, int x1, int y1) {
    box_ = true;
    bx0_ = x0;
    by0_ = y0;
    bx1_ = x1;
    by1_ = y1;
}
void Canvas::ClearBox() { box_ = false; }

bool Canvas::Allowed(int x, int y) const {
    // The surface bounds must be tested first, because the clip mask is indexed by these
    // coordinates.
    if (x < 0 || y < 0 || x >= s_->width || y >= s_->height) return false;
    if (box_ && (x < bx0_ || x >= bx1_ || y < by0_ || y >= by1_)) return false;
    return !clip_ || (*clip_)[static_cast<size_t>(y) * static_cast<size_t>(s_->width) + static_cast<size_t>(x)];
}

// Builds one byte per pixel, 1 where the shape covers it. The clip box and clip mask play no part
// here. The cast lets a const method charge its work.
Canvas::Mask Canvas::Cover(const std::vector<Contour>& contours, bool winding) const {
    Mask m(static_cast<size_t>(s_->width) * static_cast<size_t>(s_->height), 0);
    const_cast<Canvas*>(this)->Charge(m.size());
    Scan(contours, winding, s_->width, s_->height, [&](int y, int x0, int x1) {
        std::fill(m.begin() + static_cast<long>(static_cast<size_t>(y) * s_->width + x0),
                  m.begin() + static_cast<long>(static_cast<size_t>(y) * s_->width + x1), 1);
    });
    return m;
}

void Canvas::Put(int x, int y, const Paint& paint) {
    if (!Allowed(x, y)) return;
    uint32_t c;
    if (!paint.At(x, y, c)) return;
    uint8_t* p = s_->RowPtr(y) + 4 * x;
    // Mode 13 skips reading the destination; the general path would return the same colour.
    Write(p, paint.rop2 == 13 ? c : Rop3(Rop2ToRop3(paint.rop2), c, 0, Read(p)));
}

// Does for a run what Put does for a pixel, but trims to box and surface once and leaves only the
// mask and the paint to test per pixel.
void Canvas::Span(int y, int x0, int x1, const Paint& paint) {
    if (y < 0 || y >= s_->height) return;
    if (box_) {
        if (y < by0_ || y >= by1_) return;
        x0 = std::max(x0, bx0_);
        x1 = std::min(x1, bx1_);
    }
    x0 = std::max(x0, 0);
    x1 = std::min(x1, s_->width);
    uint8_t* row = s_->RowPtr(y);
    const uint8_t* clip = clip_ ? clip_->data() + static_cast<size_t>(y) * static_cast<size_t>(s_->width) : nullptr;
    const unsigned rop = Rop2ToRop3(paint.rop2);
    for (int x = x0; x < x1; ++x) {
        if (clip && !clip[x]) continue;
        uint32_t c;
        if (!paint.At(x, y, c)) continue;
        uint8_t* p = row + 4 * x;
        Write(p, rop == 0xF0 ? c : Rop3(rop, c, 0, Read(p)));
    }
}

void Canvas::FillContours(const std::vector<Contour>& contours, bool winding, const Paint& paint) {
    // The charge follows the scan, so this test can stop later fills but not one already under
    // way.
    if (Exhausted()) return;
    Charge(Scan(contours, winding, s_->width, s_->height, [&](int y, int x0, int x1) { Span(y, x0, x1, paint); }));
}

// Takes one of three routes: wide dashes as separate bands, thin lines pixel by pixel, and wide
// solid lines as one polygon union. A null gap leaves the spaces between dashes unpainted.
void Canvas::Stroke(const Contour& pts, bool closed, double width, const Paint& paint,
                    const std::vector<double>& dashes, const Paint* gap) {
    // An empty list must leave before n - 1 is computed, as the unsigned value would wrap.
    if (pts.empty()) return;
    for (const PointD& p : pts)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    const size_t n = pts.size();
    const size_t segments = closed ? n : n - 1;
    double cycle = 0;
    for (double d : dashes) cycle += std::max(d, 0.0);
    double total = 0;
    for (size_t i = 0; i < segments; ++i) total += std::hypot(pts[(i + 1) % n].x - pts[i].x, pts[(i + 1) % n].y - pts[i].y);
    // Dashes too fine for the line's length are drawn solid.
    const bool dashed = dashes.size() >= 2 && cycle >= 1 && total / cycle < 100000;
    // Whether the pattern is on at distance d along the line.
    auto on = [&](double d) {
        // Even entries are dashes and odd ones gaps. With {3, 2} the cycle is 5: d = 6 has phase 1
        // and is on, while d = 4 passes the 3 and falls 1 into the gap.
        double phase = std::fmod(d, cycle);
        for (size_t k = 0; k < dashes.size(); ++k) {
            if (phase < dashes[k]) return k % 2 == 0;
            phase -= dashes[k];
        }
        return false;
    };
    if (dashed && width > 1.5) {
        // Wide dashes: each run of the pattern a band of its own.
        for (int pass = gap ? 0 : 1; pass < 2; ++pass) {
            // Distance covered by earlier segments, so the pattern runs on round corners. It
            // restarts for each pass; gaps are painted in pass 0, so that dashes lie over them.
            double at = 0;
            for (size_t i = 0; i < segments; ++i) {
                const PointD a = pts[i], b = pts[(i + 1) % n];
                const double len = std::hypot(b.x - a.x, b.y - a.y);
                double d = 0;
                while (d < len) {
                    // Length left in the current dash or gap.
                    double phase = std::fmod(at + d, cycle), left = 0;
                    size_t k = 0;
                    for (; k < dashes.size(); ++k) {
                        if (phase < dashes[k]) {
                            left = dashes[k] - phase;
                            break;
                        }
                        phase -= dashes[k];
                    }
                    // Rounding can carry the phase past the last entry; a full cycle then keeps
                    // the loop moving.
                    if (left <= 0) left = cycle;
                    const double e = std::min(len, d + left);
                    if ((k % 2 == 0) == (pass == 1)) {
                        const PointD p{a.x + (b.x - a.x) * d / len, a.y + (b.y - a.y) * d / len};
                        const PointD q{a.x + (b.x - a.x) * e / len, a.y + (b.y - a.y) * e / len};
                        // Flat ends, so that the gaps stay open.
                        const double ln = std::hypot(q.x - p.x, q.y - p.y), hw = width / 2;
                        if (ln > 0) {
                            const double nx = -(q.y - p.y) / ln * hw, ny = (q.x - p.x) / ln * hw;
                            FillContours({{{p.x + nx, p.y + ny}, {q.x + nx, q.y + ny}, {q.x - nx, q.y - ny}, {p.x - nx, p.y - ny}}},
                                         true, pass == 1 ? paint : *gap);
                        }
                    }
                    // The small nudge puts the next start just beyond the boundary, so rounding
                    // cannot select the finished run again with almost no length left.
                    d = e + 1e-9;
                }
                at += len;
            }
        }
        return;
    }
    if (width <= 1.5) {
        // One-pixel lines: each segment leaves out its last pixel, so joins are painted once;
        // dashes count pixels along the whole line.
        double step = 0;
        // A single point has no segments but still gets one round, which paints one pixel.
        for (size_t i = 0; i < std::max<size_t>(segments, 1); ++i) {
            const PointD a = pts[i], b = pts[(i + 1) % n];
            const double dx = b.x - a.x, dy = b.y - a.y;
            // The cap bounds the loop for extreme coordinates; segments longer than 65536 pixels
            // are sampled more sparsely.
            const double steps = std::min(std::ceil(std::max(std::fabs(dx), std::fabs(dy))), 65536.0);
            // From (0,0) to (4,0) there are 4 steps and last is 3, so x = 0 to 3 are painted and
            // the next segment starts at 4. The end point of an open line stays unpainted.
            const int last = segments == 0 ? 0 : std::max(0, static_cast<int>(steps) - 1);
            Charge(static_cast<uint64_t>(last) + 1);
            for (int k = 0; k <= last; ++k) {
                const double t = steps > 0 ? k / steps : 0;
                const Paint* use = &paint;
                if (dashed && !on(step + k)) use = gap;
                if (use) Put(ToInt(std::floor(a.x + dx * t)), ToInt(std::floor(a.y + dy * t)), *use);
            }
            step += last + 1;
        }
        return;
    }
    // Wide lines: quads and round joins, one union so that no pixel is painted twice.
    const double h = width / 2;
    std::vector<Contour> parts;
    for (size_t i = 0; i < segments; ++i) {
        const PointD a = pts[i], b = pts[(i + 1) % n];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        if (len > 0) {
            const double nx = -(b.y - a.y) / len * h, ny = (b.x - a.x) / len * h;
            parts.push_back({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
        }
    }
    // The disc gets more sides as the line widens: h = 10 gives 20, within limits of 8 and 64.
    const int steps = static_cast<int>(std::clamp(h * 2, 8.0, 64.0));
    // Every point gets a disc, not just the joins, so open ends are round and a lone point becomes
    // a dot.
    for (const PointD& p : pts) {
        Contour disc;
        for (int k = 0; k < steps; ++k)
            disc.push_back({p.x + h * std::cos(k * 2 * kPi / steps), p.y + h * std::sin(k * 2 * kPi / steps)});
        parts.push_back(std::move(disc));
    }
    // All parts must run the same way. Under the winding rule a quad counting +1 over a disc
    // counting -1 would sum to 0 and leave a hole.
    for (Contour& c : parts)
        if (SignedArea(c) < 0) std::reverse(c.begin(), c.end());
    FillContours(parts, true, paint);
}

// Finds the pixels whose centres lie in the rectangle, trimmed to the surface, and charges their
// number. Negative sizes are allowed: x = 10 with w = -4 covers columns 6 to 9. An empty result
// has x0 >= x1 or y0 >= y1.
void Canvas::Pixels(double x, double y, double w, double h, int& x0, int& y0, int& x1, int& y1) {
    x0 = std::max(0, ToInt(std::ceil(std::min(x, x + w) - 0.5)));
    x1 = std::min(s_->width, ToInt(std::ceil(std::max(x, x + w) - 0.5)));
    y0 = std::max(0, ToInt(std::ceil(std::min(y, y + h) - 0.5)));
    y1 = std::min(s_->height, ToInt(std::ceil(std::max(y, y + h) - 0.5)));
    if (x0 < x1 && y0 < y1) Charge(static_cast<uint64_t>(x1 - x0) * static_cast<uint64_t>(y1 - y0));
}

void Canvas::Blit(const Bitmap* src, double x, double y, double w, double h, int sx, int sy, int sw, int sh,
                  unsigned rop, const Paint& brush) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h) || w == 0 || h == 0) return;
    rop &= 0xFF;
    // An operand matters only if flipping its bit changes the result. This compares the code's
    // source-1 cases with its source-0 cases: 0xCC gives 0x33 against 0, so the source is used,
    // while 0xF0 gives 0x30 on both sides. The next line does the same for the pattern with the
    // two halves of the code.
    const bool usesSource = ((rop >> 2) & 0x33) != (rop & 0x33);
    const bool usesPattern = ((rop >> 4) & 0x0F) != (rop & 0x0F);
    // Codes that ignore the source may come with a null bitmap.
    if (usesSource && (!src || sw == 0 || sh == 0)) return;
    int x0, y0, x1, y1;
    Pixels(x, y, w, h, x0, y0, x1, y1);
    for (int dy = y0; dy < y1; ++dy) {
        int py = 0;
        if (usesSource) {
            py = sy + ToInt(std::floor((dy + 0.5 - y) / h * sh));
            if (py < 0 || py >= src->height) continue;
        }
        uint8_t* out = s_->RowPtr(dy);
        for (int dx = x0; dx < x1; ++dx) {
            if (!Allowed(dx, dy)) continue;
            uint32_t s = 0;
            if (usesSource) {
                // Maps the pixel centre back into the source. With x = 0, w = 20 and sw = 10,
                // column 5 gives 5.5 / 20 * 10 = 2.75, so source column 2. A negative w mirrors
                // the picture, since both offset and width change sign.
                const int px = sx + ToInt(std::floor((dx + 0.5 - x) / w * sw));
                if (px < 0 || px >= src->width) continue;
                s = src->At(px, py);
                if ((s >> 24) == 0) continue;  // skipped by a run-length bitmap
                s &= 0xFFFFFF;
            }
            uint32_t p = 0;
            // The raster operation needs a pattern value for each pixel, so the spaces of a
            // transparent hatch use the background colour instead of being skipped.
            if (usesPattern && !brush.At(dx, dy, p)) p = brush.bk;
            uint8_t* o = out + 4 * dx;
            Write(o, Rop3(rop, p, s, Read(o)));
        }
    }
}

// A key of zero or more selects a plain copy that leaves out pixels of that colour and ignores
// both alphas. A negative key selects blending.
void Canvas::BlendBlit(const Bitmap& src, double x, double y, double w, double h, int sx, int sy, int sw, int sh,
                       int constAlpha, bool perPixel, int64_t key) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h) || w == 0 || h == 0 ||
        sw == 0 || sh == 0)
        return;
    const unsigned ca = static_cast<unsigned>(std::clamp(constAlpha, 0, 255));
    int x0, y0, x1, y1;
    Pixels(x, y, w, h, x0, y0, x1, y1);
    for (int dy = y0; dy < y1; ++dy) {
        const int py = sy + ToInt(std::floor((dy + 0.5 - y) / h * sh));
        if (py < 0 || py >= src.height) continue;
        uint8_t* out = s_->RowPtr(dy);
        for (int dx = x0; dx < x1; ++dx) {
            const int px = sx + ToInt(std::floor((dx + 0.5 - x) / w * sw));
            if (px < 0 || px >= src.width || !Allowed(dx, dy)) continue;
            const uint32_t s = src.At(px, py);
            uint8_t* o = out + 4 * dx;
            if (key >= 0) {
                if ((s & 0xFFFFFF) != static_cast<uint32_t>(key)) Write(o, s & 0xFFFFFF);
                continue;
            }
            // Channels of the source (premultiplied when perPixel) scaled by the constant alpha.
            const unsigned sa = perPixel ? ((s >> 24) * ca + 127) / 255 : ca;
            const unsigned src3[3] = {(s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF};  // B, G, R
            for (int k = 0; k < 3; ++k) {
                // Premultiplied channels already contain their own alpha and are scaled by the
                // constant one only. The two terms are rounded separately and may add up to more
                // than 255, hence the limit below.
                const unsigned v = perPixel ? (src3[k] * ca + 127) / 255 + (o[k] * (255 - sa) + 127) / 255
                                            : (src3[k] * ca + o[k] * (255 - ca) + 127) / 255;
                o[k] = static_cast<uint8_t>(std::min(v, 255u));
            }
            o[3] = 255;
        }
    }
}

// With surface set, fills the connected pixels that have the given colour; otherwise fills
// outwards until it meets that colour. Clipped pixels stop the spread as well.
void Canvas::FloodFill(int x, int y, uint32_t colour, bool surface, const Paint& paint) {
    if (!Allowed(x, y)) return;
    const int w = s_->width, h = s_->height;
    const auto inside = [&](int px, int py) {
        const bool same = Read(s_->RowPtr(py) + 4 * px) == (colour & 0xFFFFFF);
        return surface ? same : !same;
    };
    if (!inside(x, y)) return;
    Charge(static_cast<uint64_t>(w) * static_cast<uint64_t>(h));
    // The area first (from the pixels as they were), then the paint over it.
    Mask area(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    // An explicit stack of seed points avoids deep recursion on large areas.
    std::vector<std::pair<int, int>> todo{{x, y}};
    while (!todo.empty()) {
        const auto [sx, sy] = todo.back();
        todo.pop_back();
        uint8_t* row = &area[static_cast<size_t>(sy) * w];
        // A seed may have been covered by another run since it was pushed.
        if (row[sx]) continue;
        int l = sx, r = sx;
        while (l > 0 && !row[l - 1] && Allowed(l - 1, sy) && inside(l - 1, sy)) --l;
        while (r + 1 < w && !row[r + 1] && Allowed(r + 1, sy) && inside(r + 1, sy)) ++r;
        std::fill(row + l, row + r + 1, 1);
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= h) continue;
            const uint8_t* next = &area[static_cast<size_t>(ny) * w];
            // Only the first fillable pixel of each stretch beside the run is pushed, because the
            // seed is widened to the whole stretch when popped.
            for (int k = l; k <= r; ++k)
                if (!next[k] && Allowed(k, ny) && inside(k, ny) && (k == l || next[k - 1] || !inside(k - 1, ny) || !Allowed(k - 1, ny)))
                    todo.push_back({k, ny});
        }
    }
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
            if (area[static_cast<size_t>(py) * w + px]) Put(px, py, paint);
}

void Canvas::Frame(const std::vector<Contour>& region, int fw, int fh, const Paint& paint) {
    if (fw <= 0 || fh <= 0) return;
    const int w = s_->width, h = s_->height;
    const Mask in = Cover(region, true);
    // The distance passes and the painting pass visit the whole surface, whatever the size of the
    // region.
    Charge(3 * in.size());
    // Distance to the nearest pixel outside along the row and the column (the picture's edge counts as outside).
    std::vector<int> along(in.size()), down(in.size());
    const auto at = [&](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x); };
    for (int y = 0; y < h; ++y) {
        int d = 0;
        for (int x = 0; x < w; ++x) along[at(x, y)] = d = in[at(x, y)] ? d + 1 : 0;
        d = 0;
        // The backward pass keeps the smaller distance. A run of five pixels has 1 2 3 4 5
        // forwards and 5 4 3 2 1 backwards, leaving 1 2 3 2 1, so fw = 1 paints just its two ends.
        for (int x = w - 1; x >= 0; --x) along[at(x, y)] = std::min(along[at(x, y)], d = in[at(x, y)] ? d + 1 : 0);
    }
    for (int x = 0; x < w; ++x) {
        int d = 0;
        for (int y = 0; y < h; ++y) down[at(x, y)] = d = in[at(x, y)] ? d + 1 : 0;
        d = 0;
        for (int y = h - 1; y >= 0; --y) down[at(x, y)] = std::min(down[at(x, y)], d = in[at(x, y)] ? d + 1 : 0);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (in[at(x, y)] && (along[at(x, y)] <= fw || down[at(x, y)] <= fh)) Put(x, y, paint);
}

// Mixes a colour into one pixel, with a from 0 (unchanged) to 255 (replaced): 200 over 100 at a =
// 128 gives 38300 / 255 = 150. The alpha byte is left as it was, and work is counted even for
// pixels that are skipped.
void Canvas::Blend(int x, int y, uint32_t colour, unsigned a) {
    ++work_;
    if (a == 0 || !Allowed(x, y)) return;
    uint8_t* p = s_->RowPtr(y) + 4 * x;
    const unsigned cr = colour & 0xFF, cg = (colour >> 8) & 0xFF, cb = (colour >> 16) & 0xFF;
    p[0] = static_cast<uint8_t>((cb * a + p[0] * (255 - a)) / 255);
    p[1] = static_cast<uint8_t>((cg * a + p[1] * (255 - a)) / 255);
    p[2] = static_cast<uint8_t>((cr * a + p[2] * (255 - a)) / 255);
}

}  // namespace meta
