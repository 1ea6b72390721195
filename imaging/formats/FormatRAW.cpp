/*
 * Turns R, G, B triples into opaque B, G, R, A pixels, row by row. With no header to consult, the
 * surface is made from the caller's size before the file is opened, and reading stops after the
 * first incomplete row.
 */
#include "imaging/formats/FormatRAW.h"

#include <cstdio>
#include <vector>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatIO.h"

FileFormatResult CFormat_RAW::Load(CSurfaceData** slot, const std::string& path, const int32_t* size) {
    if (!size) return fmt::kUnsupported;
    const FileFormatResult made = fmt::NewSurface(slot, size[0], size[1]);
    if (made != fmt::kOk) return made == fmt::kNoMemory ? made : fmt::kUnsupported;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    CSurfaceData* s = *slot;
    std::vector<uint8_t> row(static_cast<size_t>(s->width) * 3);
    bool more = true;
    progress_.Begin();
    for (int y = 0; y < s->height && more; ++y) {
        progress_.SetProgress(y, s->height);
        const size_t got = std::fread(row.data(), 1, row.size(), f);
        // The short row still delivers its whole pixels: 8 bytes give two, and the last 2 are
        // dropped.
        more = got == row.size();
        uint8_t* p = s->RowPtr(y);
        for (size_t x = 0; x + 3 <= got; x += 3, p += 4) {
            p[0] = row[x + 2];
            p[1] = row[x + 1];
            p[2] = row[x];
            p[3] = 255;  // no alpha in the file: opaque
        }
    }
    std::fclose(f);
    progress_.End();
    return fmt::kOk;
}
