#pragma once
// PNG reader over libpng 1.6; 8-bit RGBA writer over zlib, its rows deflated in bands on the workers.
#include <cstdint>
#include <istream>
#include <string>

#include "imaging/formats/FormatCodec.h"

class CSurfaceData;

class CFormat_PNG : public CFormatCodec {
public:
    CFormat_PNG() = default;

    FileFormatResult LoadFile(CSurfaceData** slot, const std::string& path);
    // Decodes from an open stream at `offset` (0: the current position); `size` is
    // not needed, the decoder reads as far as the PNG data goes.
    FileFormatResult LoadFromStream(CSurfaceData** slot, std::istream& in, uint32_t offset, uint32_t size);
    FileFormatResult SaveFile(CSurfaceData** slot, const std::string& path);

    FileFormatResult Load(CSurfaceData** slot, const std::string& path, const FormatLoadArgs&) override {
        return LoadFile(slot, path);
    }
    FileFormatResult Save(CSurfaceData** slot, const std::string& path) override { return SaveFile(slot, path); }
};
