// Design commands.
// Until these commands are built they answer the neutral result of their form
// and change nothing.
#include "engine/MireloZUV.h"

int CMireloZUV::DesignNew(int /*width*/, int /*height*/, int /*dpi*/, int /*bleed*/, int /*pages*/, uint8_t /*unit*/) { return 0; }
void CMireloZUV::DesignClear() {}
int CMireloZUV::DesignLoad(const char* /*path*/) { return 0; }
int CMireloZUV::DesignSave(const char* /*path*/) { return 0; }
int CMireloZUV::DesignSavePackage(const char* /*path*/) { return 0; }
int CMireloZUV::DesignGetNumPages() { return 0; }
void CMireloZUV::DesignGetThumb(int /*page*/, Bitmap32* /*target*/, int /*width*/, int /*height*/) {}
s_Point<int> CMireloZUV::DesignGetThumbLimit(int /*boxWidth*/, int /*boxHeight*/) { return {}; }
void CMireloZUV::DesignUpdateThumb(int /*page*/) {}
void CMireloZUV::DesignSetPageSelected(int /*page*/) {}
int CMireloZUV::DesignRenderImages(const char* /*a*/, const char* /*b*/, const char* /*c*/) { return 0; }
int CMireloZUV::DesignRenderPDF(const char* /*path*/) { return 0; }
int CMireloZUV::DesignPagesNew(int /*page*/) { return 0; }
int CMireloZUV::DesignPagesLoad(int /*page*/) { return 0; }
void CMireloZUV::DesignPagesAdd() {}
void CMireloZUV::DesignPagesInsert(int /*a*/, int /*b*/) {}
void CMireloZUV::DesignPagesClone(int /*page*/) {}
void CMireloZUV::DesignPagesDelete(int /*page*/) {}
void CMireloZUV::DesignPagesMoveAfter(int /*page*/, int /*target*/) {}
void CMireloZUV::DesignPagesImport(const char* /*path*/) {}
int CMireloZUV::DesignPagesIsNew(int /*page*/) { return 0; }
void CMireloZUV::DesignSetPageFile(int /*page*/, const char* /*path*/) {}
