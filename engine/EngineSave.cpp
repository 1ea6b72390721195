// Saving and export.
// Until these commands are built they answer the neutral result of their form
// and change nothing.
#include "engine/MireloZUV.h"

int CMireloZUV::SavePrj(const char* /*path*/) { return 0; }
int CMireloZUV::SaveImage(const char* /*path*/) { return 0; }
int CMireloZUV::SaveImagesLayers(const char* /*path*/) { return 0; }
int CMireloZUV::SaveImagePDF(const char* /*path*/, int /*paper*/) { return 0; }
int CMireloZUV::SaveImageResized(const char* /*path*/, int /*width*/, int /*height*/) { return 0; }
