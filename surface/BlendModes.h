#pragma once
// The 28 layer blend modes: the per-channel target f(s, d) of each, with s the
// channel of the layer being drawn and d the channel under it (both 0 ... 255).
// The compositor's kernels and the four-corner transform's span fillers are
// both built on these. The ids are stored in project files: never renumber.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

// X(id, name) for every mode, in id order.
#define MIRELO_BLEND_MODES(X)                                                                             \
    X(0, Normal) X(1, Average) X(2, Multipli) X(3, Screen) X(4, Darken) X(5, Lighting) X(6, Difference)  \
    X(7, Negation) X(8, Exclusion) X(9, Overlay) X(10, HardLight) X(11, SoftLight) X(12, ColorDodge)      \
    X(13, ColorBurn) X(14, SoftDodge) X(15, SoftBurn) X(16, Reflect) X(17, Glow) X(18, Freeze)            \
    X(19, Heat) X(20, Add) X(21, Sub) X(22, Interpolation) X(23, Stamp) X(24, And) X(25, Or) X(26, Not)   \
    X(27, Xor)

namespace blend {

constexpr int kModeCount = 28;

// The Interpolation curve: trunc(64 - 64 cos(v x 3.14 / 255) + 0.5), 0 ... 128.
inline const std::array<uint8_t, 256>& InterpolationCurve() {
    static const std::array<uint8_t, 256> curve = [] {
        std::array<uint8_t, 256> c{};
        for (int v = 0; v < 256; ++v)
            c[static_cast<size_t>(v)] =
                static_cast<uint8_t>(static_cast<int>(64.0 - 64.0 * std::cos(v * 3.14 * (1.0 / 255.0)) + 0.5));
        return c;
    }();
    return curve;
}

// Target of mode M; always within 0 ... 255. `curve` is InterpolationCurve().
template <int M>
inline int Target(int s, int d, const uint8_t* curve) {
    if constexpr (M == 1) return (s + d) >> 1;
    else if constexpr (M == 2) return (s * d) >> 8;
    else if constexpr (M == 3) return 255 - (((255 - s) * (255 - d)) >> 8);
    else if constexpr (M == 4) return std::min(s, d);
    else if constexpr (M == 5) return std::max(s, d);
    else if constexpr (M == 6) return s > d ? s - d : d - s;
    else if constexpr (M == 7) return 255 - (s > d ? s - d : d - s);
    else if constexpr (M == 8) return s + d - ((s * d) >> 7);
    else if constexpr (M == 9) return s < 128 ? (s * d) >> 7 : 255 - (((255 - s) * (255 - d)) >> 7);
    else if constexpr (M == 10) return d < 128 ? (s * d) >> 7 : 255 - (((255 - s) * (255 - d)) >> 7);
    else if constexpr (M == 11) {
        const int m = (s * d) >> 8;
        const int scr = 255 - (((255 - s) * (255 - d)) >> 8);
        return m + (((scr - m) * s) >> 8);
    } else if constexpr (M == 12) return d == 255 ? 255 : std::min(255, (s * 256) / (255 - d));
    else if constexpr (M == 13) return d == 0 ? 0 : std::max(0, 255 - ((255 - s) * 256) / d);
    else if constexpr (M == 14) {
        if (d == 255) return 255;
        return d + s < 256 ? std::min(255, (s * 128) / (255 - d)) : std::max(0, 255 - ((255 - d) * 128) / s);
    } else if constexpr (M == 15) {
        if (s == 255) return 255;
        return d + s < 256 ? std::min(255, (d * 128) / (255 - s)) : std::max(0, 255 - ((255 - s) * 128) / d);
    } else if constexpr (M == 16) return d == 255 ? 255 : std::min(255, (s * s) / (255 - d));
    else if constexpr (M == 17) return s == 255 ? 255 : std::min(255, (d * d) / (255 - s));
    else if constexpr (M == 18) return d == 0 ? 0 : std::max(0, 255 - ((255 - s) * (255 - s)) / d);
    else if constexpr (M == 19) return s == 0 ? 0 : std::max(0, 255 - ((255 - d) * (255 - d)) / s);
    else if constexpr (M == 20) return std::min(255, s + d);
    else if constexpr (M == 21) return std::max(0, s + d - 256);
    else if constexpr (M == 22) return std::min(255, curve[s] + curve[d]);
    else if constexpr (M == 23) return std::clamp(s + 2 * d - 256, 0, 255);
    else if constexpr (M == 24) return s & d;
    else if constexpr (M == 25) return s | d;
    else if constexpr (M == 26) return 255 - s;
    else if constexpr (M == 27) return s ^ d;
    else return s;  // 0 Normal
}

// d moved toward t by the weight w (0 ... 255): d + ((t - d) x w) / 255, truncated toward zero.
inline uint8_t Mix(int d, int t, int w) { return static_cast<uint8_t>(d + ((t - d) * w) / 255); }

// Opacity percent as the blend arithmetic takes it.
inline int ClampOpacity(int opacity) { return std::clamp(opacity, 0, 100); }

// Weight of a source alpha at an opacity: (alpha x opacity) / 100, for every alpha.
inline std::array<uint8_t, 256> WeightTable(int opacity) {
    std::array<uint8_t, 256> t{};
    const int o = ClampOpacity(opacity);
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<uint8_t>((i * o) / 100);
    return t;
}

}  // namespace blend
