#pragma once
// The single door for reading an image file into a CSurfaceData or writing one
// out. The format is chosen from the file name's extension only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging/formats/FileFormatResult.h"
#include "imaging/formats/FormatCodec.h"

class CSurfaceData;
class CFormat_JPG;

// One row of the registry table: a format kind, its upper-case extensions and
// the maker of its format object (null while the kind has no reader or writer).
struct FormatKindRow {
    int8_t kind;
    std::vector<std::string> extensions;
    std::unique_ptr<CFormatCodec> (*make)();
};
const std::vector<FormatKindRow>& FormatKindTable();

class CFileFormat {
public:
    static constexpr int kKinds = 26;

    CFileFormat();
    ~CFileFormat();
    CFileFormat(const CFileFormat&) = delete;
    CFileFormat& operator=(const CFileFormat&) = delete;

    static int8_t GetFormatKind(const std::string& path);

    // extra: RAW: int32 width, height; camera raw: optional information block.
    FileFormatResult Load(CSurfaceData** slot, const std::string& path, void* extra = nullptr,
                          const s_RAWOption* options = nullptr, int thumbnail = 0);
    FileFormatResult Save(CSurfaceData** slot, const std::string& path);

    void SetEnabled(int kind, int32_t on);
    int32_t IsEnabled(int kind) const;
    // The format object of a kind (null when the kind has none yet).
    CFormatCodec* GetCodec(int kind) const;
    // The JPEG object, whose quality the engine sets before saving.
    CFormat_JPG* GetJpeg() const;

private:
    std::array<std::unique_ptr<CFormatCodec>, kKinds> codecs_;
    std::array<int32_t, kKinds> enabled_;
};
