// The options dialog as a user meets it: the JPEG quality dragged, the project
// compression and the wizard box changed with the mouse and keys, OK; a picture
// saved afterwards uses the quality, as ImageMagick reads it. Then a planner login
// set on the dialog's planner page, which asks for it after a restart.
#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/dialogs/Options.h"
#include "app/planner/PlanningPass.h"
#include "controls/Mytrackbarmac.h"
#include "engine/MireloZUV.h"
#include "services/Language.h"
#include "tests/app/support/PlanningTestSupport.h"
#include "tests/app/e2e/Session.h"
#include "tests/support/OutsideTools.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using OptionsSession = Session;
using testsupport::HasTool;
using testsupport::RunCommand;

void Click(QWidget* w, QPoint at = {}) {
    QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
}

void ClickTab(TfrmOptions& o, int index) {
    QTabBar* bar = o.pageOptions->tabBar();
    Click(bar, bar->tabRect(index).center());
    QApplication::processEvents();
}

void TypeInto(QLineEdit* edit, const QString& text) {
    Click(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Drags the slider's thumb until it shows `value`.
void DragTo(TMyTrackBarMac* slider, double value) {
    const double start = slider->Position();
    int dx = 0;
    while (dx < slider->width() && slider->checkPosition(start + slider->GetSliderPos(dx)) < value) ++dx;
    const QPoint from = slider->GetSliderRect().center();
    QTest::mousePress(slider, Qt::LeftButton, {}, from);
    QTest::mouseMove(slider, from + QPoint(dx / 2, 0));
    QTest::mouseMove(slider, from + QPoint(dx, 0));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, from + QPoint(dx, 0));
}

// ShowModal of a dialog, driven from inside its loop once it is on screen; a
// dialog the script leaves open is cancelled, so a failing step never holds the run.
int RunModal(QDialog& dialog, const std::function<int()>& show, const std::function<void()>& script) {
    bool ran = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (ran || !dialog.isVisible() || QApplication::activeModalWidget() != &dialog) return;
        ran = true;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        script();
        if (dialog.isVisible()) dialog.reject();
    });
    watch.start();
    const int result = show();
    EXPECT_TRUE(ran);
    return result;
}

TEST_F(OptionsSession, SetsTheSaveOptionsAndAPlannerLogin) {
    if (!HasTool("sqlite3") || !HasTool("identify")) GTEST_SKIP() << "sqlite3 or ImageMagick missing";
    FinishStartUp();
    TfrmMain& m = Main();
    m.mnuLinguaIngleseClick();
    ASSERT_NE(frmOptions, nullptr);
    TfrmOptions& o = *frmOptions;
    ASSERT_EQ(m.PlanningLoginRequired(1), 0);  // as delivered

    // 1-2. Opened as the options command opens it: read the record, show on the first page.
    o.ReadOptions();
    EXPECT_EQ(RunModal(o, [&] { return o.ShowModalOnPage(TfrmOptions::kGeneralPage); },
                       [&] {
                           EXPECT_EQ(o.size(), QSize(517, 347));
                           EXPECT_LE((o.geometry().center() - m.geometry().center()).manhattanLength(), 10);
                           ClickTab(o, 2);
                           ASSERT_EQ(o.pageOptions->currentWidget(), o.tabSave);
                           EXPECT_EQ(o.tbSaveJPGQuality->Position(), 80);
                           DragTo(o.tbSaveJPGQuality, 95);
                           EXPECT_EQ(o.tbSaveJPGQuality->Position(), 95);
                           EXPECT_EQ(o.cbSaveProject->currentIndex(), 1);
                           o.cbSaveProject->setFocus();
                           QTest::keyClick(o.cbSaveProject, Qt::Key_Down);
                           EXPECT_EQ(o.cbSaveProject->currentText().toStdString(),
                                     g_Engine->GetLanguage()->GetString(3586));
                           SaveScreenshot(o.grab().toImage(), "options-save.png");
                           ClickTab(o, 3);
                           ASSERT_TRUE(o.cbWindowWizard->isChecked());
                           Click(o.cbWindowWizard, QPoint(8, o.cbWindowWizard->height() / 2));
                           EXPECT_FALSE(o.cbWindowWizard->isChecked());
                           Click(o.butOk);
                       }),
              mrOk);
    const s_MireloOptions& record = *g_Engine->GetOptions();
    EXPECT_EQ(record.jpegQuality, 95);
    EXPECT_EQ(record.projectCompression, 2);
    EXPECT_EQ(record.windowWizard, 0);
    m.SaveOptions();  // what the options command does after OK

    OpenThroughMenu(WritePhotograph(folder.path(), 320, 240));
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    const fs::path saved = folder / "saved";
    dialogs.files.push_back({saved.string(), 2});  // the JPEG entry
    TriggerMenu("File", "Save image as...");
    ASSERT_TRUE(fs::exists(folder / "saved.jpg"));
    EXPECT_EQ(RunCommand("identify -format '%m %Q' '" + (folder / "saved.jpg").string() + "'"), "JPEG 95");

    // 3. The planner page: no login yet, so no login dialog; a user and a password set.
    EXPECT_EQ(RunModal(o, [&] { return o.ShowModalOnPage(TfrmOptions::kGeneralPage); },
                       [&] {
                           ClickTab(o, TfrmOptions::kPlanningPage);
                           EXPECT_FALSE(frmPlanningPass->isVisible());
                           ASSERT_EQ(o.pageOptions->currentWidget(), o.tabPlanning);
                           TypeInto(o.editPlanningUsername, "Anna");
                           TypeInto(o.editPlanningPassword, "Sonnenblume-9");
                           TypeInto(o.editPlanningPassword_2, "Sonnenblume-9");
                           TypeInto(o.editPlanningDomanda, "Lieblingsblume?");
                           TypeInto(o.editPlanningRisposta, "Rose");
                           EXPECT_EQ(o.editPlanningPassword->displayText().indexOf("Sonnen"), -1);
                           SaveScreenshot(o.grab().toImage(), "options-planner.png");
                           Click(o.butOk);
                       }),
              mrOk);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(plantest::Sqlite(folder / "planning/artplanning.db", "SELECT Utente, Domanda FROM tblPrivacy;"),
              "Anna|Lieblingsblume?");

    // After a restart the options are read back and the planner page asks for the login.
    Restart();
    EXPECT_EQ(g_Engine->GetOptions()->jpegQuality, 95);
    EXPECT_EQ(g_Engine->GetOptions()->windowWizard, 0);
    TfrmOptions& again = *frmOptions;
    EXPECT_EQ(again.tbSaveJPGQuality->Position(), 95);
    EXPECT_FALSE(again.cbWindowWizard->isChecked());
    bool asked = false;
    EXPECT_EQ(RunModal(again, [&] { return again.ShowModalOnPage(TfrmOptions::kGeneralPage); },
                       [&] {
                           EXPECT_EQ(RunModal(*frmPlanningPass,
                                              [&] {
                                                  ClickTab(again, TfrmOptions::kPlanningPage);
                                                  return frmPlanningPass->result();
                                              },
                                              [&] {
                                                  asked = true;
                                                  TypeInto(frmPlanningPass->editUser, "Anna");
                                                  TypeInto(frmPlanningPass->editPassword, "Sonnenblume-9");
                                                  Click(frmPlanningPass->butOk);
                                              }),
                                     mrOk);
                           EXPECT_EQ(again.pageOptions->currentWidget(), again.tabPlanning);
                           EXPECT_EQ(again.editPlanningUsername->text(), "Anna");
                           EXPECT_EQ(again.editPlanningDomanda->text(), "Lieblingsblume?");
                           EXPECT_TRUE(again.editPlanningPassword->text().isEmpty());
                           Click(again.butCancel);
                       }),
              mrCancel);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace e2e
