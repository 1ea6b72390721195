// Layer pixel commands.
// Until these commands are built they answer the neutral result of their form
// and change nothing.
#include "engine/MireloZUV.h"

void CMireloZUV::LayerRaster(s_MireloLayer* /*layer*/) {}
void CMireloZUV::LayerFlip() {}
void CMireloZUV::LayerMirror() {}
void CMireloZUV::LayerCut(s_Rect6 /*rect*/) {}
void CMireloZUV::LayerCanvasSize(int /*width*/, int /*height*/, uint8_t /*anchor*/) {}
void CMireloZUV::LayerResize(uint8_t /*kind*/, int /*width*/, int /*height*/) {}
void CMireloZUV::LayerRotate(uint8_t /*kind*/, int /*angle*/) {}
void CMireloZUV::LayerFissa() {}
