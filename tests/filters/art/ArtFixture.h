/*
 * Computes a repeatable test picture, so the filter tests need no image file. MakePhoto works out
 * each pixel from back to front, with nearer things overwriting the colour of those behind, and
 * hands the final colour to Put. Positions are in a fixed 256 x 192 scene, so another size shows
 * the same scene sampled more finely or coarsely.
 */
#pragma once
// A small "photograph" made from a formula: sky, sun, hills with grass, a house
// and a tree, 256 x 192, opaque.
#include <algorithm>
#include <cmath>
#include <memory>

#include "imaging/core/SurfaceData.h"

namespace arttest {

// Takes red, green, blue but stores blue first. The clamp is needed because the formulas
// overshoot, and casting a double outside the byte range is undefined.
inline void Put(uint8_t* p, double r, double g, double b) {
    p[0] = static_cast<uint8_t>(std::clamp(b, 0.0, 255.0));
    p[1] = static_cast<uint8_t>(std::clamp(g, 0.0, 255.0));
    p[2] = static_cast<uint8_t>(std::clamp(r, 0.0, 255.0));
    p[3] = 255;
}

inline std::unique_ptr<CSurfaceData> MakePhoto(int w = 256, int h = 192) {
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    // At w = 128, pixel 10 stands for scene x = 20. Both sizes must be above zero.
    const double sx = 256.0 / w, sy = 192.0 / h;
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            const double x = px * sx, y = py * sy;
            uint8_t* p = s->PixelPtr(px, py);
            // Sky with soft clouds.
            const double cloud = std::max(0.0, std::sin(x * 0.045 + std::sin(y * 0.11) * 1.7) *
                                                   std::sin(y * 0.09 + x * 0.013) - 0.35);
            double r = 95 + y * 0.6 + cloud * 220, g = 150 + y * 0.45 + cloud * 160, b = 235 - y * 0.1 + cloud * 30;
            // Sun with a soft rim.
            const double ds = std::hypot(x - 190, y - 42);
            if (ds < 24) {
                // Blends over the outer four units: k is 1 up to distance 20, 0.5 at 22 and 0 at
                // 24.
                const double k = std::min(1.0, (24 - ds) / 4);
                r = r * (1 - k) + 252 * k, g = g * (1 - k) + 214 * k, b = b * (1 - k) + 96 * k;
            }
            // Far hill, near hill with grass texture.
            const double far = 104 + 14 * std::sin(x / 23.0 + 1.3);
            const double nearH = 128 + 20 * std::sin(x / 41.0) + 6 * std::sin(x / 7.0);
            if (y > far) {
                const double t = (y - far) / 60;
                r = 70 + 30 * t, g = 120 + 20 * std::sin(x / 13.0), b = 80 - 20 * t;
            }
            // Tested after the far hill, so the near one covers it where both apply.
            if (y > nearH) {
                const double grass = std::sin(x * 0.37 + std::sin(y * 0.23) * 3) * std::sin(y * 0.51 + x * 0.11);
                const double shade = (y - nearH) / 70;
                r = 45 + 25 * grass + 40 * shade, g = 125 + 35 * grass - 30 * shade, b = 35 + 10 * grass;
            }
            // A path across the meadow.
            if (std::fabs(x - (150 + (y - 140) * 1.6)) < 6 + (y - 140) * 0.12 && y > 140) {
                // The centre line moves 1.6 to the right per row: at y = 160 it is at x = 182,
                // with a half-width of 8.4.
                r = 186 + 12 * std::sin(x * 1.7), g = 160 + 10 * std::sin(y * 2.1), b = 120;
            }
            // House: wall, roof, window and door.
            if (x >= 40 && x < 100 && y >= 112 && y < 164) {
                r = 220 - (y - 112) * 0.8, g = 200 - (y - 112) * 0.8, b = 160;
                if (x >= 50 && x < 66 && y >= 122 && y < 138) r = 60, g = 90, b = 140 + (x - 50) * 3;
                // The door needs no lower limit of its own, because the wall's test already ends
                // at y = 164.
                if (x >= 76 && x < 90 && y >= 136) r = 110, g = 62, b = 40;
            }
            if (y >= 84 && y < 112 && std::fabs(x - 70) < (y - 84) * 1.25 + 2) {
                // The integer division makes bands four rows high, with green switching between 50
                // and 68.
                r = 170 - (y - 84), g = 50 + ((static_cast<int>(y) / 4) % 2) * 18, b = 40;
            }
            // Tree: trunk and foliage.
            if (x >= 204 && x < 212 && y >= 118 && y < 160) r = 96, g = 66, b = 40;
            const double dt = std::hypot(x - 208, y - 104);
            // The radius swings between 19 and 25 in seven lobes. Drawn after the trunk, the
            // foliage hides its top.
            if (dt < 22 + 3 * std::sin(std::atan2(y - 104, x - 208) * 7)) {
                const double leaf = std::sin(x * 0.8) * std::sin(y * 0.9);
                r = 40 + 20 * leaf + dt, g = 100 + 40 * leaf + dt * 0.5, b = 40;
            }
            Put(p, r, g, b);
        }
    }
    return s;
}

}  // namespace arttest
