/*
 * Scans two template folders of the program directory into the engine's catalogue, then looks up
 * each listed name and checks its page data and preview. The path stored in the entry is finally
 * opened as a project through the load command.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/MireloZUV.h"
#include "engine/Template.h"
#include "tests/support/TempProgramFolder.h"

namespace {

// The templates the build made, as the new-project dialog scans them.
std::string Delivered(const char* sub) { return std::string(MIRELO_PROGRAM_DIR) + "/templates/" + sub + "/"; }

}  // namespace

TEST(TemplateCatalogueTest, DeliveredTemplatesLoadAndListWithPreviews) {
    testsupport::TempProgramFolder home;
    CMireloZUV e(nullptr);
    CTemplate* catalogue = e.GetTemplate();
    ASSERT_NE(catalogue, nullptr);
    struct Case {
        const char* folder;
        int category;
        int width, height, dpi, unit;
    };
    // Pixels are millimetres / 25.4 * dpi, rounded: 85 mm at 300 dpi gives 1004 and 55 mm gives
    // 650. For A4 at 150 dpi, 210 mm gives 1240 and 297 mm gives 1754.
    const Case cases[] = {
        {"bc", CTemplate::kBusinessCard, 1004, 650, 300, 2},  // 85 x 55 mm
        {"pa", CTemplate::kPhotoAlbum, 1240, 1754, 150, 1},   // A4
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        catalogue->Scan(Delivered(c.folder), c.category, names);
        ASSERT_GE(names.size(), 3u) << c.folder;
        for (const std::string& name : names) {
            const s_TemplateDef* def = catalogue->FindByName(name, c.category);
            ASSERT_NE(def, nullptr) << name;
            EXPECT_EQ(def->width, c.width) << name;
            EXPECT_EQ(def->height, c.height) << name;
            EXPECT_EQ(def->dpi, c.dpi) << name;
            EXPECT_EQ(def->unit, c.unit) << name;
            ASSERT_TRUE(def->preview) << name;
            // The longer side is scaled to 128, whether the page is wide or tall.
            EXPECT_EQ(std::max(def->preview->width, def->preview->height), 128) << name;
            // Something is drawn on the page: not every preview pixel is alike.
            const std::vector<uint8_t>& px = def->preview->pixels;
            bool varied = false;
            // Compares each byte with the same channel of the first pixel: byte 9 with byte 1, for
            // example. The loop stops at the first difference.
            for (size_t i = 4; i < px.size() && !varied; ++i) varied = px[i] != px[i % 4];
            EXPECT_TRUE(varied) << name;
            // The template opens as a project with its layers.
            ASSERT_EQ(*static_cast<int*>(e.Command(0x4, "commandLoadPrj", const_cast<char*>(def->path.c_str()))), 1)
                << name;
            EXPECT_GE(e.GetLayerCount(), 4) << name;
        }
    }
}
