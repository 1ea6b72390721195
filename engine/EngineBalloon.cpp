// Balloon layers.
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
