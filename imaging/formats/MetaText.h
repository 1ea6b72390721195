#pragma once
// Text of the metafile player: the font a record names, found through
// fontconfig, drawn with FreeType in one colour (grey levels blended), along an
// escapement angle, with per-character advances and an optional opaque cell.
#include <cstdint>
#include <string>
#include <vector>

namespace meta {

class Canvas;

struct FontRecord {
    double height = 12;  // logical units; negative: character height, positive: cell height
    int weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    int escapement = 0;  // tenths of a degree, counter-clockwise
    int charset = 0;
    std::string face;
};

struct TextRun {
    std::u32string text;
    std::vector<double> dx;  // device advance after each character; empty: the font's own
    double x = 0, y = 0;     // reference point in pixels
    double pixelHeight = 0;  // font height mapped to pixels
    int align = 0;           // TA_ bits: 0 top, 8 bottom, 24 baseline; 2 right, 6 centre
    uint32_t colour = 0;
    bool opaque = false;     // fill the character cells with bk first
    uint32_t bk = 0xFFFFFF;
    double extra = 0;        // device spacing added after each character
};

class TextPainter {
public:
    TextPainter();
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // Draws the run; returns the advance along the baseline in pixels (0 when nothing was drawn).
    double Draw(Canvas& canvas, const TextRun& run, const FontRecord& font);

private:
    bool Open(const FontRecord& font);
    void* library_ = nullptr;
    void* face_ = nullptr;
    std::string faceKey_;
};

}  // namespace meta
