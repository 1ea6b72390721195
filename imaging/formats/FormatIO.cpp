/*
 * Reads whole regular files into memory, creates surfaces within a size limit, and writes output
 * through a temporary file that takes the target's name only on success. An OutputFile goes
 * through Open, then the writes, then Commit. A short write is remembered in failed_ and makes
 * Commit fail, and the destructor removes a temporary file that was not committed. The
 * CFormatCodec methods defined here just answer kDisabled, which is what a format without its own
 * override reports.
 */
#include "imaging/formats/FormatIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <new>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatCodec.h"

FileFormatResult CFormatCodec::Load(CSurfaceData**, const std::string&, const FormatLoadArgs&) {
    return fmt::kDisabled;
}
FileFormatResult CFormatCodec::Save(CSurfaceData**, const std::string&) { return fmt::kDisabled; }

namespace fmt {

FileFormatResult ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    // Non-blocking open: a FIFO without a writer must not stall the reader.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return kOpenFailed;
    FILE* f = fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return kOpenFailed;
    }
    FileFormatResult rc = kOk;
    struct stat st {};
    // The open descriptor is checked, not the path, so the size belongs to the file being read.
    // Exactly 2 GiB still passes, and an empty file gives kOk with an empty vector, so callers
    // must check the length.
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<uint64_t>(st.st_size) > (1ull << 31)) {
        rc = kReadFailed;
    } else {
        try {
            out.resize(static_cast<size_t>(st.st_size));
            if (!out.empty() && std::fread(out.data(), 1, out.size(), f) != out.size()) rc = kReadFailed;
        } catch (const std::bad_alloc&) {
            rc = kNoMemory;
        }
    }
    std::fclose(f);
    if (rc != kOk) out.clear();
    return rc;
}

FileFormatResult NewSurface(CSurfaceData** slot, int64_t width, int64_t height) {
    if (width <= 0 || height <= 0) return kReadFailed;
    // Checking each side first keeps the casts to int in range and the 64-bit product from
    // overflowing. With the default limit of 268435456 pixels, 20000 x 20000 (400000000) gives
    // kNoMemory.
    if (width > 0x7FFFFFF0 || height > 0x7FFFFFF0 ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxImagePixels)
        return kNoMemory;
    try {
        *slot = new CSurfaceData(static_cast<int>(width), static_cast<int>(height), 4);
    } catch (...) {
        return kNoMemory;
    }
    return kOk;
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    if (path.empty()) return false;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The process id and the shared counter keep concurrent writers apart; O_EXCL refuses a
        // name that exists, and the next attempt takes a new number.
        std::string name = path + ".part" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        file_ = fdopen(fd, "wb");
        if (!file_) {
            ::close(fd);
            ::unlink(name.c_str());
            return false;
        }
        target_ = path;
        temp_ = std::move(name);
        return true;
    }
    return false;
}

bool OutputFile::Write(const void* data, size_t size) {
    if (!file_ || failed_) return false;
    if (size && std::fwrite(data, 1, size, file_) != size) failed_ = true;
    return !failed_;
}

// temp_ stays set, so Commit and Discard still handle the file, but Write fails from here on.
FILE* OutputFile::TakeFile() {
    FILE* f = file_;
    file_ = nullptr;
    return f;
}

bool OutputFile::Commit(bool streamOk) {
    if (temp_.empty()) return false;
    bool ok = streamOk && !failed_;
    if (file_) {
        if (std::fflush(file_) != 0 || std::ferror(file_)) ok = false;
        // Closing can report a delayed write error, so it has to come before the rename.
        if (std::fclose(file_) != 0) ok = false;
        file_ = nullptr;
    }
    if (ok && std::rename(temp_.c_str(), target_.c_str()) != 0) ok = false;
    if (ok) {
        temp_.clear();
        return true;
    }
    Discard();
    return false;
}

void OutputFile::Discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

}  // namespace fmt
