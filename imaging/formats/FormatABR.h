#pragma once
// Brush-set reader (versions 1, 2 and 6): every sampled brush becomes a grey
// brush image, and all of them are laid out side by side on one sheet.
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/formats/FormatCodec.h"

class CSurfaceData;

class CFormat_ABR : public CFormatCodec {
public:
    CFormat_ABR() = default;

    FileFormatResult Load(CSurfaceData** slot, const std::string& path);
    // Writing brush sets is not supported: 1, and no file is made.
    // No writer: reported, never a success without a file.
    FileFormatResult Save(CSurfaceData**, const std::string&) override { return fmt::kDisabled; }
    FileFormatResult Load(CSurfaceData** slot, const std::string& path, const FormatLoadArgs&) override {
        return Load(slot, path);
    }

    // PackBits over `packed`: a header n < 0 repeats the next byte 1 - n times,
    // n >= 0 copies the next n + 1 bytes; a header in the last byte is not used.
    // At most `limit` bytes are produced.
    static std::vector<uint8_t> UnpackBits(const uint8_t* packed, size_t length, size_t limit);
};
