/*
 * Joins a project header, its layer list and one tag table to the code that writes and reads
 * project files. Each operation builds its own writer or reader, so only the table and the two
 * pointers last between calls; header and layers must outlive this object.
 */
#include "classi/loadsave/LoadSaveProject.h"

#include "classi/loadsave/LoadProject.h"
#include "classi/loadsave/SaveProject.h"
#include "imaging/core/SurfaceData.h"

CMireloArtLoadSaveProject::CMireloArtLoadSaveProject(s_MireloArtProject* project, cList<s_MireloLayer*>* layers)
    : project_(project), layers_(layers) {
    table_.Init();
}

int CMireloArtLoadSaveProject::Save(const std::string& path, int png, int jpg) {
    CSaveProject writer(project_, layers_, &table_);
    return writer.Save(path, png, jpg);
}

int CMireloArtLoadSaveProject::Load(const std::string& path) {
    CLoadProject reader(&table_, project_, layers_);
    return reader.Load(path);
}

int CMireloArtLoadSaveProject::LoadThumb(const std::string& path, CSurfaceData** thumb) {
    // The slot must hold null or a surface made with new, since it is deleted here.
    delete *thumb;
    *thumb = nullptr;
    CLoadProject reader(&table_, project_, layers_);
    return reader.LoadThumb(path, thumb);
}

int CMireloArtLoadSaveProject::LoadInfo(const std::string& path, CSurfaceData** thumb, int* width, int* height,
                                        int* bleed, int* dpi, int* pages, int* unit) {
    delete *thumb;
    *thumb = nullptr;
    CLoadProject reader(&table_, project_, layers_);
    return reader.LoadResolution(path, thumb, width, height, bleed, dpi, pages, unit);
}

// Compression 2 gives png 0 and jpg 1; 7 gives 0 and 0, which is raw.
void CMireloArtLoadSaveProject::ImageMode(int compression, int* png, int* jpg) {
    *png = compression == 1 ? 1 : 0;
    *jpg = compression == 2 ? 1 : 0;
}
