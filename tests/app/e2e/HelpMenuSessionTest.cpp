// The help menu and the unit items as a user meets them: a lesson opened in
// Italian reaches the desktop's handler as a readable PDF of the program
// folder; the pixel unit turns the modify section's sizes into pixels.
#include <cstdio>
#include <string>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include "app/panels/FrameRight.h"
#include "engine/MireloZUV.h"
#include "services/Language.h"
#include "tests/app/support/RecordingMailClient.h"
#include "tests/app/e2e/Session.h"
#include "tests/support/OutsideTools.h"

namespace e2e {
namespace {

using HelpMenuSession = Session;
using Calls = std::vector<std::vector<std::string>>;

QString Plain(QString text) { return text.remove('&'); }

// The entry at the end of a path of menu texts, from the menu bar down.
QAction* MenuEntry(TfrmMain& main, const QStringList& path) {
    QList<QAction*> level = main.menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& text : path) {
        found = nullptr;
        for (QAction* a : level)
            if (Plain(a->text()) == text && a->isVisible()) found = a;
        if (!found) return nullptr;
        if (found->menu()) level = found->menu()->actions();
    }
    return found;
}

TEST_F(HelpMenuSession, AnItalianLessonGoesToXdgOpenAsAReadablePdf) {
    apptest::RecordingMailClient opener(folder.path(), true, "xdg-open");
    FinishStartUp();
    Main().mnuLinguaItalianoClick();
    QAction* lesson = MenuEntry(Main(), {"?", "Lezione 2 - Le proporzioni divine"});
    ASSERT_NE(lesson, nullptr);
    lesson->trigger();
    Settle();
    const std::string path = (folder / "tutorials/002/lesson_002_proporzioni_divine_ita.pdf").string();
    EXPECT_EQ(opener.WaitForCalls(1), (Calls{{path}}));
    if (!testsupport::HasTool("pdfinfo")) GTEST_SKIP() << "pdfinfo missing";
    int status = -1;
    const std::string info = testsupport::RunCommand("pdfinfo '" + path + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_NE(info.find("Lezione 2 - Le proporzioni divine"), std::string::npos) << info;
    Main().mnuLinguaIngleseClick();  // the folder is a copy; leave it as it came
}

TEST_F(HelpMenuSession, ThePixelUnitShowsTheModifySizesInPixels) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    OpenThroughMenu(WritePhotograph(folder.path(), 640, 480));
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    Main().toolbutClick(1);
    Settle();
    QTest::mouseClick(Main().frameRightMain->toolbutModifyCanvasSize, Qt::LeftButton);  // the canvas-size fields
    Settle();
    QAction* pixel = MenuEntry(Main(), {"Options", "Unit of measure", "pixel"});
    ASSERT_NE(pixel, nullptr);
    pixel->trigger();
    Settle();
    EXPECT_TRUE(pixel->isChecked());
    EXPECT_EQ(g_Engine->GetUnit(), 3);
    const TframeRight& panel = *Main().frameRightMain;
    char width[32], height[32];
    std::snprintf(width, sizeof width, "%6.2f", g_Engine->ConvertUnit(g_Engine->GetPrjWidth(), 3, 3));
    std::snprintf(height, sizeof height, "%6.2f", g_Engine->ConvertUnit(g_Engine->GetPrjHeight(), 3, 3));
    EXPECT_EQ(panel.lblModifySize_X->text().toStdString(), std::string("Width ( ") + width + " px ) ");
    EXPECT_EQ(panel.lblModifySize_Y->text().toStdString(), std::string("Height ( ") + height + " px ) ");
    EXPECT_EQ(panel.editModifySize_X->text().toStdString(), width);
    EXPECT_TRUE(panel.lblModifySize_X->isVisible());
    SaveScreenshot(Main().grab().toImage(), "unit-pixel.png");
    // And back to centimetres: the same fields in cm.
    MenuEntry(Main(), {"Options", "Unit of measure", "cm"})->trigger();
    Settle();
    EXPECT_NE(panel.lblModifySize_X->text().toStdString().find(" cm ) "), std::string::npos);
    EXPECT_FALSE(pixel->isChecked());
}

}  // namespace
}  // namespace e2e
