// MireloArt's planner at start-up: the first run opens the options dialog on its
// planner page, a job added with the editor falls due, and the next starts list
// it, after the login once one is set.
#include <QDate>
#include <QTest>

#include "app/FrameRightDesign.h"
#include "app/Options.h"
#include "app/Planning.h"
#include "app/PlanningEditor.h"
#include "tests/app/ModalScript.h"
#include "tests/app/PlanningTestSupport.h"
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

    // 2. A job typed into the editor: today to today + 2, alarm on, payment at today + 3.
    auto* box = new QGroupBox(Main().frameRightMainDesign);
    TPlanningEditor* editor = BuildPlanningEditor(box);
    Main().ApplyLanguage();
    box->show();
    const QDate today = QDate::currentDate();
    editor->editTipoLavoro->clear();
    editor->editOperatore->clear();
    QTest::keyClicks(editor->editTipoLavoro, "Portrait");
    QTest::keyClicks(editor->editOperatore, "Anna");
    editor->dateEnd->setDate(today.addDays(2));
    editor->datePagamento->setDate(today.addDays(3));
    QTest::mouseClick(editor->cbAllarme, Qt::LeftButton, {}, QPoint(6, editor->cbAllarme->height() / 2));
    EXPECT_TRUE(editor->cbAllarme->isChecked());
    editor->editSomma->setText("120.50");
    QTest::mouseClick(editor->butAdd, Qt::LeftButton);
    EXPECT_EQ(Sqlite(db, "SELECT TipoLavoro, Lavoratore, Durata, Allarme, Pagato, Somma FROM tblPlanning;"),
              "Portrait|Anna|3|1|0|12050");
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
