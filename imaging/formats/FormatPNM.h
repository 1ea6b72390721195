#pragma once
// Portable anymap reader (P1 to P6); there is no writer.
#include <string>

#include "imaging/formats/FormatCodec.h"

class CSurfaceData;

class CFormat_PNM : public CFormatCodec {
public:
    CFormat_PNM() = default;
    FileFormatResult Load(CSurfaceData** slot, const std::string& path);
    FileFormatResult Load(CSurfaceData** slot, const std::string& path, const FormatLoadArgs&) override {
        return Load(slot, path);
    }
};
