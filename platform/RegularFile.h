#pragma once
// Reading files the program keeps (settings, catalogues, projects, designs):
// only regular files are opened, so a FIFO, a device or a folder put in a
// file's place is refused at once instead of blocking or streaming forever.
#include <cstddef>
#include <cstdio>
#include <string>

namespace platform {

// Opens `path` for reading ("rb") when it names a regular file (links are
// followed); nullptr for anything else or when it cannot be opened.
std::FILE* OpenRegularFile(const std::string& path);

// The whole of a regular file of at most `maxBytes` into `out`; false (and
// `out` empty) when it cannot be opened, is no regular file, is larger or a
// read fails.
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out);

}  // namespace platform
