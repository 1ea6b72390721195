// View and filter commands.
// Until these commands are built they answer the neutral result of their form
// and change nothing.
#include "engine/MireloZUV.h"

void CMireloZUV::ViewPrj(Bitmap32* /*target*/, s_Rect6* /*area*/, s_Rect6* /*view*/, s_Rect6* /*bitmapSize*/, int /*livePreview*/) {}
int CMireloZUV::FilterPrj(int16_t /*id*/) { return 0; }
int CMireloZUV::FilterBrush(int16_t /*id*/) { return 0; }
int CMireloZUV::FilterPrjPreview(int16_t /*id*/, Bitmap32* /*target*/, int /*mode*/) { return 0; }
int CMireloZUV::RefreshPreview(Bitmap32* /*image*/, int /*width*/, int /*height*/, int /*flag*/) { return 0; }
