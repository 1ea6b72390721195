// Text and balloon layers.
// Until these commands are built they answer the neutral result of their form
// and change nothing.
#include "engine/MireloZUV.h"

void CMireloZUV::BalloonEnabled() {}
void CMireloZUV::BalloonSetRect(s_Rect6* /*rect*/) {}
s_Rect6* CMireloZUV::BalloonGetRect() { return nullptr; }
cList<s_Point<int>*>* CMireloZUV::BalloonGetPoints() { return nullptr; }
void CMireloZUV::BalloonSetType(int /*type*/) {}
int CMireloZUV::BalloonGetType() { return -1; }
void CMireloZUV::BalloonSetStyle(int /*style*/, uint32_t /*line*/, uint32_t /*background*/, int /*width*/) {}
void CMireloZUV::BalloonGetStyle(void* /*s1*/, void* /*s2*/, void* /*s3*/, void* /*s4*/) {}
s_Point<int> CMireloZUV::BalloonGetPosition() { return {}; }
s_ScaleCell CMireloZUV::BalloonGetScale() { return {}; }
void CMireloZUV::BalloonTransform(int /*a*/, int /*b*/, double /*value*/) {}
void CMireloZUV::BalloonGetTransform(void* /*s1*/, void* /*s2*/, void* /*s3*/) {}
void CMireloZUV::BalloonDraw() {}
void CMireloZUV::TextEnabled() {}
void CMireloZUV::TextSetFont(FontSpec* /*font*/) {}
void CMireloZUV::TextSetFontColor(uint32_t /*colour*/) {}
void CMireloZUV::TextSetBGColor(uint32_t /*colour*/, int /*opacity*/) {}
void CMireloZUV::TextSetFontAlign(int /*align*/) {}
void CMireloZUV::TextSetFontOption(int /*bold*/, int /*italic*/, int /*underline*/, int /*strikeOut*/) {}
void CMireloZUV::TextSetRect(s_Rect6* /*rect*/) {}
FontSpec* CMireloZUV::TextGetFont() { return nullptr; }
uint32_t CMireloZUV::TextGetFontColor() { return 0; }
uint32_t CMireloZUV::TextGetBGColor() { return 0; }
int CMireloZUV::TextGetBGOpacity() { return 0; }
int CMireloZUV::TextGetFontAlign() { return 0; }
void CMireloZUV::TextGetFontOption(void* /*s1*/, void* /*s2*/, void* /*s3*/, void* /*s4*/) {}
s_Rect6* CMireloZUV::TextGetRect() { return nullptr; }
const char* CMireloZUV::TextGetString() { return nullptr; }
void CMireloZUV::TextPrint(const char* /*text*/) {}
void CMireloZUV::TextRefresh() {}
void CMireloZUV::TextPrintCommand(const char* /*text*/) {}
void CMireloZUV::TextRefreshCommand() {}
