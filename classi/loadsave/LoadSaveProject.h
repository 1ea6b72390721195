#pragma once
// The project file facade: owns the project tag table and makes one writer or
// reader for each operation over the engine's project header and layer list.
#include <string>

#include "classi/loadsave/TagTable.h"
#include "engine/model/Model.h"

class CMireloArtLoadSaveProject {
public:
    CMireloArtLoadSaveProject(s_MireloArtProject* project, cList<s_MireloLayer*>* layers);

    // Image mode: (0, 0) raw, (1, 0) PNG, (0, 1) JPEG (opaque surfaces; PNG for the others).
    int Save(const std::string& path, int png, int jpg);
    int Load(const std::string& path);
    // The thumbnail slot is emptied first; the caller owns what it receives.
    int LoadThumb(const std::string& path, CSurfaceData** thumb);
    int LoadInfo(const std::string& path, CSurfaceData** thumb, int* width, int* height, int* bleed, int* dpi,
                 int* pages, int* unit);

    // The image mode of an options compression value: 0 raw, 1 PNG, 2 JPEG, others raw.
    static void ImageMode(int compression, int* png, int* jpg);

    const CLoadSaveProject& Table() const { return table_; }

private:
    s_MireloArtProject* project_;
    cList<s_MireloLayer*>* layers_;
    CLoadSaveProject table_;
};
