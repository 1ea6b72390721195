// Makes the template projects of the new-project dialog: business cards of
// 85 x 55 mm at 300 dpi in templates/bc/ and photo-album pages of A4 at 150 dpi
// in templates/pa/, each built from text, shape and balloon layers through the
// engine's commands and written by the project writer with its thumbnail.
//
// Usage: make_templates <program folder>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"

namespace {

// Pixels are millimetres / 25.4 x dpi, rounded: 85 mm gives 1003.9, so 1004, and 55 mm gives
// 649.6, so 650.
constexpr int kCardW = 1004, kCardH = 650, kCardDpi = 300;  // 85 x 55 mm
constexpr int kPageW = 1240, kPageH = 1754, kPageDpi = 150; // A4
constexpr uint8_t kUnitCm = 1, kUnitMm = 2;

// Colours are 0xAARRGGBB.
constexpr uint32_t kInk = 0xFF202830u;
constexpr uint32_t kNavy = 0xFF1F3A5Fu;
constexpr uint32_t kGold = 0xFFD9A441u;
constexpr uint32_t kCoral = 0xFFE0664Fu;
constexpr uint32_t kTeal = 0xFF2A8C82u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGrey = 0xFF9AA0A6u;

// Drives one engine through a series of projects: New starts a project, the drawing methods add
// its layers and Save writes it. New has to succeed first, because it sets the background layer
// that each drawing method selects before adding its own. Settings reach the engine as addresses
// of locals, one command at a time, with the printing or drawing command last.
class Builder {
public:
    explicit Builder(CMireloZUV& e) : e_(e) {}

    // False when the engine does not report 1; the old background pointer is then still in place,
    // so the caller must stop there and draw nothing.
    bool New(int w, int h, int dpi, uint8_t unit, uint32_t paper) {
        int bleed = 0, pages = 1;
        if (Status(e_.Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit)) != 1) return false;
        background_ = e_.GetCurrentLayer();
        // The paper colour is split into red, green and blue, and its alpha byte is ignored:
        // 0xFFFBF6EC fills with 251, 246, 236 and alpha 255.
        background_->surface->GetData()->Fill(Byte(paper, 16), Byte(paper, 8), Byte(paper, 0), 255);
        return true;
    }
    // Every new layer goes directly above the background: add them from the top down.
    void Text(const char* text, s_Rect6 box, int points, bool bold, uint32_t colour, int align,
              const char* face = "DejaVu Sans") {
        e_.SelectLayer(background_);
        e_.Command(0x110001, "commandText_SetFontColor", &colour);
        FontSpec f = Font(face, points, bold);
        e_.Command(0x110000, "commandText_SetFont", &f);
        // Zero alpha and zero opacity: the text gets no backing colour, so the paper or the shapes
        // below show through.
        uint32_t back = 0x00FFFFFFu;
        int opacity = 0;
        e_.Command(0x110002, "commandText_SetBGColor", &back, &opacity);
        e_.Command(0x110003, "commandText_SetFontAlign", &align);
        e_.Command(0x110005, "commandText_SetRect", &box);
        e_.Command(0x110100, "commandText_Print", const_cast<char*>(text));
    }
    void Shape(int type, s_Rect6 box, int border, uint32_t edge, uint32_t fill, int opacity) {
        e_.SelectLayer(background_);
        e_.Command(0x32000, "commandShape_Enabled");
        e_.Command(0x32003, "commandShape_SetPoints", &type);
        e_.Command(0x32001, "commandShape_SetRect", &box);
        e_.Command(0x32007, "commandShape_SetStyle", &border, &edge, &fill, &opacity);
        e_.Command(0x3200b, "commandShape_Draw");
    }
    // The lettering goes through the same font, alignment and print commands as Text, but is
    // always bold and centred. The text is printed before the draw command, which closes the
    // sequence.
    void Balloon(int type, const char* text, s_Rect6 box, int border, uint32_t edge, uint32_t fill, int points) {
        e_.SelectLayer(background_);
        e_.Command(0x1905, "commandBalloon_SetType", &type);
        e_.Command(0x1901, "commandBalloon_SetRect", &box);
        FontSpec f = Font("DejaVu Sans", points, true);
        e_.Command(0x110000, "commandText_SetFont", &f);
        int centre = 1;
        e_.Command(0x110003, "commandText_SetFontAlign", &centre);
        int opacity = 100;
        e_.Command(0x1907, "commandBalloon_SetStyle", &border, &edge, &fill, &opacity);
        e_.Command(0x110100, "commandText_Print", const_cast<char*>(text));
        e_.Command(0x190d, "commandBalloon_Draw");
    }
    bool Save(const std::string& path) { return Status(e_.Command(0x5, "commandSavePrj", const_cast<char*>(path.c_str()))) == 1; }

private:
    static FontSpec Font(const char* face, int points, bool bold) {
        FontSpec f;
        f.face = face;
        f.size = points;
        // Adding 36, half of 72, rounds to the nearest pixel in integer arithmetic: 14 points give
        // 1380 / 72 = 19, where the plain division would cut 18.67 to 18. The result is stored
        // negated, as -19.
        f.height = -(points * 96 + 36) / 72;  // pixels at 96 per inch
        f.bold = bold;
        return f;
    }
    // A command answers with a pointer to an int. A null pointer counts as 0, so the tests against
    // 1 in New and Save treat it as a failure.
    static int Status(void* cell) { return cell ? *static_cast<int*>(cell) : 0; }
    static uint8_t Byte(uint32_t c, int shift) { return static_cast<uint8_t>(c >> shift); }

    // Not owned: the engine must outlive the builder, which main ensures by declaring it first.
    CMireloZUV& e_;
    // Not owned, and replaced by each successful New, since it refers to a layer of the current
    // project.
    s_MireloLayer* background_ = nullptr;
};

// Takes the four edges and fills in width and height, so the six numbers cannot disagree: Box(300,
// 170, 960, 290) is 660 wide and 120 high.
s_Rect6 Box(int l, int t, int r, int b) { return {l, t, r, b, r - l, b - t}; }

// One project to make. Folder and name give the output path, such as templates/bc/Classic.amrl;
// make_plugins looks for its files under the same folder names, so renaming one means changing
// both programs.
struct Template {
    const char* folder;
    const char* name;
    std::function<bool(Builder&)> build;
};

// Values for the engine's alignment command; Balloon passes the same 1 for its centred text.
constexpr int kCentre = 1, kLeft = 2;

// Within each entry the calls run from the top layer to the bottom one, so moving a call changes
// what covers what. Coordinates are page pixels, and each build function gives up as soon as New
// fails.
const std::vector<Template> kTemplates = {
    {"bc", "Classic", [](Builder& b) {
         if (!b.New(kCardW, kCardH, kCardDpi, kUnitMm, kWhite)) return false;
         b.Text("Your Name", Box(300, 170, 960, 290), 16, true, kNavy, kLeft);
         b.Text("Job title", Box(300, 300, 960, 370), 9, false, kGrey, kLeft);
         b.Text("phone  +00 000 000 000\nmail  name@example.org", Box(300, 440, 960, 590), 7, false, kInk, kLeft);
         b.Shape(0, Box(0, 0, 240, kCardH), 1, kNavy, kNavy, 100);
         // A rule 8 pixels high, in the gap between the job title, which ends at 370, and the
         // contact lines, which start at 440.
         b.Shape(0, Box(300, 395, 560, 403), 1, kGold, kGold, 100);
         return true;
     }},
    {"bc", "Rounded", [](Builder& b) {
         if (!b.New(kCardW, kCardH, kCardDpi, kUnitMm, 0xFFFBF6EC)) return false;
         b.Text("YOUR NAME", Box(80, 230, 924, 340), 15, true, kInk, kCentre, "DejaVu Serif");
         b.Text("studio  |  workshop  |  gallery", Box(80, 360, 924, 420), 7, false, kTeal, kCentre);
         b.Shape(11, Box(760, 40, 960, 200), 1, kGold, kGold, 60);
         // Inset by 40 pixels on each side: 1004 - 40 = 964 and 650 - 40 = 610. Coming last, it
         // lies beneath the texts and the gold shape.
         b.Shape(2, Box(40, 40, 964, 610), 6, kTeal, kWhite, 0);
         return true;
     }},
    {"bc", "Hello", [](Builder& b) {
         if (!b.New(kCardW, kCardH, kCardDpi, kUnitMm, 0xFFEAF4FB)) return false;
         b.Text("Your Name", Box(520, 250, 970, 350), 13, true, kNavy, kLeft);
         b.Text("illustration & comics", Box(520, 360, 970, 420), 7, false, kInk, kLeft);
         b.Balloon(10, "Hello!", Box(50, 120, 470, 470), 5, kInk, kWhite, 14);
         return true;
     }},
    {"pa", "Holiday", [](Builder& b) {
         if (!b.New(kPageW, kPageH, kPageDpi, kUnitCm, 0xFFF4EFE6)) return false;
         b.Text("Summer holiday", Box(100, 80, 1140, 240), 40, true, kTeal, kCentre, "DejaVu Serif");
         b.Text("Where we went, what we saw", Box(100, 1570, 1140, 1680), 18, false, kInk, kCentre);
         b.Shape(0, Box(140, 300, 1100, 900), 10, kWhite, 0xFFD8D2C8, 100);
         b.Shape(0, Box(140, 960, 1100, 1520), 10, kWhite, 0xFFD8D2C8, 100);
         return true;
     }},
    {"pa", "Party", [](Builder& b) {
         if (!b.New(kPageW, kPageH, kPageDpi, kUnitCm, kWhite)) return false;
         b.Balloon(30, "Hooray!", Box(600, 100, 1160, 500), 6, kCoral, 0xFFFFF4E0, 24);
         b.Shape(62, Box(80, 120, 420, 460), 4, kGold, 0xFFFFE08A, 100);
         b.Shape(2, Box(120, 620, 1120, 1560), 8, kCoral, 0xFFF1ECEA, 100);
         b.Text("the best day of the year", Box(120, 1590, 1120, 1690), 18, false, kGrey, kCentre);
         return true;
     }},
    {"pa", "Memories", [](Builder& b) {
         if (!b.New(kPageW, kPageH, kPageDpi, kUnitCm, 0xFF2B2D33)) return false;
         b.Text("Memories", Box(100, 80, 1140, 240), 40, true, 0xFFF2E9D8, kCentre, "DejaVu Serif");
         b.Shape(0, Box(120, 300, 1120, 900), 8, 0xFFF2E9D8, 0xFF4A4D55, 100);
         // The two lower panels are 480 wide with 40 between them, so together they span 120 to
         // 1120 like the panel above.
         b.Shape(0, Box(120, 980, 600, 1560), 8, 0xFFF2E9D8, 0xFF4A4D55, 100);
         b.Shape(0, Box(640, 980, 1120, 1560), 8, 0xFFF2E9D8, 0xFF4A4D55, 100);
         return true;
     }},
};

}  // namespace

// Makes the templates in table order with one engine and one builder. Returns 2 for wrong
// arguments and 1 at the first template that fails, leaving those already saved on disk.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_templates <program folder>\n");
        return 2;
    }
    const std::filesystem::path home = argv[1];
    // Set before the engine is constructed, so that the variable is already in place when its
    // constructor runs.
    setenv("MIRELO_HOME", argv[1], 1);
    CMireloZUV engine(nullptr);
    Builder builder(engine);
    for (const Template& t : kTemplates) {
        const std::filesystem::path folder = home / "templates" / t.folder;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const std::string path = (folder / (std::string(t.name) + ".amrl")).string();
        // The short circuit matters: a project whose build failed is not saved.
        if (!t.build(builder) || !builder.Save(path)) {
            std::fprintf(stderr, "make_templates: %s could not be made\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
