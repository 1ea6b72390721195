#pragma once
// The painting brush of a layer surface. A grey tip image becomes the brush
// tip; a painting (BeginPaint) opens a work copy in a new history entry, and
// stroke segments stamp the tip along a line. Within one painting a pixel
// keeps the strongest coverage any stamp gave it, so overlaps do not build up.
// Options limit painting to the start colour (edge detection) or to the region
// connected to the start point (area detection), and lock the alpha channel.
//
// Colours are 0xAARRGGBB (pixel bytes B, G, R, A).
#include <cstdint>
#include <memory>

class CSurface;
class CSurfaceData;
class CSurfaceUndoRedo;

class CSurfaceBrush {
public:
    struct s_BrushSetting {
        std::unique_ptr<uint8_t[]> buffer;
        int32_t width = 0;
        int32_t height = 0;
        int32_t count = 0;
        int16_t strength = 0;
        int32_t edgeDetection = 0;
        int32_t flag1 = 0;
        int32_t flag2 = 0;
        int32_t areaDetection = 0;
        int32_t lockAlpha = 0;
        int16_t tolerance = 0;
        uint8_t seed[4] = {};
        uint8_t low[4] = {};
        uint8_t high[4] = {};
        int32_t firstStamp = 1;
        int32_t interpolation = 0;
        int32_t stamped[6] = {};  // left, top, right, bottom, width, height
        int32_t full[6] = {};
    };

    CSurfaceBrush(CSurfaceUndoRedo* history, CSurface** maskLink);
    ~CSurfaceBrush();
    CSurfaceBrush(const CSurfaceBrush&) = delete;
    CSurfaceBrush& operator=(const CSurfaceBrush&) = delete;

    // Makes the next BeginPaint allocate the coverage map anew.
    void ResetShape();
    // strength: opacity setting - 100 (-50 halves the tip, 0 keeps it, above strengthens).
    void BuildTip(CSurfaceData** tip, int strength, int interpolation, int edgeDetection, int flag1, int flag2,
                  int areaDetection, int lockAlpha, int tolerance);
    // Replace the slot's surface with the tip preview (grey, alpha 0) or its black outline on white.
    void MakeTipA(CSurfaceData** slot) const;
    void MakeTipB(CSurfaceData** slot) const;

    // Mode 1 paints into a copy in a new history entry; otherwise into the current pixels.
    void BeginPaint(int mode, float opacity, float increment, int flag);
    // Takes the painting away again (the history entry stays).
    void EndPaint();
    // The surface that area detection examines, at an offset; null: the reference.
    void SetTarget(CSurfaceData** slot, int dx, int dy);

    void StrokeSegment(int alpha, int x0, int y0, int x1, int y1, int spacing);
    void StrokeSegmentB(uint32_t colour, int x0, int y0, int x1, int y1, int spacing);
    // source: a 4-byte surface of the work surface's size.
    void StrokeSegmentOnto(CSurfaceData** source, int x0, int y0, int x1, int y1, int spacing);
    // The source pixel of work pixel (x, y) is (x + dx, y + dy).
    void StrokeClone(CSurfaceData** source, int x0, int y0, int x1, int y1, int spacing, int dx, int dy);

    CSurfaceData* GetWork() const { return work_; }
    CSurfaceData* GetReference() const { return reference_; }
    const s_BrushSetting& GetTip() const { return tip_; }
    const s_BrushSetting& GetCoverage() const { return coverage_; }
    float GetOpacity() const { return opacity_; }
    CSurfaceUndoRedo* GetHistory() const { return history_; }
    CSurface** GetMaskLink() const { return maskLink_; }

private:
    enum class Kind { Alpha, Colour, Surface, Clone };
    struct Paint {
        Kind kind;
        int alpha = 0;
        uint32_t colour = 0;
        const CSurfaceData* source = nullptr;
        int dx = 0, dy = 0;
    };
    using StampFn = void (CSurfaceBrush::*)(const Paint&, int, int);

    void Stroke(const Paint& paint, int x0, int y0, int x1, int y1, int spacing);
    void StartStroke(int x0, int y0);
    void DetectArea(int x, int y, int tolerance);
    void Raise(int64_t times);
    void StampAt(const Paint& paint, int x, int y);
    bool ClipTip(int x, int y, int& x0, int& y0, int r[4]) const;
    bool InRange(const uint8_t* px) const;
    template <bool Edge, class Rule>
    void Stamp(int x, int y, Rule rule, bool lockAlpha);

    void AlphaStamp(const Paint& p, int x, int y);
    void AlphaStampEdge(const Paint& p, int x, int y);
    void ColourStamp(const Paint& p, int x, int y);
    void ColourStampEdge(const Paint& p, int x, int y);
    void ColourStamp8(const Paint& p, int x, int y);
    void SurfaceStamp(const Paint& p, int x, int y);
    void SurfaceStampEdge(const Paint& p, int x, int y);
    void CloneStamp(const Paint& p, int x, int y);
    void CloneStampEdge(const Paint& p, int x, int y);

    CSurfaceUndoRedo* history_;
    CSurface** maskLink_;
    CSurfaceData* reference_ = nullptr;
    CSurfaceData* work_ = nullptr;
    const CSurfaceData* target_ = nullptr;
    int targetX_ = 0;
    int targetY_ = 0;
    s_BrushSetting coverage_;
    s_BrushSetting tipCopy_;
    s_BrushSetting tip_;
    float opacity_ = 0;
    float increment_ = 0;
    StampFn alphaStamp_ = nullptr;
    StampFn colourStamp_ = nullptr;
    StampFn surfaceStamp_ = nullptr;
    StampFn cloneStamp_ = nullptr;
};
