// A saved and reopened layer of every kind keeps its record, its frame and its
// pixels, with its free transform off, on, and on and turned.
#include <functional>
#include <string>

#include "tests/engine/GeneratedLayerFixture.h"

namespace {

using generated_engine::GeneratedLayerTest;

// One row per layer kind: how to make such a layer through the commands, and how to tell that its
// own record is filled. The same predicate runs on the made layer and on the reopened one.
struct Kind {
    const char* name;
    int kind;
    std::function<void(CMireloZUV&)> make;         // makes the layer current
    std::function<bool(const s_MireloLayer&)> kept;  // its record came back filled
};

void Text(CMireloZUV& e) {
    // The colour comes first because that setting adds a text layer when the current layer is a
    // raster layer; the text is then printed on it.
    uint32_t colour = 0xFF0000FFu;
    e.Command(0x110001, "commandText_SetFontColor", &colour);
    e.Command(0x110100, "commandText_Print", const_cast<char*>("Hello"));
}

// The halftone row needs a pattern file from the program folder. The path is kept in a constant so
// that its characters outlive the command call.
const std::string kLines = std::string(MIRELO_PROGRAM_DIR) + "/retini/ret_014.pnx";

// The raster row makes nothing: the background layer of a new project is already current and of
// that kind.
const Kind kKinds[] = {
    {"raster", kLayerRaster, [](CMireloZUV&) {}, [](const s_MireloLayer&) { return true; }},
    {"text", kLayerText, Text,
     [](const s_MireloLayer& l) { return l.text && l.text->text.find("Hello") != std::string::npos; }},
    {"balloon", kLayerBalloon,
     [](CMireloZUV& e) {
         // The type is set before drawing, and its value 30 is what the predicate looks for after
         // loading.
         int type = 30;
         e.Command(0x1905, "commandBalloon_SetType", &type);
         e.Command(0x190d, "commandBalloon_Draw");
     },
     [](const s_MireloLayer& l) { return l.balloon && l.balloon->type == 30 && l.text; }},
    {"shape", kLayerForme,
     [](CMireloZUV& e) {
         // Enabling adds the shape layer, the type then builds its outline, and drawing comes last
         // because it uses that outline.
         e.Command(0x32000, "commandShape_Enabled");
         int type = 1;
         e.Command(0x32003, "commandShape_SetPoints", &type);
         e.Command(0x3200b, "commandShape_Draw");
     },
     [](const s_MireloLayer& l) { return l.shape && l.shape->points && !l.shape->points->IsEmpty(); }},
    {"gradient", kLayerGradient,
     [](CMireloZUV& e) {
         e.Command(0x31000, "commandGradientEnabled");
         int unused = 0;
         e.Command(0x31016, "commandGradientDraw", &unused);
     },
     [](const s_MireloLayer& l) { return l.gradient && !l.gradient->items->IsEmpty(); }},
    {"golden", kLayerProporzioniDivine, [](CMireloZUV& e) { e.Command(0x1607, "commandProporzioniDivine_GetRect"); },
     [](const s_MireloLayer& l) { return l.golden != nullptr; }},
    {"vanishing", kLayerPuntiFuga, [](CMireloZUV& e) { e.Command(0x1704, "commandPuntoFuga_Draw", nullptr); },
     [](const s_MireloLayer& l) { return l.vanishing && l.vanishing->points && !l.vanishing->points->IsEmpty(); }},
    {"halftone", kLayerRetino,
     [](CMireloZUV& e) { e.Command(0x35000, "commandLoadRetini", const_cast<char*>(kLines.c_str())); },
     [](const s_MireloLayer& l) { return l.halftone && l.halftone->pattern; }},
};

}  // namespace

TEST_F(GeneratedLayerTest, EveryKindComesBackWithItsRecordAndFrame) {
    for (const Kind& k : kKinds) {
        for (int frame : {0, 1, 2}) {  // off, on, on and turned
            SCOPED_TRACE(std::string(k.name) + " frame " + std::to_string(frame));
            // A new engine for each combination, so no layer or transform is left over from the
            // one before.
            CMireloZUV made(nullptr);
            int w = 200, h = 150, dpi = 300, bleed = 0, pages = 1;
            uint8_t unit = 3;
            ASSERT_EQ(*static_cast<int*>(made.Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit)), 1);
            k.make(made);
            s_MireloLayer* l = made.GetCurrentLayer();
            // Checked before the transform commands, while the kind is still the plain value of
            // the table. The comparison after loading uses the layer's kind as it is by then.
            ASSERT_EQ(l->kind, k.kind);
            ASSERT_TRUE(k.kept(*l));
            // The steps add up: frame 1 switches the transform on, frame 2 does that and then
            // turns it by 30 degrees.
            if (frame > 0) made.Command(0x1508, "commandLayerEnableTransform");
            if (frame > 1) {
                float angle = 30;
                made.Command(0x150f, "commandLayerTransformAngleAbsolute", &angle);
            }
            // The three frames of a kind share one path, so a later save replaces the earlier
            // file.
            const std::string path = (home / (std::string(k.name) + ".amrl")).string();
            ASSERT_EQ(*static_cast<int*>(made.Command(0x5, "commandSavePrj", const_cast<char*>(path.c_str()))), 1);

            // Loading into a second engine leaves the made layer alive, and l can still be
            // compared with it.
            CMireloZUV back(nullptr);
            ASSERT_EQ(*static_cast<int*>(back.Command(0x4, "commandLoadPrj", const_cast<char*>(path.c_str()))), 1);
            ASSERT_EQ(back.GetLayerCount(), made.GetLayerCount());
            // The made layer lies on top of the background, so it is the last one. For the raster
            // row it is the background itself.
            const s_MireloLayer* b = back.GetLayers()->Last();
            EXPECT_EQ(b->kind, l->kind);
            EXPECT_TRUE(k.kept(*b));
            // Corners and angle are compared exactly, without a tolerance: saving must not round
            // them.
            EXPECT_EQ(b->corners, l->corners);
            EXPECT_EQ(b->angle, l->angle);
            // Compared inside EXPECT_TRUE so that a failure doesn't print two whole images as
            // text.
            EXPECT_TRUE(Pixels(b) == Pixels(l));
        }
    }
}
