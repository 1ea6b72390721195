#pragma once
// Radiance RGBE pictures: reader with tone mapping to 8 bits, writer with
// run-length-coded scanlines.
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/formats/FormatCodec.h"
#include "imaging/formats/FormatIO.h"

class CSurfaceData;

class CFormat_HDR : public CFormatCodec {
public:
    struct HeaderInfo {
        uint32_t flags = 0;  // 1 program type, 2 comment, 4 gamma, 8 exposure
        std::string programType;
        std::string comment;
        float gamma = 1.0f;
        float exposure = 1.0f;
    };

    CFormat_HDR() = default;
    FileFormatResult Load(CSurfaceData** slot, const std::string& path);
    FileFormatResult Save(CSurfaceData** slot, const std::string& path) override;
    FileFormatResult Load(CSurfaceData** slot, const std::string& path, const FormatLoadArgs&) override {
        return Load(slot, path);
    }

    // Header up to and with the resolution line: width and height of the picture.
    static bool ReadHeader(fmt::ByteReader& rd, HeaderInfo& info, int& width, int& height);
    // One scanline of width pixels into R, G, B floats.
    static bool ReadPixelsRLE(fmt::ByteReader& rd, int width, float exposure, float* rgb);
    static void RGBEToFloat(const uint8_t* rgbe, float exposure, float* rgb);
    static void FloatToRGBE(const float* rgb, uint8_t* rgbe);
    static void ToneMapPixel(const float* rgb, uint8_t* bgra);
    // Codes one plane of n bytes (runs of 4 to 127, literals up to 128).
    static void WriteBytesRLE(const uint8_t* data, int n, std::vector<uint8_t>& out);
};

// C-array text of a surface's grey values; written only.
class CFormat_H : public CFormatCodec {
public:
    CFormat_H() = default;
    FileFormatResult Load(CSurfaceData**, const std::string&, const FormatLoadArgs&) override { return 0; }
    FileFormatResult Save(CSurfaceData** slot, const std::string& path) override;
};
