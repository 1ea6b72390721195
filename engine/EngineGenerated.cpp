// Generated layers: gradient, shape, halftone screen.
// Until these commands are built they answer the neutral result of their form
// and change nothing.
#include "engine/MireloZUV.h"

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
void CMireloZUV::ShapeEnabled() {}
void CMireloZUV::ShapeSetRect(s_Rect6* /*rect*/) {}
s_Rect6* CMireloZUV::ShapeGetRect() { return nullptr; }
void CMireloZUV::ShapeSetPoints(int /*type*/) {}
cList<s_Point<int>*>* CMireloZUV::ShapeGetPoints() { return nullptr; }
void CMireloZUV::ShapeSetType(int /*type*/) {}
void CMireloZUV::ShapeSetStyle(int /*width*/, uint32_t /*border*/, uint32_t /*fill*/, int /*opacity*/) {}
void CMireloZUV::ShapeDraw() {}
void CMireloZUV::RetiniEnabled() {}
void CMireloZUV::LoadRetini(const char* /*path*/) {}
void CMireloZUV::MakeRetini() {}
void CMireloZUV::SetSizeRetini(double /*size*/) {}
double CMireloZUV::GetSizeRetini() { return 0.0; }
void CMireloZUV::SetColorRetini(uint32_t /*colour*/) {}
uint32_t CMireloZUV::GetColorRetini() { return 0; }
void CMireloZUV::RetiniToBitmap(Bitmap32* /*target*/, int /*width*/, int /*height*/) {}
