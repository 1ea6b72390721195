// Layer clone, delete and merge.
// Until these commands are built they answer the neutral result of their form
// and change nothing.
#include "engine/MireloZUV.h"

void CMireloZUV::LayerClone(s_MireloLayer* /*layer*/) {}
void CMireloZUV::LayerDelete(s_MireloLayer* /*layer*/, int /*mode*/) {}
void CMireloZUV::LayerLinkAll() {}
void CMireloZUV::LayerUnlinkAll() {}
void CMireloZUV::LayerCollapseAll() {}
void CMireloZUV::LayerCollapseVisible() {}
void CMireloZUV::LayerMerge(s_MireloLayer* /*layer*/) {}
