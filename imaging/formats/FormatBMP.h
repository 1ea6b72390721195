#pragma once
// Windows and OS/2 bitmap reader (1 to 32 bits, RLE8, RLE4, bit fields) and
// uncompressed 24-bit writer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "imaging/formats/FormatCodec.h"

class CSurfaceData;
class CProgressBar;

namespace fmt {
// Paints RLE8 (four false) or RLE4 data into s, row 0 being the picture's bottom row;
// palette holds 256 entries of B, G, R, A; pixels the data skips keep what s held.
void DecodeBmpRle(const uint8_t* data, size_t length, bool four, const uint8_t* palette, CSurfaceData* s,
                  CProgressBar* progress);
}  // namespace fmt

class CFormat_BMP : public CFormatCodec {
public:
    CFormat_BMP() = default;

    FileFormatResult Load(CSurfaceData** slot, const std::string& path);
    FileFormatResult Save(CSurfaceData** slot, const std::string& path) override;

    FileFormatResult Load(CSurfaceData** slot, const std::string& path, const FormatLoadArgs&) override {
        return Load(slot, path);
    }
};
