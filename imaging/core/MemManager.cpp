/*
 * Holds rows of equal length either in one zeroed memory block or in a temporary file mapped into
 * memory, and reaches both through the same table of row pointers. Construction tries memory first
 * unless swap mode is asked for, and falls back to the file. The two switch methods build the new
 * store, copy the rows across and only then drop the old one, so a failed switch leaves the rows
 * as they were.
 */
#include "imaging/core/MemManager.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "imaging/core/CoreUtils.h"
#include "platform/Hooks.h"
#include "platform/ProgramFolder.h"
#include "platform/Random.h"

namespace {

// Rounds the row up to 4 bytes, then adds the slack and rounds up to 16. For 10 bytes: 12, then 12
// + 16 = 28, which becomes 32.
size_t MemoryPitch(int rowBytes) {
    size_t raw = (static_cast<size_t>(rowBytes) + 3) & ~static_cast<size_t>(3);
    return (raw + CMemManager::kRowSlack + 15) & ~static_cast<size_t>(15);
}

size_t PageSize() {
    long p = sysconf(_SC_PAGESIZE);
    return p > 0 ? static_cast<size_t>(p) : 4096;
}

// write may take only part of the data, so the loop advances by what was accepted. An interrupted
// call is repeated; a result of 0 counts as failure, which prevents an endless loop.
bool WriteAll(int fd, const uint8_t* data, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (w == 0) return false;
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

}  // namespace

CMemManager::CMemManager(uint8_t mode, int rowBytes, uint32_t lastRow)
    : mode_(mode == kAuto ? static_cast<uint8_t>(kMemory) : mode), rowBytes_(rowBytes < 0 ? 0 : rowBytes), lastRow_(lastRow) {
    // A request for plain memory also falls back to the swap file. If that fails too, rows_ stays
    // null, which is what IsValid tests.
    if (mode_ == kMemory && AllocateRows() != 1) mode_ = kSwap;
    if (mode_ == kSwap && CreateSwapFile(false) != 1) {
        rows_ = nullptr;
        table_.reset();
    }
}

CMemManager::~CMemManager() {
    // A failed swap file leaves mode_ at kSwap but fd_ at -1, so both are tested.
    if (mode_ == kSwap && fd_ >= 0)
        CloseSwapFile();
    else
        FreeRows();
}

int CMemManager::AllocateRows() {
    const size_t pitch = MemoryPitch(rowBytes_);
    const size_t count = RowCount();
    // Dividing first keeps pitch * count from wrapping round to a small block that the row
    // pointers would overrun.
    if (count != 0 && pitch > (SIZE_MAX / 2) / count) {
        platform::ShowMessage("OUT OF MEMORY", "WARNING", platform::MsgButtons::Ok);
        return 0x20000;
    }
    std::unique_ptr<uint8_t*[]> table(new (std::nothrow) uint8_t*[count]);
    if (!table) return 0x20000;
    auto* block = static_cast<uint8_t*>(AllocZeroed(pitch * count));
    if (!block) return 0x20000;
    for (size_t y = 0; y < count; ++y) table[y] = block + y * pitch;
    block_ = block;
    table_ = std::move(table);
    rows_ = table_.get();
    return 1;
}

void CMemManager::FreeRows() {
    FreeMem(block_);
    block_ = nullptr;
    if (mode_ == kMemory) {
        table_.reset();
        rows_ = nullptr;
    }
}

int CMemManager::OpenNewSwapFile() {
    const std::string folder = platform::ProgramPath("tmp").string() + "/";
    const int64_t now = platform::NowSeconds();
    platform::Srand(static_cast<uint32_t>(now));
    int32_t n = static_cast<int32_t>(static_cast<uint32_t>(now) + static_cast<uint32_t>(platform::Rand()));
    // O_EXCL makes open fail with EEXIST when the name is taken, so no existing file is reused;
    // the next number is then tried. Any other error ends the search at once.
    for (int attempt = 0; attempt < 1000000; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "%d.tmp", n);
        std::string candidate = folder + name;
        int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            swapName_ = candidate;
            return fd;
        }
        if (errno != EEXIST) return -1;
        n = static_cast<int32_t>(static_cast<uint32_t>(n) + 1u);
    }
    return -1;
}

int CMemManager::CreateSwapFile(bool fromMemory) {
    const size_t count = RowCount();
    const size_t length = static_cast<size_t>(rowBytes_) * count;
    SetWaitCursor(1);
    int fd = OpenNewSwapFile();
    if (fd < 0) {
        SetWaitCursor(0);
        return 0;
    }
    bool ok = true;
    if (fromMemory) {
        struct statvfs fs {};
        ok = ::fstatvfs(fd, &fs) == 0 &&
             static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize > static_cast<unsigned long long>(length);
        // The rows go into the file before it is mapped, so the mapping shows them from the start.
        // rows_ must still point at the memory rows here.
        for (size_t y = 0; ok && y < count; ++y) ok = WriteAll(fd, rows_[y], static_cast<size_t>(rowBytes_));
    } else if (length > 0) {
        // Reserve the blocks now so that later writes through the mapping cannot fail.
        struct statvfs fs {};
        ok = ::fstatvfs(fd, &fs) == 0 &&
             static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize > static_cast<unsigned long long>(length) &&
             ::posix_fallocate(fd, 0, static_cast<off_t>(length)) == 0;
    }
    if (ok) {
        // MapSwapFile reads fd_ and mapLength_, so both are set first. On failure fd_ returns to
        // -1 because the descriptor is closed below.
        fd_ = fd;
        mapLength_ = length;
        ok = MapSwapFile() == 1;
        if (!ok) fd_ = -1;
    }
    if (!ok) {
        ::close(fd);
        ::unlink(swapName_.c_str());
        swapName_.clear();
        SetWaitCursor(0);
        return 0;
    }
    SetWaitCursor(0);
    return 1;
}

int CMemManager::MapSwapFile() {
    const size_t page = PageSize();
    // With 4096-byte pages, 10000 bytes round up to 12288, and the spare page makes 16384
    // reserved.
    const size_t mapped = (mapLength_ + page - 1) / page * page;
    const size_t reserved = mapped + page;  // one spare page after the rows
    void* base = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return 0;
    if (mapLength_ > 0) {
        // MAP_FIXED lays the file over the front of the reservation, leaving the spare page
        // directly behind it. An empty file skips this, since mmap rejects length 0.
        void* m = ::mmap(base, mapLength_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd_, 0);
        if (m == MAP_FAILED) {
            ::munmap(base, reserved);
            return 0;
        }
    }
    std::unique_ptr<uint8_t*[]> table(new (std::nothrow) uint8_t*[RowCount()]);
    if (!table) {
        ::munmap(base, reserved);
        return 0;
    }
    auto* bytes = static_cast<uint8_t*>(base);
    // Rows lie rowBytes_ apart with no padding, matching the order in which CreateSwapFile writes
    // them.
    for (size_t y = 0; y < RowCount(); ++y) table[y] = bytes + y * static_cast<size_t>(rowBytes_);
    map_ = base;
    table_ = std::move(table);
    rows_ = table_.get();
    return 1;
}

void CMemManager::ReadSwapFile(uint8_t* const* dest) {
    SetWaitCursor(1);
    for (size_t y = 0; y < RowCount(); ++y)
        if (rowBytes_ > 0) std::memcpy(dest[y], rows_[y], static_cast<size_t>(rowBytes_));
    SetWaitCursor(0);
}

// The unmapped size must equal the one MapSwapFile reserved, so mapLength_ may not change in
// between. Returns 0 and keeps the name if the file cannot be removed.
int CMemManager::CloseSwapFile() {
    if (map_) {
        const size_t page = PageSize();
        ::munmap(map_, (mapLength_ + page - 1) / page * page + page);
        map_ = nullptr;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!swapName_.empty()) {
        if (RemoveFile(swapName_.c_str()) == 0) return 0;
        swapName_.clear();
    }
    return 1;
}

int CMemManager::SwitchToMemory() {
    if (mode_ == kMemory) return 0;
    // Keep the mapping's table while the memory rows are made.
    std::unique_ptr<uint8_t*[]> swapTable = std::move(table_);
    uint8_t** swapRows = rows_;
    if (AllocateRows() != 1) {
        table_ = std::move(swapTable);
        rows_ = swapRows;
        return 0;
    }
    // AllocateRows has replaced table_ and rows_, so the swap rows are put back for ReadSwapFile
    // to copy from. The mapping is closed only after the copy.
    std::unique_ptr<uint8_t*[]> memTable = std::move(table_);
    table_ = std::move(swapTable);
    rows_ = swapRows;
    ReadSwapFile(memTable.get());
    CloseSwapFile();
    table_ = std::move(memTable);
    rows_ = table_.get();
    mode_ = kMemory;
    return 1;
}

int CMemManager::SwitchToSwapFile() {
    if (mode_ == kSwap) return 0;
    std::unique_ptr<uint8_t*[]> memTable = std::move(table_);
    uint8_t** memRows = rows_;
    uint8_t* memBlock = block_;
    table_ = nullptr;
    // CreateSwapFile writes from rows_, which still names the memory rows.
    rows_ = memRows;
    if (CreateSwapFile(true) != 1) {
        table_ = std::move(memTable);
        rows_ = memRows;
        return 0;
    }
    // Freed only now, because a failed CreateSwapFile returns above with the memory rows still in
    // use.
    FreeMem(memBlock);
    block_ = nullptr;
    mode_ = kSwap;
    return 1;
}
