#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <QApplication>
#include <QImage>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>
#include <QPainter>
#include <QTest>

#include "app/common/ClickLabel.h"
#include "app/panels/FiltriOption.h"
#include "app/panels/FrameLeft.h"
#include "app/panels/FrameRight.h"
#include "controls/Mytrackbarmac.h"
#include "engine/MireloZUV.h"
#include "filters/framework/FilterTemplate.h"
#include "platform/Hooks.h"
#include "platform/Random.h"
#include "tests/app/e2e/Session.h"
#include "tests/support/OutsideTools.h"

namespace fs = std::filesystem;

namespace e2e {
namespace {

using testsupport::HasTool;

// What a tool prints, its messages included.
std::string Output(const std::string& command) { return testsupport::RunCommand(command + " 2>&1"); }

int Status(void* result) { return result ? *static_cast<int*>(result) : -1; }

// What one filter run was: its id and the parameter block it ran with.
struct Applied {
    int id = 0;
    s_FiltriParam values;
};

// Some artistic filters seed their strokes with the time in seconds, others go
// on from where the thumbnails and previews left the generator: one fixed
// second and one seed before each run make the window's run and the engine's
// own run draw the same strokes.
constexpr uint32_t kSeed = 2026;

class FixedSecondsClock : public platform::ClockHook {
public:
    int64_t Seconds() const override { return 1766000000; }
    uint32_t TickMs() const override {
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    }
};

class FilterSession : public Session {
protected:
    FilterSession() { platform::SetClockHook(&clock_); }
    ~FilterSession() override { platform::SetClockHook(nullptr); }

    TframeRight& Panel() { return *Main().frameRightMain; }

    // The filter tool of the tool options panel shows the filter lists.
    void ShowFilterLists() {
        QTest::mouseClick(Panel().toolbutFiltri, Qt::LeftButton);
        Settle();
        ASSERT_TRUE(Panel().gbFiltri->isVisible());
    }

    // The current layer's thumbnail in the layers panel.
    QImage LayerThumbnail() {
        const TframeLeft& left = *Main().frameLeftMain;
        const int row = left.shapeDocumentTag;
        if (row < 0 || row >= TframeLeft::kRows) return {};
        return left.rows[static_cast<size_t>(row)].imgDocument->Picture();
    }

    // Clicks the category text, then the thumbnail of the entry: the palette opens.
    void PickFilter(int category, int entry) {
        TClickLabel* text = nullptr;
        for (TClickLabel* st : Panel().stCategorieFiltri)
            if (st && st->property("Tag").toInt() == category) text = st;
        ASSERT_NE(text, nullptr) << category;
        QTest::mouseClick(text, Qt::LeftButton);
        Settle();
        ASSERT_EQ(Panel().currentFilterCategory, category);
        ASSERT_LT(entry, Panel().FilterCount(category));
        ASSERT_TRUE(Panel().imgImg[static_cast<size_t>(entry)]->isVisible());
        QTest::mouseClick(Panel().imgImg[static_cast<size_t>(entry)], Qt::LeftButton);
        Settle();
        ASSERT_TRUE(frmFiltriOption->isVisible());
        ASSERT_EQ(frmFiltriOption->filterId, Panel().FilterEntry(category, entry)->id);
        ASSERT_NE(frmFiltriOption->current, nullptr);
    }

    // Drags the first slider of the palette by dx and lets it go: the block takes the value.
    void DragFirstSlider(int dx) {
        ASSERT_GT(frmFiltriOption->rowsInUse, 0);
        TMyTrackBarMac* s = frmFiltriOption->rows[0].slider;
        const int before = frmFiltriOption->current->values.value[0];
        const QPoint from = s->GetSliderRect().center();
        QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 4; ++step) QTest::mouseMove(s, from + QPoint(dx * step / 4, 0));
        QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, 0));
        Settle();
        const auto& values = frmFiltriOption->current->values;
        ASSERT_NE(values.value[0], before) << "the drag changed nothing";
        EXPECT_EQ(frmFiltriOption->rows[0].edit->text().toInt(), values.value[0]);
    }

    Applied Apply() {
        Applied a{frmFiltriOption->filterId, frmFiltriOption->current->values};
        platform::Srand(kSeed);
        QTest::mouseClick(frmFiltriOption->butApplica, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
        Settle();
        return a;
    }

    // The main window with the palette where it floats, as one picture.
    QImage WindowWithPalette() {
        QImage picture = Main().grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (!frmFiltriOption->isWindow()) return picture;  // the grab holds it already
        QPainter p(&picture);
        const QPoint at = frmFiltriOption->mapToGlobal(QPoint(0, 0)) - Main().mapToGlobal(QPoint(0, 0));
        p.drawImage(at, frmFiltriOption->grab().toImage());
        return picture;
    }

private:
    FixedSecondsClock clock_;
};

// Open a photograph, apply two artistic filters through the filter lists and
// the palette, undo the second, export a PNG: the PNG is the photograph with
// the first filter, pixel for pixel as the engine alone makes it with the same
// parameters.
TEST_F(FilterSession, TwoFiltersThroughThePaletteUndoOneExportPng) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    const fs::path photo = WritePhotograph(folder.path(), 640, 480);
    OpenThroughMenu(photo);
    ASSERT_EQ(g_Engine->HasDocument(), 1);

    ShowFilterLists();
    const QImage photoThumbnail = LayerThumbnail();
    ASSERT_FALSE(photoThumbnail.isNull());
    // Wet media: oil, its first slider moved.
    PickFilter(7, 1);
    DragFirstSlider(40);
    const Applied first = Apply();
    // The layers panel shows the painted layer.
    const QImage paintedThumbnail = LayerThumbnail();
    EXPECT_NE(paintedThumbnail, photoThumbnail);
    // Dry media: coloured pencil, as the palette offers it.
    PickFilter(4, 1);
    SaveScreenshot(WindowWithPalette(), "filter-palette.png");
    const Applied second = Apply();
    ASSERT_NE(first.id, second.id);
    EXPECT_NE(LayerThumbnail(), paintedThumbnail);
    TriggerMenu("Edit", "Undo");
    EXPECT_EQ(LayerThumbnail(), paintedThumbnail);
    frmFiltriOption->hide();
    Settle();
    SaveScreenshot(Main().grab().toImage(), "filter-result.png");

    const fs::path png = folder / "result";
    dialogs.files.push_back({png.string(), 6});  // the PNG entry
    TriggerMenu("File", "Save image as...");
    const fs::path written = folder / "result.png";
    ASSERT_TRUE(fs::exists(written));

    // The engine alone, from the same photograph, with the first filter's parameters.
    const fs::path expected = folder / "expected.png";
    {
        CMireloZUV engine(nullptr);
        std::string path = photo.string();
        ASSERT_EQ(Status(engine.Command(0x2, "commandNuovoPrjFromFile", path.data())), 1);
        int16_t id = static_cast<int16_t>(first.id);
        auto* option = static_cast<s_FiltriOption*>(engine.Command(0x20003, "commandGetFilterOption", &id));
        ASSERT_NE(option, nullptr);
        option->values = first.values;
        platform::Srand(kSeed);
        ASSERT_EQ(Status(engine.Command(0xe, "commandFilterPrj", &id)), 1);
        std::string out = expected.string();
        ASSERT_EQ(Status(engine.Command(0x6, "commandSaveImage", out.data())), 1);
    }
    if (!HasTool("identify") || !HasTool("compare")) GTEST_SKIP() << "ImageMagick missing";
    EXPECT_EQ(Output("identify -format '%m %w %h' '" + written.string() + "'"), "PNG 640 480");
    // compare prints the count of differing pixels.
    EXPECT_EQ(Output("compare -metric AE '" + written.string() + "' '" + expected.string() + "' null:"), "0");
    // And the filter did change the photograph.
    EXPECT_NE(Output("compare -metric AE '" + written.string() + "' '" + photo.string() + "' null:"), "0");
}

}  // namespace
}  // namespace e2e
