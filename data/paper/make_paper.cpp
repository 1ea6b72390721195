// Makes the paper textures paper/c_001.j__ ... c_004.j__ (canvases) and
// paper/t_001.j__ ... t_008.j__ (papers and linen): near-white JPEG images
// that the compositor multiplies over the picture, tiled. Every texture is
// periodic over its 512 x 512 tile, so the tiles join without a seam.
//
// Usage: make_paper <folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormat.h"
#include "imaging/formats/FormatJPG.h"

namespace {

constexpr int kSize = 512;
constexpr double kPi = 3.14159265358979323846;

using Field = std::vector<double>;  // kSize x kSize values, row by row

int Wrap(int v) { return ((v % kSize) + kSize) % kSize; }
double& At(Field& f, int x, int y) { return f[static_cast<size_t>(Wrap(y)) * kSize + static_cast<size_t>(Wrap(x))]; }
double At(const Field& f, int x, int y) { return f[static_cast<size_t>(Wrap(y)) * kSize + static_cast<size_t>(Wrap(x))]; }

// A well-mixed hash of a lattice point and a seed, in [0, 1).
double Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return static_cast<double>(h) / 4294967296.0;
}

double Smooth(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// Value noise on a lattice of cx x cy cells over the tile (periodic), in [0, 1).
double Noise(double x, double y, int cx, int cy, uint32_t seed) {
    const double fx = x * cx / kSize, fy = y * cy / kSize;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const double tx = Smooth(fx - ix), ty = Smooth(fy - iy);
    auto v = [&](int i, int j) { return Hash(((i % cx) + cx) % cx, ((j % cy) + cy) % cy, seed); };
    const double a = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * tx;
    const double b = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
}

// Octaves of noise from a lattice of cx x cy cells upward, each twice as fine
// and `gain` as strong; about [0, 1).
double Fbm(double x, double y, int cx, int cy, int octaves, double gain, uint32_t seed) {
    double sum = 0, weight = 1, total = 0;
    for (int o = 0; o < octaves; ++o, cx *= 2, cy *= 2, weight *= gain) {
        sum += weight * Noise(x, y, cx, cy, seed + static_cast<uint32_t>(o) * 101u);
        total += weight;
    }
    return sum / total;
}

double Fbm(double x, double y, int cells, int octaves, double gain, uint32_t seed) {
    return Fbm(x, y, cells, cells, octaves, gain, seed);
}

Field Make(const std::function<double(int, int)>& height) {
    Field f(static_cast<size_t>(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) At(f, x, y) = height(x, y);
    return f;
}

// A woven thread seen across: 1 on its middle, 0 between threads.
double Thread(double phase) { return std::pow(std::sin(kPi * (phase - std::floor(phase))), 2.0); }

// A plain (over-under) or twill weave of `threads` threads each way, with
// threads of slightly varying thickness.
Field Weave(int threads, bool twill, double irregular, uint32_t seed) {
    return Make([=](int x, int y) {
        const double u = static_cast<double>(x) * threads / kSize, v = static_cast<double>(y) * threads / kSize;
        const int col = static_cast<int>(std::floor(u)), row = static_cast<int>(std::floor(v));
        const double warp = Thread(u) * (1 - irregular * Hash(col % threads, 0, seed));
        const double weft = Thread(v) * (1 - irregular * Hash(0, row % threads, seed + 7));
        const bool warpOver = twill ? ((col + row) % 3 != 0) : ((col + row) % 2 == 0);
        // The thread on top shows its length; the one below dips.
        const double top = warpOver ? warp * (0.6 + 0.4 * Thread(v + 0.5)) : weft * (0.6 + 0.4 * Thread(u + 0.5));
        const double fibre = Fbm(x, y, 64, 2, 0.5, seed + 3);
        return std::max(warp, weft) * 0.35 + top * 0.65 + 0.15 * fibre;
    });
}

// Fibres laid at random: short, slightly curved strands that raise the height.
Field Fibres(int count, double strength, uint32_t seed) {
    Field f(static_cast<size_t>(kSize) * kSize, 0.0);
    for (int i = 0; i < count; ++i) {
        double x = Hash(i, 1, seed) * kSize, y = Hash(i, 2, seed) * kSize;
        double angle = Hash(i, 3, seed) * 2 * kPi;
        const int length = 12 + static_cast<int>(Hash(i, 4, seed) * 40);
        const double bend = (Hash(i, 5, seed) - 0.5) * 0.08;
        for (int s = 0; s < length; ++s) {
            At(f, static_cast<int>(x), static_cast<int>(y)) += strength;
            x += std::cos(angle);
            y += std::sin(angle);
            angle += bend;
        }
    }
    return f;
}

// Lights the height field from the upper left: the tone of each pixel, about
// 1 on flat paper, darker on slopes that face away.
Field Shade(const Field& height, double relief) {
    Field t(static_cast<size_t>(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double gx = (At(height, x + 1, y) - At(height, x - 1, y)) * 0.5;
            const double gy = (At(height, x, y + 1) - At(height, x, y - 1)) * 0.5;
            At(t, x, y) = 1.0 - relief * (gx + gy) - relief * 0.25 * std::hypot(gx, gy);
        }
    return t;
}

// Near-white paper of the base colour (R, G, B): the tone (shade less shadow)
// evened out to a mean of 0.95 and `contrast` of spread, so that every texture
// keeps the picture light and only its grain shows.
void Write(const std::string& path, const Field& shade, const Field& shadow, const double base[3], double contrast) {
    Field tone(shade.size());
    double mean = 0;
    for (size_t i = 0; i < tone.size(); ++i) mean += tone[i] = shade[i] - shadow[i];
    mean /= static_cast<double>(tone.size());
    double spread = 0;
    for (double t : tone) spread += (t - mean) * (t - mean);
    spread = std::sqrt(spread / static_cast<double>(tone.size()));
    if (spread <= 0) spread = 1;
    CSurfaceData image(kSize, kSize, 4);
    for (int y = 0; y < kSize; ++y) {
        uint8_t* p = image.RowPtr(y);
        for (int x = 0; x < kSize; ++x, p += 4) {
            const double k = std::clamp(0.95 + contrast * (At(tone, x, y) - mean) / spread, 0.6, 1.0);
            for (int c = 0; c < 3; ++c) p[2 - c] = static_cast<uint8_t>(std::min(base[c] * k + 0.5, 255.0));
            p[3] = 255;
        }
    }
    CFileFormat formats;
    if (CFormat_JPG* jpeg = formats.GetJpeg()) jpeg->SetQuality(92);
    CSurfaceData* slot = &image;
    if (formats.Save(&slot, path) != 1) {
        std::fprintf(stderr, "make_paper: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

Field Zero() { return Field(static_cast<size_t>(kSize) * kSize, 0.0); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_paper <folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const double canvas[3] = {252, 249, 242}, white[3] = {253, 252, 249}, cream[3] = {254, 250, 238},
                 grey[3] = {250, 250, 248};

    // Canvases: fine, medium and coarse plain weave, and a twill.
    Write(folder + "c_001.j__", Shade(Weave(96, false, 0.2, 11), 0.35), Zero(), canvas, 0.035);
    Write(folder + "c_002.j__", Shade(Weave(64, false, 0.25, 12), 0.45), Zero(), canvas, 0.045);
    Write(folder + "c_003.j__", Shade(Weave(40, false, 0.3, 13), 0.55), Zero(), canvas, 0.055);
    Write(folder + "c_004.j__", Shade(Weave(48, true, 0.25, 14), 0.45), Zero(), canvas, 0.045);

    // Cold-pressed watercolour paper: rounded bumps of several sizes.
    Write(folder + "t_001.j__", Shade(Make([](int x, int y) { return 6.0 * Fbm(x, y, 32, 4, 0.55, 21); }), 0.9),
          Zero(), white, 0.035);
    // Rough watercolour paper: larger, deeper tooth.
    Write(folder + "t_002.j__", Shade(Make([](int x, int y) { return 9.0 * Fbm(x, y, 16, 5, 0.6, 22); }), 0.9),
          Zero(), white, 0.05);
    // Hot-pressed paper: smooth, a faint fine tooth and some cloud.
    Write(folder + "t_003.j__", Shade(Make([](int x, int y) { return 1.5 * Fbm(x, y, 128, 2, 0.5, 23); }), 0.8),
          Make([](int x, int y) { return 0.1 * Fbm(x, y, 4, 3, 0.5, 33); }), white, 0.015);
    // Linen: a fine irregular weave with slubs along the threads.
    Write(folder + "t_004.j__", Shade(Make([](int x, int y) {
              // Slubs: thickenings stretched along the threads.
              const double slub = Fbm(x, y, 128, 8, 2, 0.5, 24) + Fbm(x, y, 8, 128, 2, 0.5, 34);
              const double u = x * 128.0 / kSize, v = y * 128.0 / kSize;
              return Thread(u) * 0.5 + Thread(v) * 0.5 + 0.6 * slub;
          }), 0.3), Zero(), grey, 0.03);
    // Laid paper: close laid lines across, chain lines down every 64 pixels.
    Write(folder + "t_005.j__", Shade(Make([](int x, int y) {
              const double laid = Thread(y * 128.0 / kSize) * 0.8;
              const double chain = std::exp(-std::pow((Wrap(x) % 64 - 32) / 1.5, 2.0)) * 1.5;
              return laid + chain + 1.2 * Fbm(x, y, 32, 3, 0.5, 25);
          }), 0.35), Zero(), cream, 0.025);
    // Felt paper: a mat of fibres over a soft tooth.
    {
        Field height = Fibres(9000, 0.5, 26);
        const Field tooth = Make([](int x, int y) { return 3.0 * Fbm(x, y, 32, 3, 0.5, 36); });
        for (size_t i = 0; i < height.size(); ++i) height[i] += tooth[i];
        Write(folder + "t_006.j__", Shade(height, 0.35), Zero(), white, 0.03);
    }
    // Grain: a fine, even sand-like grain.
    Write(folder + "t_007.j__",
          Shade(Make([](int x, int y) { return 3.0 * Hash(x, y, 27) + 2.0 * Fbm(x, y, 256, 1, 0.5, 37); }), 0.25),
          Zero(), grey, 0.03);
    // Parchment: cloudy mottling and a few fibres.
    Write(folder + "t_008.j__", Shade(Fibres(2500, 0.35, 28), 0.3),
          Make([](int x, int y) { return 0.3 * Fbm(x, y, 4, 4, 0.6, 38); }), cream, 0.03);
    return 0;
}
