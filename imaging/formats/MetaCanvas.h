#pragma once
// Raster back end of the metafile player: scan-line fills at pixel centres,
// strokes, bitmap blits with ternary raster operations, a clip mask and the
// pen/brush paints (solid, hatched, pattern) combined with binary raster operations.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CSurfaceData;

namespace meta {

struct PointD {
    double x, y;
};
using Contour = std::vector<PointD>;

// Colours are 0x00BBGGRR values; a bitmap pixel keeps coverage in the top byte
// (0 where a run-length bitmap skipped the pixel, 255 elsewhere).
struct Bitmap {
    int width = 0, height = 0;
    bool bottomUp = false;     // the file's rows ran bottom-up (source rectangles count from the bottom)
    std::vector<uint32_t> px;  // top-down rows
    uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// Decodes a device-independent bitmap: 1, 4, 8, 16, 24 and 32 bits, bit fields,
// RLE8 and RLE4. usage 1: the colour table holds 16-bit indices into palette.
// bits null: the bits follow the header and colour table in info.
// alpha: 32-bit pixels keep their fourth byte as the top byte (else 255).
bool DecodeDib(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize, int usage,
               const std::vector<uint32_t>& palette, Bitmap& out, bool alpha = false);

// How a pen or brush paints a pixel.
struct Paint {
    enum Kind { kSolid, kHatch, kPattern } kind = kSolid;
    uint32_t colour = 0;       // solid colour, hatch lines
    int hatch = 0;             // 0 horizontal, 1 vertical, 2 forward diagonal, 3 backward, 4 cross, 5 diagonal cross
    bool opaque = false;       // hatch gaps take bk
    uint32_t bk = 0xFFFFFF;
    std::shared_ptr<const Bitmap> pattern;
    int originX = 0, originY = 0;  // brush origin of hatches and patterns
    int rop2 = 13;                 // copy
    // Colour at a device pixel; false where nothing is painted (hatch gap in transparent mode).
    bool At(int x, int y, uint32_t& c) const;
};

// Ternary raster operation on 24-bit colours (code: the operation's index byte).
uint32_t Rop3(unsigned code, uint32_t pattern, uint32_t source, uint32_t dest);
// The ternary code of a binary (pen/brush) raster operation 1..16.
unsigned Rop2ToRop3(int rop2);

class Canvas {
public:
    using Mask = std::vector<uint8_t>;  // width x height, 1 where drawing is allowed

    explicit Canvas(CSurfaceData* surface);
    CSurfaceData* Surface() const { return s_; }
    int Width() const;
    int Height() const;

    void SetClip(std::shared_ptr<const Mask> clip) { clip_ = std::move(clip); }
    const std::shared_ptr<const Mask>& Clip() const { return clip_; }
    // An extra device rectangle that limits text drawing (clipped text output); none by default.
    void SetBox(int x0, int y0, int x1, int y1);
    void ClearBox();

    // Pixels whose centres lie inside the contours.
    Mask Cover(const std::vector<Contour>& contours, bool winding) const;

    void FillContours(const std::vector<Contour>& contours, bool winding, const Paint& paint);
    // dashes: alternating on and off lengths in pixels (empty: solid); gaps take gap when
    // it is given (opaque background), else stay untouched.
    void Stroke(const Contour& points, bool closed, double width, const Paint& paint,
                const std::vector<double>& dashes = {}, const Paint* gap = nullptr);
    // Blits src (or nothing, for operations without a source) over the device rectangle
    // with ternary raster operation rop; brush is the pattern of the operation.
    void Blit(const Bitmap* src, double x, double y, double w, double h, int sx, int sy, int sw, int sh, unsigned rop,
              const Paint& brush);
    // Blends src over the device rectangle: constant alpha (0..255) and, when perPixel, the
    // bitmap's own premultiplied alpha; with key >= 0, copies every pixel not of colour key.
    void BlendBlit(const Bitmap& src, double x, double y, double w, double h, int sx, int sy, int sw, int sh,
                   int constAlpha, bool perPixel, int64_t key);
    // Paints the inner border of a region, fw pixels wide at the sides and fh high at top and bottom.
    void Frame(const std::vector<Contour>& region, int fw, int fh, const Paint& paint);
    // Fills the area around (x, y) up to pixels of colour (surface false), or the area of pixels
    // of colour (surface true), inside the clip.
    void FloodFill(int x, int y, uint32_t colour, bool surface, const Paint& paint);
    // Blends colour at coverage alpha (0..255) into one pixel, inside the clip.
    void Blend(int x, int y, uint32_t colour, unsigned alpha);

    // Work done so far (pixels and edge crossings visited); a play stops once it is spent, so
    // that a file of many large records cannot keep the reader busy for minutes.
    void Charge(uint64_t units) { work_ += units; }
    bool Exhausted() const { return work_ > budget_; }
    void SetBudget(uint64_t units) { budget_ = units; }

private:
    bool Allowed(int x, int y) const;
    // Pixels whose centres lie in a device rectangle (charged as work).
    void Pixels(double x, double y, double w, double h, int& x0, int& y0, int& x1, int& y1);
    void Put(int x, int y, const Paint& paint);
    void Span(int y, int x0, int x1, const Paint& paint);
    CSurfaceData* s_;
    std::shared_ptr<const Mask> clip_;
    uint64_t work_ = 0, budget_ = ~uint64_t{0};
    bool box_ = false;
    int bx0_ = 0, by0_ = 0, bx1_ = 0, by1_ = 0;
};

}  // namespace meta
