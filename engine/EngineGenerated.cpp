// Generated layers: golden proportions, vanishing points, page split, gradient, shape, halftone screen.
// Until these commands are built they answer the neutral result of their form
// and change nothing.
#include "engine/MireloZUV.h"

void CMireloZUV::ProporzioniDivineEnabled() {}
void CMireloZUV::ProporzioniDivineSetRect(s_Rect6* /*rect*/) {}
s_Rect6* CMireloZUV::ProporzioniDivineGetRect() { return nullptr; }
void CMireloZUV::ProporzioniDivineThirds(s_Rect6* /*rect*/, int /*colour*/) {}
void CMireloZUV::ProporzioniDivineGoldenLines(s_Rect6* /*rect*/, int /*colour*/) {}
void CMireloZUV::ProporzioniDivineGoldenRects(s_Rect6* /*rect*/, int /*orientation*/, int /*colour*/) {}
void CMireloZUV::ProporzioniDivineSpiral(s_Rect6* /*rect*/, int /*orientation*/, int /*colour*/) {}
void CMireloZUV::PuntoFugaEnabled() {}
void CMireloZUV::PuntoFugaSetCount(int /*count*/) {}
int CMireloZUV::PuntoFugaGetCount() { return 0; }
cList<s_Point<int>*>* CMireloZUV::PuntoFugaGetPoints() { return nullptr; }
void CMireloZUV::PuntoFugaDraw(void* /*unused*/) {}
void CMireloZUV::PuntoFugaAdd(s_Point<int>* /*point*/) {}
void CMireloZUV::PuntoFugaDelete(s_Point<int>* /*point*/) {}
void CMireloZUV::DividiFoglioEnabled() {}
void CMireloZUV::DividiFoglioDraw(int /*width*/, int /*distance*/, int /*show*/) {}
void CMireloZUV::DividiFoglioClearPreview() {}
void CMireloZUV::DividiFoglioLineaPreview(s_Point<int>* /*from*/, s_Point<int>* /*to*/, int /*index*/) {}
void CMireloZUV::DividiFoglioAddLinea(s_Point<int>* /*from*/, s_Point<int>* /*to*/) {}
void CMireloZUV::GradientEnabled() {}
void CMireloZUV::GradientPreview(Bitmap32* /*target*/, int /*width*/, int /*height*/) {}
void CMireloZUV::GradientSetLine(s_Line2D<int> /*line*/) {}
void CMireloZUV::GradientSetType(uint8_t /*type*/) {}
void CMireloZUV::GradientSetRepeat(int /*repeat*/) {}
void CMireloZUV::GradientSetInvert(int /*invert*/) {}
s_Line2D<int>* CMireloZUV::GradientGetLine() { return nullptr; }
int CMireloZUV::GradientGetInvert() { return 0; }
int CMireloZUV::GradientIsColorSelect(s_Point<int> /*point*/, void* /*out*/) { return 0; }
void CMireloZUV::GradientSetColor(void* /*colour*/, s_Point<int> /*value*/) {}
void CMireloZUV::GradientAddColor(void* /*colour*/, s_Point<int> /*value*/) {}
void CMireloZUV::GradientMoveColor(void* /*colour*/, s_Point<int> /*value*/) {}
void CMireloZUV::GradientRemoveColor(int /*index*/) {}
cList<s_MireloGradientItem*>* CMireloZUV::GradientGetColorList() { return nullptr; }
uint32_t CMireloZUV::GradientGetColor(s_Point<int> /*value*/) { return 0; }
void CMireloZUV::GradientDraw(int /*unused*/) {}
void CMireloZUV::RetiniEnabled() {}
void CMireloZUV::LoadRetini(const char* /*path*/) {}
void CMireloZUV::MakeRetini() {}
void CMireloZUV::SetSizeRetini(double /*size*/) {}
double CMireloZUV::GetSizeRetini() { return 0.0; }
void CMireloZUV::SetColorRetini(uint32_t /*colour*/) {}
uint32_t CMireloZUV::GetColorRetini() { return 0; }
void CMireloZUV::RetiniToBitmap(Bitmap32* /*target*/, int /*width*/, int /*height*/) {}
