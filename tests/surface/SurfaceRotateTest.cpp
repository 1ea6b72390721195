/*
 * Tests picture rotation by two engines, chosen by kind: 1 is the quality engine, which blends
 * pixels by three shears, and 0 is the fast one. Exact turns are compared byte for byte, slanted
 * ones against a colour ramp, and the shears against a plain reference written out below. Further
 * tests cover cancelling with Esc, odd angles, one-byte surfaces and equal results for one and
 * four threads. Progress views, pumps and thread counts are bound through scoped objects, which
 * have to be alive while the rotation runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/Random.h"

#include "imaging/core/SurfaceData.h"
#include "platform/TestDoubles.h"
#include "surface/SurfaceRotate.h"
#include "tests/surface/SurfaceFixtures.h"

using surfacetest::Numbered;
using surfacetest::Px;
using Surf = std::unique_ptr<CSurfaceData>;

namespace {

Surf Rotated(uint8_t kind, CSurfaceData* src, float angle) {
    // RotateAngle wants the address of a slot, so the local pointer src serves as one. The result
    // belongs to the caller, and a null result becomes an empty Surf that tests can assert on.
    return Surf(CSurfaceRotate().RotateAngle(kind, &src, angle));
}

// A smooth picture: R = 2 x + 20, G = 3 y + 20, opaque.
Surf Ramp(int w, int h) {
    auto* s = new CSurfaceData(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = s->PixelPtr(x, y);
            p[0] = 0;
            // The casts keep the ramp smooth only up to 118 columns and 79 rows: 2 * 117 + 20 and
            // 3 * 78 + 20 are both 254, and one step more wraps past 255.
            p[1] = static_cast<uint8_t>(3 * y + 20);
            p[2] = static_cast<uint8_t>(2 * x + 20);
            p[3] = 255;
        }
    return Surf(s);
}

// Every result pixel whose centre maps well inside the source (turned about
// both centres, anticlockwise on screen) shows the ramp's value there.
void ExpectTurnedRamp(const CSurfaceData* src, const CSurfaceData* out, double angle, int tolerance) {
    const double a = angle * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    int checked = 0;
    for (int y = 0; y < out->GetHeight(); ++y)
        for (int x = 0; x < out->GetWidth(); ++x) {
            // Offsets run from the result's centre to the pixel's centre, hence the 0.5. In these
            // coordinates source column 10 lies at 10.5, so the formula below expects 41 where the
            // ramp holds 40; the tolerance has to take in that half pixel too.
            const double px = x + 0.5 - out->GetWidth() / 2.0, py = y + 0.5 - out->GetHeight() / 2.0;
            const double sx = px * c - py * s + src->GetWidth() / 2.0;
            const double sy = px * s + py * c + src->GetHeight() / 2.0;
            // Pixels within 3 of the source's border may be blended with the background, so they
            // are left out.
            if (sx < 3 || sy < 3 || sx > src->GetWidth() - 3 || sy > src->GetHeight() - 3) continue;
            const auto v = Px(out, x, y);
            // A failed ASSERT leaves only this helper, so the caller still goes on to its next
            // angle.
            ASSERT_NEAR(v[2], 2 * sx + 20, tolerance) << angle << " at " << x << "," << y;
            ASSERT_NEAR(v[1], 3 * sy + 20, tolerance) << angle << " at " << x << "," << y;
            ASSERT_EQ(v[3], 255);
            ++checked;
        }
    // Without this a result of the wrong size, or an empty one, could pass because the loop
    // skipped its pixels.
    EXPECT_GT(checked, src->GetWidth() * src->GetHeight() / 3) << angle;
}

}  // namespace

TEST(SurfaceRotate, QualityTurnsMoveEveryPixelWhereTheTurnPutsIt) {
    Surf src(Numbered(5, 3));
    const int w = 5, h = 3;
    struct Case {
        float angle;
        bool swapsSides;
        std::function<std::pair<int, int>(int, int)> from;  // result (x, y) -> source (x, y)
    };
    // For 90 degrees the result is 3 wide and 5 high, and its pixel (0, 0) comes from source (5 -
    // 1 - 0, 0) = (4, 0): the top-right corner moves to the top left, which is anticlockwise.
    // Angles a full turn apart, such as 90 and -270, share one mapping.
    const Case cases[] = {
        {90, true, [&](int x, int y) { return std::pair{w - 1 - y, x}; }},
        {-270, true, [&](int x, int y) { return std::pair{w - 1 - y, x}; }},
        {180, false, [&](int x, int y) { return std::pair{w - 1 - x, h - 1 - y}; }},
        {270, true, [&](int x, int y) { return std::pair{y, h - 1 - x}; }},
        {-90, true, [&](int x, int y) { return std::pair{y, h - 1 - x}; }},
        {360, false, [&](int x, int y) { return std::pair{x, y}; }},
        {-360, false, [&](int x, int y) { return std::pair{x, y}; }},
        {720, false, [&](int x, int y) { return std::pair{x, y}; }},
    };
    for (const Case& c : cases) {
        for (uint8_t depth : {uint8_t{4}, uint8_t{1}}) {
            Surf in(Numbered(w, h, depth));
            Surf out = Rotated(1, in.get(), c.angle);
            ASSERT_TRUE(out) << c.angle;
            EXPECT_EQ(out->GetBytesPerPixel(), depth);
            EXPECT_EQ(out->GetWidth(), c.swapsSides ? h : w) << c.angle;
            EXPECT_EQ(out->GetHeight(), c.swapsSides ? w : h) << c.angle;
            for (int y = 0; y < out->GetHeight(); ++y)
                for (int x = 0; x < out->GetWidth(); ++x) {
                    const auto [sx, sy] = c.from(x, y);
                    const size_t n = depth;
                    // PixelPtr8 counts in bytes, not pixels, so x is multiplied by the depth to
                    // reach the pixel's first byte.
                    EXPECT_EQ(std::memcmp(out->PixelPtr8(x * depth, y), in->PixelPtr8(sx * depth, sy), n), 0)
                        << c.angle << " depth " << int(depth) << " at " << x << "," << y;
                }
        }
    }
}

TEST(SurfaceRotate, QualityByZeroIsACopyWithoutProgress) {
    surfacetest::CountingView view;
    // The view is declared before the object that binds it, so it is destroyed after the binding
    // has ended.
    platform::fakes::ScopedProgressView bound(&view);
    Surf src(Numbered(6, 4));
    src->SetDpi(300, 200);
    Surf out = Rotated(1, src.get(), 0);
    EXPECT_TRUE(surfacetest::SamePixels(out.get(), src.get()));
    EXPECT_EQ(out->GetDpi(), src->GetDpi());
    EXPECT_EQ(view.shown, 0);
    // A quarter turn on the same view does report progress, which shows that the 0 above was not a
    // view left unbound.
    out = Rotated(1, src.get(), 90);
    EXPECT_EQ(view.shown, 1);
}

TEST(SurfaceRotate, QualityByThirtyDegreesHasTheShearSizesAndTransparentWhiteCorners) {
    Surf src(surfacetest::Filled(100, 50, 10, 20, 30, 255));
    Surf out = Rotated(1, src.get(), 30);
    ASSERT_TRUE(out);
    // With sin 0.5 and cos 0.866 the width is 50 * 0.5 + 100 * 0.866 + 0.5 = 112.1, cut to 112,
    // plus 1. The height is 100 * 0.5 + 50 * 0.866 + 0.5 = 93.8, cut to 93, plus 1.
    EXPECT_EQ(out->GetWidth(), 113);
    EXPECT_EQ(out->GetHeight(), 94);
    EXPECT_FALSE(out->aborted);
    using P = std::array<uint8_t, 4>;
    for (auto [x, y] : {std::pair{0, 0}, {112, 0}, {0, 93}, {112, 93}}) EXPECT_EQ(Px(out.get(), x, y), (P{255, 255, 255, 0}));
    EXPECT_EQ(Px(out.get(), 56, 47), (P{10, 20, 30, 255}));
}

TEST(SurfaceRotate, BothEnginesTurnThePictureAboutItsCentre) {
    Surf src = Ramp(60, 40);
    // The angles lie on both sides of 45 degrees and in both directions, so the ramp is checked
    // with and without a quarter or half turn ahead of the slanted part.
    for (float angle : {5.f, 30.f, -30.f, 45.f, -44.f, 60.f, 100.f, 200.f, 300.f, -170.f}) {
        // The temporary Surf lives until the end of the full expression, so the raw pointer stays
        // valid during the call.
        ExpectTurnedRamp(src.get(), Rotated(1, src.get(), angle).get(), angle, 8);
        ExpectTurnedRamp(src.get(), Rotated(0, src.get(), angle).get(), angle, 8);
    }
}

TEST(SurfaceRotate, FastTurnsCoverEverySourcePixel) {
    for (uint8_t depth : {uint8_t{4}, uint8_t{1}}) {
        Surf src(Numbered(5, 3, depth));
        Surf same = Rotated(0, src.get(), 0);
        EXPECT_TRUE(surfacetest::SamePixels(same.get(), src.get()));

        Surf quarter = Rotated(0, src.get(), 90);
        // At quarter and half turns no blending is needed, so the quality result serves as the
        // reference and a source pixel dropped by the fast engine shows as a difference.
        Surf reference = Rotated(1, src.get(), 90);
        EXPECT_TRUE(surfacetest::SamePixels(quarter.get(), reference.get())) << int(depth);
        Surf half = Rotated(0, src.get(), 180);
        reference = Rotated(1, src.get(), 180);
        EXPECT_TRUE(surfacetest::SamePixels(half.get(), reference.get())) << int(depth);
        Surf back = Rotated(0, src.get(), -90);
        reference = Rotated(1, src.get(), -90);
        EXPECT_TRUE(surfacetest::SamePixels(back.get(), reference.get())) << int(depth);
    }
}

TEST(SurfaceRotate, FastRotationLeavesUncoveredCornersZero) {
    Surf src(surfacetest::Filled(40, 20, 9, 9, 9, 255));
    Surf out = Rotated(0, src.get(), 30);
    // 40 * 0.866 + 20 * 0.5 + 0.5 = 45.1 gives 45. The quality engine adds one more pixel, so the
    // two kinds differ in size for the same slanted angle.
    EXPECT_EQ(out->GetWidth(), static_cast<int>(std::floor(40 * std::cos(0.5236) + 20 * 0.5 + 0.5)));
    EXPECT_EQ(Px(out.get(), 0, 0), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(Px(out.get(), out->GetWidth() - 1, out->GetHeight() - 1), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(Px(out.get(), out->GetWidth() / 2, out->GetHeight() / 2), (std::array<uint8_t, 4>{9, 9, 9, 255}));
}

TEST(SurfaceRotate, OneByteSurfacesRotateIntoOneByteSurfaces) {
    auto* grey = new CSurfaceData(40, 30, 1);
    grey->Fill(80, 0, 0, 0);
    Surf src(grey);
    for (uint8_t kind : {uint8_t{0}, uint8_t{1}}) {
        Surf out = Rotated(kind, src.get(), 30);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->GetBytesPerPixel(), 1);
        EXPECT_EQ(*out->PixelPtr8(out->GetWidth() / 2, out->GetHeight() / 2), 80);
        // The engines differ in what they leave uncovered: 255 for the quality kind, 0 for the
        // fast one.
        EXPECT_EQ(*out->PixelPtr8(0, 0), kind == 1 ? 255 : 0);
    }
}

TEST(SurfaceRotate, UnknownKindsAndEmptySlotsGiveNoSurface) {
    Surf src(Numbered(4, 4));
    EXPECT_EQ(Rotated(2, src.get(), 30), nullptr);
    // The kind is judged even at angle 0, where a known kind would give a plain copy.
    EXPECT_EQ(Rotated(255, src.get(), 0), nullptr);
    CSurfaceData* none = nullptr;
    EXPECT_EQ(CSurfaceRotate().RotateAngle(1, &none, 30), nullptr);
    // Both an empty slot and a null address of a slot are accepted and give null.
    EXPECT_EQ(CSurfaceRotate().RotateAngle(0, nullptr, 30), nullptr);
}

TEST(SurfaceRotate, OddAnglesFinishWithoutHanging) {
    Surf src(Numbered(7, 5));
    for (float angle : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity()}) {
        for (uint8_t kind : {uint8_t{0}, uint8_t{1}}) {
            Surf out = Rotated(kind, src.get(), angle);
            ASSERT_TRUE(out);
            // An angle that is not a finite number counts as no turn, so the result equals the
            // source.
            EXPECT_TRUE(surfacetest::SamePixels(out.get(), src.get()));
        }
    }
    // At 1e30 neighbouring floats lie far more than 360 apart, so taking off full turns one at a
    // time would never change the value and the loop would not end.
    Surf huge = Rotated(1, src.get(), 1e30f);
    ASSERT_TRUE(huge);
    EXPECT_FALSE(huge->aborted);
    Surf tiny = Rotated(1, src.get(), 1e-30f);
    ASSERT_TRUE(tiny);
}

TEST(SurfaceRotate, EscInAnyPassGivesAnAbortedResult) {
    surfacetest::CountingView view;
    platform::fakes::ScopedProgressView bound(&view);
    const int w = 200, h = 100;
    Surf src(Numbered(w, h));
    // Step calls: 96-pixel block rows of the turn, then the result's rows of the shears.
    struct Case {
        float angle;
        int escOn;
    };
    const int h2 = 187;  // the shears' height at 30 degrees
    const Case cases[] = {{30, 1}, {30, h2 / 2}, {30, h2}, {100, 1}, {100, 2}, {100, 5}, {200, 50}, {270, 2}};
    // Each case gets its own pump, so the Esc is counted from the start of that rotation.
    for (const Case& c : cases) {
        surfacetest::EscOnCall pump(c.escOn);
        platform::fakes::ScopedPump pumping(&pump);
        Surf out = Rotated(1, src.get(), c.angle);
        ASSERT_TRUE(out) << c.angle << " " << c.escOn;
        EXPECT_EQ(out->aborted, 1) << c.angle << " " << c.escOn;
        // The view is shared by the cases and its count is not reset, so this proves a shown
        // progress only for the first of them.
        EXPECT_FALSE(view.shown == 0);
        // The other angles include a turn of the picture, and for them only the aborted mark is
        // checked.
        if (c.angle != 30) continue;
        // The shears' rows are each whole: as the finished rotation has them, or
        // the background where Esc stopped before them.
        Surf whole(CSurfaceRotateEngine().RotateAny(src.get(), c.angle));
        ASSERT_EQ(out->GetHeight(), whole->GetHeight());
        const uint8_t g[4] = {255, 255, 255, 0};
        for (int y = 0; y < out->GetHeight(); ++y) {
            const size_t bytes = 4 * static_cast<size_t>(out->GetWidth());
            // A row equal to the finished one passes at once. One that differs has to be
            // background from end to end, so a row left half written fails both tests.
            if (std::memcmp(out->RowPtr(y), whole->RowPtr(y), bytes) == 0) continue;
            for (int x = 0; x < out->GetWidth(); ++x)
                ASSERT_EQ(std::memcmp(out->PixelPtr(x, y), g, 4), 0) << c.escOn << " row " << y << " at " << x;
        }
    }
}

namespace {

// The three shears written out plainly, byte by byte, one line at a time.
struct PlainShear {
    int w, h;
    std::vector<uint8_t> px;  // 4 bytes a pixel, rows of w
    // Gives the first of the pixel's four bytes and checks no bounds; PlainLine tests the target
    // index before it calls this.
    uint8_t* at(int x, int y) { return px.data() + (static_cast<size_t>(y) * w + x) * 4; }
    PlainShear(int w, int h) : w(w), h(h), px(static_cast<size_t>(w) * h * 4) {
        // Starts as transparent white, which is what remains wherever no shear writes.
        for (int i = 0; i < w * h; ++i) px[i * 4] = px[i * 4 + 1] = px[i * 4 + 2] = 255, px[i * 4 + 3] = 0;
    }
};

// src line of n pixels into dst line of m pixels (both by accessor), offset o, weight wt.
template <class S, class D>
void PlainLine(S src, int n, D dst, int m, int o, int wt) {
    const uint8_t g[4] = {255, 255, 255, 0};
    for (int b = 0; b < 4; ++b) {
        // Each pixel hands part = p * wt >> 8 on to its right neighbour and keeps the rest. The
        // background supplies the first share: with wt 128 left starts at 255 * 128 >> 8 = 127, so
        // a first value of 100 becomes 100 - 50 + 127 = 177.
        int left = g[b] * wt >> 8, p = 0;
        for (int i = 0; i < n; ++i) {
            p = src(i)[b];
            const int part = p * wt >> 8;
            if (i + o >= 0 && i + o < m) {
                p = (p - (part - left)) & 255;
                dst(i + o)[b] = static_cast<uint8_t>(p);
            }
            // The share is carried on even when the pixel fell outside dst, because the next one
            // may be inside.
            left = part;
        }
        // Here p is what the loop left: the blended value if the last pixel lay inside dst, else
        // the raw source value. For a single pixel of 100 with wt 128 that is 177, so the tail is
        // 177 - 88 + 50 = 139. Using the raw value throughout would change the bytes.
        const int part = p * wt >> 8;
        p = (p - (part - left)) & 255;
        if (n + o >= 0 && n + o < m) dst(n + o)[b] = static_cast<uint8_t>(p);
    }
}

std::pair<int, int> OffsetWeight(double shift) {
    // Rounding down keeps the fraction positive for negative shifts too: -0.25 gives offset -1 and
    // 0.75 * 255 + 1 = 192.25, so weight 192. A whole shift still has weight 1.
    const double o = std::floor(shift);
    return {static_cast<int>(o), static_cast<int>((static_cast<long double>(shift) - o) * 255 + 1)};
}

// Shears the rows by tan(r / 2), the columns by sin(r) and the rows by tan(r / 2) again, each pass
// reading the one before. The callers keep to -45 to 45 degrees, as no quarter turn is done here.
PlainShear PlainRotate(const CSurfaceData* src, float angle) {
    const int w = src->GetWidth(), h = src->GetHeight();
    const double r = angle * std::numbers::pi * (1.0 / 180), s = std::sin(r), t = std::tan(r / 2), k = std::cos(r);
    // For 150 x 70 at 30 degrees this is 0.268 * 70 + 0.5 = 19.3, cut to 19, plus 150 = 169.
    const int w1 = static_cast<int>(std::fabs(static_cast<long double>(t)) * h + 0.5L) + w;
    PlainShear p1(w1, h);
    for (int i = 0; i < h; ++i) {
        // For a negative t the row is counted from the bottom, so both factors are negative and
        // the shift still points right, into the widened picture.
        auto [o, wt] = OffsetWeight(((t >= 0 ? i : i - h) + 0.5) * t);
        PlainLine([&](int x) { return src->PixelPtr(x, i); }, w, [&](int x) { return p1.at(x, i); }, w1, o, wt);
    }
    const int h2 = static_cast<int>(std::fabs(static_cast<long double>(s)) * w + static_cast<long double>(k) * h + 0.5L) + 1;
    PlainShear p2(w1, h2);
    // At 30 degrees and w 150 column 0 moves down by 0.5 * 149 = 74.5 and each further column by
    // 0.5 less. Columns past 149 get negative shifts, and PlainLine drops what falls outside.
    double m = s > 0 ? s * (w - 1) : -s * (w - w1);
    for (int i = 0; i < w1; ++i, m -= s) {
        auto [o, wt] = OffsetWeight(m);
        PlainLine([&](int y) { return p1.at(i, y); }, h, [&](int y) { return p2.at(i, y); }, h2, o, wt);
    }
    const int w3 = static_cast<int>(std::fabs(static_cast<long double>(s)) * h + static_cast<long double>(k) * w + 0.5L) + 1;
    PlainShear p3(w3, h2);
    // Starts to the left by the empty margin the first two shears left: at 30 degrees and w 150
    // that is -0.268 * 0.5 * 149 = -20, and each row then moves right by t.
    m = s >= 0 ? -t * s * (w - 1) : t * ((w - 1) * -s + (1 - h2));
    for (int i = 0; i < h2; ++i, m += t) {
        auto [o, wt] = OffsetWeight(m);
        PlainLine([&](int x) { return p2.at(x, i); }, w1, [&](int x) { return p3.at(x, i); }, w3, o, wt);
    }
    return p3;
}

}  // namespace

TEST(SurfaceRotate, ShearsGiveExactlyTheBytesOfThePlainLineByLineAlgorithm) {
    platform::Srand(11);
    // Lines of one and two pixels take the ends of the shears on every pixel;
    // the widest spans several blocks of columns and of rows.
    for (auto [w, h] : {std::pair{150, 70}, {1, 1}, {1, 6}, {7, 1}, {2, 2}, {3, 40}, {601, 93}}) {
        Surf src(new CSurfaceData(w, h, 4));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int b = 0; b < 4; ++b) src->PixelPtr(x, y)[b] = static_cast<uint8_t>(platform::Rand());
        for (float angle : {30.f, -30.f, 1.5f, -44.9f, 45.f, 12.f}) {
            // RotateByShears is called directly, so no quarter turn comes between the source and
            // the shears.
            Surf out(CSurfaceRotateEngine().RotateByShears(src.get(), angle));
            PlainShear plain = PlainRotate(src.get(), angle);
            ASSERT_EQ(out->GetWidth(), plain.w) << angle;
            ASSERT_EQ(out->GetHeight(), plain.h) << angle;
            for (int y = 0; y < plain.h; ++y)
                for (int x = 0; x < plain.w; ++x)
                    ASSERT_EQ(std::memcmp(out->PixelPtr(x, y), plain.at(x, y), 4), 0)
                        << w << " x " << h << " by " << angle << " at " << x << "," << y;
        }
    }
    // A grey surface shears as any lane of its colour twin whose background is 255.
    Surf grey(new CSurfaceData(150, 70, 1)), twin(new CSurfaceData(150, 70, 4));
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 150; ++x) {
            const auto v = static_cast<uint8_t>(platform::Rand());
            *grey->PixelPtr8(x, y) = v;
            std::memset(twin->PixelPtr(x, y), v, 4);
        }
    for (float angle : {30.f, -30.f, 44.f}) {
        Surf out(CSurfaceRotateEngine().RotateByShears(grey.get(), angle));
        PlainShear plain = PlainRotate(twin.get(), angle);
        ASSERT_EQ(out->GetWidth(), plain.w) << angle;
        ASSERT_EQ(out->GetHeight(), plain.h) << angle;
        // Lane 0 has the background 255 that a grey surface uses. Lane 3 has 0 and would differ
        // wherever background is blended in.
        for (int y = 0; y < plain.h; ++y)
            for (int x = 0; x < plain.w; ++x) ASSERT_EQ(*out->PixelPtr8(x, y), plain.at(x, y)[0]) << angle << " at " << x << "," << y;
    }
}

// Beyond 45 degrees the shears read the source through the turn: the bytes are
// those of the shears of the turned copy, on colour and grey surfaces.
TEST(SurfaceRotate, TurnedAnglesShearTheTurnedPicture) {
    platform::Srand(5);
    for (uint8_t depth : {uint8_t{4}, uint8_t{1}}) {
        Surf src(new CSurfaceData(131, 77, depth));
        for (int y = 0; y < src->GetHeight(); ++y)
            for (int x = 0; x < depth * src->GetWidth(); ++x) src->RowPtr(y)[x] = static_cast<uint8_t>(platform::Rand());
        CSurfaceRotateEngine e;
        struct Case {
            float angle;
            int turn;
            float rest;
        };
        // Turn counts anticlockwise quarters and rest is the angle less 90 * turn: 46 - 90 = -44,
        // and -80 is 280, so 280 - 270 = 10. The rest stays within 45 degrees either way.
        for (const Case& c : {Case{100, 1, 10}, Case{46, 1, -44}, Case{134, 1, 44}, Case{200, 2, 20}, Case{150, 2, -30},
                              Case{300, 3, 30}, Case{226, 3, -44}, Case{-80, 3, 10}}) {
            // Three quarters anticlockwise are one quarter clockwise, hence TurnClockwise for 3.
            Surf turned(c.turn == 1   ? e.TurnAnticlockwise(src.get())
                        : c.turn == 2 ? e.TurnHalf(src.get())
                                      : e.TurnClockwise(src.get()));
            Surf want(e.RotateByShears(turned.get(), c.rest));
            Surf got(e.RotateAny(src.get(), c.angle));
            ASSERT_TRUE(want && got);
            ASSERT_EQ(got->GetWidth(), want->GetWidth()) << c.angle;
            ASSERT_EQ(got->GetHeight(), want->GetHeight()) << c.angle;
            for (int y = 0; y < want->GetHeight(); ++y)
                ASSERT_EQ(std::memcmp(got->RowPtr(y), want->RowPtr(y), static_cast<size_t>(want->GetWidth()) * depth), 0)
                    << int{depth} << " by " << c.angle << " row " << y;
        }
    }
}

// Both engines' passes run in bands: four threads give the one-thread bytes at
// angles that take every turn and shear path, on odd sizes.
TEST(SurfaceRotate, FourThreadsGiveTheOneThreadBytes) {
    platform::Srand(11);
    // Neither 347 nor 229 divides by four, so the bands cannot all be of one size.
    Surf src(new CSurfaceData(347, 229, 4));
    for (int y = 0; y < src->GetHeight(); ++y)
        for (int x = 0; x < 4 * src->GetWidth(); ++x) src->RowPtr(y)[x] = static_cast<uint8_t>(platform::Rand());
    for (uint8_t kind : {uint8_t{0}, uint8_t{1}})
        for (float angle : {30.0f, -17.5f, 90.0f, 100.0f, 180.0f, 200.0f, 270.0f, 300.0f}) {
            Surf one, four;
            {
                // Each thread count has its own block, so the first setting has ended before the
                // second begins.
                platform::fakes::ScopedWorkerThreads workers(1);
                one = Rotated(kind, src.get(), angle);
            }
            {
                platform::fakes::ScopedWorkerThreads workers(4);
                four = Rotated(kind, src.get(), angle);
            }
            ASSERT_TRUE(one && four);
            ASSERT_EQ(one->GetWidth(), four->GetWidth());
            ASSERT_EQ(one->GetHeight(), four->GetHeight());
            for (int y = 0; y < one->GetHeight(); ++y)
                ASSERT_EQ(std::memcmp(one->RowPtr(y), four->RowPtr(y), 4 * static_cast<size_t>(one->GetWidth())), 0)
                    << int(kind) << " at " << angle << " row " << y;
        }
}
