/*
 * Drives the top strip of the main window with mouse events and menu triggers, and checks what it
 * paints and what it starts. The fixture replaces the six strip pictures with flat colours, so a
 * single pixel under a shape tells whether that shape is lit. The outcome of a release is read
 * from the commands recorded in m->sent, from the pop-up that opened and from the current tool, so
 * all of these are reset between cases. One test loads the delivered pictures from disk instead
 * and is skipped when they are absent.
 */
#include <QApplication>
#include <QMenu>
#include <QProgressBar>
#include <QTest>

#include "app/panels/FrameTop.h"
#include "services/Language.h"
#include "tests/app/support/AppTestSupport.h"

namespace apptest {
namespace {

class TopStrip : public AppTest {
protected:
    TopStrip() : m(MakeMain()), top(*m->frameTopMain) {
        g_Engine->GetLanguage()->Load(0, 0);
        // Normal strip dark, lit strip white, for every view.
        for (int i = 0; i < 6; ++i) {
            // Pictures come in pairs: pair p uses index 2p for the dark strip and 2p + 1 for the
            // lit one. The red part 10 * i makes the dark strips 0, 20 and 40, so a pixel also
            // tells which pair is shown.
            top.pictures[i] = QImage(1087, 46, QImage::Format_RGB32);
            top.pictures[i].fill(i % 2 ? QColor(255, 255, 255) : QColor(10 * i, 20, 30));
        }
        top.SetViewMode(1);
        m->show();
        QApplication::processEvents();
    }
    // Samples the picture held by imgTop, not the screen, so no repaint is needed first. This
    // relies on shapes and picture sharing one coordinate system.
    QRgb At(int tag) const {
        const QRect r = top.shapes[static_cast<size_t>(tag)]->geometry();
        return top.imgTop->picture.pixel(r.center());
    }
    bool Lit(int tag) const { return At(tag) == qRgb(255, 255, 255); }
    void Release(int tag) {
        QTest::mouseRelease(top.shapes[static_cast<size_t>(tag)], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }
    // Closes whichever pop-up a release opened; its name, or "" when none.
    std::string OpenPopup() {
        const std::pair<QMenu*, const char*> menus[] = {{top.popmnuShare, "share"},
                                                        {top.popmnuTools, "tools"},
                                                        {top.popmnuLingua, "language"},
                                                        {top.popmenuImportLayer, "add layer"}};
        std::string open;
        for (const auto& [menu, name] : menus)
            if (menu->isVisible()) {
                open += name;
                menu->hide();
            }
        return open;
    }

    // Must stay declared before top: members are initialised in declaration order, and top is
    // bound to a frame reached through *m.
    std::unique_ptr<TestMain> m;
    TframeTop& top;
};

TEST_F(TopStrip, OneShapeIsLitAtATime) {
    using T = TframeTop;
    // Tags run from 1 to kShapes inclusive; entry 0 of shapes is not a tag.
    for (int tag = 1; tag <= T::kShapes; ++tag) EXPECT_FALSE(Lit(tag)) << tag;
    QTest::mouseMove(top.shapes[T::tagApri], QPoint(3, 3));
    EXPECT_TRUE(Lit(T::tagApri));
    EXPECT_EQ(top.litShape, T::tagApri);
    // Straight onto the next one: the old is restored in the same step.
    QTest::mouseMove(top.shapes[T::tagUndo], QPoint(3, 3));
    EXPECT_TRUE(Lit(T::tagUndo));
    EXPECT_FALSE(Lit(T::tagApri));
    // The zoom and pan shapes light up too.
    top.shapeMouseMove(T::tagZoomIn);
    EXPECT_TRUE(Lit(T::tagZoomIn));
    EXPECT_FALSE(Lit(T::tagUndo));
    // Over the background nothing stays lit.
    QTest::mouseMove(top.imgTop, QPoint(1000, 40));
    EXPECT_EQ(top.litShape, -1);
    for (int tag = 1; tag <= T::kShapes; ++tag) EXPECT_FALSE(Lit(tag)) << tag;
    // A view switch takes that view's pair.
    top.SetViewMode(5);
    EXPECT_EQ(top.currentPair, 1);
    // View 5 uses pair 1, whose dark picture is index 2. Its red part is 20, so a strip left on
    // pair 0 would fail here.
    EXPECT_EQ(top.imgTop->picture.pixel(1, 1), top.pictures[2].pixel(1, 1));
    top.SetViewMode(4);
    EXPECT_EQ(top.currentPair, 2);
}

TEST_F(TopStrip, ReleasesRunTheCommandOfTheView) {
    using T = TframeTop;
    // The same tag is tried in several views: tagAddLayer opens its menu in view 1 but does
    // nothing in view 4, while tagShare opens in views 1, 4 and 5.
    struct Case {
        int view, tag;
        int code;          // command that must be sent, 0 for none
        const char* popup;  // pop-up that must open
        int16_t tool;       // tool afterwards, -1 unchanged
    } cases[] = {
        {1, T::tagUndo, 0x40000, "", -1},
        {0, T::tagRedo, 0x40001, "", -1},
        {1, T::tagAddLayer, 0, "add layer", -1},
        {1, T::tagShare, 0, "share", -1},
        {1, T::tagSelector, 0, "", 4},
        {4, T::tagAddLayer, 0, "", -1},
        {4, T::tagPrint, 0, "", -1},
        {4, T::tagSalva, 0, "", -1},
        {4, T::tagSalvaPDF, 0, "", -1},
        {4, T::tagUndo, 0, "", -1},
        {4, T::tagShare, 0, "share", -1},
        {4, T::tagTools, 0, "tools", -1},
        {4, T::tagLingua, 0, "language", -1},
        {4, T::tagSelector, 0, "", 4},
        {5, T::tagRedo, 0, "", -1},
        {5, T::tagShare, 0, "share", -1},
        {1, T::tagZoomIn, 0, "", -1},
        {1, T::tagZoomFit, 0, "", -1},
        {1, T::tagPan, 0, "", -1},
    };
    for (const Case& c : cases) {
        top.SetViewMode(c.view);
        // Tool 0 is the baseline that "unchanged" is compared with. It is set before the record is
        // emptied, so anything this switch sends is not counted.
        m->SetTool(0);
        m->sent.clear();
        dialogs.files.clear();
        Release(c.tag);
        QApplication::processEvents();
        const std::string what = std::to_string(c.view) + "/" + std::to_string(c.tag);
        if (c.code) {
            EXPECT_TRUE(m->WasSent(c.code)) << what;
        } else {
            // Only the brush outline that a tool switch hides.
            for (const auto& sent : m->sent) EXPECT_EQ(sent.code, 0x60000) << what;
        }
        EXPECT_EQ(OpenPopup(), c.popup) << what;
        EXPECT_EQ(m->GetTool(), c.tool == -1 ? 0 : c.tool) << what;
    }
}

TEST_F(TopStrip, PopupItemsRunTheMainWindowsCommands) {
    // One trigger has to reach the engine's language, the check marks, the menu captions and the
    // hints of the shapes.
    top.popmnuItaliano->trigger();
    EXPECT_EQ(g_Engine->GetLanguage()->GetLanguage(), 1);
    EXPECT_TRUE(top.popmnuItaliano->isChecked());
    EXPECT_FALSE(top.popmnuInglese->isChecked());
    EXPECT_EQ(top.popmenuLayerImport->text().toStdString(), "Inserisci un'immagine come livello...");
    EXPECT_EQ(top.shapes[TframeTop::tagUndo]->toolTip().toStdString(), "Annulla");
    top.popmnuInglese->trigger();
    EXPECT_EQ(g_Engine->GetLanguage()->GetLanguage(), 0);
    EXPECT_FALSE(top.popmnuTedesco->isVisible());
    // The planner view has no hints on the drawing-only shapes.
    m->toolbutClick(4);
    EXPECT_TRUE(top.shapes[TframeTop::tagPrint]->toolTip().isEmpty());
    EXPECT_EQ(top.shapes[TframeTop::tagNuovo]->toolTip().toStdString(), "Printer set-up");
    m->toolbutClick(1);
    EXPECT_EQ(top.shapes[TframeTop::tagNuovo]->toolTip().toStdString(), "New project");
}

// The strip pictures of the program folder have a button under every shape, lit in the active one.
TEST_F(TopStrip, TheDeliveredStripsShowAButtonUnderEveryShape) {
    const std::string gfx = std::string(MIRELO_PROGRAM_DIR) + "/gfx/";
    for (const char* name : {"barra", "design", "planning"}) {
        const QImage normal(QString::fromStdString(gfx + name + "_s.bmp"));
        const QImage lit(QString::fromStdString(gfx + name + "_a.bmp"));
        // QImage is null when a file can't be loaded. The skip leaves the whole test, so the
        // remaining names are not tried either.
        if (normal.isNull() || lit.isNull()) GTEST_SKIP() << "no artwork in " << gfx;
        ASSERT_EQ(normal.size(), QSize(1087, 46)) << name;
        ASSERT_EQ(lit.size(), normal.size()) << name;
        for (int tag = 1; tag <= TframeTop::kShapes; ++tag) {
            const QRect r = top.shapes[static_cast<size_t>(tag)]->geometry();
            // A point near the shape's upper left corner; the second comparison below takes the
            // same column at row 44, the last but one of the 46 rows.
            const QPoint inside(r.left() + 5, r.top() + 6);
            EXPECT_NE(normal.pixel(inside), lit.pixel(inside)) << name << " " << tag;
            EXPECT_NE(normal.pixel(inside), normal.pixel(r.left() + 5, 44)) << name << " " << tag;  // tile, not background
        }
    }
}

TEST_F(TopStrip, TheProgressBarReachesToTheWindowsRightEdge) {
    for (int w : {1400, 1100, 900}) {
        m->resize(w, 700);
        QApplication::processEvents();
        EXPECT_EQ(top.pbMain->x(), 904);
        // The bar starts at 904 and leaves 32 at the right. A strip 1400 wide gives 464 and one
        // 1100 wide gives 164; at 900 the result would be -36 and is held to 0.
        EXPECT_EQ(top.pbMain->width(), std::max(0, top.width() - 904 - 32)) << w;
    }
    EXPECT_EQ(m->ProgressBar(), top.pbMain);
    EXPECT_FALSE(top.pbMain->isVisible());
    EXPECT_EQ(top.pbMain->maximum(), 100);
}

}  // namespace
}  // namespace apptest
