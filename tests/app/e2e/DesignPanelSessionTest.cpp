#include <filesystem>
#include <string>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "app/common/ClickLabel.h"
#include "app/panels/FrameRightDesign.h"
#include "app/panels/PanelBrowser.h"
#include "engine/MireloZUV.h"
#include "tests/app/e2e/Session.h"
#include "tests/support/OutsideTools.h"

namespace fs = std::filesystem;

namespace e2e {
namespace {

using DesignPanelSession = Session;

void Choose(QComboBox* box, int index) {
    box->setFocus();
    while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
}

int Pages() { return *static_cast<int*>(g_Engine->Command(0x120007, "commandDesignGetNumPages")); }

// In the design view the panel gets A4, 300 dpi and landscape; a new design
// with one added page renders to a PDF of A4 landscape pages. The shipped
// package's first template, double-clicked, is one more page.
TEST_F(DesignPanelSession, A4LandscapeDesignRendersAndATemplateAddsAPage) {
    FinishStartUp();
    TfrmMain& m = Main();
    m.mnuLinguaIngleseClick();
    OpenThroughMenu(WritePhotograph(folder.path(), 320, 240));
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    QTest::mouseClick(m.toolbarMain->buttons[5], Qt::LeftButton);
    Settle();
    TframeRightDesign& p = *m.frameRightMainDesign;
    ASSERT_TRUE(p.isVisible());
    EXPECT_EQ(p.GetWidthPx(), 620);  // the start-up's defaults

    Choose(p.cbStandard, 1);
    Choose(p.cbResolution, 4);
    QTest::mouseClick(p.imgOriz, Qt::LeftButton, {}, p.imgOriz->rect().center());
    EXPECT_EQ(p.GetWidthPx(), 3508);
    EXPECT_EQ(p.GetHeightPx(), 2480);
    Settle();
    SaveScreenshot(m.grab().toImage(), "design_view.png");

    // File > New design (where the design menu has it), then the page button Add.
    if (auto* item = m.findChild<QAction*>("mnuDNewPrj")) item->trigger();
    p.toolbutDesignPage->click();
    QTest::mouseClick(p.toolbutPagesAdd, Qt::LeftButton);
    Settle();
    ASSERT_EQ(Pages(), 1);

    const fs::path pdf = folder.path() / "design.pdf";
    std::string target = pdf.string();
    ASSERT_EQ(*static_cast<int*>(g_Engine->Command(0x12000d, "commandDesignRenderPDF", target.data())), 1);
    if (testsupport::HasTool("pdfinfo")) {
        int status = -1;
        const std::string info = testsupport::RunCommand("pdfinfo '" + target + "' 2>&1", &status);
        ASSERT_EQ(status, 0) << info;
        double w = 0, h = 0;
        const size_t at = info.find("Page size:");
        ASSERT_NE(at, std::string::npos) << info;
        ASSERT_EQ(std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &w, &h), 2) << info;
        EXPECT_NEAR(w, 842, 0.5);
        EXPECT_NEAR(h, 595, 0.5);
    }

    // The shipped package from the design menu's package items.
    QAction* package = nullptr;
    for (QAction* a : m.mnuDPlugIn->actions())
        if (a->text() == "Mirelo Starter") package = a;
    ASSERT_NE(package, nullptr);
    package->trigger();
    Settle();
    ASSERT_TRUE(p.cbPlugInRes->isVisible());
    EXPECT_EQ(p.cbPlugInRes->itemText(0), "  21.00 x  29.70 cm 150 dpi ");
    ASSERT_TRUE(p.imgTemplate[0]->isVisible());
    QTest::mouseDClick(p.imgTemplate[0], Qt::LeftButton);
    Settle();
    EXPECT_EQ(Pages(), 2);
    SaveScreenshot(m.grab().toImage(), "design_panel_templates.png");
}

}  // namespace
}  // namespace e2e
