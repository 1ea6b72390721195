// Document transforms.
// Until these commands are built they answer the neutral result of their form
// and change nothing.
#include "engine/MireloZUV.h"

void CMireloZUV::Flip() {}
void CMireloZUV::Mirror() {}
void CMireloZUV::Cut(s_Rect6 /*rect*/) {}
void CMireloZUV::CanvasSize(int /*width*/, int /*height*/, uint8_t /*anchor*/) {}
void CMireloZUV::Resize(uint8_t /*kind*/, int /*width*/, int /*height*/) {}
void CMireloZUV::Rotate(uint8_t /*kind*/, int /*angle*/) {}
