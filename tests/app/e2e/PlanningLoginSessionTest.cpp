// The planner login as a user meets it: a login set through the main window,
// the login dialog typed into and clicked with QTest, the lost-password layout,
// and the stored forms as the sqlite3 tool reads them.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>
#include <iterator>
#include <regex>

#include "app/planner/Planning.h"
#include "services/Language.h"
#include "tests/app/support/PlanningTestSupport.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using PlanningLoginSession = Session;
using plantest::Sqlite;

const QString kPassword = QString::fromUtf8("G\xc3\xa4nsebl\xc3\xbcmchen-42");

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

void TypeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // One key per character; beyond ASCII the key carries the character as its text.
    for (const QChar c : text) {
        if (c.unicode() < 0x80) QTest::keyClick(edit, c.toLatin1());
        else QTest::sendKeyEvent(QTest::Click, edit, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c), {});
    }
}

// ShowModal of the program's login dialog, driven from inside its loop; a dialog
// the script leaves open is cancelled, so a failing step never holds the run.
int RunLogin(const std::function<void(TfrmPlanningPass&)>& script) {
    TfrmPlanningPass& pass = *frmPlanningPass;
    bool ran = false;
    QTimer::singleShot(0, &pass, [&] {
        ran = true;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&pass));
        script(pass);
        if (pass.isVisible()) pass.reject();
    });
    const int result = pass.ShowModal();
    EXPECT_TRUE(ran);
    return result;
}

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(PlanningLoginSession, SetsALoginAndLogsInWithThePasswordOrTheAnswer) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    const fs::path db = folder / "planning/artplanning.db";
    FinishStartUp();
    TfrmMain& m = Main();
    ASSERT_TRUE(m.PlanningConnected());
    ASSERT_NE(frmPlanningPass, nullptr);
    const CLanguage& lang = *g_Engine->GetLanguage();
    EXPECT_EQ(m.PlanningLoginRequired(0), 0);  // as delivered: no login
    dialogs.messages.clear();

    // 1. The login with its question and answer.
    const std::string password = kPassword.toStdString();
    m.PlanningSetPassword("Anna", password, password, "Lieblingsblume?", "Rose");
    EXPECT_EQ(m.PlanningLoginRequired(0), 1);

    // 2. "anna" is refused with 13903 and the dialog closes with Cancel; "Anna" logs in.
    EXPECT_EQ(RunLogin([](TfrmPlanningPass& p) {
                  EXPECT_EQ(p.height(), TfrmPlanningPass::kLoginHeight);
                  TypeInto(p.editUser, "anna");
                  TypeInto(p.editPassword, kPassword);
                  Click(p.lblOk);
              }),
              mrCancel);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, lang.GetString(13903));
    EXPECT_EQ(dialogs.messages[0].caption, "Planning Pass");
    EXPECT_EQ(m.PlanningLoginRequired(0), 1);
    EXPECT_EQ(RunLogin([](TfrmPlanningPass& p) {
                  EXPECT_TRUE(p.editUser->text().isEmpty());
                  TypeInto(p.editUser, "Anna");
                  TypeInto(p.editPassword, kPassword);
                  EXPECT_EQ(p.editPassword->displayText().indexOf(QString::fromUtf8("\xc3\xa4")), -1);
                  Click(p.butOk);
              }),
              mrOk);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(m.PlanningLoginRequired(0), 0);  // within the hour
    EXPECT_EQ(m.PlanningLoginRequired(1), 1);  // the options page asks every time

    // 3. The lost-password layout: a wrong answer gives 13904 and stays; the right one logs in.
    EXPECT_EQ(RunLogin([&](TfrmPlanningPass& p) {
                  Click(p.lblLost);
                  QApplication::processEvents();
                  EXPECT_EQ(p.height(), TfrmPlanningPass::kLostHeight);
                  EXPECT_EQ(p.lblDomanda->text().toStdString(), "Lieblingsblume?");
                  TypeInto(p.editRisposta, "Tulpe");
                  Click(p.butOk);
                  EXPECT_TRUE(p.isVisible());
                  EXPECT_EQ(dialogs.messages.size(), 2u);
                  SaveScreenshot(p.grab().toImage(), "planning_login_lost.png");
                  TypeInto(p.editRisposta, "Rose");
                  Click(p.lblOk);
              }),
              mrOk);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, lang.GetString(13904));
    EXPECT_EQ(dialogs.messages[1].caption, "Planning Pass");

    // 4. The file holds the hashed forms only.
    const std::regex hashed("pbkdf2-sha256\\$200000\\$[0-9a-f]{32}\\$[0-9a-f]{64}");
    const std::string row = Sqlite(db, "SELECT Utente, Pass, Domanda, Risposta FROM tblPrivacy;");
    const std::regex rowLayout("Anna\\|(.*)\\|Lieblingsblume\\?\\|(.*)");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(row, parts, rowLayout)) << row;
    EXPECT_TRUE(std::regex_match(parts[1].str(), hashed)) << parts[1];
    EXPECT_TRUE(std::regex_match(parts[2].str(), hashed)) << parts[2];
    EXPECT_EQ(Bytes(db).find(password), std::string::npos);

    // The last login lives in memory only: the next run asks again.
    Restart();
    EXPECT_EQ(Main().PlanningLoginRequired(0), 1);
}

}  // namespace
}  // namespace e2e
