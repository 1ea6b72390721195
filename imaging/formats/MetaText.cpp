#include "imaging/formats/MetaText.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "imaging/core/SurfaceData.h"

namespace meta {

TextPainter::TextPainter() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) == 0) library_ = lib;
}

TextPainter::~TextPainter() {
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool TextPainter::Open(const FontRecord& font) {
    const std::string key = font.face + (font.weight >= 600 ? "/b" : "") + (font.italic ? "/i" : "");
    if (face_ && key == faceKey_) return true;
    if (!library_) return false;
    if (face_) {
        FT_Done_Face(static_cast<FT_Face>(face_));
        face_ = nullptr;
    }
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(font.face.empty() ? "sans" : font.face.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, font.weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    int index = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FT_Face face = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FT_New_Face(static_cast<FT_Library>(library_), reinterpret_cast<const char*>(file), index, &face) == 0)
        face_ = face;
    FcPatternDestroy(match);
    faceKey_ = key;
    return face_ != nullptr;
}

void TextPainter::Draw(CSurfaceData* s, const std::u32string& text, const FontRecord& font, double pixelHeight,
                       double x, double y, int align, uint32_t colour) {
    if (text.empty() || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(pixelHeight)) return;
    const double px = std::min(std::fabs(pixelHeight), 2000.0);
    if (px < 1 || !Open(font)) return;
    FT_Face face = static_cast<FT_Face>(face_);
    // A positive height is the cell height (ascent + descent); negative the em size.
    double em = px;
    if (font.height > 0 && face->units_per_EM > 0 && face->ascender - face->descender > 0)
        em = px * face->units_per_EM / (face->ascender - face->descender);
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(1.0, em + 0.5))) != 0) return;
    const double ascent = face->size->metrics.ascender / 64.0, descent = -face->size->metrics.descender / 64.0;
    double width = 0;
    for (char32_t c : text)
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) width += face->glyph->advance.x / 64.0;
    double penX = x;
    if ((align & 6) == 6)
        penX -= width / 2;
    else if (align & 2)
        penX -= width;
    const double baseline = (align & 24) == 24 ? y : (align & 8) ? y - descent : y + ascent;
    const uint8_t cr = static_cast<uint8_t>(colour), cg = static_cast<uint8_t>(colour >> 8),
                  cb = static_cast<uint8_t>(colour >> 16);
    for (char32_t c : text) {
        if (penX > s->width + 1e6) break;
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        const int ox = static_cast<int>(std::floor(std::max(-1e9, std::min(1e9, penX)))) + g->bitmap_left;
        const int oy = static_cast<int>(std::floor(std::max(-1e9, std::min(1e9, baseline)))) - g->bitmap_top;
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            for (unsigned r = 0; r < bm.rows; ++r) {
                const int yy = oy + static_cast<int>(r);
                if (yy < 0 || yy >= s->height) continue;
                const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
                uint8_t* row = s->RowPtr(yy);
                for (unsigned k = 0; k < bm.width; ++k) {
                    const int xx = ox + static_cast<int>(k);
                    const unsigned a = src[k];
                    if (xx < 0 || xx >= s->width || a == 0) continue;
                    uint8_t* p = row + 4 * xx;
                    p[0] = static_cast<uint8_t>((cb * a + p[0] * (255 - a)) / 255);
                    p[1] = static_cast<uint8_t>((cg * a + p[1] * (255 - a)) / 255);
                    p[2] = static_cast<uint8_t>((cr * a + p[2] * (255 - a)) / 255);
                }
            }
        }
        penX += g->advance.x / 64.0;
    }
}

}  // namespace meta
