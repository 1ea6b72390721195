#pragma once
// The template catalogue: the template projects of a folder, each probed for
// its size, resolution, bleed, page count and unit, with a preview of at most
// 128 x 128 pixels made from the project's thumbnail.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "imaging/core/CoreTypes.h"
#include "imaging/core/List.h"

class CSurfaceData;
class CSurfaceResize;

// One template; owned by its category list.
struct s_TemplateDef {
    std::string path;                  // full path of the project file
    std::string name;                  // the file name without ".amrl"
    std::unique_ptr<Bitmap32> preview; // none when no thumbnail could be read
    int unit = 0;                      // 0 inches, 1 cm, 2 mm, 3 pixels
    int pages = 0;
    int dpi = 0;
    int width = 0, height = 0;         // pixels
    int bleed = 0;                     // pixels
    ~s_TemplateDef();
};

class CTemplate {
public:
    static constexpr int kCategories = 10;
    static constexpr int kPhotoAlbum = 0;
    static constexpr int kBusinessCard = 1;
    static constexpr int kPreviewBox = 128;

    CTemplate();
    ~CTemplate();
    CTemplate(const CTemplate&) = delete;
    CTemplate& operator=(const CTemplate&) = delete;

    // Appends a record to the category for every ".amrl" file of the folder
    // (sub-folders and hidden files skipped) and the name of every template
    // whose probe succeeded to names. Never clears the category.
    void Scan(const std::string& folder, int category, std::vector<std::string>& names);
    // The first record of the category with exactly this name; null when none.
    s_TemplateDef* FindByName(const std::string& name, int category) const;
    // Sets the record's path and name and probes it: 1 success, 0 failure.
    int LoadTemplate(const std::string& path, int category, s_TemplateDef* def);
    // Probes the record's project and builds its preview: the probe's result.
    int LoadPreview(s_TemplateDef* def);
    // Fills the bitmap white and copies the rectangle (x0, y0)-(x1, y1) of the
    // 32-bit surface into its rows, clipped to the bitmap and the surface.
    static void CopyToBitmap(const CSurfaceData* surface, int x0, int y0, int x1, int y1, Bitmap32* bitmap);

    // The records of a category in list order (empty outside 0 to 9).
    const cList<s_TemplateDef*>* Category(int category) const;

private:
    std::array<std::unique_ptr<cList<s_TemplateDef*>>, kCategories> lists_;
    std::unique_ptr<CSurfaceResize> resize_;
};
