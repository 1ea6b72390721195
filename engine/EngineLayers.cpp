// Layer operations.
// Until these commands are built they answer the neutral result of their form
// and change nothing.
#include "engine/BlendKernels.h"
#include "engine/MireloZUV.h"

void CMireloZUV::LayerUpdate(int /*a*/, int /*b*/) {}
int CMireloZUV::LayerInsert(const char* /*path*/) { return 0; }
int CMireloZUV::LayerChangeData(void* /*data*/, int /*a*/, int /*b*/) { return 0; }
void CMireloZUV::LayerPan(int /*dx*/, int /*dy*/) {}
void CMireloZUV::SetLayerPos(s_Point<int> /*position*/) {}
s_Rect6* CMireloZUV::GetLayerRect() { return nullptr; }
void CMireloZUV::LayerOpacity(int /*opacity*/) {}

s_Point<int> CMireloZUV::GetLayerPos() { return m_CurrentLayer ? m_CurrentLayer->position : s_Point<int>{}; }
int CMireloZUV::GetLayerOpacity() { return m_CurrentLayer ? m_CurrentLayer->opacity : 0; }

void CMireloZUV::SetLayerCompositeEngine(s_MireloLayer* layer, uint8_t mode) {
    if (!layer) layer = m_CurrentLayer;
    if (!layer) return;
    layer->blendMode = mode;
    layer->blendKernel = BlendTable[0].kernel;
    if (mode < blend::kModeCount) layer->blendKernel = BlendTable[1 + mode].kernel;
}
