#pragma once
// Layout of the template-package descriptor (".plugin"): a 1024-byte header
// that starts with the common 17 bytes of the program's own files (kind P),
// then five text blocks and up to ten 256-byte page-format entries.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plugin_format {

inline constexpr size_t kHeaderSize = 1024;
inline constexpr size_t kCommonHeaderSize = 17;
inline constexpr size_t kIdOffset = 967;
inline constexpr size_t kCountOffset = 1023;
inline constexpr size_t kEntrySize = 256;
inline constexpr int kMaxEntries = 10;

// The text blocks after the header: name, text 2 ... text 5.
inline constexpr std::array<size_t, 5> kTextSizes = {256, 16, 128, 128, 512};
inline constexpr size_t kBodyStart = kHeaderSize;
inline constexpr size_t kEntriesStart = kHeaderSize + 256 + 16 + 128 + 128 + 512;  // 2064

// Bytes 0 ... 16 of a package descriptor.
inline constexpr std::array<uint8_t, kCommonHeaderSize> kCommonHeader = {
    0x89, '[', 'M', 'R', 'L', 'A', 'R', 'T', 'P', '0', '1', '0', '0', ']', 0x01, 0x00, 0x00};

// The genuineness mark: nine header bytes at positions no other field uses.
struct MarkByte {
    uint16_t position;
    uint8_t value;
};
inline constexpr std::array<MarkByte, 9> kMark = {{{101, 0x4D},
                                                   {202, 0x69},
                                                   {303, 0x72},
                                                   {404, 0x65},
                                                   {505, 0x6C},
                                                   {606, 0x6F},
                                                   {707, 0xA5},
                                                   {808, 0x5A},
                                                   {909, 0xC3}}};

// Offsets inside a page-format entry (unaligned, little-endian).
inline constexpr size_t kEntryWidth = 3;          // float
inline constexpr size_t kEntryHeight = 11;        // float
inline constexpr size_t kEntryDpi = 23;           // int32
inline constexpr size_t kEntryUnit = 30;          // int8
inline constexpr size_t kEntryPixelWidth = 39;    // int32
inline constexpr size_t kEntryPixelHeight = 59;   // int32
inline constexpr size_t kEntryReserved1 = 67;     // int32
inline constexpr size_t kEntryReserved2 = 75;     // int32
inline constexpr size_t kEntryReserved3 = 87;     // int32
inline constexpr size_t kEntryHasTemplates = 97;  // int32

// True when the first kHeaderSize bytes carry the package header and the mark.
bool IsPackageHeader(const uint8_t* header, size_t size);

// One page format as a descriptor stores it.
struct Entry {
    float width = 0, height = 0;
    int32_t dpi = 0;
    int8_t unit = 0;
    int32_t pixelWidth = 0, pixelHeight = 0;
    int32_t reserved1 = 0, reserved2 = 0, reserved3 = 0;
    int32_t hasTemplates = 0;
};

// The bytes of a descriptor (for the tools that make packages). Texts longer
// than their block are cut so that a NUL always ends them; `count` is the
// header's entry count as stored (it may differ from entries.size()).
std::vector<uint8_t> BuildDescriptor(int32_t id, int8_t count, const std::array<std::string, 5>& texts,
                                     const std::vector<Entry>& entries);

}  // namespace plugin_format
