/*
 * Draws a run of text at the font's angle onto a canvas, using fontconfig to find a font file and
 * FreeType to render its glyphs. Draw first has Open load the face, or keep the one already held,
 * then measures the advances, places the baseline from the alignment bits, and paints background,
 * glyphs and bars in that order. The face lives on between calls, so its size and transform are
 * set afresh for each run.
 */
#include "imaging/formats/MetaText.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "imaging/formats/MetaCanvas.h"

namespace meta {

namespace {
constexpr double kPi = 3.14159265358979323846;
// The 1e9 limit keeps pixel positions inside the range of int, which they are cast to later.
inline double Clamp(double v) { return std::max(-1e9, std::min(1e9, v)); }
}  // namespace

TextPainter::TextPainter() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) == 0) library_ = lib;
}

TextPainter::~TextPainter() {
    // The face goes first, because FT_Done_FreeType also destroys the library's faces and would
    // leave face_ dangling.
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// The key holds just what the match depends on: face "Serif" at weight 700 in italic gives
// "Serif/b/i", and weight 600 shares that face. Size is not part of it, as Draw sets that itself.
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
    // The file name belongs to the match, so the match must outlive FT_New_Face.
    FcPatternDestroy(match);
    faceKey_ = key;
    return face_ != nullptr;
}

// Returns the run's length along the baseline in pixels, or 0 when nothing can be drawn: empty
// text, non-finite values, a height under one pixel or no usable face.
double TextPainter::Draw(Canvas& canvas, const TextRun& run, const FontRecord& font) {
    if (run.text.empty() || !std::isfinite(run.x) || !std::isfinite(run.y) || !std::isfinite(run.pixelHeight))
        return 0;
    const double px = std::min(std::fabs(run.pixelHeight), 2000.0);
    if (px < 1 || !Open(font)) return 0;
    FT_Face face = static_cast<FT_Face>(face_);
    // A positive height is the cell height (ascent + descent); negative the em size.
    double em = px;
    // With height 20, 2000 units per em, ascender 1800 and descender -700, the em is 20 * 2000 /
    // 2500 = 16 pixels.
    if (font.height > 0 && face->units_per_EM > 0 && face->ascender - face->descender > 0)
        em = px * face->units_per_EM / (face->ascender - face->descender);
    // FreeType transforms advances too, so measuring needs the identity; a rotation would shorten
    // advance.x.
    FT_Set_Transform(face, nullptr, nullptr);
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(1.0, em + 0.5))) != 0) return 0;
    const double ascent = face->size->metrics.ascender / 64.0, descent = -face->size->metrics.descender / 64.0;

    // Advances along the baseline, from the font or the record.
    std::vector<double> adv(run.text.size(), 0);
    for (size_t i = 0; i < run.text.size(); ++i) {
        // An advance from the record is used as it stands, without run.extra; a glyph that fails
        // to load keeps an advance of 0.
        if (i < run.dx.size() && std::isfinite(run.dx[i]))
            adv[i] = Clamp(run.dx[i]);
        else if (FT_Load_Char(face, run.text[i], FT_LOAD_TARGET_LIGHT) == 0)
            adv[i] = face->glyph->advance.x / 64.0 + run.extra;
    }
    double width = 0;
    for (double a : adv) width += a;

    // Escapement is in tenths of a degree, counterclockwise: 900 gives (ux, uy) = (0, -1), text
    // running up the surface with its descent to the right.
    const double angle = font.escapement / 10.0 * kPi / 180;
    const double ux = std::cos(angle), uy = -std::sin(angle);  // along the baseline (device y down)
    const double dnx = -uy, dny = ux;                         // towards the descent
    double shift = 0;
    // Centring sets both bits of 6, so it must be tested before the right-aligned bit 2.
    if ((run.align & 6) == 6)
        shift = -width / 2;
    else if (run.align & 2)
        shift = -width;
    // Distance from the reference point to the baseline: none for baseline alignment, up by the
    // descent for bottom, down by the ascent for top.
    const double down = (run.align & 24) == 24 ? 0 : (run.align & 8) ? -descent : ascent;
    const double ox = run.x + shift * ux + down * dnx, oy = run.y + shift * uy + down * dny;  // baseline origin

    auto band = [&](double from, double to, double top, double bottom) {  // rectangle along the baseline
        const auto at = [&](double s, double t) { return PointD{ox + s * ux + t * dnx, oy + s * uy + t * dny}; };
        return Contour{at(from, top), at(to, top), at(to, bottom), at(from, bottom)};
    };
    if (run.opaque) {
        // Advances from the record can be negative, so the ends are sorted around 0.
        Paint bk;
        bk.colour = run.bk;
        canvas.FillContours({band(std::min(0.0, width), std::max(0.0, width), -ascent, descent)}, true, bk);
    }

    FT_Matrix m;
    m.xx = static_cast<FT_Fixed>(std::cos(angle) * 65536);
    m.xy = static_cast<FT_Fixed>(-std::sin(angle) * 65536);
    m.yx = static_cast<FT_Fixed>(std::sin(angle) * 65536);
    m.yy = m.xx;
    double pen = 0;
    for (size_t i = 0; i < run.text.size(); ++i) {
        const double gx = Clamp(ox + pen * ux), gy = Clamp(oy + pen * uy);
        // The pen moves before the glyph is loaded, so a glyph that is skipped still takes up its
        // room.
        pen += adv[i];
        // Text heading left is not cut short here, since later glyphs may still come into view.
        if (gx > canvas.Width() + 4 * px + 1e4 && ux >= 0) break;
        // Whole pixels place the bitmap and the fraction goes to FreeType in 1/64 pixel, with y
        // negated because its axis points up: gx 10.25 and gy 20.75 give pixel (10, 20) and delta
        // (16, -48).
        const double fx = std::floor(gx), fy = std::floor(gy);
        FT_Vector delta{static_cast<FT_Pos>((gx - fx) * 64), static_cast<FT_Pos>(-(gy - fy) * 64)};
        FT_Set_Transform(face, &m, &delta);
        if (FT_Load_Char(face, run.text[i], FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
        const int left = static_cast<int>(fx) + g->bitmap_left, top = static_cast<int>(fy) - g->bitmap_top;
        for (unsigned r = 0; r < bm.rows; ++r) {
            const int yy = top + static_cast<int>(r);
            if (yy < 0 || yy >= canvas.Height()) continue;
            const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
            for (unsigned k = 0; k < bm.width; ++k) canvas.Blend(left + static_cast<int>(k), yy, run.colour, src[k]);
        }
    }
    FT_Set_Transform(face, nullptr, nullptr);

    // Underline and strike-out bars.
    const double thick = std::max(1.0, face->underline_thickness * em / std::max<int>(1, face->units_per_EM));
    Paint line;
    line.colour = run.colour;
    if (font.underline) {
        // The font's position is negative below the baseline while band counts towards the
        // descent, hence the sign: -200 of 2000 units at em 20 gives 2 pixels below.
        const double at = -face->underline_position * em / std::max<int>(1, face->units_per_EM);
        canvas.FillContours({band(0, width, at - thick / 2, at + thick / 2)}, true, line);
    }
    if (font.strikeOut) {
        const double at = -ascent * 0.3;
        canvas.FillContours({band(0, width, at - thick / 2, at + thick / 2)}, true, line);
    }
    return width;
}

}  // namespace meta
