#pragma once
// Things other than a regular file put where a program file belongs: a FIFO
// that no one writes (opening it for reading blocks) and a link to /dev/zero
// (reading it never ends).
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace testsupport {

enum class SpecialFile { Fifo, EndlessDevice };

inline const char* NameOf(SpecialFile kind) { return kind == SpecialFile::Fifo ? "FIFO" : "/dev/zero"; }

// Replaces whatever is at `path` by the special file; false when it cannot be made.
inline bool PutSpecialFile(const std::filesystem::path& path, SpecialFile kind) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::remove(path, ec);
    if (kind == SpecialFile::Fifo) return ::mkfifo(path.c_str(), 0600) == 0;
    std::filesystem::create_symlink("/dev/zero", path, ec);
    return !ec;
}

inline constexpr SpecialFile kSpecialFiles[] = {SpecialFile::Fifo, SpecialFile::EndlessDevice};

}  // namespace testsupport
