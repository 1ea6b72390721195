/*
 * Checks the conversions between a surface's pixel bytes and its separate HSV, HLS and luma
 * planes. A plane is created first, FromSurface fills it from a rectangle of pixels, Scale can
 * alter the HSV values, and ToSurface writes the colours back without touching alpha. Rectangles
 * are left, top, right, bottom, with the right and bottom edges left out. Several comparisons
 * allow a difference of 1, because values are cut when they become bytes again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

#include "imaging/core/SurfaceData.h"
#include "platform/TestDoubles.h"

namespace {

// Takes red first but stores blue at byte 0, green at 1 and red at 2. The unusual default alpha of
// 77 makes it visible when a conversion overwrites that byte.
void SetRGB(CSurfaceData& s, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 77) {
    uint8_t* p = s.PixelPtr(x, y);
    p[0] = b;
    p[1] = g;
    p[2] = r;
    p[3] = a;
}

struct Rgb {
    uint8_t r, g, b;
};

}  // namespace

TEST(PixelFormat, HsvOfPrimariesAndGreys) {
    struct Case {
        Rgb in;
        // Hue is in degrees, with -1 for greys and black, and S and V run from 0 to 1. For 255,
        // 128, 0 the hue is 60 x 128 / 255 = 30.117647.
        float h, s, v;
    } cases[] = {
        {{255, 0, 0}, 0, 1, 1},        {{0, 255, 0}, 120, 1, 1},  {{0, 0, 255}, 240, 1, 1},
        {{255, 0, 255}, 300, 1, 1},    {{0, 0, 0}, -1, 0, 0},     {{128, 128, 128}, -1, 0, 128 / 255.0f},
        {{255, 128, 0}, 30.117647f, 1, 1},
    };
    CSurfaceData s(1, 1, 4);
    for (const Case& c : cases) {
        SetRGB(s, 0, 0, c.in.r, c.in.g, c.in.b);
        const s_HSV got = s.hsv->GetPixelHSV(0, 0);
        // The casts print numbers; a uint8_t would be streamed as a character.
        EXPECT_NEAR(got.h, c.h, 1e-4) << int(c.in.r) << "," << int(c.in.g) << "," << int(c.in.b);
        EXPECT_FLOAT_EQ(got.s, c.s);
        EXPECT_NEAR(got.v, c.v, 1e-6);
    }
}

TEST(PixelFormat, HsvPlaneRoundTripKeepsAlphaAndStaysInsideTheRectangle) {
    CSurfaceData s(5, 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) SetRGB(s, x, y, uint8_t(x * 60), uint8_t(y * 80), uint8_t(255 - x * 40), 9);
    // This constructor takes over the geometry but not the pixels, hence the separate CopyPixels
    // call.
    CSurfaceData before(&s);
    before.CopyPixels(&s);
    ASSERT_TRUE(s.hsv->Create());
    // Covers columns 1 to 3 and rows 1 to 2.
    s.hsv->FromSurface(1, 1, 4, 3);
    EXPECT_EQ(s.hsv->PixelPtr(0, 0)[2], 0.0f);  // outside the rectangle: untouched zeros
    // Overwrites the whole surface, so the old colours can only come back from the plane. Red
    // becomes 1, which pixels outside the rectangle must keep, and alpha becomes 200, which the
    // write back must not return to 9.
    s.Fill(1, 2, 3, 200);
    s.hsv->ToSurface(1, 1, 4, 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
            const uint8_t* p = s.PixelPtr(x, y);
            const uint8_t* q = before.PixelPtr(x, y);
            if (inside) {
                // trunc(v x 255) may land one below the original byte
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], q[c], 1) << x << "," << y << " c" << c;
            } else {
                EXPECT_EQ(p[2], 1);
            }
            EXPECT_EQ(p[3], 200);
        }
    // Rectangles past the surface are cut, never written outside.
    s.hsv->FromSurface(-5, -5, 50, 50);
    s.hsv->ToSurface(-5, -5, 50, 50);
    s.hsv->Release();
    EXPECT_FALSE(s.hsv->HasPlane());
    s.hsv->ToSurface(0, 0, 5, 4);  // without a plane: nothing happens
}

TEST(PixelFormat, HsvBackToRgbAndScaling) {
    CSurfaceData s(3, 1, 4);
    SetRGB(s, 0, 0, 128, 128, 128);
    SetRGB(s, 1, 0, 200, 40, 10);
    SetRGB(s, 2, 0, 0, 0, 255);
    ASSERT_TRUE(s.hsv->Create());
    s.hsv->FromSurface(0, 0, 3, 1);
    s.hsv->ToSurface(0, 0, 3, 1);
    EXPECT_EQ(s.PixelPtr(0, 0)[2], 128);  // grey: V x 255 cut to a byte
    EXPECT_EQ(s.PixelPtr(2, 0)[0], 255);

    // The first three arguments multiply H, S and V, and the last four are the rectangle, here
    // just pixel 0.
    s.hsv->Scale(2, 1, 1, 0, 0, 1, 1);  // grey hue -1 x 2 is held at -1
    EXPECT_EQ(s.hsv->PixelPtr(0, 0)[0], -1.0f);
    // A grey is recognised by its hue of -1, not by S being 0: pixel 0 came back as 128 above,
    // while this pixel keeps its hue and turns black.
    s.hsv->Scale(1, 0, 1, 1, 0, 2, 1);  // S 0 with a hue: black
    // Blue's hue of 240 x 100 is held at 360, and S and V of 1 x 5 are held at 1.
    s.hsv->Scale(100, 5, 5, 2, 0, 3, 1);
    EXPECT_EQ(s.hsv->PixelPtr(2, 0)[0], 360.0f);
    EXPECT_EQ(s.hsv->PixelPtr(2, 0)[1], 1.0f);
    EXPECT_EQ(s.hsv->PixelPtr(2, 0)[2], 1.0f);
    s.hsv->ToSurface(0, 0, 3, 1);
    const uint8_t* black = s.PixelPtr(1, 0);
    EXPECT_EQ(black[0] + black[1] + black[2], 0);
    const uint8_t* red = s.PixelPtr(2, 0);  // H 360 is taken as 0
    EXPECT_EQ(red[2], 255);
    EXPECT_EQ(red[0], 0);

    // The returned word has blue in the low byte and alpha in the top one, where 0x4D is the 77
    // that SetRGB stored.
    const uint32_t px = s.hsv->SetPixelHSV(1, 0, {240, 1, 1});
    EXPECT_EQ(px, 0x4D0000FFu);  // B 255, G 0, R 0, alpha kept (77)
}

TEST(PixelFormat, HlsConversions) {
    // Hue is a fraction of a full turn here, not degrees, so blue is 4/6, and white and black get
    // hue 0 instead of -1. Colours are written as 0xRRGGBB. For 0x804020, L is (128 + 32) / 510 =
    // 0.3137, S is (128 - 32) / (128 + 32) = 0.6 and H is (64 - 32) / 96 / 6 = 0.0556.
    struct Case {
        uint32_t colour;
        double h, l, s;
        Rgb back;
    } cases[] = {
        {0xFFFFFF, 0, 1, 0, {255, 255, 255}},
        {0xFF0000, 0, 0.5, 1, {255, 0, 0}},
        {0x0000FF, 4.0 / 6, 0.5, 1, {0, 0, 255}},
        {0x000000, 0, 0, 0, {0, 0, 0}},
        {0x804020, 0.0555555, 0.3137254, 0.6, {128, 64, 32}},
    };
    for (const Case& c : cases) {
        const s_HLS got = CPixelFormatHLS::ColourToHLS(c.colour);
        EXPECT_NEAR(got.h, c.h, 1e-6) << std::hex << c.colour;
        EXPECT_NEAR(got.l, c.l, 1e-6) << std::hex << c.colour;
        EXPECT_NEAR(got.s, c.s, 1e-6) << std::hex << c.colour;
        uint8_t bgr[3];
        CPixelFormatHLS::ToRGB(got, bgr);
        EXPECT_NEAR(bgr[2], c.back.r, 1) << std::hex << c.colour;
        EXPECT_NEAR(bgr[1], c.back.g, 1);
        EXPECT_NEAR(bgr[0], c.back.b, 1);
    }
    uint8_t bgr[3];
    // The hue of 0.3 has no effect at such a low saturation: each channel is 0.4 x 255 = 102.
    CPixelFormatHLS::ToRGB({0.3, 0.4, 0.0005}, bgr);  // nearly no saturation: a grey of L
    EXPECT_EQ(bgr[0], 102);
    EXPECT_EQ(bgr[1], 102);
    EXPECT_EQ(bgr[2], 102);

    CSurfaceData s(2, 2, 4);
    SetRGB(s, 1, 1, 255, 0, 0, 5);
    ASSERT_TRUE(s.hls->Create());
    s.hls->FromSurface(0, 0, 2, 2);
    EXPECT_DOUBLE_EQ(s.hls->PixelPtr(1, 1)[1], 0.5);
    EXPECT_DOUBLE_EQ(s.hls->GetPixelHLS(1, 1).s, 1.0);
    // Clears the colours but keeps alpha at 5, so the red found next must come from the plane.
    s.Fill(0, 0, 0, 5);
    s.hls->ToSurface(0, 0, 2, 2);
    EXPECT_EQ(s.PixelPtr(1, 1)[2], 255);
    EXPECT_EQ(s.PixelPtr(1, 1)[3], 5);
}

TEST(PixelFormat, LumaPlane) {
    CSurfaceData s(3, 2, 4);
    SetRGB(s, 0, 0, 255, 255, 255);
    SetRGB(s, 1, 0, 0, 0, 255);
    SetRGB(s, 2, 1, 10, 20, 30);
    ASSERT_TRUE(s.intensity->Create());
    // Converts two pixels of the first row; the pixel at 2, 1 is left for the second call.
    s.intensity->FromSurface(0, 0, 2, 1);
    EXPECT_EQ(*s.intensity->PixelPtr(0, 0), 255);
    // The weights for red, green and blue are 77, 150 and 29 out of 256. Pure blue gives 29 x 255
    // / 256 = 28.9, cut to 28.
    EXPECT_EQ(*s.intensity->PixelPtr(1, 0), 28);
    EXPECT_EQ(*s.intensity->PixelPtr(2, 1), 0);  // outside the rectangle
    s.intensity->FromSurface(0, 0, 3, 2);
    EXPECT_EQ(*s.intensity->PixelPtr(2, 1), (77 * 10 + 150 * 20 + 29 * 30) >> 8);
    // Create keeps an existing plane's bytes.
    ASSERT_TRUE(s.intensity->Create());
    EXPECT_EQ(*s.intensity->PixelPtr(0, 0), 255);
    s.ReleaseColourPlanes();
    EXPECT_FALSE(s.intensity->HasPlane());
}

TEST(PixelFormat, MinMaxHelpers) {
    EXPECT_EQ(Max3f(1, 1, 0), 1.0f);
    EXPECT_EQ(Min3f(3, -2, 1), -2.0f);
    EXPECT_EQ(Max3d(0.5, 0.25, 0.75), 0.75);
    EXPECT_EQ(Min3d(0.5, 0.25, 0.75), 0.25);
    EXPECT_EQ(Max2f(-1, -3), -1.0f);
    EXPECT_EQ(Min2d(2, 2), 2.0);
}

// The plane conversions run in bands of rows: a round trip through every plane
// at four threads gives the one-thread bytes and values, over a rectangle of odd size.
TEST(PixelFormat, FourThreadsGiveTheOneThreadPlanes) {
    // Does the same work with a given number of threads and returns all the results, so that two
    // runs can be compared as a whole.
    auto run = [](int threads) {
        platform::fakes::ScopedWorkerThreads workers(threads);
        auto s = std::make_unique<CSurfaceData>(377, 241, 4);
        // The sums wrap at 256 and give neighbouring rows different bytes, so a band that read or
        // wrote the wrong row would show up.
        for (int y = 0; y < 241; ++y)
            for (int x = 0; x < 377; ++x) SetRGB(*s, x, y, uint8_t(x * 7 + y), uint8_t(y * 3 - x), uint8_t(x ^ y), 200);
        EXPECT_TRUE(s->hsv->Create() && s->hls->Create() && s->intensity->Create());
        // All three planes are filled before anything is written back, because ToSurface changes
        // the pixels they are read from.
        s->hsv->FromSurface(3, 2, 371, 239);
        s->hls->FromSurface(3, 2, 371, 239);
        s->intensity->FromSurface(3, 2, 371, 239);
        std::vector<float> hsv;
        std::vector<double> hls;
        std::vector<uint8_t> luma;
        for (int y = 2; y < 239; ++y)
            for (int x = 3; x < 371; ++x) {
                hsv.insert(hsv.end(), s->hsv->PixelPtr(x, y), s->hsv->PixelPtr(x, y) + 3);
                hls.insert(hls.end(), s->hls->PixelPtr(x, y), s->hls->PixelPtr(x, y) + 3);
                luma.push_back(*s->intensity->PixelPtr(x, y));
            }
        // Scale changes the HSV plane in place, which is why the values were copied out first.
        s->hsv->Scale(1.1f, 0.7f, 1.2f, 3, 2, 371, 239);
        s->hsv->ToSurface(3, 2, 371, 239);
        std::vector<uint8_t> bytes;
        for (int y = 0; y < 241; ++y) bytes.insert(bytes.end(), s->RowPtr(y), s->RowPtr(y) + 4 * 377);
        // The HLS plane still holds the original colours. It replaces the HSV result inside the
        // rectangle, and the bytes are collected a second time.
        s->hls->ToSurface(3, 2, 371, 239);
        for (int y = 0; y < 241; ++y) bytes.insert(bytes.end(), s->RowPtr(y), s->RowPtr(y) + 4 * 377);
        return std::make_tuple(hsv, hls, luma, bytes);
    };
    // The comparison is exact for the floats and doubles too: a pixel's value must not depend on
    // the band it falls in.
    EXPECT_TRUE(run(1) == run(4));
}
