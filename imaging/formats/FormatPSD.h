#pragma once
// Reader of the merged image of a layered-image document (8 or 16 bits,
// greyscale, RGB or CMYK; raw or PackBits). Layers are passed over.
#include <cstdint>
#include <string>

#include "imaging/formats/FormatCodec.h"

class CSurfaceData;

class CFormat_PSD : public CFormatCodec {
public:
    CFormat_PSD() = default;

    FileFormatResult Load(CSurfaceData** slot, const std::string& path);
    FileFormatResult Load(CSurfaceData** slot, const std::string& path, const FormatLoadArgs&) override {
        return Load(slot, path);
    }

    // Big-endian reads over the loaded bytes; past the end they read 0, so a
    // truncated file reads as zero samples.
    struct Cursor {
        const uint8_t* data;
        size_t size;
        size_t pos = 0;
        size_t Left() const { return pos < size ? size - pos : 0; }
        void Skip(uint64_t n) { pos = n > Left() ? size : pos + static_cast<size_t>(n); }
    };
    static uint8_t ReadByte(Cursor& in);
    static uint16_t ReadWord(Cursor& in);
    static uint32_t ReadLong(Cursor& in);

private:
    FileFormatResult ReadImage(Cursor& in, CSurfaceData** slot, int channels, uint32_t width, uint32_t height,
                               int depth, int mode);
};
