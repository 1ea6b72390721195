#pragma once
// Line reader of the catalogue files: a stream read as bytes, split at LF,
// a CR just ahead of the LF dropped, each line cut to its first 254 bytes
// (the rest of a longer line is dropped). Memory stays bounded whatever the file.
#include <cstdio>
#include <string>

class CCatalogueLines {
public:
    static constexpr size_t kMaxLine = 254;

    explicit CCatalogueLines(std::FILE* file) : file_(file) {}
    // The next line into `line`; false at the end of the file.
    bool Next(std::string& line);

private:
    std::FILE* file_;
};
