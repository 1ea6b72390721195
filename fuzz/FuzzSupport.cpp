/*
 * Writes the input to a temporary file ending in the given extension, loads it by path through
 * CFileFormat and deletes the resulting surface.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormat.h"

int FuzzLoadAs(const char* extension, const uint8_t* data, size_t size) {
    // Made once per process; later calls with the same extension overwrite the same file.
    static const std::string dir = [] {
        char tmpl[] = "/tmp/mirelo_fuzz_XXXXXX";
        const char* d = mkdtemp(tmpl);
        return std::string(d ? d : "/tmp");
    }();
    const std::string path = dir + "/input" + extension;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    CFileFormat registry;
    CSurfaceData* surface = nullptr;
    registry.Load(&surface, path);
    delete surface;
    return 0;
}
