#pragma once
// Sun raster reader (1, 8, 24 and 32 bits, plain or byte-encoded); no writer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "imaging/formats/FormatCodec.h"
#include "imaging/formats/FormatIO.h"

class CSurfaceData;

class CFormat_RAS : public CFormatCodec {
public:
    CFormat_RAS() = default;
    FileFormatResult Load(CSurfaceData** slot, const std::string& path);
    FileFormatResult Load(CSurfaceData** slot, const std::string& path, const FormatLoadArgs&) override {
        return Load(slot, path);
    }

    // Rows, plain or through the byte encoding; the run state carries across calls.
    class Reader {
    public:
        Reader(fmt::ByteReader& rd, bool encoded) : rd_(rd), encoded_(encoded) {}
        bool ReadData(uint8_t* buffer, size_t count);

    private:
        fmt::ByteReader& rd_;
        bool encoded_;
        size_t repeat_ = 0;
        uint8_t value_ = 0;
    };
};
