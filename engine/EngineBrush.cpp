// Paper, brush and drawing commands.
// Until these commands are built they answer the neutral result of their form
// and change nothing.
#include "engine/MireloZUV.h"

void CMireloZUV::LoadPaper(const char* /*path*/) {}
void CMireloZUV::SetSizePaper(double /*scale*/) {}
void CMireloZUV::SetOpacityPaper(int /*opacity*/) {}
void CMireloZUV::ViewBrush(int /*shown*/, int /*red*/, int /*green*/, int /*x*/, int /*y*/) {}
void CMireloZUV::ViewBrushClone(int /*shown*/, void* /*data*/, int /*x*/, int /*y*/) {}
void CMireloZUV::SetBrushCloneSurface(s_MireloLayer* /*layer*/, int /*keep*/) {}
void CMireloZUV::SetBrushDim(int /*index*/, int /*size*/, int /*hardness*/, int /*p1*/, int /*p2*/, int /*p3*/, int /*p4*/, int /*p5*/, int /*p6*/) {}
void CMireloZUV::SetBrushColor(uint32_t /*colour*/) {}
void CMireloZUV::SetBrushAlpha(uint8_t /*alpha*/) {}
s_BrushSetting* CMireloZUV::GetBrushSetting() { return nullptr; }
void CMireloZUV::DrawBegin() {}
void CMireloZUV::DrawBeginFix(int /*mode*/) {}
void CMireloZUV::DrawAlpha(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/) {}
void CMireloZUV::DrawBrush(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/) {}
void CMireloZUV::DrawLine(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/) {}
void CMireloZUV::DrawLinePreview(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/) {}
void CMireloZUV::DrawRect(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/) {}
void CMireloZUV::DrawCircle(int /*x*/, int /*y*/, int /*radius*/) {}
void CMireloZUV::DrawEnd() {}
void CMireloZUV::DrawEndFix() {}
void CMireloZUV::DrawSurfaceBegin(int /*mode*/) {}
void CMireloZUV::DrawSurface(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/) {}
void CMireloZUV::DrawSurfaceEraser(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/) {}
void CMireloZUV::DrawSurfaceCommit() {}
void CMireloZUV::DrawCloneLine(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/, int /*dx*/, int /*dy*/) {}
