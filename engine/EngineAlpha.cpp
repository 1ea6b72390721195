// Alpha mask and memory release.
// Until these commands are built they answer the neutral result of their form
// and change nothing.
#include "engine/MireloZUV.h"

void CMireloZUV::AlphaBegin() {}
void CMireloZUV::AlphaClear() {}
void CMireloZUV::AlphaCreate() {}
void CMireloZUV::AlphaInvert() {}
void CMireloZUV::AlphaBlur(int /*amount*/) {}
void CMireloZUV::AlphaMagic(int /*x*/, int /*y*/, int /*a*/, int /*b*/) {}
void CMireloZUV::AlphaColor(int /*x*/, int /*y*/, int /*a*/, int /*b*/) {}
void CMireloZUV::AlphaEnd() {}
void CMireloZUV::FreeMemoryDraw() {}
