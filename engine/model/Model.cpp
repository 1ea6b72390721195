/*
 * Frees what the document records own and reads a layer's size from its surface. The destructors
 * are defined here because deleting through a unique_ptr needs the complete surface types, which
 * Model.h only forward-declares.
 */
#include "engine/model/Model.h"

#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"

s_MireloArtProjectDesignPage::~s_MireloArtProjectDesignPage() = default;

s_MireloArtProjectDesign::~s_MireloArtProjectDesign() {
    // The list holds raw pointers, so its pages are deleted while the list still exists.
    if (pages) DeleteItems(*pages);
    delete name;
}

s_MireloArtProject::~s_MireloArtProject() = default;

s_BrushSetting::s_BrushSetting() = default;
s_BrushSetting::~s_BrushSetting() = default;

s_MireloLayer::s_MireloLayer() = default;

s_MireloLayer::~s_MireloLayer() {
    surface.reset();
    filterBrush.reset();
    eraserSource.reset();
    preview.reset();
    golden.reset();
    vanishing.reset();
    pageSplit.reset();
    halftone.reset();
    if (balloon) {
        // A balloon layer's text pointer names the balloon's own text record.
        if (text == balloon->textRecord.get()) text = nullptr;
        // This frees the balloon's text record too, hence the comparison first: a text pointer
        // left on it would be deleted again below.
        balloon.reset();
    }
    delete text;
    text = nullptr;
    gradient.reset();
    shape.reset();
    name.clear();
}

// A layer without pixels (a project file can hold one) is 0 x 0.
int s_MireloLayer::GetWidth() const {
    const CSurfaceData* pixels = surface ? surface->GetData() : nullptr;
    return pixels ? pixels->GetWidth() : 0;
}
int s_MireloLayer::GetHeight() const {
    const CSurfaceData* pixels = surface ? surface->GetData() : nullptr;
    return pixels ? pixels->GetHeight() : 0;
}
