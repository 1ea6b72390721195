#pragma once
// Headerless files of 8-bit R, G, B triples whose size the caller gives.
#include <cstdint>
#include <string>

#include "imaging/formats/FormatCodec.h"

class CSurfaceData;

class CFormat_RAW : public CFormatCodec {
public:
    CFormat_RAW() = default;

    // size: width then height. A file shorter than width x height x 3 bytes
    // loads what it has; the rest stays black. 0 when the file cannot be opened.
    FileFormatResult Load(CSurfaceData** slot, const std::string& path, const int32_t* size);
    // Headerless files are not written: 1, and no file is made.
    // No writer: reported, never a success without a file.
    FileFormatResult Save(CSurfaceData**, const std::string&) override { return fmt::kDisabled; }
    FileFormatResult Load(CSurfaceData** slot, const std::string& path, const FormatLoadArgs& args) override {
        return Load(slot, path, static_cast<const int32_t*>(args.extra));
    }
};
