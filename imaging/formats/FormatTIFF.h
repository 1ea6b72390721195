#pragma once
// TIFF reader (anything libtiff decodes, through its RGBA interface) and
// PackBits RGBA writer, both over client I/O.
#include <string>

#include "imaging/formats/FormatCodec.h"

class CSurfaceData;

class CFormat_TIFF : public CFormatCodec {
public:
    CFormat_TIFF() = default;
    FileFormatResult Load(CSurfaceData** slot, const std::string& path);
    FileFormatResult Save(CSurfaceData** slot, const std::string& path) override;
    FileFormatResult Load(CSurfaceData** slot, const std::string& path, const FormatLoadArgs&) override {
        return Load(slot, path);
    }
};
