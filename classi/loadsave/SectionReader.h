#pragma once
// Helpers the section readers of a project file share.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "classi/loadsave/TagTable.h"
#include "imaging/core/Point.h"
#include "platform/Hooks.h"

namespace loadsave {

// A colour record: red, green, blue and alpha, each cut to 8 bits, stored B, G, R, A.
inline void ReadColour(CRecordReader& r, uint8_t* bgra) {
    bgra[2] = static_cast<uint8_t>(r.ReadInt());
    bgra[1] = static_cast<uint8_t>(r.ReadInt());
    bgra[0] = static_cast<uint8_t>(r.ReadInt());
    bgra[3] = static_cast<uint8_t>(r.ReadInt());
}

// A rectangle record x1, y1, x2, y2: the corners ordered, width and height
// completed (at most the largest 32-bit value where the corners lie further apart).
inline s_Rect6 ReadOrderedRect(CRecordReader& r) {
    int32_t x1 = r.ReadInt(), y1 = r.ReadInt(), x2 = r.ReadInt(), y2 = r.ReadInt();
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    auto span = [](int32_t from, int32_t to) {
        return static_cast<int32_t>(std::min<int64_t>(int64_t{to} - from, INT32_MAX));
    };
    return {x1, y1, x2, y2, span(x1, x2), span(y1, y2)};
}

// A line width record of the generated layers. The width slider gives 1 to 10;
// a file's width is held to 1 to 100, since every step of a line stamps a dot
// that wide and a hostile width would keep a redraw going for hours.
inline int ReadLineWidth(CRecordReader& r) { return std::clamp(r.ReadInt(), 1, 100); }

// How many numbers the rest of the record holds: each run of digits and
// minus signs is one number read.
inline int64_t NumbersLeft(const CRecordReader& r) {
    const std::string rest = r.Rest();
    int64_t n = 0;
    bool inside = false;
    for (char c : rest) {
        const bool digit = (c >= '0' && c <= '9') || c == '-';
        if (digit && !inside) ++n;
        inside = digit;
    }
    return n;
}

// Shows a reading loop's unrecognised-record message once.
struct Unrecognised {
    const char* text;
    bool shown = false;
    void Report(const std::string& record) {
        if (shown) return;
        shown = true;
        platform::ShowMessage(text, record, platform::MsgButtons::Ok);
    }
};

}  // namespace loadsave
