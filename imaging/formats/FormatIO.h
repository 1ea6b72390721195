#pragma once
// Shared pieces of the readers and writers: bounded file input, surface
// creation with a size limit, little/big-endian fields and an output file
// that replaces its target only when it was written completely.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "imaging/formats/FileFormatResult.h"

class CSurfaceData;

namespace fmt {

// Largest image a reader creates (pixels). Overridable for fuzzing builds.
#ifndef MIRELO_MAX_IMAGE_PIXELS
#define MIRELO_MAX_IMAGE_PIXELS (1ull << 28)
#endif
inline constexpr uint64_t kMaxImagePixels = MIRELO_MAX_IMAGE_PIXELS;

// Reads a whole file: kOk, kOpenFailed, or kReadFailed when it cannot be read.
FileFormatResult ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);

// Creates a width x height 4-byte surface in *slot. kReadFailed for a size of
// 0 or less, kNoMemory when it is larger than the limit or cannot be allocated.
FileFormatResult NewSurface(CSurfaceData** slot, int64_t width, int64_t height);

inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t Be32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
inline void PutLe16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
inline void PutLe32(std::vector<uint8_t>& v, uint32_t x) {
    PutLe16(v, x & 0xFFFF);
    PutLe16(v, x >> 16);
}

// A bounded cursor over bytes in memory; reads past the end fail, never overrun.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t Size() const { return size_; }
    size_t Pos() const { return pos_; }
    size_t Left() const { return pos_ < size_ ? size_ - pos_ : 0; }
    bool Seek(size_t pos) {
        if (pos > size_) return false;
        pos_ = pos;
        return true;
    }
    bool Skip(size_t n) { return n <= Left() && Seek(pos_ + n); }
    const uint8_t* Take(size_t n) {
        if (n > Left()) return nullptr;
        const uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    const uint8_t* Here() const { return data_ + pos_; }
    int Byte() { return pos_ < size_ ? data_[pos_++] : -1; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Writes into a fresh file beside the target; Commit() renames it over the
// target, so a failed write never leaves a partial or truncated file.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool Open(const std::string& path);
    FILE* File() const { return file_; }
    bool Write(const void* data, size_t size);
    // Hands the stream to another owner (which closes it); Commit then only renames.
    FILE* TakeFile();
    // Flushes and closes the stream (when still held) and renames; false on any failure.
    bool Commit(bool streamOk = true);
    const std::string& TempPath() const { return temp_; }

private:
    void Discard();

    std::string target_;
    std::string temp_;
    FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace fmt
