// Layer previews and the filter preview rectangle.
// Until these commands are built they answer the neutral result of their form
// and change nothing.
#include "engine/MireloZUV.h"

void CMireloZUV::SetPreviewRect(s_MireloLayer* /*layer*/, int /*left*/, int /*top*/, int /*right*/, int /*bottom*/) {}
int* CMireloZUV::GetPreviewPos() { return nullptr; }
s_FiltriOption* CMireloZUV::GetFilterOption(int16_t /*id*/) { return nullptr; }
void CMireloZUV::MakeLayerPreview(s_MireloLayer* /*layer*/) {}
void CMireloZUV::RebuildPreviews() {}
void CMireloZUV::SnapshotLayer(s_MireloLayer* /*layer*/) {}
