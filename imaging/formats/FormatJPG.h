#pragma once
// JPEG reader and baseline writer over libjpeg (6b interface), reading and
// writing through CIOManager streams.
#include <cstdint>
#include <istream>
#include <memory>
#include <string>

#include "imaging/formats/FormatCodec.h"

class CIOManager;
class CSurfaceData;

class CFormat_JPG : public CFormatCodec {
public:
    CFormat_JPG() = default;

    // 0 or less becomes 80, above 100 becomes 100.
    void SetQuality(int quality);
    int16_t GetQuality() const { return quality_; }

    // minEdge > 0: decoded at a reduced scale whose longer side is still at least minEdge.
    FileFormatResult LoadFile(CSurfaceData** slot, const std::string& path, int minEdge = 0);
    // The JPEG of `size` bytes at `offset` inside a larger file.
    FileFormatResult LoadFileRange(CSurfaceData** slot, const std::string& path, uint32_t offset, uint32_t size);
    // `size` bytes of an open stream, from `offset` (0: the current position); leaves it past them.
    FileFormatResult LoadFromStream(CSurfaceData** slot, std::istream& in, uint32_t offset, uint32_t size);
    FileFormatResult SaveFile(CSurfaceData** slot, const std::string& path);
    // Encodes into a new block of length + 8 bytes, made whatever the result.
    FileFormatResult SaveToMemory(CSurfaceData** slot, std::unique_ptr<uint8_t[]>& block, uint32_t& length);

    FileFormatResult Decode(CSurfaceData** slot, CIOManager* stream, int minEdge = 0);
    // The last decode succeeded with the library's warnings: a file cut short (its
    // missing part left grey) or with damaged data.
    bool LastDecodeDamaged() const { return damaged_; }
    FileFormatResult Encode(CSurfaceData** slot, CIOManager* stream);

    // A thumbnail flag above 1 is the longest edge the thumbnail needs.
    FileFormatResult Load(CSurfaceData** slot, const std::string& path, const FormatLoadArgs& args) override {
        return LoadFile(slot, path, args.thumbnail > 1 ? args.thumbnail : 0);
    }
    FileFormatResult Save(CSurfaceData** slot, const std::string& path) override { return SaveFile(slot, path); }

private:
    int16_t quality_ = 80;
    bool damaged_ = false;
};
