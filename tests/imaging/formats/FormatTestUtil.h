#pragma once
// Helpers of the format tests: temporary files, outside tools and pixel access.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/core/SurfaceData.h"
#include "tests/support/OutsideTools.h"

namespace fmttest {

inline std::filesystem::path TempDir() {
    static const std::filesystem::path dir = [] {
        char tmpl[] = "/tmp/mirelo_fmt_XXXXXX";
        const char* d = mkdtemp(tmpl);
        return std::filesystem::path(d ? d : "/tmp");
    }();
    return dir;
}

inline std::string TempPath(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string prefix = info ? std::string(info->test_suite_name()) + "_" + info->name() + "_" : "";
    for (char& c : prefix)
        if (c == '/') c = '_';
    return (TempDir() / (prefix + name)).string();
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

using testsupport::HasTool;

// Runs a shell command (test-made paths only) and returns its standard output.
inline std::string Run(const std::string& cmd, int* status = nullptr) { return testsupport::RunCommand(cmd, status); }

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Rgba& p) {
    return o << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

inline Rgba At(const CSurfaceData* s, int x, int y) {
    const uint8_t* p = s->PixelPtr(x, y);
    return {p[2], p[1], p[0], p[3]};
}

// Pixels as ImageMagick reports them (8-bit R, G, B, A, row by row).
// With depth 16 the 16-bit samples are reported by their high byte.
// Orientation metadata is applied (-auto-orient), as a viewer shows the file.
inline std::vector<Rgba> MagickPixels(const std::string& file, int* w = nullptr, int* h = nullptr, int depth = 8) {
    const std::string txt = Run("convert '" + file + "' -auto-orient -depth " + std::to_string(depth) +
                                " -alpha on txt:- 2>/dev/null");
    const double scale = depth == 16 ? 1.0 / 256 : 1.0;
    std::vector<Rgba> px;
    std::istringstream in(txt);
    std::string line;
    int maxX = -1, maxY = -1;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        int x, y;
        double r, g, b, a = 255;
        // "x,y: (r,g,b,a)  #..."
        if (std::sscanf(line.c_str(), "%d,%d: (%lf,%lf,%lf,%lf", &x, &y, &r, &g, &b, &a) >= 5) {
            if (depth == 16) {
                px.push_back({static_cast<int>(r * scale), static_cast<int>(g * scale), static_cast<int>(b * scale),
                              static_cast<int>(a * scale)});
            } else {
                px.push_back({static_cast<int>(r + 0.5), static_cast<int>(g + 0.5), static_cast<int>(b + 0.5),
                              static_cast<int>(a + 0.5)});
            }
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    if (w) *w = maxX + 1;
    if (h) *h = maxY + 1;
    return px;
}

// A surface with a repeatable colour pattern.
inline std::unique_ptr<CSurfaceData> Pattern(int w, int h, bool alpha = false) {
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = s->PixelPtr(x, y);
            p[0] = static_cast<uint8_t>(x * 37 + y * 11);
            p[1] = static_cast<uint8_t>(x * 5 + y * 53);
            p[2] = static_cast<uint8_t>(255 - x * 17 - y * 3);
            p[3] = alpha ? static_cast<uint8_t>(x * 29 + y * 7) : 255;
        }
    return s;
}

// Owns what a reader leaves in its slot.
struct Slot {
    CSurfaceData* s = nullptr;
    ~Slot() { delete s; }
    CSurfaceData** in() { return &s; }
    CSurfaceData* operator->() const { return s; }
    CSurfaceData* get() const { return s; }
    void reset() {
        delete s;
        s = nullptr;
    }
};

}  // namespace fmttest

namespace fmttest {
// Files of a folder whose names contain `part`.
inline std::vector<std::string> ListDir(const std::filesystem::path& dir, const std::string& part) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (n.find(part) != std::string::npos) out.push_back(n);
    }
    return out;
}
}  // namespace fmttest

namespace fmttest {
// Compares a loaded surface with the pixels ImageMagick reads from `reference`;
// `tolerance` per channel; alpha is compared only when `alpha` is set.
inline void ExpectLikeMagick(const CSurfaceData* s, const std::string& reference, const std::string& what,
                             int tolerance = 0, bool alpha = false) {
    int w = 0, h = 0;
    const auto want = MagickPixels(reference, &w, &h);
    ASSERT_EQ(s->width, w) << what;
    ASSERT_EQ(s->height, h) << what;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba e = want[static_cast<size_t>(y * w + x)];
            const Rgba g = At(s, x, y);
            const bool same = std::abs(e.r - g.r) <= tolerance && std::abs(e.g - g.g) <= tolerance &&
                              std::abs(e.b - g.b) <= tolerance && (!alpha || std::abs(e.a - g.a) <= tolerance);
            ASSERT_TRUE(same) << what << " at " << x << "," << y << ": " << g << " want " << e;
        }
}

// Loads a file through a fresh registry.
inline FileFormatResult LoadPath(const std::string& path, CSurfaceData** slot);
}  // namespace fmttest
