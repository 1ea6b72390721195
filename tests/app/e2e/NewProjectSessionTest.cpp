// The new project dialog as a user meets it: File > New, a paper, a resolution,
// a double page turned to landscape, OK; then File > New again and a double
// click on the first business card, whose project opens.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>

#include "app/common/ClickLabel.h"
#include "app/dialogs/Nuovo.h"
#include "engine/MireloZUV.h"
#include "tests/app/support/ModalScript.h"
#include "tests/app/support/TemplateFixture.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using NewProjectSession = Session;
using apptest::WhileModal;

// A null `at` means the centre of the widget. QPoint(0, 0) counts as null too, so this helper
// cannot click the exact top-left corner.
void Click(QWidget* w, QPoint at = {}) {
    QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
}

// Opens the list and clicks the entry.
void Choose(QComboBox* box, int index) {
    box->showPopup();
    QAbstractItemView* list = box->view();
    // The popup is a window of its own, so wait until it is on screen before asking for item
    // positions. A failed ASSERT here only leaves Choose; the calling test carries on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    // visualRect answers in viewport coordinates, which is why the click goes to the viewport and
    // not to the list itself.
    const QRect item = list->visualRect(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(box->currentIndex(), index);
}

// The bounds are one hundredth apart, so only one whole percent fits. With a view of 800 x 600 and
// a 7016 x 2480 document, room is about 0.1140, the zoom must lie above 0.0990 and up to 0.1090,
// and 0.10 passes.
void ExpectFitted(TfrmMain& m) {
    const int W = g_Engine->GetPrjWorkWidth(), H = g_Engine->GetPrjWorkHeight();
    const double room = std::min(static_cast<double>(m.viewWidth) / W, static_cast<double>(m.viewHeight) / H);
    EXPECT_LE(m.zoom, room - 0.005 + 1e-9);
    EXPECT_GT(m.zoom, room - 0.015);
}

TEST_F(NewProjectSession, ADoublePageInLandscapeBecomesTheDocument) {
    FinishStartUp();
    TfrmMain& m = Main();
    m.mnuLinguaIngleseClick();
    ASSERT_NE(frmNuovo, nullptr);
    // The same dialog object outlives its modal run, so its visibility can still be read after it
    // closes.
    TfrmNuovo& d = *frmNuovo;
    bool centred = false;
    // The first lambda opens the dialog, the second works it while it is up. The position is
    // measured in there and checked afterwards.
    WhileModal(d, [this] { TriggerMenu("File", "New..."); }, [&] {
        const QPoint off = d.geometry().center() - m.geometry().center();
        centred = std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2;  // halves of odd sizes
        SaveScreenshot(d.grab().toImage(), "new-project.png");
        Choose(d.cbStandard, 1);  // A4
        Choose(d.cbResolution, 4);  // 300 dpi
        Click(d.imgDouble);
        Click(d.imgOriz);
        // Two A4 pages side by side, each turned to 29.7 x 21 cm: 2 x 29.7 = 59.40 wide, 21.00
        // high.
        EXPECT_EQ(d.editWidth->text(), "59.40");
        EXPECT_EQ(d.editHeight->text(), "21.00");
        Click(d.lblOk);
    });
    EXPECT_TRUE(centred);
    EXPECT_FALSE(d.isVisible());
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    // 59.4 cm / 2.54 x 300 dpi = 7015.7, rounded to 7016; 21 cm gives 2480.3, so 2480.
    EXPECT_EQ(g_Engine->GetPrjWidth(), 7016);
    EXPECT_EQ(g_Engine->GetPrjHeight(), 2480);
    EXPECT_EQ(g_Engine->GetProject().dpi, 300);
    EXPECT_EQ(g_Engine->GetProject().pages, 2);
    EXPECT_EQ(g_Engine->GetProject().unit, 1);
    ExpectFitted(m);
}

TEST_F(NewProjectSession, ADoubleClickOnTheFirstBusinessCardOpensIt) {
    // The business cards of this run: two projects of our own, read at start.
    fs::remove_all(folder / "templates/bc");
    apptest::TemplateSpec card;
    card.layerWidth = card.width;
    card.layerHeight = card.height;
    ASSERT_TRUE(apptest::WriteTemplate(folder / "templates/bc/Classic.amrl", card));
    // The same spec is reused with the sides swapped, so the two cards differ in orientation.
    card.width = card.layerWidth = 638;
    card.height = card.layerHeight = 1063;
    ASSERT_TRUE(apptest::WriteTemplate(folder / "templates/bc/Standing.amrl", card));
    // The templates must be on disk before this, and the window and dialog references are taken
    // only after it.
    Restart();
    FinishStartUp();
    TfrmMain& m = Main();
    m.mnuLinguaIngleseClick();
    TfrmNuovo& d = *frmNuovo;
    // This order makes cell 0 the Classic card, which the clicks below rely on.
    ASSERT_EQ(d.BusinessCardNames(), (std::vector<std::string>{"Classic", "Standing"}));

    WhileModal(d, [this] { TriggerMenu("File", "New..."); }, [&] {
        QTabBar* tabs = d.pageNuovo->tabBar();
        EXPECT_EQ(tabs->tabText(2), "Business cards");
        Click(tabs, tabs->tabRect(2).center());
        ASSERT_EQ(d.pageNuovo->currentWidget(), d.tabTempleteBigliettiVisita);
        Session::Settle();
        EXPECT_TRUE(d.imgBusinessCard[0]->isVisible());
        EXPECT_EQ(d.lblBusinessCard[0]->text(), "Classic");
        SaveScreenshot(d.grab().toImage(), "new-project-business-cards.png");
        QTest::mouseClick(d.imgBusinessCard[0], Qt::LeftButton);
        QTest::mouseDClick(d.imgBusinessCard[0], Qt::LeftButton);
        QTest::mouseRelease(d.imgBusinessCard[0], Qt::LeftButton);
    });
    EXPECT_FALSE(d.isVisible());
    // The double click ends the dialog without the OK button.
    EXPECT_EQ(d.result(), mrYes);
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    // The wide format proves that Classic was opened; Standing would give 638 x 1063.
    EXPECT_EQ(g_Engine->GetPrjWidth(), 1063);
    EXPECT_EQ(g_Engine->GetPrjHeight(), 638);
    ExpectFitted(m);
    // A new project of no name, unmodified: the template's path is not in the title
    // and Save asks where, leaving the template as it was.
    const fs::path templ = folder / "templates/bc/Classic.amrl";
    EXPECT_TRUE(m.documentPath.empty());
    EXPECT_EQ(g_Engine->IsModified(), 0);
    EXPECT_FALSE(m.windowTitle().contains("Classic"));
    // Taken before saving, to compare with the template afterwards.
    const auto stamp = fs::last_write_time(templ);
    const auto size = fs::file_size(templ);
    // Emptied so that the count below covers this save alone. The answer is queued before the menu
    // asks for it, and its name has no extension: the saved file gains .amrl.
    dialogs.fileCalls.clear();
    dialogs.files.push_back({(folder / "card").string(), 1});
    TriggerMenu("File", "Save project...");
    ASSERT_EQ(dialogs.fileCalls.size(), 1u);
    EXPECT_TRUE(dialogs.fileCalls[0].save);
    EXPECT_TRUE(fs::exists(folder / "card.amrl"));
    EXPECT_EQ(m.documentPath, (folder / "card.amrl").string());
    EXPECT_EQ(fs::last_write_time(templ), stamp);
    EXPECT_EQ(fs::file_size(templ), size);
}

}  // namespace
}  // namespace e2e
