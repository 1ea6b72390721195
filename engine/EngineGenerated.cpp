// Generated layers: shape.
// Until these commands are built they answer the neutral result of their form
// and change nothing.
#include "engine/MireloZUV.h"

void CMireloZUV::ShapeEnabled() {}
void CMireloZUV::ShapeSetRect(s_Rect6* /*rect*/) {}
s_Rect6* CMireloZUV::ShapeGetRect() { return nullptr; }
void CMireloZUV::ShapeSetPoints(int /*type*/) {}
cList<s_Point<int>*>* CMireloZUV::ShapeGetPoints() { return nullptr; }
void CMireloZUV::ShapeSetType(int /*type*/) {}
void CMireloZUV::ShapeSetStyle(int /*width*/, uint32_t /*border*/, uint32_t /*fill*/, int /*opacity*/) {}
void CMireloZUV::ShapeDraw() {}
