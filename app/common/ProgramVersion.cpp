/*
 * Formats the version into a static buffer, so callers must not free it.
 */
#include "app/common/ProgramVersion.h"

#include <cstdio>

const char* ProgramVersion() {
    static char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d.%02d.%03d", 1, 44, 138);
    return buffer;
}
