#pragma once
// A C stream that closes itself.
#include <cstdio>
#include <memory>

struct StdioFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using StdioFile = std::unique_ptr<std::FILE, StdioFileCloser>;

inline StdioFile OpenStdioFile(const char* path, const char* mode) { return StdioFile(std::fopen(path, mode)); }
