/*
 * Recognises a package descriptor by fixed header bytes and builds such descriptors in memory.
 * Both directions use the same constants, so what BuildDescriptor returns passes IsPackageHeader.
 */
#include "services/PlugInFormat.h"

#include <algorithm>
#include <cstring>

namespace plugin_format {
namespace {

template <typename T>
void Put(std::vector<uint8_t>& out, size_t at, T v) {
    // There is no bounds check: the caller must have sized the buffer to hold the value at that
    // offset.
    std::memcpy(out.data() + at, &v, sizeof v);  // the host is little-endian
}

}  // namespace

bool IsPackageHeader(const uint8_t* header, size_t size) {
    // The size test must precede the mark test, which reads as far as position 909.
    if (!header || size < kHeaderSize) return false;
    if (!std::equal(kCommonHeader.begin(), kCommonHeader.end(), header)) return false;
    return std::all_of(kMark.begin(), kMark.end(), [&](const MarkByte& m) { return header[m.position] == m.value; });
}

std::vector<uint8_t> BuildDescriptor(int32_t id, int8_t count, const std::array<std::string, 5>& texts,
                                     const std::vector<Entry>& entries) {
    // Two entries give 2064 + 512 = 2576 bytes. The zero fill supplies the padding and the NUL
    // after each text.
    std::vector<uint8_t> out(kEntriesStart + entries.size() * kEntrySize, 0);
    std::copy(kCommonHeader.begin(), kCommonHeader.end(), out.begin());
    for (const MarkByte& m : kMark) out[m.position] = m.value;
    Put(out, kIdOffset, id);
    Put(out, kCountOffset, count);
    size_t at = kBodyStart;
    for (size_t i = 0; i < texts.size(); ++i) {
        // The 16-byte block takes at most 15 characters, leaving its last byte zero.
        size_t n = std::min(texts[i].size(), kTextSizes[i] - 1);
        std::memcpy(out.data() + at, texts[i].data(), n);
        // Advances by the whole block whatever the text length, so the entries begin at
        // kEntriesStart.
        at += kTextSizes[i];
    }
    for (const Entry& e : entries) {
        Put(out, at + kEntryWidth, e.width);
        Put(out, at + kEntryHeight, e.height);
        Put(out, at + kEntryDpi, e.dpi);
        Put(out, at + kEntryUnit, e.unit);
        Put(out, at + kEntryPixelWidth, e.pixelWidth);
        Put(out, at + kEntryPixelHeight, e.pixelHeight);
        Put(out, at + kEntryReserved1, e.reserved1);
        Put(out, at + kEntryReserved2, e.reserved2);
        Put(out, at + kEntryReserved3, e.reserved3);
        Put(out, at + kEntryHasTemplates, e.hasTemplates);
        at += kEntrySize;
    }
    return out;
}

}  // namespace plugin_format
