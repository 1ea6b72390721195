#pragma once
// Wireless bitmap (type 0, one bit per pixel) reader; there is no writer.
#include <cstdint>
#include <string>

#include "imaging/formats/FormatCodec.h"
#include "imaging/formats/FormatIO.h"

class CSurfaceData;

class CFormat_WBMP : public CFormatCodec {
public:
    CFormat_WBMP() = default;
    FileFormatResult Load(CSurfaceData** slot, const std::string& path);
    FileFormatResult Load(CSurfaceData** slot, const std::string& path, const FormatLoadArgs&) override {
        return Load(slot, path);
    }
    // 7 bits a byte, most significant group first; false at the end of the data.
    static bool ReadMultiByteInt(fmt::ByteReader& rd, uint32_t& value);
    // Passes the extension fields that follow a fixed-header byte with bit 7 set.
    static bool SkipExtHeader(fmt::ByteReader& rd);
};
