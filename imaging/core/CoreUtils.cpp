/*
 * Gathers unrelated helpers for memory, scaled arithmetic, hex text, the wait cursor and file
 * removal. What touches the desktop goes through the platform hooks. Only the wait cursor keeps
 * state between calls.
 */
#include "imaging/core/CoreUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/Hooks.h"

void* AllocZeroed(size_t n) {
    void* p = nullptr;
    // Larger sizes would wrap when 3 is added and yield a tiny block. Otherwise 5 becomes 8, and 0
    // still gets 4 bytes.
    if (n <= std::numeric_limits<size_t>::max() - 3) {
        size_t rounded = (n + 3) & ~static_cast<size_t>(3);
        p = std::calloc(rounded == 0 ? 4 : rounded, 1);
    }
    if (!p) platform::ShowMessage("OUT OF MEMORY", "WARNING", platform::MsgButtons::Ok);
    return p;
}

void FreeMem(void* p) { std::free(p); }

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return -1;
    const int64_t p = int64_t{a} * b;
    // Half the divisor is added to the magnitude before dividing and the sign is restored
    // afterwards: 5 x 1 / 2 gives 3 and -5 x 1 / 2 gives -3.
    const int64_t q = (std::llabs(p) + std::llabs(int64_t{c}) / 2) / std::llabs(int64_t{c});
    const int64_t v = (p < 0) != (c < 0) ? -q : q;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int GetMemoryLoad() { return platform::MemoryLoadPercent(); }

int32_t ParseHex(std::string_view text) {
    size_t i = 0;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) i = 2;
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            break;
        // Unsigned arithmetic wraps, so the last eight digits count; "FFFFFFFF" comes out as -1.
        // Text without a digit gives 0.
        value = value * 16u + digit;
    }
    return static_cast<int32_t>(value);
}

namespace {
platform::Cursor g_waitRemembered = platform::kCursorDefault;
}

void SetWaitCursor(int on) {
    if (on == 1) {
        platform::Cursor current = platform::GetScreenCursor();
        // A repeated switch-on must not remember the hour-glass itself. Calls are not counted, so
        // one switch-off ends any number of switch-ons.
        if (current != platform::kCursorHourGlass) g_waitRemembered = current;
        platform::SetScreenCursor(platform::kCursorHourGlass);
    } else {
        platform::SetScreenCursor(g_waitRemembered == platform::kCursorHourGlass ? platform::kCursorDefault
                                                                                 : g_waitRemembered);
    }
}

int RemoveFile(const char* path) { return path && std::remove(path) == 0 ? 1 : 0; }
