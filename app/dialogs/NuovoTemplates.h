#pragma once
// What the new project dialog reads of the template catalogue: the templates
// of a folder collected into a category, and one template found by its name.
// Category 0 holds the photo albums, 1 the business cards.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/core/CoreTypes.h"

// One template as a cell of the dialog shows it.
struct s_NuovoTemplate {
    std::string path;   // the template's project file
    std::string name;   // the file name without ".amrl"
    Bitmap32 preview;   // the thumbnail fitted into 128 x 128; empty when the project has none
    int unit = 0;       // 0 inch, 1 cm, 2 mm, 3 pixel, as the project records it
    int dpi = 0;
    int width = 0;      // pixels
    int height = 0;
};

class CTemplate;

class CNuovoTemplates {
public:
    CNuovoTemplates();
    ~CNuovoTemplates();

    static constexpr int kCategories = 10;
    static constexpr int kPreviewSide = 128;

    // Collects the ".amrl" projects directly in the folder (a path ending in '/')
    // into the category and appends to `names` the name of each one whose project
    // header could be read. A scan never empties the category.
    void Scan(const std::string& folder, int category, std::vector<std::string>& names);
    // The first template of the category with exactly that name.
    std::optional<s_NuovoTemplate> FindByName(const std::string& name, int category) const;

private:
    std::unique_ptr<CTemplate> catalogue_;
};
