// MireloArt's planner at start-up: the first run opens the options dialog on its
// planner page, a job added with the editor in the planner view shows and loads back
// and falls due, and the next starts list it, after the login once one is set.
#include <chrono>

#include <QApplication>
#include <QCursor>
#include <QDate>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include "app/panels/FrameRightDesign.h"
#include "app/window/ToolTable.h"
#include "app/dialogs/Options.h"
#include "app/planner/Planning.h"
#include "app/planner/PlanningEditor.h"
#include "tests/app/support/ModalScript.h"
#include "tests/app/support/PlanningTestSupport.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using plantest::Sqlite;

using PlanningStartSession = Session;

TEST_F(PlanningStartSession, FirstRunThenTheAlarmListAtEachStart) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    const fs::path db = folder / "planning/artplanning.db";

    // 1. The first start: the options dialog on its planner page; OK with no login.
    apptest::WhileModal(*frmOptions, [&] { FinishStartUp(); }, [&] {
        EXPECT_EQ(frmOptions->pageOptions->currentWidget(), frmOptions->tabPlanning);
        EXPECT_TRUE(frmOptions->editPlanningUsername->text().isEmpty());
        QTest::mouseClick(frmOptions->butOk, Qt::LeftButton);
    });
    EXPECT_TRUE(wizardCameUp);
    EXPECT_EQ(Sqlite(db, "SELECT bFirst FROM tblVersion;"), "1");  // marked done
    EXPECT_EQ(Main().PlanningLoginRequired(1), 0);

    // 2. In the planner view, a job typed into the design panel's editor: today to today + 2,
    //    alarm on, payment at today + 3. Its cell shows over three columns; a double click loads it back.
    TfrmMain& m = Main();
    auto* planner = m.findChild<QToolButton*>("toolbutPlanning");
    ASSERT_NE(planner, nullptr);
    planner->click();
    const auto idle = [&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (m.GetTool() != ToolPlannerIdle && std::chrono::steady_clock::now() < until)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        return m.GetTool() == ToolPlannerIdle;
    };
    ASSERT_TRUE(idle());
    TPlanningEditor* editor = TPlanningEditor::Of(m.frameRightMainDesign);
    ASSERT_NE(editor, nullptr);
    const QDate today = QDate::currentDate();
    editor->editTipoLavoro->clear();
    editor->editOperatore->clear();
    QTest::keyClicks(editor->editTipoLavoro, "Portrait");
    QTest::keyClicks(editor->editOperatore, "Anna");
    editor->dateStart->setDate(today);
    editor->dateEnd->setDate(today.addDays(2));
    editor->datePagamento->setDate(today.addDays(3));
    editor->cbAllarme->setChecked(true);
    editor->editSomma->setText("120.50");
    QTest::mouseClick(editor->butAdd, Qt::LeftButton);
    EXPECT_EQ(Sqlite(db, "SELECT TipoLavoro, Lavoratore, Durata, Allarme, Pagato, Somma FROM tblPlanning;"),
              "Portrait|Anna|3|1|0|12050");
    EXPECT_TRUE(dialogs.messages.empty());
    Settle();
    const s_PlanningData& d = m.planningData;
    ASSERT_EQ(d.count, 1);
    const s_PlanningItem cell = d.items[0];
    EXPECT_NEAR(cell.Right - cell.Left, 3 * d.dayWidth, 2.0);  // three day columns
    const uint8_t* px = m.imgMain->bitmap.Pixel(cell.Left + 2, cell.Top + 12);
    EXPECT_EQ(MakeTColor(px[2], px[1], px[0]), cell.colour);  // drawn in its colour
    SaveScreenshot(m.grab().toImage(), "planner-job.png");
    editor->editOperatore->clear();
    const QPoint at(cell.Left + 10, cell.Top + 12);
    DoubleClick(m.imgMain, at);
    EXPECT_EQ(d.selectedId, cell.id);
    ASSERT_TRUE(idle());
    EXPECT_EQ(editor->editOperatore->text().toStdString(), "Anna");
    EXPECT_EQ(editor->dateEnd->date(), today.addDays(2));
    EXPECT_TRUE(dialogs.messages.empty());

    // 3. The next start: no first-run dialog; the alarm window lists the payment with -3.
    Restart();
    bool optionsCameUp = false;
    QTimer watchOptions;
    watchOptions.setInterval(10);
    QObject::connect(&watchOptions, &QTimer::timeout, [&] { optionsCameUp = optionsCameUp || frmOptions->isVisible(); });
    watchOptions.start();
    apptest::WhileModal(*frmAllarm, [&] { FinishStartUp(); }, [&] {
        ASSERT_EQ(frmAllarm->sgAllarm->rowCount(), 1);
        EXPECT_EQ(frmAllarm->sgAllarm->item(0, 1)->text(), "-3");
        EXPECT_EQ(frmAllarm->sgAllarm->item(0, 2)->text(), "Anna");
        EXPECT_EQ(frmAllarm->sgAllarm->item(0, 3)->text(), "Portrait");
        SaveScreenshot(frmAllarm->grab().toImage(), "planner-alarms.png");
        QTest::mouseClick(frmAllarm->butOk, Qt::LeftButton);
    });
    watchOptions.stop();
    EXPECT_FALSE(optionsCameUp);

    // 4. With a login set, the list follows the login.
    Main().PlanningSetPassword("Anna", "tulip-7", "tulip-7", "Flower?", "Rose");
    Restart();
    bool loggedIn = false;
    apptest::WhileModal(
        *frmAllarm,
        [&] {
            apptest::WhileModal(*frmPlanningPass, [&] { FinishStartUp(); }, [&] {
                EXPECT_FALSE(frmAllarm->isVisible());
                QTest::keyClicks(frmPlanningPass->editUser, "Anna");
                QTest::keyClicks(frmPlanningPass->editPassword, "tulip-7");
                frmPlanningPass->butOkClick();
                loggedIn = true;
            });
        },
        [&] {
            EXPECT_TRUE(loggedIn);
            EXPECT_EQ(frmAllarm->sgAllarm->item(0, 1)->text(), "-3");
            QTest::mouseClick(frmAllarm->butOk, Qt::LeftButton);
        });
    EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace e2e
