/*
 * Makes a layer's pixels from one ink colour whose alpha is the product of a painted mask and a
 * repeating tile. RenderHalftone relies on HalftoneDrawable for tile and mask sides above zero,
 * since it divides by them. Both are indexed from the layer's own corner, so redrawing a box gives
 * the same pixels as redrawing the whole layer. HalftonePanelPicture needs the tile alone and
 * ignores mask, ratio and colour.
 */
#include "layers/generated/Halftone.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"

// Defined here because the header only declares CSurface and CSurfaceData, and a unique_ptr needs
// the full type to delete its object.
s_MireloRetino::~s_MireloRetino() {
    pattern.reset();
    alphaMask.reset();
}

namespace {

// A picture larger than this many pixels is not made for the panel.
constexpr int64_t kMaxPanelPixels = int64_t{1} << 26;

// The tile column or row of a layer coordinate: trunc(v x ratio) taken modulo
// the tile side, the remainder never negative (the ratio may be negative or
// huge when it comes from a file).
int TileIndex(int v, double ratio, int side) {
    // With side 8, v = 10 and ratio 1.5 give 15 and index 7; v = 3 and ratio -0.5 give -1, which
    // wraps to 7. An infinite or NaN product counts as 0.
    double t = std::trunc(static_cast<double>(v) * ratio);
    if (!std::isfinite(t)) t = 0;
    double m = std::fmod(t, static_cast<double>(side));
    if (m < 0) m += side;
    const int i = static_cast<int>(m);
    return i >= 0 && i < side ? i : 0;
}

}  // namespace

std::unique_ptr<s_MireloRetino> NewHalftoneRecord(int width, int height) {
    auto record = std::make_unique<s_MireloRetino>();
    record->alphaMask = std::make_unique<CSurface>(1);
    // A side of zero is raised to 1, as HalftoneDrawable refuses an empty mask.
    record->alphaMask->GetHistory()->Push(new CSurfaceData(std::max(width, 1), std::max(height, 1), 1));
    return record;
}

std::unique_ptr<s_MireloRetino> CopyHalftoneRecord(const s_MireloRetino& record) {
    auto copy = std::make_unique<s_MireloRetino>();
    if (record.pattern) copy->pattern.reset(record.pattern->Clone());
    if (record.alphaMask) {
        copy->alphaMask = std::make_unique<CSurface>(1);
        // A mask surface without data is copied as a surface without data, which HalftoneDrawable
        // then refuses.
        if (CSurfaceData* mask = record.alphaMask->GetData()) copy->alphaMask->AssignData(&mask);
    }
    copy->ratio = record.ratio;
    std::memcpy(copy->colour, record.colour, 4);
    return copy;
}

bool HalftoneDrawable(const s_MireloRetino& record, const CSurfaceData& layer) {
    const CSurfaceData* p = record.pattern.get();
    const CSurfaceData* m = record.alphaMask ? record.alphaMask->GetData() : nullptr;
    return p && m && p->GetBytesPerPixel() == 4 && p->GetWidth() > 0 && p->GetHeight() > 0 &&
           m->GetBytesPerPixel() == 1 && m->GetWidth() > 0 && m->GetHeight() > 0 && layer.GetBytesPerPixel() == 4;
}

void RenderHalftone(const s_MireloRetino& record, CSurfaceData& layer) {
    RenderHalftone(record, layer, {0, 0, layer.GetWidth(), layer.GetHeight()});
}

void RenderHalftone(const s_MireloRetino& record, CSurfaceData& layer, const HalftoneBox& box) {
    if (!HalftoneDrawable(record, layer)) return;
    const CSurfaceData& P = *record.pattern;
    const CSurfaceData& M = *record.alphaMask->GetData();
    // Clipping also keeps x and y from being negative, which the remainders for the mask need.
    const int x0 = std::max(box.x0, 0), x1 = std::min(box.x1, layer.GetWidth());
    const int y0 = std::max(box.y0, 0), y1 = std::min(box.y1, layer.GetHeight());
    if (x0 >= x1 || y0 >= y1) return;
    const int Pw = P.GetWidth(), Ph = P.GetHeight(), Mw = M.GetWidth(), Mh = M.GetHeight();
    // The tile and mask columns of every layer column, found once.
    std::vector<int> tileX(static_cast<size_t>(x1 - x0)), maskX(static_cast<size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x) {
        // Stored as the byte offset of the tile pixel's alpha: tile column 5 becomes 23.
        tileX[static_cast<size_t>(x - x0)] = TileIndex(x, record.ratio, Pw) * 4 + 3;
        maskX[static_cast<size_t>(x - x0)] = x % Mw;
    }
    // The record's fourth colour byte is left out, so the top eight bits are free for the alpha.
    const uint32_t ink = uint32_t{record.colour[0]} | uint32_t{record.colour[1]} << 8 | uint32_t{record.colour[2]} << 16;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* tile = P.RowPtr(TileIndex(y, record.ratio, Ph));
        const uint8_t* mask = M.RowPtr(y % Mh);
        uint8_t* out = layer.PixelPtr(x0, y);
        for (int i = 0, n = x1 - x0; i < n; ++i) {
            // Mask 128 and tile alpha 200 give 25600 / 255 = 100. The result is at most 255, so
            // the shift below loses nothing.
            const uint32_t a = uint32_t{mask[maskX[static_cast<size_t>(i)]]} * tile[tileX[static_cast<size_t>(i)]] / 255;
            const uint32_t v = ink | a << 24;
            std::memcpy(out + 4 * static_cast<size_t>(i), &v, 4);
        }
    }
}

void HalftonePanelPicture(const s_MireloRetino& record, Bitmap32& target, int width, int height) {
    const CSurfaceData* P = record.pattern.get();
    if (!P || P->GetBytesPerPixel() != 4) return;
    const int Pw = P->GetWidth(), Ph = P->GetHeight();
    // Centres the view: a tile 100 wide in a panel 60 wide starts at column 20. A tile 40 wide
    // gives -10, so the picture shrinks to 40 columns.
    int ox = (Pw - width) / 2;
    const int oy = (Ph - height) / 2;
    if (ox < 0) {
        ox = 0;
        width = Pw;
    }
    if (width < 0 || height < 0 || int64_t{width} * height > kMaxPanelPixels) return;
    Bitmap32 picture(width, height);
    // The target's old size has to be read here, before the new picture replaces it.
    const int rows = std::min(target.height, height), columns = std::min(target.width, width);
    for (int j = 0; j < rows; ++j) {
        const int py = oy + j;
        // The height is not narrowed, so oy may be negative: a tile 40 high in a panel 60 high
        // leaves ten blank rows above and below.
        if (py < 0 || py >= Ph) continue;
        const uint8_t* src = P->RowPtr(py);
        uint8_t* dst = picture.Row(j);
        for (int i = 0; i < columns; ++i) {
            const int px = ox + i;
            if (px < 0 || px >= Pw) continue;
            // Inverted so that the opaque parts of the tile show dark.
            const uint8_t grey = static_cast<uint8_t>(255 - src[4 * px + 3]);
            dst[4 * i] = dst[4 * i + 1] = dst[4 * i + 2] = grey;
            dst[4 * i + 3] = 255;
        }
    }
    target = std::move(picture);
}
