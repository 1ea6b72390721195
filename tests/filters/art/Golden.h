/*
 * Checks a whole picture through one string, which is empty on success and otherwise says what
 * went wrong. CompareGolden packs the surface into a plain run of bytes, then either writes it out
 * as the new golden or inflates the stored one and counts the pixels that differ. The files hold
 * no width or height, so the surface under test supplies the expected size.
 */
#pragma once
// Golden images: a surface's B, G, R, A bytes, zlib-compressed, under
// tests/filters/art/golden/ (or another folder of the tree). MIRELO_UPDATE_GOLDENS=1 rewrites them (and drops a
// PAM beside each for viewing) instead of comparing.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "imaging/core/SurfaceData.h"

namespace arttest {

inline constexpr const char* kArtGoldens = "tests/filters/art/golden";

// The ending is seven characters long, and CompareGolden cuts off exactly that many to name the
// PAM; change both together.
inline std::string GoldenPath(const std::string& name, const std::string& folder = kArtGoldens) {
    return std::string(MIRELO_SOURCE_DIR) + "/" + folder + "/" + name + ".bgra.z";
}

// Copies row by row through PixelPtr, so padding between rows would not reach the result. The
// surface must have four bytes per pixel.
inline std::vector<uint8_t> Pixels(const CSurfaceData& s) {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(s.width) * s.height * 4);
    for (int y = 0; y < s.height; ++y) {
        const uint8_t* p = s.PixelPtr(0, y);
        out.insert(out.end(), p, p + 4 * static_cast<size_t>(s.width));
    }
    return out;
}

inline void WritePam(const CSurfaceData& s, const std::string& path) {
    std::ofstream f(path, std::ios::binary);
    f << "P7\nWIDTH " << s.width << "\nHEIGHT " << s.height << "\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n";
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const uint8_t* p = s.PixelPtr(x, y);
            // PAM wants red first while the surface stores blue first, so the channels are
            // swapped. Alpha is dropped.
            const char rgb[3] = {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0])};
            f.write(rgb, 3);
        }
}

// Empty when the surface matches its golden, else what differs.
inline std::string CompareGolden(const CSurfaceData& s, const std::string& name,
                                 const std::string& folder = kArtGoldens) {
    const std::vector<uint8_t> now = Pixels(s);
    const std::string path = GoldenPath(name, folder);
    const char* update = std::getenv("MIRELO_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        // compressBound gives the worst-case size for the buffer. compress2 then lowers len to the
        // bytes really used, and only those are written.
        uLongf len = compressBound(now.size());
        std::vector<uint8_t> z(len);
        compress2(z.data(), &len, now.data(), now.size(), 9);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(z.data()), len);
        WritePam(s, path.substr(0, path.size() - 7) + ".pam");
        // An update run compares nothing and reports success.
        return {};
    }
    std::ifstream f(path, std::ios::binary);
    if (!f) return "no golden " + path;
    const std::vector<uint8_t> z((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> want(now.size());
    uLongf len = want.size();
    // The buffer has room for exactly this surface. A longer golden makes uncompress fail and a
    // shorter one leaves len too small, so both end here before any pixel is compared.
    if (uncompress(want.data(), &len, z.data(), z.size()) != Z_OK || len != want.size())
        return "golden " + name + " is damaged or of another size";
    long differ = 0;
    // Steps by whole pixels, so a pixel with several wrong channels counts once.
    for (size_t i = 0; i < now.size(); i += 4)
        if (now[i] != want[i] || now[i + 1] != want[i + 1] || now[i + 2] != want[i + 2] || now[i + 3] != want[i + 3])
            ++differ;
    if (differ == 0) return {};
    return name + ": " + std::to_string(differ) + " pixels differ from the golden";
}

}  // namespace arttest
