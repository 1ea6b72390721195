/*
 * Implements the stream interface twice, over a C FILE and over a block of memory. The file stream
 * hands its calls to stdio and answers with a failure value while no file is open. The memory
 * stream keeps a position, a length and a capacity: reads stop at the length, while writes may
 * pass it and call Grow when the capacity is used up. In both, an ownership flag decides whether
 * Close releases the resource.
 */
#include "imaging/core/IOManager.h"

#include <cstdlib>
#include <cstring>
#include <limits>

bool CIOManager::PutC(uint8_t byte) { return Write(&byte, 1, 1) == 1; }

// ---- file stream ------------------------------------------------------------

CIOManagerFile::CIOManagerFile(FILE* file) : file_(file), owns_(file ? 1 : 0) {}

// The base destructor can no longer reach this class's Close, so each stream closes itself here.
CIOManagerFile::~CIOManagerFile() { Close(); }

bool CIOManagerFile::Open(const char* path, const char* mode) {
    // An open stream is not replaced; it has to be closed first.
    if (file_) return false;
    file_ = std::fopen(path, mode);
    if (!file_) return false;
    owns_ = 1;
    return true;
}

int CIOManagerFile::Close() {
    // Closing twice, or closing a stream that never opened, counts as success. A failing fclose
    // returns 0, which is where buffered data that could not be written shows up.
    if (!file_ || !owns_) return 1;
    const int rc = std::fclose(file_);
    file_ = nullptr;
    return rc == 0 ? 1 : 0;
}

size_t CIOManagerFile::Read(void* dest, size_t itemSize, size_t count) {
    return file_ ? std::fread(dest, itemSize, count, file_) : 0;
}

size_t CIOManagerFile::Write(const void* src, size_t itemSize, size_t count) {
    return file_ ? std::fwrite(src, itemSize, count, file_) : 0;
}

bool CIOManagerFile::Seek(int32_t offset, int origin) {
    if (!file_) return false;
    int whence;
    switch (origin) {
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default: return false;
    }
    return std::fseek(file_, offset, whence) == 0;
}

long CIOManagerFile::Tell() { return file_ ? std::ftell(file_) : 0; }

// Measured by moving to the end and back, so the caller's position is kept.
long CIOManagerFile::Size() {
    if (!file_) return -1;
    const long here = std::ftell(file_);
    std::fseek(file_, 0, SEEK_END);
    const long size = std::ftell(file_);
    std::fseek(file_, here, SEEK_SET);
    return size;
}

bool CIOManagerFile::Flush() { return file_ && std::fflush(file_) == 0; }
// True only after a read has run into the end; standing exactly at the end is not enough, unlike
// in the memory stream.
bool CIOManagerFile::Eof() { return !file_ || std::feof(file_) != 0; }
int CIOManagerFile::Error() { return file_ ? std::ferror(file_) : -1; }
bool CIOManagerFile::PutC(uint8_t byte) { return file_ && std::fputc(byte, file_) == byte; }
int CIOManagerFile::GetC() { return file_ ? std::fgetc(file_) : -1; }

char* CIOManagerFile::GetS(char* buffer, int size) {
    return file_ && buffer && size > 0 ? std::fgets(buffer, size, file_) : nullptr;
}

// There is a single target, so the format may store just one value, of the type the target points
// to.
int CIOManagerFile::Scanf(const char* format, void* target) {
    if (!file_) return -1;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return std::fscanf(file_, format, target);
#pragma GCC diagnostic pop
}

// ---- memory stream ------------------------------------------------------------

CIOManagerMem::CIOManagerMem(uint8_t* block, int32_t size)
    : block_(block), length_(size < 0 ? 0 : size), owns_(block ? 0 : 1),
      capacity_(static_cast<uint32_t>(size < 0 ? 0 : size)) {
    if (!block && length_ != 0) {
        // The block does not exist yet, so the capacity must be 0 for Grow to allocate and zero
        // all of it.
        capacity_ = 0;
        if (!Grow(static_cast<uint64_t>(length_))) length_ = 0;
    }
}

CIOManagerMem::~CIOManagerMem() { Close(); }

// Ensures room for the needed bytes, in steps of 65536 and always beyond the request: 1 gives
// 65536, and 65536 gives 131072. Sizes that do not fit a signed 32-bit value are refused. The
// block may move, so pointers taken from Data or Detach earlier can become stale.
bool CIOManagerMem::Grow(uint64_t needed) {
    if (needed <= capacity_) return block_ != nullptr;
    const uint64_t newCapacity = (needed / 65536 + 1) * 65536;
    if (newCapacity > std::numeric_limits<int32_t>::max()) return false;
    // A block we do not own is copied into one of ours; a failed growth keeps the old block.
    uint8_t* grown;
    if (owns_ || !block_) {
        grown = static_cast<uint8_t*>(std::realloc(block_, static_cast<size_t>(newCapacity)));
        if (!grown) return false;
    } else {
        grown = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(newCapacity)));
        if (!grown) return false;
        std::memcpy(grown, block_, capacity_);
    }
    // The new part is zeroed so that a gap left by seeking past the end and then writing reads as
    // zeros.
    std::memset(grown + capacity_, 0, static_cast<size_t>(newCapacity - capacity_));
    block_ = grown;
    owns_ = 1;
    capacity_ = static_cast<uint32_t>(newCapacity);
    return true;
}

int CIOManagerMem::Open() {
    if (block_) return 0;
    capacity_ = 0;
    length_ = 0;
    position_ = 0;
    // A null block means closed to the other methods, so an empty stream still needs a real one.
    // The capacity stays 0, and the first write grows it.
    block_ = static_cast<uint8_t*>(std::calloc(1, 1));
    owns_ = 1;
    return block_ ? 1 : 0;
}

uint8_t* CIOManagerMem::Detach(bool giveUp) {
    // The stream keeps using the block after this but no longer frees it. A later Grow copies into
    // a new block and leaves the caller's alone.
    if (giveUp) owns_ = 0;
    return block_;
}

int CIOManagerMem::Close() {
    // A block that is not owned stays attached, and the stream remains readable after Close.
    if (block_ && owns_) {
        std::free(block_);
        block_ = nullptr;
        length_ = 0;
        capacity_ = 0;
    }
    return 1;
}

// Copies what is left when less than the request remains, but counts whole items only. With 10
// bytes left, 3 items of 4 bytes copy 10 bytes, move the position by 10 and return 2.
size_t CIOManagerMem::Read(void* dest, size_t itemSize, size_t count) {
    if (!dest || !block_ || position_ >= length_) return 0;
    if (itemSize == 0 || count == 0) return 0;
    // Checked by division, because the product itself could wrap.
    if (count > std::numeric_limits<size_t>::max() / itemSize) return 0;
    size_t n = itemSize * count;
    const size_t left = static_cast<size_t>(length_ - position_);
    if (n > left) n = left;
    std::memcpy(dest, block_ + position_, n);
    position_ += static_cast<int32_t>(n);
    return n / itemSize;
}

// Writes everything or nothing. Within the capacity the bytes go straight into the block, even one
// supplied by the caller; beyond it they go into a grown block of our own.
size_t CIOManagerMem::Write(const void* src, size_t itemSize, size_t count) {
    if (!block_ || !src || itemSize == 0 || count == 0) return 0;
    if (count > std::numeric_limits<int32_t>::max() / itemSize) return 0;
    const size_t n = itemSize * count;
    const uint64_t end = static_cast<uint64_t>(position_) + n;
    if (end > std::numeric_limits<int32_t>::max()) return 0;
    if (end > capacity_ && !Grow(end)) return 0;
    std::memcpy(block_ + position_, src, n);
    position_ = static_cast<int32_t>(end);
    // Overwriting earlier bytes must not shorten the stream, so the length only rises.
    if (position_ > length_) length_ = position_;
    return count;
}

bool CIOManagerMem::Seek(int32_t offset, int origin) {
    if (!block_) return false;
    int64_t target;
    switch (origin) {
    case 0: target = offset; break;
    case 1: target = static_cast<int64_t>(position_) + offset; break;
    case 2: target = static_cast<int64_t>(length_) + offset; break;
    default: return false;
    }
    // Targets outside 0 ... INT32_MAX are held at the limits instead of failing. A position past
    // the length is allowed: reads then return 0, Error reports 1, and a write extends the stream.
    if (target < 0) target = 0;
    if (target > std::numeric_limits<int32_t>::max()) target = std::numeric_limits<int32_t>::max();
    position_ = static_cast<int32_t>(target);
    return true;
}

long CIOManagerMem::Tell() { return block_ ? position_ : -1; }
long CIOManagerMem::Size() { return block_ ? length_ : -1; }
bool CIOManagerMem::Flush() { return block_ != nullptr; }
bool CIOManagerMem::Eof() { return !block_ || position_ >= length_; }
int CIOManagerMem::Error() { return !block_ ? -1 : (position_ > length_ ? 1 : 0); }

bool CIOManagerMem::PutC(uint8_t byte) {
    if (!block_) return false;
    // Right after Open the capacity is 0, so the first byte already takes this path.
    if (static_cast<uint32_t>(position_) >= capacity_ && !Grow(static_cast<uint64_t>(position_) + 1)) return false;
    block_[position_++] = byte;
    if (position_ > length_) length_ = position_;
    return true;
}

int CIOManagerMem::GetC() {
    if (Eof()) return -1;
    return block_[position_++];
}

char* CIOManagerMem::GetS(char* buffer, int size) {
    if (!buffer || size <= 0) return nullptr;
    int stored = 0;
    // One place is kept for the closing zero. A newline ends the line and is stored with it.
    while (stored < size - 1) {
        const int c = GetC();
        if (c < 0) return nullptr;
        buffer[stored++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[stored] = 0;
    return buffer;
}

int CIOManagerMem::Scanf(const char*, void*) { return 0; }
