#pragma once
// Windows and OS/2 bitmap reader (1 to 32 bits, RLE8, RLE4, bit fields) and
// uncompressed 24-bit writer.
#include <string>

#include "imaging/formats/FormatCodec.h"

class CSurfaceData;

class CFormat_BMP : public CFormatCodec {
public:
    CFormat_BMP() = default;

    FileFormatResult Load(CSurfaceData** slot, const std::string& path);
    FileFormatResult Save(CSurfaceData** slot, const std::string& path) override;

    FileFormatResult Load(CSurfaceData** slot, const std::string& path, const FormatLoadArgs&) override {
        return Load(slot, path);
    }
};
