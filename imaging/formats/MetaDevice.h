#pragma once
// The device context that both record players drive: mapping, objects, the
// selected pen, brush, font and palette, clipping, background and raster modes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging/formats/MetaCanvas.h"
#include "imaging/formats/MetaText.h"

class CSurfaceData;

namespace meta {

using Palette = std::vector<uint32_t>;  // 0x00BBGGRR entries

struct Pen {
    int style = 0;  // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none, 7 user, 8 alternate
    double width = 0;
    uint32_t colour = 0;
    bool geometric = false;     // an extended pen whose dashes scale with its width
    std::vector<double> user;   // style 7: the pen's own dash and gap lengths (logical units)
};
struct Brush {
    int style = 0;  // 0 solid, 1 none, 2 hatched, 3 pattern, 5/6 device-independent pattern
    uint32_t colour = 0xFFFFFF;
    int hatch = 0;
    std::shared_ptr<const Bitmap> pattern;
    bool mono = false;  // a one-bit pattern painted in the text and background colours
};
struct Object {
    enum Kind { kNone, kPen, kBrush, kFont, kPalette, kRegion, kOther } kind = kNone;
    Pen pen;
    Brush brush;
    FontRecord font;
    std::shared_ptr<Palette> palette;
    std::vector<Contour> region;  // logical rectangles
};

struct State {
    Pen pen{0, 0, 0};
    Brush brush{0, 0xFFFFFF, 0, nullptr, false};
    bool winding = false;
    int mapMode = 1;
    double winOrgX = 0, winOrgY = 0, winExtX = 1, winExtY = 1;
    double vpOrgX = 0, vpOrgY = 0, vpExtX = 1, vpExtY = 1;
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;  // world transform
    PointD current{0, 0};
    FontRecord font;
    uint32_t textColour = 0;
    int textAlign = 0;
    int bkMode = 2;  // 1 transparent, 2 opaque
    uint32_t bkColour = 0xFFFFFF;
    int rop2 = 13;
    double charExtra = 0;
    int brushOrgX = 0, brushOrgY = 0;
    bool clockwise = false;  // arc direction
    std::shared_ptr<const Canvas::Mask> clip;
    std::shared_ptr<Palette> palette;  // selected logical palette (null: the default one)
};

// Clip combination modes of the region records.
enum ClipMode { kClipAnd = 1, kClipOr = 2, kClipXor = 3, kClipDiff = 4, kClipCopy = 5 };

Object Stock(uint32_t index);
// Palette entries (R, G, B, flags) from p (avail bytes) into pal from start.
void SetEntries(const uint8_t* p, size_t avail, size_t start, size_t count, Palette& pal);
const Palette& DefaultPalette();

class Player {
public:
    explicit Player(CSurfaceData* s) : canvas_(s) {}

    PointD Map(double x, double y) const;  // logical -> output pixels
    PointD MapDevice(double x, double y) const { return {(x - devOrgX_) * devScaleX_, (y - devOrgY_) * devScaleY_}; }
    double ScaleLength(double w) const;
    void SetDevice(double orgX, double orgY, double sx, double sy);
    State& St() { return st_; }

    void Save();
    void Restore(int n);
    void Select(const Object& o);

    // Colours: palette indices (0x01 in the top byte) through the selected palette.
    uint32_t Resolve(uint32_t colour) const;
    const Palette& CurrentPalette() const { return st_.palette ? *st_.palette : DefaultPalette(); }
    Paint BrushPaint() const;
    // One-bit bitmaps of the old records: 0 pixels in the text colour, 1 pixels in the background colour.
    void Colourise(Bitmap& bm) const;
    Paint PenPaint() const;

    // Text at a logical reference point; options 2 opaque rectangle, 4 clipped (rect: logical l, t, r, b).
    void Text(const std::u32string& text, double x, double y, const std::vector<double>& dxLogical, int options,
              const double* rect);

    void Shape(const std::vector<Contour>& logical, bool closed, bool fill);
    void Ellipse(double l, double t, double r, double b);
    void Rect(double l, double t, double r, double b);
    void RoundRect(double l, double t, double r, double b, double w, double h);
    void Arc(int kind, double l, double t, double r, double b, double xs, double ys, double xe, double ye);
    void AngleArc(double cx, double cy, double radius, double start, double sweep);
    void FillRegion(const std::vector<Contour>& device, const Paint& paint);
    // Frames a region with brush b, the frame's width and height in logical units.
    void FrameRegion(const std::vector<Contour>& device, const Brush& b, double width, double height);
    void SetPixel(double x, double y, uint32_t colour);  // logical
    void FloodFill(double x, double y, uint32_t colour, bool surface);  // logical, current brush

    // Blends a bitmap with constant alpha (0..255), using its own premultiplied alpha when
    // perPixel; or, with key >= 0, copies every pixel but those of colour key.
    void BlendBlit(const Bitmap& src, double x, double y, double w, double h, int sx, int sy, int sw, int sh,
                   int constAlpha, bool perPixel, int64_t key);
    // Blits in logical coordinates: source rectangle in bitmap pixels (bottom-up DIB rows counted from the bottom).
    void Blit(const Bitmap* src, bool bottomUp, double x, double y, double w, double h, int sx, int sy, int sw, int sh,
              uint32_t rop);

    // Clipping: device contours combined with the current clip.
    void Clip(const std::vector<Contour>& device, int mode, bool winding = true);
    void ClipRect(double l, double t, double r, double b, bool exclude);  // logical
    void ResetClip();
    void OffsetClip(double dx, double dy);  // logical

    void BeginPath();
    void EndPath() { inPath_ = false; }
    void AbortPath();
    void PathMove(PointD logical);
    void PathLine(PointD logical);
    void PathClose();
    void DrawPath(bool fill, bool stroke);
    void ClipPath(int mode);
    bool InPath() const { return inPath_; }

    Canvas& Draw() { return canvas_; }

private:
    double ModeUnit() const;
    double PenWidth() const;
    void StrokeDevice(const Contour& device, bool closed);
    Canvas canvas_;
    TextPainter text_;
    State st_;
    std::vector<State> saved_;
    double devOrgX_ = 0, devOrgY_ = 0, devScaleX_ = 1, devScaleY_ = 1;
    bool inPath_ = false;
    std::vector<Contour> path_;
    std::vector<bool> pathClosed_;
};

}  // namespace meta
