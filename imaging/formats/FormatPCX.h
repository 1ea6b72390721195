#pragma once
// PCX reader (24-bit three-plane and 8-bit indexed) and 24-bit run-length writer.
#include <string>

#include "imaging/formats/FormatCodec.h"

class CSurfaceData;

class CFormat_PCX : public CFormatCodec {
public:
    CFormat_PCX() = default;
    FileFormatResult Load(CSurfaceData** slot, const std::string& path);
    FileFormatResult Save(CSurfaceData** slot, const std::string& path) override;
    FileFormatResult Load(CSurfaceData** slot, const std::string& path, const FormatLoadArgs&) override {
        return Load(slot, path);
    }
};
