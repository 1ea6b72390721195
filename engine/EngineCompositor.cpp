// The compositor: the visible layers with their blend kernels, opacities,
// offsets and free-transform frames, the brush cursor and the paper texture.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/BlendKernels.h"
#include "engine/MireloZUV.h"
#include "engine/TransformFrame.h"
#include "imaging/core/ProgressBar.h"
#include "imaging/core/RowBands.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/core/SurfaceResize.h"
#include "surface/Surface.h"
#include "surface/SurfaceRotate.h"
#include "surface/SurfaceTransform2D.h"

namespace {

// Turns a computed coordinate into an int, truncating toward zero, so -2.7 gives -2. NaN gives 0.
// Results are held to half the int range, so adding or subtracting two of them, as SpanOf does,
// cannot overflow.
int ToInt(long double v) {
    if (!(v == v)) return 0;
    constexpr long double lo = std::numeric_limits<int>::min() / 2, hi = std::numeric_limits<int>::max() / 2;
    return static_cast<int>(std::clamp(v, lo, hi));
}

// Where a raster of w x h at document position (x, y) lands in the destination.
s_BlendSpan SpanOf(int x, int y, int w, int h, const s_Rect6& source, float sx, float sy, int dw, int dh) {
    s_BlendSpan s;
    s.x0 = ToInt((static_cast<long double>(x) - source.left) / sx);
    s.y0 = ToInt((static_cast<long double>(y) - source.top) / sy);
    // The far edge is measured from the already truncated near edge, so the drawn width does not
    // change with the rounding of the position. With source.left 100, x 40, w 200 and sx 2, x0 is
    // -30 and x1 is 70.
    s.x1 = ToInt(static_cast<long double>(w) / sx + s.x0);
    s.y1 = ToInt(static_cast<long double>(h) / sy + s.y0);
    if (s.x0 < 0) {
        // Records how many destination pixels are cut off on the left, 30 in that case, before x0
        // is moved to 0. Clamping first would lose the count, and with it the place in the raster
        // where drawing begins.
        s.offX = -s.x0;
        s.x0 = 0;
    }
    if (s.y0 < 0) {
        s.offY = -s.y0;
        s.y0 = 0;
    }
    // A raster wholly outside the destination ends with both edges on the same border, giving an
    // empty span. Callers detect this with x0 >= x1 or y0 >= y1.
    s.x0 = std::clamp(s.x0, 0, dw);
    s.x1 = std::clamp(s.x1, 0, dw);
    s.y0 = std::clamp(s.y0, 0, dh);
    s.y1 = std::clamp(s.y1, 0, dh);
    return s;
}

// trunc(i x step) for i = 0 ... count - 1.
std::vector<int> StepTable(int count, float step) {
    std::vector<int> t(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) t[static_cast<size_t>(i)] = ToInt(static_cast<long double>(i) * step);
    return t;
}

}  // namespace

// Bakes the scale, frame cut, mirroring and rotation into a new raster that an ordinary blend
// kernel can draw. It returns null when a side shrinks below one pixel or a resize or rotation
// yields nothing; position is written only on success.
std::unique_ptr<CSurfaceData> CMireloZUV::RenderTransformedLayer(const s_MireloLayer& layer,
                                                                 const CSurfaceData& pixels,
                                                                 s_Point<int>* position) {
    const int sw = pixels.GetWidth(), sh = pixels.GetHeight();
    const int W = ToInt(static_cast<long double>(sw) * layer.scaleX);
    const int H = ToInt(static_cast<long double>(sh) * layer.scaleY);
    if (W < 1 || H < 1) return nullptr;
    // uv holds four x, y pairs in fractions of the raster. These differences are the signed share
    // of its width and height inside the frame, negative when the frame runs backwards.
    const float fx = static_cast<float>(layer.uv[2] - layer.uv[0]);
    const float fy = static_cast<float>(layer.uv[5] - layer.uv[1]);
    const s_Point<int> centre = FrameCentreOrOrigin(layer.corners);

    CSurfaceData* piece = const_cast<CSurfaceData*>(&pixels);
    std::unique_ptr<CSurfaceData> cut;
    // A mirrored full frame also comes through here: fx is -1, which differs from 1, so the cut
    // takes the whole width through fabs and is then flipped.
    if (fx != 1.0f || fy != 1.0f) {
        const int cw = ToInt(static_cast<long double>(std::fabs(fx)) * sw);
        const int ch = ToInt(static_cast<long double>(std::fabs(fy)) * sh);
        if (cw < 1 || ch < 1) return nullptr;
        int left = ToInt(static_cast<long double>(sw) * layer.uv[0]);
        int top = ToInt(static_cast<long double>(sh) * layer.uv[1]);
        // With flip set, the upper edge is taken from the fourth corner instead of the first,
        // because Crop takes a left and top with a positive size. Mirror does the same for the
        // left edge with the second corner.
        if (layer.flip) top = ToInt(static_cast<long double>(sh) * layer.uv[7]);
        if (layer.mirror) left = ToInt(static_cast<long double>(sw) * layer.uv[2]);
        CSurfaceData* out = nullptr;
        pixels.Crop(&out, left, top, cw, ch, 0xFFFFFFFF, 255);
        cut.reset(out);
        if (layer.flip) cut->FlipVertical();
        if (layer.mirror) cut->FlipHorizontal();
        piece = cut.get();
    }
    std::unique_ptr<CSurfaceData> resized(m_Resize->Resize(CSurfaceResize::kBicubic, &piece, W, H));
    // The cut is no longer needed once resized, so it is freed before the edge pass and the
    // rotation. piece may dangle from here on and must not be used again.
    cut.reset();
    if (!resized) return nullptr;
    // Soft edge: the outermost pixels get alpha 10.
    for (int y = 0; y < H; ++y) {
        uint8_t* row = resized->RowPtr(y);
        // The first and last rows are softened along their whole length, the others only at their
        // two end pixels. With W equal to 1 both ends are the same pixel.
        if (y == 0 || y == H - 1) {
            for (int x = 0; x < W; ++x) row[4 * x + 3] = 10;
        } else {
            row[3] = 10;
            row[4 * (W - 1) + 3] = 10;
        }
    }
    if (layer.angle == 0.0) {
        *position = layer.position;
        return resized;
    }
    // Rotation changes the raster's size, so the layer's own position no longer fits. The result
    // is centred on the frame instead: centre (100, 80) with a 61 x 41 raster gives position (70,
    // 60).
    CSurfaceData* slot = resized.get();
    std::unique_ptr<CSurfaceData> rotated(m_Rotate->RotateAngle(1, &slot, static_cast<float>(-layer.angle)));
    if (!rotated) return nullptr;
    *position = {centre.x - rotated->GetWidth() / 2, centre.y - rotated->GetHeight() / 2};
    return rotated;
}

// Draws the layers in list order, then the brush cursor, then the paper over both. Quality 0 sends
// transformed layers straight to m_Transform; other values bake them with RenderTransformedLayer,
// and 1 also shows progress and leaves out the cursor.
void CMireloZUV::RenderProject(int quality, std::unique_ptr<CSurfaceData>& destination, int width, int height,
                               const s_Rect6& source, const BrushOverlay* overlay, int livePreview, int clear) {
    if (source.width < 1 || source.height < 1 || width < 1 || height < 1) return;
    // sx and sy are document pixels per destination pixel, so 2 means a view at half size. zoom is
    // the inverse, taken from the width alone.
    const float sx = static_cast<float>(source.width) / static_cast<float>(width);
    const float sy = static_cast<float>(source.height) / static_cast<float>(height);
    const double zoom = static_cast<double>(width) / source.width;
    const std::vector<int> xo = StepTable(width + 5, sx);
    const std::vector<int> yo = StepTable(height + 5, sy);

    // A surface that already has the right size and format is reused. Unless clear is 1, its old
    // contents then stay and the layers are blended over them.
    if (!destination || destination->GetWidth() != width || destination->GetHeight() != height ||
        destination->GetBytesPerPixel() != 4) {
        destination.reset();
        destination = std::make_unique<CSurfaceData>(width, height, 4);
    }
    CSurfaceData& dst = *destination;
    if (clear == 1) dst.Fill(255, 255, 255, 0);

    std::unique_ptr<CProgressBarLoading> progress;
    if (quality == 1) {
        progress = std::make_unique<CProgressBarLoading>();
        progress->Begin();
    }
    const int layerCount = m_Layers ? m_Layers->Count() : 0;
    int index = 0;
    if (m_Layers) {
        for (s_MireloLayer* layer : *m_Layers) {
            if (progress) progress->SetProgress(index, layerCount);
            ++index;
            CSurfaceData* pixels = layer->surface ? layer->surface->GetData() : nullptr;
            // A cancelled preview shows what the layer holds, not its half-filtered copy.
            if (livePreview == 1 && layer == m_CurrentLayer && layer->filterBrush && !layer->filterBrush->aborted)
                pixels = layer->filterBrush.get();
            if (!pixels || pixels->GetBytesPerPixel() != 4) continue;
            const bool shown = layer->visible == 1 && layer->deletedInHistory == 0;
            // A suspended transform makes the layer draw like a plain one, unscaled at
            // layer->position.
            const bool transformed = (layer->kind & kLayerTransformOn) != 0 && layer->suspended == 0;
            if (transformed && quality == 0) {
                if (!shown) continue;
                int corners[8];
                float uv[8];
                // Frame corners are in document coordinates and are flattened to x, y pairs.
                // Transform receives the negated source corner as the shift into the view.
                for (int i = 0; i < 4; ++i) {
                    corners[2 * i] = layer->corners[static_cast<size_t>(i)].x;
                    corners[2 * i + 1] = layer->corners[static_cast<size_t>(i)].y;
                }
                for (int i = 0; i < 8; ++i) uv[i] = static_cast<float>(layer->uv[static_cast<size_t>(i)]);
                CSurfaceData* dstSlot = &dst;
                m_Transform->Transform(&pixels, corners, uv, -source.left, -source.top, layer->blendMode,
                                       layer->opacity, &dstSlot, zoom);
                continue;
            }
            s_BlendSpan span = SpanOf(layer->position.x, layer->position.y, pixels->GetWidth(),
                                      pixels->GetHeight(), source, sx, sy, width, height);
            if (!shown || span.x0 >= span.x1) continue;
            // Owns the baked raster for this pass of the loop. pixels points into it until the
            // kernel has run, so it must not be declared in the inner block.
            std::unique_ptr<CSurfaceData> rendered;
            if (transformed) {
                s_Point<int> at;
                rendered = RenderTransformedLayer(*layer, *pixels, &at);
                if (!rendered) continue;
                pixels = rendered.get();
                // The baked raster has its own size and position, so the span is computed again
                // from those.
                span = SpanOf(at.x, at.y, pixels->GetWidth(), pixels->GetHeight(), source, sx, sy, width, height);
            }
            if (span.x0 >= span.x1 || span.y0 >= span.y1) continue;
            // A kernel stored on the layer takes precedence; otherwise the blend mode chooses one.
            const BlendKernel kernel = layer->blendKernel ? layer->blendKernel : KernelForMode(layer->blendMode);
            kernel(*pixels, sx, sy, dst, span, xo.data(), layer->opacity);
        }
    }
    if (progress) progress->End();
    if (overlay && overlay->tip && quality != 1) DrawBrushOverlay(*overlay, dst, sx, sy, xo.data());
    if (m_Project.paper)
        ApplyPaper(m_Project.paper.get(), width, height, &dst, xo.data(), yo.data(), m_Project.paperOpacity,
                   static_cast<float>(m_Project.paperScale));
}

void CMireloZUV::DrawBrushOverlay(const BrushOverlay& o, CSurfaceData& dst, float sx, float sy,
                                  const int* /*columnSteps*/) {
    const CSurfaceData& tip = *o.tip;
    if (tip.GetBytesPerPixel() != 4) return;
    const int tl = o.tipRect.left, tt = o.tipRect.top, tw = o.tipRect.width, th = o.tipRect.height;
    const int px = o.tipPoint.x, py = o.tipPoint.y;
    // The tip point is divided by the scale without subtracting source.left or source.top, so it
    // counts from the view's corner, in document pixels.
    const int x0 = ToInt(px / static_cast<long double>(sx)), y0 = ToInt(py / static_cast<long double>(sy));
    const int x1 = ToInt(x0 + (tw - 1) / static_cast<long double>(sx));
    const int y1 = ToInt(y0 + (th - 1) / static_cast<long double>(sy));
    if (x0 >= x1 || y0 >= y1) return;
    // Only the loop bounds are clipped. Offsets into the tip still count from x0 and y0, so a
    // cursor partly off the edge is cut and does not slide.
    const int cx0 = std::max(x0, 0), cx1 = std::min(x1, dst.GetWidth());
    const int cy0 = std::max(y0, 0), cy1 = std::min(y1, dst.GetHeight());
    if (cx0 >= cx1 || cy0 >= cy1) return;
    // Document offsets inside the tip of every covered destination column.
    std::vector<int> cols(static_cast<size_t>(cx1 - cx0));
    for (int x = cx0; x < cx1; ++x) cols[static_cast<size_t>(x - cx0)] = ToInt(static_cast<long double>(x - x0) * sx);
    // A clone source that does not have 4 bytes per pixel is ignored, and the cursor is drawn in
    // the tint.
    const CSurfaceData* clone = o.cloneSource && o.cloneSource->GetBytesPerPixel() == 4 ? o.cloneSource : nullptr;
    const uint8_t tint[4] = {o.tint ? o.tint[0] : uint8_t{0}, o.tint ? o.tint[1] : uint8_t{0},
                             o.tint ? o.tint[2] : uint8_t{0}, 255};
    for (int y = cy0; y < cy1; ++y) {
        const int oy = ToInt(static_cast<long double>(y - y0) * sy);
        const int ty = oy + tt;
        if (ty < 0 || ty >= tip.GetHeight()) continue;
        // The clone row is the cursor's own row shifted by cloneOffset. Rows and columns that fall
        // outside the clone source leave the destination as it was.
        const int cy = o.cloneOffset.y + py + oy;
        if (clone && (cy < 0 || cy >= clone->GetHeight())) continue;
        uint8_t* d = dst.PixelPtr(cx0, y);
        for (int x = cx0; x < cx1; ++x, d += 4) {
            const int ox = cols[static_cast<size_t>(x - cx0)];
            const int tx = tl + ox;
            if (tx < 0 || tx >= tip.GetWidth()) continue;
            const uint8_t* t = tip.PixelPtr(tx, ty);
            if (!clone) {
                // The tint is weighted by the inverse of the tip's third channel: a value of 0
                // paints fully and 255 leaves the pixel alone.
                const int w = 255 - t[2];
                for (int c = 0; c < 3; ++c) d[c] = blend::Mix(d[c], tint[c], w);
                continue;
            }
            const int cx = o.cloneOffset.x + px + ox;
            if (cx < 0 || cx >= clone->GetWidth()) continue;
            const uint8_t* s = clone->PixelPtr(cx, cy);
            // In clone mode the same channel counts directly and is halved, so 200 gives weight
            // 100 and the preview never exceeds 127 of 255. Alpha is untouched in both modes.
            const int w = t[2] >> 1;
            for (int c = 0; c < 3; ++c) d[c] = blend::Mix(d[c], s[c], w);
        }
    }
}

void CMireloZUV::ApplyPaper(const CSurfaceData* paper, int width, int height, CSurfaceData* destination,
                            const int* columnSteps, const int* rowSteps, int opacity, float scale) {
    if (!paper || !destination || paper->GetWidth() < 1 || paper->GetHeight() < 1) return;
    width = std::min(width, destination->GetWidth());
    height = std::min(height, destination->GetHeight());
    // Turns a percentage into a mix weight of 0 to 255, truncated: 50 gives 127. Zero leaves the
    // picture unchanged, so the work is skipped.
    const int l = (blend::ClampOpacity(opacity) * 255) / 100;
    if (l == 0 || width < 1) return;
    const int pw = paper->GetWidth(), ph = paper->GetHeight();
    const int step = paper->GetBytesPerPixel();
    // Tiles the paper. The % operator keeps the sign of its left operand, so with n 8 an index of
    // -3 leaves -3 and needs n added to give 5.
    auto wrap = [](int i, int n) { const int r = i % n; return r < 0 ? r + n : r; };
    std::vector<int> cols(static_cast<size_t>(width));
    // Column offsets are in bytes and computed once for all rows. The step tables start at 0 for
    // the destination's first pixel, so the paper pattern is anchored to the view and not to the
    // document.
    for (int x = 0; x < width; ++x)
        cols[static_cast<size_t>(x)] = step * wrap(ToInt(static_cast<long double>(columnSteps[x]) * scale), pw);
    // Each band writes only its own destination rows and just reads cols and the paper, so bands
    // do not depend on each other. The pixel count is widened to 64 bits before multiplying.
    bands::Run(nullptr, 0, height, 0, 0, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* p = paper->RowPtr(wrap(ToInt(static_cast<long double>(rowSteps[y]) * scale), ph));
            uint8_t* d = destination->RowPtr(y);
            for (int x = 0; x < width; ++x, d += 4) {
                const uint8_t* q = p + cols[static_cast<size_t>(x)];
                for (int c = 0; c < 3; ++c) {
                    // Paper without 4 bytes per pixel is read as grey from its first byte, which
                    // serves all three colour channels.
                    const int v = step == 4 ? q[c] : q[0];
                    // Multiplies paper and picture, then mixes by the opacity: paper 128 over 200
                    // gives 100 at full weight. The shift divides by 256, so even white paper
                    // turns 255 into 254.
                    d[c] = blend::Mix(d[c], (v * d[c]) >> 8, l);
                }
            }
        }
    }, bands::Split(int64_t{width} * height));
}
