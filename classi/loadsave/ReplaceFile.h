#pragma once
// Writes a file through a temporary file beside it ("<path>.XXXXXX") that
// replaces the target only once it is complete, flushed and synced.
#include <cstdio>
#include <functional>
#include <string>

// 1 when `write` answered true and the file took its place, 0 otherwise (the
// old file stays, the temporary is removed). When the temporary cannot be
// created, a message box shows `openFailureText` with the path as caption.
int WriteReplacingFile(const std::string& path, const char* openFailureText, const std::function<bool(FILE*)>& write);
