#pragma once
// Reader of interleaved (FORM "ILBM") and chunky (FORM "PBM ") bitmaps:
// indexed images of up to 8 planes and direct colour of 24 planes.
#include <array>
#include <cstdint>
#include <string>

#include "imaging/formats/FormatCodec.h"

class CSurfaceData;

class CFormat_IFF : public CFormatCodec {
public:
    // The bitmap header, 16-bit fields in host order.
    struct BitmapHeader {
        uint16_t width = 0, height = 0;
        int16_t x = 0, y = 0;
        uint8_t planes = 0, masking = 0, compression = 0, pad = 0;
        uint16_t transparent = 0;
        uint8_t xAspect = 0, yAspect = 0;
        int16_t pageWidth = 0, pageHeight = 0;
    };
    // The bytes of one chunk's data; reads past its end give 0.
    struct Chunk {
        const uint8_t* data;
        size_t size;
        size_t pos = 0;
        int Byte() { return pos < size ? data[pos++] : -1; }
    };

    CFormat_IFF() = default;

    FileFormatResult Load(CSurfaceData** slot, const std::string& path);
    FileFormatResult Load(CSurfaceData** slot, const std::string& path, const FormatLoadArgs&) override {
        return Load(slot, path);
    }

    // The 20 header bytes as stored (big-endian) into host order.
    static BitmapHeader SwapHeader(const uint8_t* raw);
    static uint16_t SwapBytes(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }

private:
    using Palette = std::array<uint8_t, 256 * 3>;  // B, G, R triples
    // ham: hold-and-modify pixels (the CAMG mode 0x800), the top two bits of each
    // saying whether the low bits index the palette or replace blue, red or green.
    void ReadPlanarBody(Chunk& body, const BitmapHeader& h, const Palette& pal, CSurfaceData* s, bool ham);
    void ReadChunkyBody(Chunk& body, const BitmapHeader& h, const Palette& pal, CSurfaceData* s);
};
