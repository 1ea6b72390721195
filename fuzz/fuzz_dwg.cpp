// The drawing header reader has no extension in the registry: it is driven directly.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "imaging/formats/FormatDWG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/mirelo_fuzz_dwg_" + std::to_string(getpid());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    CFormat_DWG dwg;
    dwg.Load(nullptr, path, FormatLoadArgs{});
    return 0;
}
