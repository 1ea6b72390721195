/*
 * Setting a font only records it and drops the loaded face; the next measuring or drawing call
 * loads one through LoadFace, which also works out the pixel metrics that layout and drawing
 * share. DrawText clips the box to the surface, splits the text into lines by cached character
 * widths, plots glyphs and rules into a Coverage buffer, and finally blends the text colour
 * through that buffer. Glyph loading and the width cache change shared state without locking, so
 * one object must not be used from two threads at once.
 */
#include "surface/SurfaceText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include "imaging/core/CoreUtils.h"
#include "imaging/core/SurfaceData.h"

namespace {

// Code points of the Windows-1252 bytes 0x80 ... 0x9F; the others are Latin-1.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only 0x80 to 0x9F need the table: 0x80 becomes 0x20AC, while 0xE9 is returned unchanged.
char32_t FromCp1252(uint8_t c) { return c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c; }

// Sizes beyond this are not rendered: a glyph would be larger than any surface row.
constexpr int kMaxPixelSize = 4096;

}  // namespace

// One loaded font with its metrics in whole pixels. A null face in an existing Face records a
// failed load. An advance entry counts only once its measured flag is set, since 0 is also a valid
// width.
struct CSurfaceText::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool emboldenSynthetic = false;
    bool obliqueSynthetic = false;
    int ascent = 0;
    int lineHeight = 0;
    int underlinePos = 0;  // below the baseline
    int underlineThickness = 1;
    int strikePos = 0;  // above the baseline
    int advance[256] = {};
    bool measured[256] = {};

    // The face goes first because FT_Done_FreeType also destroys the faces of its library, which
    // would leave the face pointer dangling.
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

CSurfaceText::CSurfaceText(CSurfaceUndoRedo* history) : history_(history) {}

// Defined here, where Face is complete, because the unique_ptr to it cannot be destroyed in a file
// that sees only the forward declaration.
CSurfaceText::~CSurfaceText() = default;

void CSurfaceText::SetFont(int height, int, int, int, int weight, int italic, int underline, int strikeOut, int,
                           int, int, int, int, const char* faceName, int resolution) {
    auto f = std::make_unique<LogFont>();
    // The minus sign makes LoadFace take the height as the em size: 12 at a resolution of 192
    // gives -24.
    f->height = -MulDiv(height, resolution, kLogPixelsY);
    f->weight = weight;
    f->italic = static_cast<uint8_t>(italic);
    f->underline = static_cast<uint8_t>(underline);
    f->strikeOut = static_cast<uint8_t>(strikeOut);
    f->charSet = 1;
    if (faceName) {
        // Copying at most 31 bytes into the zeroed array keeps a terminating null.
        const size_t n = strnlen(faceName, LogFont::kFaceSize - 1);
        std::memcpy(f->faceName, faceName, n);
    }
    font_ = std::move(f);
    // Metrics and cached widths belong to the old font, so they must go with it; the next use
    // loads the new one.
    face_.reset();
}

void CSurfaceText::SetBackColor(uint32_t colour, int opacity) {
    // The opacity replaces the alpha byte of the colour: 50 gives 50 * 255 / 100 = 127.
    const uint32_t alpha = static_cast<uint32_t>(std::clamp(opacity, 0, 100) * 255 / 100);
    backColour_ = (colour & 0x00FFFFFFu) | alpha << 24;
}

// Loads the face on first use and returns whether one is available. The Face is created before
// anything can fail, so a failure is remembered and not retried until SetFont resets it.
bool CSurfaceText::LoadFace() {
    if (face_) return face_->face != nullptr;
    face_ = std::make_unique<Face>();
    if (!font_) {
        // The default font: the toolkit's 8 point sans at 96 pixels per inch.
        font_ = std::make_unique<LogFont>();
        font_->height = 11;
        std::memcpy(font_->faceName, "DejaVu Sans", 12);
    }
    const LogFont& lf = *font_;
    const bool bold = lf.weight >= 600;

    std::string path;
    int index = 0;
    if (FcInit()) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(lf.faceName[0] ? lf.faceName : "sans-serif"));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, lf.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // FcFontMatch expects both substitutions to have been applied to the pattern first.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8* file = nullptr;
            // The string belongs to the match, so it is copied into path before the match is
            // destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                path = reinterpret_cast<const char*>(file);
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    if (path.empty() || FT_Init_FreeType(&face_->library) != 0) return false;
    if (FT_New_Face(face_->library, path.c_str(), index, &face_->face) != 0) {
        face_->face = nullptr;
        return false;
    }
    FT_Face face = face_->face;
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        face_->face = nullptr;
        return false;
    }
    // Bold and slant are synthesised only if the matched font lacks the style; otherwise the
    // effect would be applied twice.
    face_->emboldenSynthetic = bold && !(face->style_flags & FT_STYLE_FLAG_BOLD);
    face_->obliqueSynthetic = lf.italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);

    // A positive height is the cell (ascent + descent of the Windows metrics),
    // a negative one the em size.
    long winAscent = face->ascender, winDescent = -face->descender;
    long strike = face->units_per_EM / 4;
    // FreeType marks a missing OS/2 table with version 0xFFFF; the ascender, descender and
    // quarter-em values set above then stay in use.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            winAscent = os2->usWinAscent;
            winDescent = os2->usWinDescent;
        }
        if (os2->yStrikeoutPosition > 0) strike = os2->yStrikeoutPosition;
    }
    const long cellUnits = std::max(1L, winAscent + winDescent);
    const long long requested = lf.height == 0 ? 11 : std::llabs(static_cast<long long>(lf.height));
    // With 2048 units per em and a cell of 2400 units, height 20 gives an em of 20 * 2048 / 2400 =
    // 17.07 pixels, while -20 gives exactly 20.
    double em = lf.height < 0 ? static_cast<double>(requested)
                              : static_cast<double>(requested) * face->units_per_EM / static_cast<double>(cellUnits);
    em = std::clamp(em, 1.0, static_cast<double>(kMaxPixelSize));
    // The size is in 64ths of a point, and at 72 dots per inch a point is one pixel, so em goes in
    // as pixels.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72);
    const double scale = em / face->units_per_EM;
    face_->ascent = static_cast<int>(std::lround(winAscent * scale));
    face_->lineHeight = face_->ascent + static_cast<int>(std::lround(winDescent * scale));
    // FreeType gives a negative position for an underline below the baseline, hence the sign
    // change; at least 1 keeps it off the baseline.
    face_->underlinePos = std::max(1, static_cast<int>(std::lround(-face->underline_position * scale)));
    face_->underlineThickness = std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));
    face_->strikePos = static_cast<int>(std::lround(strike * scale));
    return true;
}

// Measures a byte once per loaded face and then answers from the cache. A glyph that fails to load
// is cached with width 0.
int CSurfaceText::CharWidth(uint8_t c) {
    if (!LoadFace()) return 0;
    if (!face_->measured[c]) {
        FT_Face face = face_->face;
        int w = 0;
        if (FT_Load_Char(face, FromCp1252(c), FT_LOAD_DEFAULT) == 0) {
            if (face_->emboldenSynthetic) FT_GlyphSlot_Embolden(face->glyph);
            // Rounds 64ths to the nearest pixel: 480 (7.5 pixels) gives 512 >> 6 = 8.
            w = static_cast<int>((face->glyph->advance.x + 32) >> 6);
        }
        face_->advance[c] = w;
        face_->measured[c] = true;
    }
    return face_->advance[c];
}

int CSurfaceText::TextHeight() { return LoadFace() ? face_->lineHeight : 0; }

namespace {

// The coverage of the visible part of the box: white on black, one byte a pixel.
struct Coverage {
    int left, top, width, height;  // in box coordinates
    std::vector<uint8_t> bytes;
    // Takes box coordinates and drops what falls outside the visible part. Where glyphs or rules
    // overlap, the stronger coverage wins, so a faint edge cannot erase a solid pixel.
    void Plot(int x, int y, uint8_t v) {
        x -= left;
        y -= top;
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t& b = bytes[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        b = std::max(b, v);
    }
};

}  // namespace

// Uses the corner x1, y1 and the width and height; x2 and y2 are not read. With fill 1 the back
// colour is laid down even if the text is null or no face loads.
void CSurfaceText::DrawText(const char* text, const int32_t box[6], CSurfaceData** slot, int fill) {
    if (!box || !slot || !*slot || (*slot)->GetBytesPerPixel() != 4) return;
    CSurfaceData* s = *slot;
    const int px = box[0], py = box[1], bw = box[4], bh = box[5];
    // The part of the box that lands on the surface.
    const int64_t srcX = px < 0 ? -int64_t{px} : 0, srcY = py < 0 ? -int64_t{py} : 0;
    const int64_t dstX = px < 0 ? 0 : px, dstY = py < 0 ? 0 : py;
    // For x1 = -10, width 100 and a surface 50 wide, srcX is 10, dstX is 0 and cw is min(50, 90) =
    // 50.
    const int64_t cw = std::min<int64_t>(s->GetWidth() - dstX, bw - srcX);
    const int64_t ch = std::min<int64_t>(s->GetHeight() - dstY, bh - srcY);
    if (cw < 1 || ch < 1) return;

    Coverage cov{static_cast<int>(srcX), static_cast<int>(srcY), static_cast<int>(cw), static_cast<int>(ch), {}};
    cov.bytes.assign(static_cast<size_t>(cw) * static_cast<size_t>(ch), 0);

    if (text && LoadFace()) {
        FT_Face face = face_->face;
        const int lineHeight = std::max(1, face_->lineHeight);
        std::string line;
        int x = 0, y = 0;
        auto drawLine = [&](const std::string& str, int width) {
            int left = 0;
            if (alignment_ == kCentre)
                left = (bw - width) / 2;
            else if (alignment_ == kRight)
                left = bw - width;
            // Lines wholly below or above the visible part draw nothing.
            if (y + lineHeight > cov.top && y < cov.top + cov.height) {
                const int baseline = y + face_->ascent;
                int pen = left;
                for (unsigned char c : str) {
                    if (FT_Load_Char(face, FromCp1252(c), FT_LOAD_DEFAULT) == 0) {
                        FT_GlyphSlot g = face->glyph;
                        // Both effects alter the outline in the glyph slot, so they must come
                        // before rendering.
                        if (face_->emboldenSynthetic) FT_GlyphSlot_Embolden(g);
                        if (face_->obliqueSynthetic) FT_GlyphSlot_Oblique(g);
                        if (FT_Render_Glyph(g, FT_RENDER_MODE_NORMAL) == 0 && g->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                            const FT_Bitmap& b = g->bitmap;
                            // Rows are pitch bytes apart, which can differ from the width.
                            for (unsigned r = 0; r < b.rows; ++r)
                                for (unsigned k = 0; k < b.width; ++k)
                                    if (const uint8_t v = b.buffer[static_cast<ptrdiff_t>(r) * b.pitch + k])
                                        cov.Plot(pen + g->bitmap_left + static_cast<int>(k),
                                                 baseline - g->bitmap_top + static_cast<int>(r), v);
                        }
                    }
                    // The pen moves by the same widths as the layout. This must follow the
                    // plotting, because CharWidth may load into the same glyph slot and replace
                    // the bitmap.
                    pen += CharWidth(c);
                }
                // Rules run from the line start to the final pen position, so they also cover an
                // added hyphen.
                auto rule = [&](int top, int thickness) {
                    for (int t = 0; t < thickness; ++t)
                        for (int i = left; i < pen; ++i) cov.Plot(i, top + t, 255);
                };
                if (font_->underline) rule(baseline + face_->underlinePos - face_->underlineThickness / 2, face_->underlineThickness);
                if (font_->strikeOut) rule(baseline - face_->strikePos, face_->underlineThickness);
            }
        };
        for (const char* p = text; *p; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '\n') {
                drawLine(line, x);
                line.clear();
                x = 0;
                y += lineHeight;
                continue;
            }
            // A carriage return is dropped here, so CR LF makes a single line break.
            if (c <= 30) continue;
            const int w = CharWidth(c);
            // With a box 100 wide, x = 95 and w = 8, the line is drawn with a hyphen and this
            // character starts the next one; a character ending exactly at 100 still fits.
            if (x + w > bw) {
                drawLine(line + "-", x);
                x = 0;
                y += lineHeight;
                line.clear();
            }
            line += static_cast<char>(c);
            x += w;
            if (y >= cov.top + cov.height) break;  // the rest is below the box
        }
        // Draws the last line, which no line feed ended. After the early break above, drawLine
        // finds it below the visible part and plots nothing.
        if (!line.empty()) drawLine(line, x);
    }

    // Lay the coverage onto the surface.
    uint8_t fore[4], back[4];
    std::memcpy(fore, &textColour_, 4);
    std::memcpy(back, &backColour_, 4);
    for (int j = 0; j < cov.height; ++j) {
        uint8_t* d = s->PixelPtr(static_cast<int>(dstX), static_cast<int>(dstY) + j);
        const uint8_t* k = cov.bytes.data() + static_cast<size_t>(j) * static_cast<size_t>(cov.width);
        for (int i = 0; i < cov.width; ++i, d += 4) {
            // Overwrites the pixel, alpha included, before the text is blended, so glyph edges mix
            // with the back colour.
            if (fill == 1) std::memcpy(d, back, 4);
            const int v = k[i];
            // Uncovered pixels must be skipped, not blended with weight 0: the shift divides by
            // 256, so a value of 200 would become 200 * 255 >> 8 = 199.
            if (v == 0) continue;
            for (int c = 0; c < 4; ++c) d[c] = static_cast<uint8_t>((fore[c] * v + d[c] * (255 - v)) >> 8);
        }
    }
}
