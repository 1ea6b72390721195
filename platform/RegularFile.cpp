/*
 * Opens and reads regular files only, refusing directories, pipes and devices. ReadRegularFile
 * builds on OpenRegularFile and leaves the output empty on every failure.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>

namespace platform {

std::FILE* OpenRegularFile(const std::string& path) {
    // Non-blocking, so opening a FIFO that no one writes returns at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    // Checking the descriptor rather than the path tests the very file that was opened.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Set after close, which may change errno itself.
        errno = EINVAL;
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // Non-blocking mode was needed only for the open.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    // On success the stream owns the descriptor; on failure it must still be closed here.
    if (!f) ::close(fd);
    return f;
}

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out) {
    out.clear();
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    const std::unique_ptr<std::FILE, Closer> f(OpenRegularFile(path));
    if (!f) return false;
    struct stat st {};
    if (::fstat(::fileno(f.get()), &st) != 0 || st.st_size < 0 || static_cast<uint64_t>(st.st_size) > maxBytes)
        return false;
    try {
        // Read up to one byte past the limit: a file that grew since is refused too.
        out.resize(static_cast<size_t>(st.st_size) + 1);
        // With a limit and size of 10, 11 bytes are requested: reading 10 is accepted, 11 is
        // refused.
        const size_t n = std::fread(out.data(), 1, out.size(), f.get());
        if (std::ferror(f.get()) || n > maxBytes) {
            out.clear();
            return false;
        }
        // Drops the spare byte, and more if the file has shrunk since.
        out.resize(n);
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace platform
