#pragma once
// A C stream that closes itself.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/RegularFile.h"

struct StdioFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using StdioFile = std::unique_ptr<std::FILE, StdioFileCloser>;

inline StdioFile OpenStdioFile(const char* path, const char* mode) { return StdioFile(std::fopen(path, mode)); }
// A regular file opened for reading; empty for a FIFO, a device or a folder.
inline StdioFile OpenRegularStdioFile(const std::string& path) { return StdioFile(platform::OpenRegularFile(path)); }
