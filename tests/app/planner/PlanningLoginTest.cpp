// The planner login on the main window: the tblPrivacy row as the sqlite3 tool
// reads it, the checks, plain values of older files, the one-hour rule on a fixed
// clock, and the login dialog's two layouts.
#include <QApplication>
#include <QTest>

#include <fstream>
#include <iterator>
#include <regex>

#include "app/planner/PlanningPass.h"
#include "platform/TestDoubles.h"
#include "services/Language.h"
#include "tests/app/support/AppTestSupport.h"
#include "tests/app/support/PlanningTestSupport.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using plantest::Sqlite;

// Four fields joined by dollar signs: the marker, the count 200000, 32 hex digits and 64 hex
// digits. The tests use regex_match, so the whole column has to fit and any text before or after
// it fails.
const std::regex kHashed("pbkdf2-sha256\\$200000\\$[0-9a-f]{32}\\$[0-9a-f]{64}");
// The two umlauts are written as their UTF-8 bytes. Each hex escape ends only because the next
// letter, n or m, is not a hex digit; a letter from a to f there would be read into the escape.
const std::string kPassword = "G\xc3\xa4nsebl\xc3\xbcmchen-42";

// Gives each test its own copy of the database and a clock that moves only when the test sets it.
// Main windows are made by the tests themselves, so a test can alter or remove the file first.
class PlanningLoginTest : public AppTest {
protected:
    PlanningLoginTest() {
        // The file has to be in place before MakeMain.
        plantest::CopyBuiltDatabase(Db());
        platform::SetClockHook(&clock);
    }
    // The hook holds the address of a member, so it is cleared here, before that member is
    // destroyed.
    ~PlanningLoginTest() override { platform::SetClockHook(nullptr); }

    fs::path Db() const { return folder / "planning/artplanning.db"; }
    std::string Column(const char* name) const {
        return Sqlite(Db(), std::string("SELECT ") + name + " FROM tblPrivacy WHERE ID = 1;");
    }
    // Writes the texts as they are, without the hashing of PlanningSetPassword; this is how plain
    // and malformed values get into the row. The texts go straight into SQL literals, so they must
    // not contain a single quote. A failed ASSERT here leaves only this helper, not the calling
    // test.
    void SetRow(const std::string& user, const std::string& pass, const std::string& question,
                const std::string& answer) const {
        ASSERT_EQ(Sqlite(Db(), "UPDATE tblPrivacy SET Utente = '" + user + "', Pass = '" + pass + "', Domanda = '" +
                                   question + "', Risposta = '" + answer + "' WHERE ID = 1;"),
                  "");
    }
    // Reads the raw file rather than a query result, because SQLite can leave old content in pages
    // that no SELECT returns.
    std::string FileBytes() const {
        std::ifstream in(Db(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::string Text(int id) const { return g_Engine->GetLanguage()->GetString(id); }

    // Must outlive the hook set in the constructor. Tests write its seconds directly to move time.
    platform::fakes::FixedClock clock;
};

TEST_F(PlanningLoginTest, SetPasswordStoresSaltedHashesThatAcceptTheTexts) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    auto m = MakeMain();
    m->PlanningSetPassword("Anna", kPassword, kPassword, "Lieblingsblume?", "Rose");
    EXPECT_EQ(Column("Utente"), "Anna");
    EXPECT_EQ(Column("Domanda"), "Lieblingsblume?");
    const std::string pass = Column("Pass");
    EXPECT_TRUE(std::regex_match(pass, kHashed)) << pass;
    EXPECT_TRUE(std::regex_match(Column("Risposta"), kHashed));
    // A hashed column alone would not show this: the plain texts must not be anywhere in the file.
    EXPECT_EQ(FileBytes().find(kPassword), std::string::npos);
    EXPECT_EQ(FileBytes().find("Rose"), std::string::npos);
    EXPECT_EQ(m->PlanningUser(), "Anna");
    EXPECT_EQ(m->PlanningQuestion(), "Lieblingsblume?");
    EXPECT_EQ(m->PlanningCheckLogin("Anna", kPassword), 1);
    EXPECT_EQ(m->PlanningCheckAnswer("Rose"), 1);

    // A second set of the same texts stores other texts; both accept the password.
    m->PlanningSetPassword("Anna", kPassword, kPassword, "Lieblingsblume?", "Rose");
    const std::string again = Column("Pass");
    EXPECT_NE(again, pass);
    EXPECT_EQ(m->PlanningCheckLogin("Anna", kPassword), 1);
    // Puts the first hash back. It differs from the second, yet the same password must match it,
    // so the check has to work from the salt in the stored text.
    ASSERT_EQ(Sqlite(Db(), "UPDATE tblPrivacy SET Pass = '" + pass + "';"), "");
    EXPECT_EQ(m->PlanningCheckLogin("Anna", kPassword), 1);

    // The user name is case-sensitive; a wrong password or answer is refused.
    const struct {
        // Each pair misses in one way: the case of the user name, a trailing blank, the first
        // letter of the password in lower case, no password, or nothing at all. The empty pair is
        // refused only while a login is stored; SetPasswordRules shows it accepted after removal.
        const char *user, *password;
    } refused[] = {{"anna", kPassword.c_str()}, {"ANNA", kPassword.c_str()}, {"Anna ", kPassword.c_str()},
                   {"Anna", "g\xc3\xa4nsebl\xc3\xbcmchen-42"}, {"Anna", ""}, {"", ""}};
    for (const auto& r : refused) EXPECT_EQ(m->PlanningCheckLogin(r.user, r.password), 0) << r.user << "/" << r.password;
    EXPECT_EQ(m->PlanningCheckAnswer("rose"), 0);
    EXPECT_EQ(m->PlanningCheckAnswer(""), 0);
    // The checks report a refusal by their return value alone; the message for a wrong login comes
    // from the dialog.
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PlanningLoginTest, SetPasswordRules) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    auto m = MakeMain();
    m->mnuLinguaIngleseClick();
    m->PlanningSetPassword("Anna", "pw1", "pw1", "Q", "A");
    // Hashing the same text again gives a different string, so finding these exact strings later
    // proves that the columns were not written anew.
    const std::string pass = Column("Pass"), answer = Column("Risposta");

    // A repetition that differs: 13901 captioned "SetPassword", nothing stored.
    m->PlanningSetPassword("Bruno", "pw2", "pw3", "Q2", "B");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, Text(13901));
    EXPECT_EQ(dialogs.messages[0].caption, "SetPassword");
    EXPECT_EQ(Sqlite(Db(), "SELECT Utente, Pass, Domanda, Risposta FROM tblPrivacy;"),
              "Anna|" + pass + "|Q|" + answer);

    // Empty password and answer boxes keep the stored forms; the other values change.
    m->PlanningSetPassword("O'Brien", "", "", "Who's there?", "");
    // The apostrophes in the name and the question must arrive unchanged; pasted unescaped into a
    // statement they would end its literal.
    EXPECT_EQ(Sqlite(Db(), "SELECT Utente, Pass, Domanda, Risposta FROM tblPrivacy;"),
              "O'Brien|" + pass + "|Who's there?|" + answer);
    // The old password still works under the new name, so the stored hash does not depend on the
    // user name.
    EXPECT_EQ(m->PlanningCheckLogin("O'Brien", "pw1"), 1);
    EXPECT_EQ(m->PlanningLoginRequired(1), 1);

    // No user and no password remove the login: nothing is asked any more.
    m->PlanningSetPassword("", "", "", "", "");
    // An empty password keeps the stored hash only while a user is given, as for O'Brien above.
    // With the user empty too, both columns are cleared.
    EXPECT_EQ(Column("Utente"), "");
    EXPECT_EQ(Column("Pass"), "");
    EXPECT_EQ(m->PlanningLoginRequired(1), 0);
    EXPECT_EQ(m->PlanningLoginRequired(0), 0);
    EXPECT_EQ(m->PlanningCheckLogin("", ""), 1);
    // The answer was kept: the row holds only the hashed one.
    EXPECT_EQ(Column("Risposta"), answer);
    // Still the one message from the differing repetition; the later calls showed none.
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

// Values of older databases: plain texts are accepted and then kept hashed.
TEST_F(PlanningLoginTest, PlainValuesAreAcceptedAndRewrittenHashed) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    // Each case says which check is the first to succeed on the plain row, since either one has to
    // trigger the rewriting.
    const struct {
        const char* name;
        bool byAnswer;
    } cases[] = {{"login", false}, {"answer", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous turn left hashes in the row, so it is set back to plain texts.
        SetRow("Eva", "pw", "Colour?", "blue");
        auto m = MakeMain();
        if (c.byAnswer) {
            EXPECT_EQ(m->PlanningCheckAnswer("Blue"), 0);
            EXPECT_EQ(Column("Risposta"), "blue");  // a refused check rewrites nothing
            EXPECT_EQ(m->PlanningCheckAnswer("blue"), 1);
        } else {
            EXPECT_EQ(m->PlanningCheckLogin("Eva", "PW"), 0);
            EXPECT_EQ(Column("Pass"), "pw");
            EXPECT_EQ(m->PlanningCheckLogin("Eva", "pw"), 1);
        }
        // One accepted check rewrites both columns, also the one it did not compare: a login
        // hashes the answer, and an answer hashes the password.
        EXPECT_TRUE(std::regex_match(Column("Pass"), kHashed)) << Column("Pass");
        EXPECT_TRUE(std::regex_match(Column("Risposta"), kHashed)) << Column("Risposta");
        EXPECT_EQ(FileBytes().find("blue"), std::string::npos);
        // The same texts are now compared with the hashes instead of the plain values.
        EXPECT_EQ(m->PlanningCheckLogin("Eva", "pw"), 1);
        EXPECT_EQ(m->PlanningCheckAnswer("blue"), 1);
        EXPECT_EQ(m->PlanningCheckLogin("Eva", "pw2"), 0);
    }
}

TEST_F(PlanningLoginTest, EmptyStoredForms) {
    if (!testsupport::HasTool("sqlite3")) GTEST_SKIP() << "sqlite3 missing";
    auto m = MakeMain();
    // As delivered, and with NULL fields: no login is ever asked, and no answer matches.
    for (const char* update : {"", "UPDATE tblPrivacy SET Utente = NULL, Pass = NULL, Risposta = NULL;"}) {
        if (*update) {
            ASSERT_EQ(Sqlite(Db(), update), "");
        }
        EXPECT_EQ(m->PlanningLoginRequired(0), 0);
        EXPECT_EQ(m->PlanningLoginRequired(1), 0);
        // An empty answer never counts as a match for an empty or NULL column, otherwise the
        // lost-password way would open without knowing anything. An empty password below is
        // treated differently.
        EXPECT_EQ(m->PlanningCheckAnswer(""), 0);
        EXPECT_EQ(m->PlanningCheckAnswer("x"), 0);
    }
    // A user with an empty password logs in with an empty box, and only so.
    SetRow("Ugo", "", "", "");
    // A user name alone is enough for the login to be asked.
    EXPECT_EQ(m->PlanningLoginRequired(1), 1);
    EXPECT_EQ(m->PlanningCheckLogin("Ugo", ""), 1);
    EXPECT_EQ(m->PlanningCheckLogin("Ugo", "x"), 0);
    // The accepted empty password stays empty; it is not replaced by a hash as other plain values
    // are.
    EXPECT_EQ(Column("Pass"), "");
    // A marked but malformed value matches nothing, not even itself, and stays as it is.
    const std::string bad = "pbkdf2-sha256$99999999$" + std::string(32, '0') + "$" + std::string(64, '0');
    SetRow("Ugo", bad, "", bad);
    // Typing the stored text itself would succeed if a marked value that cannot be read were
    // compared as plain text.
    EXPECT_EQ(m->PlanningCheckLogin("Ugo", bad), 0);
    EXPECT_EQ(m->PlanningCheckLogin("Ugo", ""), 0);
    EXPECT_EQ(m->PlanningCheckAnswer(bad), 0);
    EXPECT_EQ(Column("Pass"), bad);
    // Without row 1 the login is asked.
    ASSERT_EQ(Sqlite(Db(), "DELETE FROM tblPrivacy;"), "");
    // A missing row is not the same as a row with empty fields, for which the forced call above
    // returned 0.
    EXPECT_EQ(m->PlanningLoginRequired(1), 1);
}

TEST_F(PlanningLoginTest, OneLoginLastsAnHourOnTheClock) {
    clock.seconds = 1710539400;  // 15 March 2024, 21:50 UTC
    auto m = MakeMain();
    m->PlanningSetPassword("Anna", "pw", "pw", "", "");
    // The program starts with a login long past.
    EXPECT_EQ(m->PlanningLoginRequired(0), 1);
    m->PlanningStampLogin();
    const int64_t login = clock.seconds;
    // The limit is inclusive: 3600 seconds after the login nothing is asked, at 3601 it is. A
    // clock set back by one second asks again, and force 1 asks even at 0 seconds. The case of
    // 86400 would look like 0 if only the time of day were compared.
    const struct {
        int64_t after;
        int force;
        int required;
    } cases[] = {
        {0, 0, 0},     {1, 0, 0},      {1800, 0, 0},   {3600, 0, 0},      {3601, 0, 1},
        {0, 1, 1},     {600, 1, 1},    {-1, 0, 1},     {10 * 86400, 0, 1},
        {2 * 3600 + 600, 0, 1},  // past midnight, more than an hour on
        {86400, 0, 1},           // the same time the next day
    };
    // All cases are measured from the one stamp, so PlanningLoginRequired must not renew it.
    for (const auto& c : cases) {
        clock.seconds = login + c.after;
        EXPECT_EQ(m->PlanningLoginRequired(c.force), c.required) << c.after << " s, force " << c.force;
    }
    // A login just before midnight counts across it.
    clock.seconds = 1710547140;  // 23:59 UTC
    m->PlanningStampLogin();
    // 23:59 plus 30 minutes is 00:29 the next day, 1800 seconds on. The further 31 minutes make
    // 3660 seconds, which is over the hour.
    clock.seconds += 30 * 60;
    EXPECT_EQ(m->PlanningLoginRequired(0), 0);
    clock.seconds += 31 * 60;
    EXPECT_EQ(m->PlanningLoginRequired(0), 1);
}

// Without the database file no login is stored: nothing is asked, set or shown.
TEST_F(PlanningLoginTest, WithoutADatabaseNothingIsAskedOrStored) {
    fs::remove(Db());
    auto m = MakeMain();
    ASSERT_FALSE(m->PlanningConnected());
    EXPECT_EQ(m->PlanningLoginRequired(0), 0);
    EXPECT_EQ(m->PlanningLoginRequired(1), 0);
    m->PlanningSetPassword("Anna", "pw", "pw", "Q", "A");
    // Without a database not even the differing repetition gives its message.
    m->PlanningSetPassword("Anna", "pw", "other", "Q", "A");
    m->PlanningLoadPrivacy();
    EXPECT_EQ(m->PlanningUser(), "");
    EXPECT_EQ(m->PlanningCheckAnswer("A"), 0);
    EXPECT_TRUE(dialogs.messages.empty());
    // Opening a missing database can create an empty file in SQLite; none may appear here.
    EXPECT_TRUE(testsupport::ListFiles(folder / "planning").empty());
}

// ---- the dialog ------------------------------------------------------------------

class PlanningPassTest : public PlanningLoginTest {
protected:
    // The English texts are loaded before ApplyLanguage copies them into the dialog, and the login
    // is stored before any showing.
    void SetUp() override {
        m = MakeMain();
        m->mnuLinguaIngleseClick();
        m->PlanningSetPassword("Anna", kPassword, kPassword, "First pet?", "Rex");
        pass = std::make_unique<TfrmPlanningPass>(m.get());
        pass->ApplyLanguage(*g_Engine->GetLanguage());
    }
    // The dialog was given the main window's raw pointer, so it goes first.
    void TearDown() override { pass.reset(); }

    // Shows the dialog as ShowModal does, without its loop.
    void Show() {
        // FormShow empties the boxes and returns to the login layout, so it runs before the window
        // appears.
        pass->FormShow();
        pass->show();
        QApplication::processEvents();
    }
    void Type(QLineEdit* edit, const std::string& text) {
        edit->clear();
        edit->setText(QString::fromStdString(text));
    }
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    std::unique_ptr<TestMain> m;
    std::unique_ptr<TfrmPlanningPass> pass;
};

TEST_F(PlanningPassTest, TwoLayoutsWithTheButtonsAtTheFoot) {
    Show();
    EXPECT_TRUE(pass->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The mask cuts off hint bits such as stay-on-top, which would make the comparison with the
    // bare window type fail.
    EXPECT_EQ(pass->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(pass->windowTitle().toStdString(), Text(13850));
    EXPECT_EQ(pass->lblLost->text().toStdString(), Text(13892));
    EXPECT_EQ(pass->editPassword->echoMode(), QLineEdit::Password);
    // There and back again: the first entry is checked without a click, the second after a click
    // on the button, the third after one on its label, so both controls must switch the layout.
    const struct {
        int height;
        bool lost;
    } layouts[] = {{146, false}, {235, true}, {146, false}};
    for (size_t i = 0; i < std::size(layouts); ++i) {
        if (i > 0) Click(i == 1 ? static_cast<QWidget*>(pass->butLost) : pass->lblLost);
        QApplication::processEvents();
        const auto& l = layouts[i];
        EXPECT_EQ(pass->width(), 409);
        EXPECT_EQ(pass->height(), l.height);
        EXPECT_EQ(pass->LostLayout(), l.lost);
        EXPECT_EQ(pass->gbPass->geometry(), QRect(0, 0, 409, l.height));
        // The buttons keep their distance from the lower edge, so they move down by 235 - 146 = 89
        // pixels in the taller layout.
        for (QWidget* b : {static_cast<QWidget*>(pass->butOk), static_cast<QWidget*>(pass->butCancel),
                           static_cast<QWidget*>(pass->butLost)})
            EXPECT_EQ(b->y(), l.height - (pass->butOk->height() + 8)) << b->objectName().toStdString();
        for (QWidget* c : {static_cast<QWidget*>(pass->lblOk), static_cast<QWidget*>(pass->lblCancel),
                           static_cast<QWidget*>(pass->lblLost)})
            EXPECT_EQ(c->y(), pass->butOk->y() + 10);
        EXPECT_EQ(pass->editRisposta->isVisible(), l.lost);
        EXPECT_EQ(pass->lblDomanda->isVisible(), l.lost);
    }
    EXPECT_EQ(pass->lblDomanda->text().toStdString(), "First pet?");
    // Every showing starts empty in the login layout.
    Click(pass->butLost);
    Type(pass->editUser, "x");
    Type(pass->editRisposta, "y");
    // Shown again while the lost layout is open and both boxes hold text, which is the state
    // FormShow has to undo.
    Show();
    EXPECT_EQ(pass->height(), 146);
    EXPECT_TRUE(pass->editUser->text().isEmpty());
    EXPECT_TRUE(pass->editRisposta->text().isEmpty());
}

TEST_F(PlanningPassTest, LoginLayoutClosesOkOnAMatchAndCancelOtherwise) {
    // The match comes last: it stamps the login, after which the refused cases could no longer
    // expect that a login is required.
    const struct {
        const char *user, *password;
        int result;
    } cases[] = {{"anna", kPassword.c_str(), mrCancel}, {"Anna", "wrong", mrCancel}, {"Anna", kPassword.c_str(), mrOk}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user + std::string("/") + c.password);
        dialogs.messages.clear();
        Show();
        Type(pass->editUser, c.user);
        Type(pass->editPassword, c.password);
        // The refused cases click the button and the match clicks its label, so both are tried.
        Click(c.result == mrOk ? static_cast<QWidget*>(pass->lblOk) : pass->butOk);
        EXPECT_FALSE(pass->isVisible());
        EXPECT_EQ(pass->result(), c.result);
        EXPECT_TRUE(pass->editPassword->text().isEmpty());
        if (c.result == mrOk) {
            EXPECT_TRUE(dialogs.messages.empty());
            EXPECT_EQ(m->PlanningLoginRequired(0), 0);  // stamped
        } else {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].text, Text(13903));
            EXPECT_EQ(dialogs.messages[0].caption, "Planning Pass");
            EXPECT_EQ(m->PlanningLoginRequired(0), 1);
        }
    }
    // Cancel closes with Cancel and stamps nothing.
    clock.seconds += 7200;
    Show();
    Click(pass->lblCancel);
    EXPECT_FALSE(pass->isVisible());
    EXPECT_EQ(pass->result(), mrCancel);
    EXPECT_EQ(m->PlanningLoginRequired(0), 1);
}

TEST_F(PlanningPassTest, LostLayoutStaysOpenOnAWrongAnswer) {
    Show();
    Click(pass->butLost);
    ASSERT_TRUE(pass->LostLayout());
    // Nothing, another case and a trailing blank: the answer has to match exactly. Unlike a wrong
    // login, a wrong answer leaves the dialog open for another try.
    for (const char* wrong : {"", "rex", "Rex "}) {
        Type(pass->editRisposta, wrong);
        Click(pass->butOk);
        EXPECT_TRUE(pass->isVisible()) << wrong;
        EXPECT_TRUE(pass->LostLayout());
    }
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[0].text, Text(13904));
    EXPECT_EQ(dialogs.messages[0].caption, "Planning Pass");
    EXPECT_EQ(m->PlanningLoginRequired(0), 1);
    Type(pass->editRisposta, "Rex");
    Click(pass->butOk);
    EXPECT_FALSE(pass->isVisible());
    EXPECT_EQ(pass->result(), mrOk);
    // The right answer alone counts as a login and is stamped, without user name or password.
    EXPECT_EQ(m->PlanningLoginRequired(0), 0);
}

// An empty answer typed against an empty stored answer is refused.
TEST_F(PlanningPassTest, AnEmptyAnswerAgainstNoAnswerIsRefused) {
    // The user stays, so a login still exists, but there is no answer to compare with.
    SetRow("Anna", "", "", "");
    Show();
    Click(pass->butLost);
    Click(pass->butOk);
    EXPECT_TRUE(pass->isVisible());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, Text(13904));
}

// A failing statement is shown and the dialog stays as it was.
TEST_F(PlanningPassTest, AFailingStatementIsShown) {
    // Dropped after SetUp, so the main window is already connected and only its statements fail.
    ASSERT_EQ(Sqlite(Db(), "DROP TABLE tblPrivacy;"), "");
    Show();
    // Showing the dialog already reads the table, which gives the first message; Ok below gives
    // the second.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "no such table: tblPrivacy");
    Type(pass->editUser, "Anna");
    Click(pass->butOk);
    EXPECT_TRUE(pass->isVisible());
    EXPECT_EQ(dialogs.messages.size(), 2u);
    // Called directly, the main window throws; the dialog turns such a failure into a message and
    // stays open.
    EXPECT_THROW(m->PlanningLoginRequired(1), PlanningError);
}

}  // namespace
}  // namespace apptest
