// Drop, glow, circle and fire-line effects. W and Ht are the whole source's
// width and height; elements are scattered over the whole surface and drawn
// when their centre lies inside the working rectangle.
#include "filters/image/GlowFilters.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "filters/image/EffectSupport.h"
#include "platform/Hooks.h"
#include "platform/Random.h"

using namespace effects;

namespace {

// Implements four picture effects: tinted drops, a blurred copy screened over the picture,
// scattered grey circles, and edges recoloured in fire tones. Each Apply checks its arguments and
// takes the working rectangle before it touches pixels. Circles and blobs pass from DiscSpans,
// which yields one span per row, to MixSpan, which weakens the colour and blends it bytewise with
// OverlayByte or DodgeByte. Blur, brightness and edge detection are done by filters handed in at
// registration and run through RunInner, whose false result ends the effect. Scattered elements
// draw from one random generator seeded beforehand, so the order of the draws decides where they
// fall.
constexpr s_Pixel Colour(uint8_t b, uint8_t g, uint8_t r) { return {b, g, r, 255}; }

// The palettes are indexed with a counter modulo 8, so each must keep eight entries. Channels are
// given in B, G, R order.
constexpr s_Pixel kGrey[8] = {Colour(255, 255, 255), Colour(100, 100, 100), Colour(220, 220, 220),
                              Colour(180, 180, 180), Colour(128, 128, 128), Colour(200, 200, 200),
                              Colour(150, 150, 150), Colour(175, 175, 175)};
constexpr s_Pixel kFire[8] = {Colour(0, 100, 235), Colour(0, 90, 220), Colour(0, 80, 190), Colour(0, 70, 170),
                              Colour(0, 60, 150),  Colour(0, 50, 130), Colour(0, 40, 115), Colour(0, 30, 100)};
constexpr s_Pixel kGlow[8] = {Colour(255, 255, 255), Colour(170, 255, 255), Colour(160, 240, 255),
                              Colour(150, 230, 255), Colour(140, 220, 255), Colour(130, 210, 255),
                              Colour(120, 200, 255), Colour(100, 190, 255)};

// W x Ht x (value x 0.0001) elements.
int ElementCount(const CSurfaceData* s, int value) {
    // The product is formed in 64 bits because width times height can exceed an int. A 1000 x 800
    // source with value 10 gives 800000 x 0.001 = 800 elements.
    const long double n =
        static_cast<long double>(static_cast<int64_t>(s->width) * s->height) * (static_cast<long double>(value) * 0.0001);
    return TruncInt(n);
}

// Element i of n drawn with strength i / n x 0.6 + 0.4.
float Strength(int i, int n) { return static_cast<float>(static_cast<double>(i) / n * 0.6 + 0.4); }

template <uint8_t (*Blend)(int, int)>
void MixSpan(CSurfaceData* s, int x0, int x1, int y, s_Pixel colour, float t) {
    // x1 is inclusive. Rows and spans wholly off the surface are dropped here, so callers may pass
    // circles that overlap its edges.
    if (y < 0 || y >= s->height || x0 >= s->width || x1 < 0) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, s->width - 1);
    // Even at t = 1 the colour's weight h is 127 of 255, so the pixel keeps at least about half
    // the say. With k = 100, colour 200 and t = 1, m = (100 x 128 + 200 x 127) / 255 = 149, and
    // OverlayByte(100, 149) then stores 116.
    const float h = static_cast<float>(t * 127.0L);
    const float l = static_cast<float>(255 - static_cast<long double>(h));
    const uint8_t q[3] = {colour.b, colour.g, colour.r};
    uint8_t* p = s->RowPtr(y) + 4 * static_cast<ptrdiff_t>(x0);
    for (int x = x0; x <= x1; ++x, p += 4) {
        for (int c = 0; c < 3; ++c) {
            const int k = p[c];
            const auto m = static_cast<uint8_t>(
                TruncInt((static_cast<long double>(k) * l + static_cast<long double>(q[c]) * h) * (1.0L / 255)));
            p[c] = Blend(k, m);
        }
        p[3] = 255;
    }
}

// Calls span(x0, x1, row) for the rows of a disc about (cx, cy).
template <class Span>
void DiscSpans(int cx, int cy, int r, Span&& span) {
    // 64-bit arithmetic keeps the square and the row range from overflowing.
    const int64_t rr = static_cast<int64_t>(r) * r;
    for (int64_t i = static_cast<int64_t>(cy) - r; i <= static_cast<int64_t>(cy) + r; ++i) {
        // e is never negative, because i stays within r rows of cy, so the root is defined. With r
        // = 5, a row 3 away from the centre has e = 16 and spans cx - 4 to cx + 4. A radius of 0
        // gives the centre pixel alone.
        const int64_t e = rr - (i - cy) * (i - cy);
        const double root = std::sqrt(static_cast<double>(e));
        span(TruncInt(cx - root), TruncInt(cx + root), static_cast<int>(i));
    }
}

}  // namespace

// Dark bytes are multiplied and bright ones screened, both with a scale of 128. The split keeps
// one factor at 127 or less, so neither product needs a clamp: 127 x 255 >> 7 is 253. With m =
// 149, k = 100 gives 116 and k = 200 gives 210.
uint8_t OverlayByte(int k, int m) {
    if (k < 128) return static_cast<uint8_t>((k * m) >> 7);
    return static_cast<uint8_t>(255 - (((255 - k) * (255 - m)) >> 7));
}

// The tests also guard the divisions: k = 255 leaves first, and in the last line k + m >= 256
// means m cannot be 0. With m = 100, k = 100 gives 12800 / 155 = 82, while k = 200 gives 255 -
// 7040 / 100 = 185.
uint8_t DodgeByte(int k, int m) {
    if (k == 255) return 255;
    if (k + m < 256) return static_cast<uint8_t>(std::min((m * 128) / (255 - k), 255));
    return static_cast<uint8_t>(std::max(255 - ((255 - k) * 128) / m, 0));
}

CFilter_Goccia::CFilter_Goccia(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 901;
    AddSlider("__DENSITA__", 0, 1, 6, 1);
    AddSlider("__DIMENSIONE__", 1, 4, 32, 8);
}

// The picture is copied first because the drops then read and write dst alone. A drop that
// overlaps an earlier one averages what that one left, so the drawing order affects the result.
void CFilter_Goccia::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!Runnable(src, dst, params, rect)) return;
    const Rect r = WorkRect(rect, src);
    for (int y = r.top; y < r.bottom; ++y)
        std::memcpy(dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left),
                    src->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left), 4 * static_cast<size_t>(r.Width()));
    // The fixed seed repeats the same positions for the same picture size, whatever the rectangle.
    platform::Srand(1);
    // The upper limit of 64 must match the second dimension of lift, which is filled and indexed
    // by distances below the radius.
    const int radius = std::clamp(params->value[1], 1, 64);
    // The division by 1000 comes first, so a picture of fewer than 1000 pixels gets no drops. A
    // 1000 x 800 picture with density 1 gives 800 x 2 = 1600.
    const int64_t count =
        static_cast<int64_t>(src->width) * src->height / 1000 * (2 * std::clamp(params->value[0], 0, 100));
    const int total = static_cast<int>(std::min<int64_t>(count, INT32_MAX));
    // One more than the 4 x radius x radius pixels summed below, so a square of solid 255 averages
    // to 254.
    const int area = 4 * radius * radius + 1;
    int lift[2][64];  // lowering of R and G, raising of B, by distance
    // The shift weakens away from the centre. For radius 8 the lowering goes from 8 at d = 0 to 5
    // at d = 7, and the raising of blue from 15 to 9.
    for (int d = 0; d < radius; ++d) {
        lift[0][d] = 8 - (8 * d) / (2 * radius);
        lift[1][d] = 15 - (15 * d) / (2 * radius);
    }
    for (int64_t j = 0; j < count; ++j) {
        if (Cancelled(dst, static_cast<int>(j), total)) return;
        // Positions fall on a grid of 1000 steps per axis, so a source 3000 wide only gets x
        // values that are multiples of 3.
        const int x = static_cast<int>(static_cast<int64_t>(src->width) * (platform::Rand() % 1000) / 1000);
        const int y = static_cast<int>(static_cast<int64_t>(src->height) * (platform::Rand() % 1000) / 1000);
        // The strict margin keeps the whole square inside the working rectangle, so the loops
        // below need no clipping. Both coordinates are drawn before this test, so a rejected drop
        // does not disturb the later positions.
        if (!(r.left + radius < x && x < r.right - radius && r.top + radius < y && y < r.bottom - radius)) continue;
        int sum[3] = {0, 0, 0};
        for (int py = y - radius; py < y + radius; ++py) {
            const uint8_t* p = dst->RowPtr(py) + 4 * static_cast<ptrdiff_t>(x - radius);
            for (int px = 0; px < 2 * radius; ++px, p += 4)
                for (int c = 0; c < 3; ++c) sum[c] += p[c];
        }
        // The averages are complete before the square is written, so all its pixels are mixed with
        // the same colour.
        const int aB = sum[0] / area, aG = sum[1] / area, aR = sum[2] / area;
        for (int py = y - radius; py < y + radius; ++py) {
            uint8_t* p = dst->RowPtr(py) + 4 * static_cast<ptrdiff_t>(x - radius);
            for (int px = x - radius; px < x + radius; ++px, p += 4) {
                const int d = static_cast<int>(std::sqrt(static_cast<double>((px - x) * (px - x) + (py - y) * (py - y))));
                // Only the disc is tinted. At the centre with radius 8, a red of 100 under an
                // average of 200 becomes (100 + 200 - 8) / 2 = 146.
                if (d < radius) {
                    p[2] = ClampByte((p[2] + aR - lift[0][d]) / 2);
                    p[1] = ClampByte((p[1] + aG - lift[0][d]) / 2);
                    p[0] = ClampByte((p[0] + aB + lift[1][d]) / 2);
                }
                // Alpha is set across the whole square, corners outside the disc included.
                p[3] = 255;
            }
        }
    }
}

CFilter_Glow::CFilter_Glow(CProgressBarFilter* progress, CFilterTemplate* brightness, CFilterTemplate* gaussian)
    : CFilterTemplate(progress), brightness_(brightness), gaussian_(gaussian) {
    SetVersion("01.00.00");
    option.id = 902;
    AddSlider("__LUMINOSITA__", 0, -100, 100, 0);
    AddSlider("__CONTRASTO__", 1, -100, 100, 0);
    AddSlider("__RAGGIO__", 2, 1, 50, 15);
}

// Blurs src into dst, adjusts dst in place, then screens the two. The parameters go to the
// brightness filter whole, which relies on brightness and contrast being values 0 and 1 there too;
// the blur takes value 2.
void CFilter_Glow::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!Runnable(src, dst, params, rect)) return;
    const Rect r = WorkRect(rect, src);
    int area[6] = {r.left, r.top, r.right, r.bottom, r.Width(), r.Height()};
    if (!RunInner(gaussian_, src, dst, InnerParams(params->value[2]), area)) return;
    if (!RunInner(brightness_, dst, dst, *params, area)) return;
    colour::ForEachRowInBands(progress, dst, r, [&](int y) {
        const uint8_t* s = src->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        uint8_t* o = dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        for (int x = r.left; x < r.right; ++x, s += 4, o += 4)
            for (int c = 0; c < 3; ++c) {
                // Screen blend: the inverted bytes are multiplied and divided by 255 with
                // rounding, using shifts. With both bytes at 100, t = 155 x 155 + 128 = 24153, the
                // quotient is 94 and the result 161.
                const int t = (255 - s[c]) * (255 - o[c]) + 128;
                o[c] = static_cast<uint8_t>(255 - (((t >> 8) + t) >> 8));
            }
    });
}

CFilter_CerchiColorati::CFilter_CerchiColorati(CProgressBarFilter* progress, CFilterTemplate* gaussian)
    : CFilterTemplate(progress), gaussian_(gaussian) {
    SetVersion("01.00.00");
    option.id = 905;
    AddSlider("__DENSITA__", 0, 1, 100, 10);
    AddSlider("__RAGGIO__", 1, 0, 100, 10);
}

// Takes the colour at full strength, unlike the spans, which first mix it by t.
void CFilter_CerchiColorati::OverlayPixel(CSurfaceData* s, int x, int y, s_Pixel colour) {
    if (!s->IsInside(x, y)) return;
    uint8_t* p = At(s, x, y);
    p[0] = OverlayByte(p[0], colour.b);
    p[1] = OverlayByte(p[1], colour.g);
    p[2] = OverlayByte(p[2], colour.r);
    p[3] = 255;
}

void CFilter_CerchiColorati::OverlaySpan(CSurfaceData* s, int x0, int x1, int y, s_Pixel colour, float t) {
    MixSpan<OverlayByte>(s, x0, x1, y, colour, t);
}

// A centre off the surface draws nothing, whereas a disc that merely overlaps the edge is clipped.
void CFilter_CerchiColorati::DrawCircle(CSurfaceData* s, int cx, int cy, int r, s_Pixel colour, float t) {
    if (!s->IsInside(cx, cy)) return;
    DiscSpans(cx, cy, r, [&](int x0, int x1, int y) { OverlaySpan(s, x0, x1, y, colour, t); });
    const s_Pixel light{static_cast<uint8_t>((colour.b + 255) >> 1), static_cast<uint8_t>((colour.g + 255) >> 1),
                        static_cast<uint8_t>((colour.r + 255) >> 1), colour.a};
    // Midpoint circle: one eighth is stepped and mirrored into the other seven. With r = 5 the
    // steps (u, w) are (0, 5), (1, 5), (2, 5) and (3, 4). Where mirrored points coincide, as at u
    // = 0, the pixel is overlaid more than once.
    int u = 0, w = r, dv = 3 - 2 * r;
    while (u <= w) {
        OverlayPixel(s, cx + u, cy + w, light);
        OverlayPixel(s, cx - u, cy + w, light);
        OverlayPixel(s, cx + u, cy - w, light);
        OverlayPixel(s, cx - u, cy - w, light);
        OverlayPixel(s, cx + w, cy + u, light);
        OverlayPixel(s, cx - w, cy + u, light);
        OverlayPixel(s, cx + w, cy - u, light);
        OverlayPixel(s, cx - w, cy - u, light);
        if (dv < 0) {
            dv += 4 * u + 6;
        } else {
            dv += 4 * (u - w) + 10;
            --w;
        }
        ++u;
    }
}

void CFilter_CerchiColorati::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!Runnable(src, dst, params, rect)) return;
    const Rect r = WorkRect(rect, src);
    // The random positions are taken modulo width and height, so neither may be 0.
    if (src->width == 0 || src->height == 0) return;
    int area[6] = {r.left, r.top, r.right, r.bottom, r.Width(), r.Height()};
    const int count = ElementCount(src, std::clamp(params->value[0], 0, 100));
    const int radius = std::clamp(params->value[1], 0, 100);
    // The 1 keeps the interval above zero. For 800 circles it is 161, so blurs follow circles 161,
    // 322, 483 and 644, and early circles end up softer than late ones.
    const int every = count / 5 + 1;
    // An untouched source is needed for the composite when both are one surface.
    const SourceView in(src, dst);
    // dst starts as the picture's colours with alpha 0. Drawing sets alpha to 255, which makes
    // alpha the mask for the final composite.
    dst->CopyPixels(in.get());
    dst->SetAlpha(0);
    platform::Srand(static_cast<uint32_t>(platform::NowSeconds()));
    int k = 0;
    for (int i = 0; i < count; ++i) {
        if (Cancelled(dst, i, count)) return;
        const int x = platform::Rand() % src->width;
        const int y = platform::Rand() % src->height;
        // Drawn even when the radius does not need it, so every circle uses three random numbers.
        // A slider of 10 gives radii from 5 to 9.
        const int draw = platform::Rand();
        // A radius slider of 0 or 1 leaves no random span: such circles get radius 0.
        const int rc = radius / 2 > 0 ? draw % (radius / 2) + radius / 2 : 0;
        if (r.top < y && y < r.bottom && r.left < x && x < r.right) DrawCircle(dst, x, y, rc, kGrey[i % 8], Strength(i, count));
        if (k == every) {
            if (!RunInner(gaussian_, dst, dst, InnerParams(10), area)) return;
            k = 0;
        }
        ++k;
    }
    if (!RunInner(gaussian_, dst, dst, InnerParams(10), area)) return;
    colour::ForEachRowInBands(progress, dst, r, [&](int y) {
        const uint8_t* s = in->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        uint8_t* o = dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        for (int x = r.left; x < r.right; ++x, s += 4, o += 4) {
            // Alpha is the circles' weight: 0 returns the source byte and 255 the drawn one. With
            // s = 100, o = 200 and a = 127 the result is 149.
            const int a = o[3];
            for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>((s[c] * (255 - a) + o[c] * a) / 255);
            o[3] = 255;
        }
    });
}

CFilter_LineeFuoco::CFilter_LineeFuoco(CProgressBarFilter* progress, CFilterTemplate* gaussian, CFilterTemplate* edges)
    : CFilterTemplate(progress), gaussian_(gaussian), edges_(edges) {
    SetVersion("01.00.00");
    option.id = 907;
    AddSlider("__DENSITA__", 0, 1, 100, 10);
    AddSlider("__RAGGIO__", 1, 0, 100, 10);
    AddSlider("__DETTAGLIO__", 2, 0, 100, 10);
}

void CFilter_LineeFuoco::DodgeSpan(CSurfaceData* s, int x0, int x1, int y, s_Pixel colour, float t) {
    MixSpan<DodgeByte>(s, x0, x1, y, colour, t);
}

void CFilter_LineeFuoco::FillCircle(CSurfaceData* s, int cx, int cy, int r, s_Pixel colour, float t) {
    if (!s->IsInside(cx, cy)) return;
    DiscSpans(cx, cy, r, [&](int x0, int x1, int y) { DodgeSpan(s, x0, x1, y, colour, t); });
}

void CFilter_LineeFuoco::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!Runnable(src, dst, params, rect)) return;
    const Rect r = WorkRect(rect, src);
    if (src->width == 0 || src->height == 0) return;
    int area[6] = {r.left, r.top, r.right, r.bottom, r.Width(), r.Height()};
    const int count = ElementCount(src, std::clamp(params->value[0], 0, 100));
    const int radius = std::clamp(params->value[1], 0, 100);
    const int every = count / 3 + 1;
    const SourceView in(src, dst);
    // RunInner is given a non-const surface; the edge passes here use it as their input and write
    // elsewhere.
    CSurfaceData* source = const_cast<CSurfaceData*>(in.get());
    if (!RunInner(edges_, source, dst, InnerParams(params->value[2], 0), area)) return;
    auto fine = std::make_unique<CSurfaceData>(dst);
    CSurfaceData* lines = fine.get();
    // This pass works on the temporary surface, so a stop here has to be marked on dst by hand.
    if (!RunInner(edges_, source, lines, InnerParams(1, 1), area)) {
        dst->aborted = 1;
        return;
    }
    int k = 0;
    // The counter k runs on across pixels and rows, so successive edge pixels take successive
    // palette colours. It is raised before use, so the first one gets entry 1.
    const bool recoloured = colour::ForEachRow(progress, dst, r, [&](int y) {
        uint8_t* o = dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        const uint8_t* l = lines->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        for (int x = r.left; x < r.right; ++x, o += 4, l += 4) {
            const s_Pixel* c = nullptr;
            // The first edge pass wins where its red exceeds 5, and the finer pass only fills in
            // around it. Pixels that meet neither test keep what the first pass wrote.
            if (o[2] > 5)
                c = &kGlow[++k % 8];
            else if (l[2] > 0)
                c = &kFire[++k % 8];
            if (c) std::memcpy(o, c, 4);
        }
    });
    if (!recoloured) return;
    platform::Srand(static_cast<uint32_t>(platform::NowSeconds()));
    for (int i = 0; i < count; ++i) {
        if (Cancelled(dst, i, count)) return;
        const int x = platform::Rand() % src->width;
        const int y = platform::Rand() % src->height;
        // For a slider of 10 the radius is 0 to 9 plus 2, so 2 to 11.
        const int draw = platform::Rand();
        // A radius slider of 0 leaves no random span: such blobs get radius 0.
        const int rb = radius > 0 ? draw % radius + radius / 4 : 0;
        if (r.top < y && y < r.bottom && r.left < x && x < r.right) {
            // Strength climbs with the index from 0.4 to just under 1, so later blobs are
            // stronger.
            const float t = Strength(i, count);
            // The fire disc goes first, so that the half-size glow disc dodges pixels it has
            // already changed and forms a brighter core.
            FillCircle(dst, x, y, rb, kFire[i % 8], t);
            FillCircle(dst, x, y, rb / 2, kGlow[i % 8], t);
        }
        if (k == every) {
            if (!RunInner(gaussian_, dst, dst, InnerParams(10), area)) return;
            k = 0;
        }
        ++k;
    }
    RunInner(gaussian_, dst, dst, InnerParams(50), area);
}

void RegisterGlowFilters(FilterFactories& f) {
    f.Add("CFilter_Goccia", &FilterFactories::Plain<CFilter_Goccia>);
    // The inner filters arrive by position, so their order in the registry must match the indices
    // used here and in the lambdas below.
    f.Add("CFilter_Glow", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_Glow>(m.progress, m.inner[0], m.inner[1]);
    });
    f.Add("CFilter_CerchiColorati", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_CerchiColorati>(m.progress, m.inner[0]);
    });
    f.Add("CFilter_LineeFuoco", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_LineeFuoco>(m.progress, m.inner[0], m.inner[1]);
    });
}
