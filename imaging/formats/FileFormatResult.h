#pragma once
// Status of every image Load, Save and format operation. Callers compare with 1 only.
#include <cstdint>

using FileFormatResult = int32_t;

namespace fmt {
inline constexpr FileFormatResult kOk = 1;
inline constexpr FileFormatResult kDisabled = 0x10001;      // disabled kind, no reader or no writer
inline constexpr FileFormatResult kOpenFailed = 0x10002;    // cannot open (read) or create (write)
inline constexpr FileFormatResult kReadFailed = 0x10003;    // short or damaged data
inline constexpr FileFormatResult kWriteFailed = 0x10004;
inline constexpr FileFormatResult kUnsupported = 0x10006;   // unknown extension or variant
inline constexpr FileFormatResult kDecodeFailed = 0x10007;  // codec library error, unknown depth
inline constexpr FileFormatResult kNoMemory = 0x20000;      // the new surface cannot be allocated
}  // namespace fmt

// Camera-raw decoding options handed to CFileFormat::Load.
struct s_RAWOption {
    int32_t channelOrder = 0;     // 0: first colour to R; non-zero: to B
    int32_t interpolate = 1;      // non-zero: demosaic
    int32_t pixelCorrection = 1;  // non-zero: zero and bad pixel repair
    int32_t whiteBalance = 1;     // non-zero: the camera's white balance
};
