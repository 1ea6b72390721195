#pragma once
// Windows metafile reader: placeable WMF and enhanced (EMF) files are played
// by our own metafile player into a surface over the window colour.
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/formats/FormatCodec.h"

class CSurfaceData;

class CFormat_WMF : public CFormatCodec {
public:
    // Screen values of the platform: pixels per inch and the window colour (0x00BBGGRR).
    static constexpr int kScreenDpi = 96;
    static constexpr uint32_t kWindowColour = 0x00FFFFFF;
    static constexpr int kMaxSide = 4000;

    struct Placeable {
        int16_t left, top, right, bottom;
        uint16_t unitsPerInch;
    };

    CFormat_WMF() = default;
    FileFormatResult Load(CSurfaceData** slot, const std::string& path);
    FileFormatResult Load(CSurfaceData** slot, const std::string& path, const FormatLoadArgs&) override {
        return Load(slot, path);
    }

    static bool IsPlaceableHeader(const uint8_t* data, size_t size, Placeable& out);
    // Picture size of a placeable file (0 x 0 when it is not one).
    static bool ReadPlaceable(const std::vector<uint8_t>& file, Placeable& header, int& width, int& height);
    static bool ReadEnhanced(const std::vector<uint8_t>& file, int& width, int& height);
    static void LimitSize(int& width, int& height);
};
