#pragma once
// Text of the metafile player: the font a record names, found through
// fontconfig, drawn with FreeType in one colour (grey levels blended).
#include <cstdint>
#include <string>

class CSurfaceData;

namespace meta {

struct FontRecord {
    double height = 12;  // logical units; negative: character height, positive: cell height
    int weight = 400;
    bool italic = false;
    std::string face;
};

class TextPainter {
public:
    TextPainter();
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // Draws UTF-32 text with its reference point at (x, y) in pixels; align holds the
    // TA_ bits of the record (0 top, 8 bottom, 24 baseline; 2 right, 6 centre).
    void Draw(CSurfaceData* s, const std::u32string& text, const FontRecord& font, double pixelHeight, double x,
              double y, int align, uint32_t colour);

private:
    bool Open(const FontRecord& font);
    void* library_ = nullptr;
    void* face_ = nullptr;
    std::string faceKey_;
};

}  // namespace meta
