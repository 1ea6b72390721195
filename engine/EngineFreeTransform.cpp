// Free transform.
// Until these commands are built they answer the neutral result of their form
// and change nothing.
#include "engine/MireloZUV.h"

s_Point<int>* CMireloZUV::GetLayerTransform() { return nullptr; }
s_Point<int>* CMireloZUV::GetLayerTransformCenter() { return nullptr; }
void CMireloZUV::LayerEnableTransform() {}
void CMireloZUV::LayerDisableTransform() {}
void CMireloZUV::LayerTransformSetRatio() {}
void CMireloZUV::LayerTransform(s_Point<int>* /*point*/, double* /*angle*/, int /*handle*/, int /*ratio*/, int /*crop*/) {}
void CMireloZUV::LayerTransformFlip() {}
void CMireloZUV::LayerTransformMirror() {}
void CMireloZUV::LayerTransformAngle(float /*angle*/) {}
void CMireloZUV::LayerTransformZoom(float /*factor*/) {}
void CMireloZUV::LayerTransformReset() {}
void CMireloZUV::LayerTransformSuspend() {}
void CMireloZUV::LayerTransformRestore() {}
