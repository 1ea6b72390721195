#pragma once
// Camera raw files (DNG, CR2, CRW, NEF, ORF, PEF, ARW) through LibRaw, reading
// through a CIOManagerFile: the developed image or the embedded preview.
#include <cstdint>
#include <string>

#include "imaging/formats/FormatCodec.h"

class CSurfaceData;
class LibRaw;

class CFormat_RAWEX : public CFormatCodec {
public:
    static constexpr int kInfoSize = 2476;
    // Offsets inside the camera-information block.
    static constexpr int kInfoFocal = 1128, kInfoShutter = 1132, kInfoAperture = 1136, kInfoIso = 1172,
                         kInfoFilled = 2472;

    CFormat_RAWEX() = default;

    // info: null or kInfoSize bytes that receive the camera information.
    // options: null for 0, 1, 1, 1.
    FileFormatResult Load(CSurfaceData** slot, const std::string& path, void* info, const s_RAWOption* options);
    // The preview the camera embedded; the full image when there is none that can be read.
    FileFormatResult LoadPreview(CSurfaceData** slot, const std::string& path);

    FileFormatResult Load(CSurfaceData** slot, const std::string& path, const FormatLoadArgs& args) override {
        return args.thumbnail ? LoadPreview(slot, path) : Load(slot, path, args.extra, args.options);
    }

private:
    FileFormatResult Decode(CSurfaceData** slot, const std::string& path, void* info, const s_RAWOption& options,
                            bool preview);
    FileFormatResult ReadPreview(CSurfaceData** slot, LibRaw& raw);
};
