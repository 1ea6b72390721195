#include "imaging/core/ViewSurfaceData.h"

#include "imaging/core/CoreUtils.h"

CViewSurfaceData::CViewSurfaceData(int width, int height) : width(width), height(height) {
    const size_t entries = static_cast<size_t>(height < 0 ? 0 : height) + 2;
    spans = static_cast<Span*>(AllocZeroed(entries * sizeof(Span)));
}

CViewSurfaceData::~CViewSurfaceData() { FreeMem(spans); }
