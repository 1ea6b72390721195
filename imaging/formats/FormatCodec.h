#pragma once
// The interface every format kind offers the registry. A reader makes exactly
// one new 4-byte surface and stores it in the slot; a writer leaves the
// surface as it is.
#include <string>

#include "imaging/core/ProgressBar.h"
#include "imaging/formats/FileFormatResult.h"

class CSurfaceData;

struct FormatLoadArgs {
    void* extra = nullptr;                // kind-specific: size pair, camera information block
    const s_RAWOption* options = nullptr;
    int thumbnail = 0;                    // non-zero: a preview will do; above 1, its longest edge
};

class CFormatCodec {
public:
    CFormatCodec() = default;
    virtual ~CFormatCodec() = default;
    CFormatCodec(const CFormatCodec&) = delete;
    CFormatCodec& operator=(const CFormatCodec&) = delete;

    virtual FileFormatResult Load(CSurfaceData** slot, const std::string& path, const FormatLoadArgs& args);
    virtual FileFormatResult Save(CSurfaceData** slot, const std::string& path);

protected:
    CProgressBarLoading progress_;
};
