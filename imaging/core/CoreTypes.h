#pragma once
// Small value types that stand where the windowing toolkit's types stood:
// a 32-bit bitmap, a font description and the 0x00BBGGRR colour value.
#include <cstdint>
#include <string>
#include <vector>

// A top-down bitmap of B, G, R, A bytes (shown by the programs as RGB32).
struct Bitmap32 {
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes per row
    std::vector<uint8_t> pixels;

    Bitmap32() = default;
    Bitmap32(int w, int h) { Resize(w, h); }
    void Resize(int w, int h) {
        width = w < 0 ? 0 : w;
        height = h < 0 ? 0 : h;
        stride = width * 4;
        pixels.assign(static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
    }
    uint8_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(stride); }
    const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(stride); }
    uint8_t* Pixel(int x, int y) { return Row(y) + 4 * static_cast<size_t>(x); }
    const uint8_t* Pixel(int x, int y) const { return Row(y) + 4 * static_cast<size_t>(x); }
};

// A font as the text layers and the project file keep it.
struct FontSpec {
    std::string face = "DejaVu Sans";
    int height = -11;        // negative: character height in pixels at pixelsPerInch
    int size = 8;            // points
    int pixelsPerInch = 96;
    int pitch = 0;           // 0 default, 1 variable, 2 fixed
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 1;         // default charset

    bool operator==(const FontSpec&) const = default;
};

// Colour value 0x00BBGGRR (red in the low byte).
using TColor = uint32_t;

constexpr TColor MakeTColor(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<TColor>(r) | static_cast<TColor>(g) << 8 | static_cast<TColor>(b) << 16;
}
constexpr uint8_t TColorRed(TColor c) { return static_cast<uint8_t>(c); }
constexpr uint8_t TColorGreen(TColor c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t TColorBlue(TColor c) { return static_cast<uint8_t>(c >> 16); }
