#pragma once
// Truevision TGA reader (uncompressed and run-length, 8 to 32 bits, colour
// mapped) and uncompressed 32-bit writer.
#include <string>

#include "imaging/formats/FormatCodec.h"

class CSurfaceData;

class CFormat_TGA : public CFormatCodec {
public:
    CFormat_TGA() = default;
    FileFormatResult Load(CSurfaceData** slot, const std::string& path);
    FileFormatResult Save(CSurfaceData** slot, const std::string& path) override;
    FileFormatResult Load(CSurfaceData** slot, const std::string& path, const FormatLoadArgs&) override {
        return Load(slot, path);
    }
};
