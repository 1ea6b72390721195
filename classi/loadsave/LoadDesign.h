#pragma once
// Reads a design file into the design record, appending its pages.
#include <string>

#include "engine/model/Model.h"

class CLoadSaveProject;

class CLoadDesign {
public:
    CLoadDesign(const CLoadSaveProject* table, s_MireloArtProjectDesign* design) : table_(table), design_(design) {}

    // 1 when read to its end or to the end of the file, 0 when it cannot be
    // opened (with a message) or its header is not a design header. A design
    // of more pages or of a larger page size than a raster can hold is
    // refused with the same message and leaves no page behind.
    int Load(const std::string& path);

private:
    const CLoadSaveProject* table_;
    s_MireloArtProjectDesign* design_;
};
