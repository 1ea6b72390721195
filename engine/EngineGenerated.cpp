// Generated layers: golden proportions, vanishing points, page split, shape.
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
void CMireloZUV::ShapeEnabled() {}
void CMireloZUV::ShapeSetRect(s_Rect6* /*rect*/) {}
s_Rect6* CMireloZUV::ShapeGetRect() { return nullptr; }
void CMireloZUV::ShapeSetPoints(int /*type*/) {}
cList<s_Point<int>*>* CMireloZUV::ShapeGetPoints() { return nullptr; }
void CMireloZUV::ShapeSetType(int /*type*/) {}
void CMireloZUV::ShapeSetStyle(int /*width*/, uint32_t /*border*/, uint32_t /*fill*/, int /*opacity*/) {}
void CMireloZUV::ShapeDraw() {}
