// What the dialogs ask of the main window, seen from a main window that records
// it: the wizard's file commands and the planner login of the options page.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "app/dialogs/Options.h"
#include "app/dialogs/Splash.h"
#include "tests/app/support/AppTestSupport.h"

namespace apptest {
namespace {

using Command = MainHost::MenuCommand;

// Runs the wizard and the options dialog against a main window subclass that records menu commands
// and handed-over logins instead of carrying them out, and that answers the login request with a
// number the test has set. The fixture makes one such window for each test and the dialogs get it
// in their constructor, so a click in a dialog ends in a list the test can compare. A test sets
// loginAnswer before it enters the planner page and clears the commands between clicks, since the
// lists only grow.
class RecordingMain : public TestMain {
public:
    std::vector<std::pair<Command, QObject*>> commands;
    int loginAnswer = 0;
    int loginsAsked = 0;
    std::vector<std::array<std::string, 5>> loginsSet;

    void RunMenuCommand(Command command, QObject* sender) override { commands.emplace_back(command, sender); }
    // Fills the strings for answer 1 alone; for 0 and -1 they stay as the dialog passed them in.
    int OptionsPlanningLogin(std::string& user, std::string& question) override {
        ++loginsAsked;
        if (loginAnswer == 1) {
            user = "Anna";
            question = "Flower?";
        }
        return loginAnswer;
    }
    void OptionsPlanningSetLogin(const std::string& user, const std::string& password, const std::string& repeated,
                                 const std::string& question, const std::string& answer) override {
        loginsSet.push_back({user, password, repeated, question, answer});
    }
};

class DialogHost : public AppTest {
protected:
    DialogHost() {
        m = std::make_unique<RecordingMain>();
        m->FormCreate();
        m->mnuLinguaIngleseClick();
    }
    std::unique_ptr<RecordingMain> m;
};

TEST_F(DialogHost, TheWizardsLinksRunTheWindowsFileCommands) {
    TfrmWizard wizard(m.get());
    EXPECT_EQ(wizard.parentWidget(), m.get());
    const struct {
        TLinkLabel* TfrmWizard::*label;
        Command command;
        int result;
    } links[] = {{&TfrmWizard::lblLoad, Command::fileOpen, mrOk},
                 {&TfrmWizard::lblNew, Command::fileNew, mrCancel},
                 {&TfrmWizard::shapeClose, Command::fileNew, mrCancel}};  // no document: a new one
    for (const auto& link : links) {
        // Emptied in each round, so a size of 1 proves that this click sent exactly one command;
        // the wizard is shown again because the click before closed it.
        m->commands.clear();
        wizard.show();
        QTest::mouseClick(wizard.*link.label, Qt::LeftButton, {}, QPoint(10, 10));
        ASSERT_EQ(m->commands.size(), 1u) << (wizard.*link.label)->objectName().toStdString();
        EXPECT_EQ(m->commands[0].first, link.command);
        EXPECT_EQ(m->commands[0].second, &wizard);
        EXPECT_FALSE(wizard.isVisible());
        EXPECT_EQ(wizard.result(), link.result);
    }
    // Without a main window the links only close the wizard.
    TfrmWizard alone;
    alone.show();
    // The last round of the loop left its command here, which would fail the check for none.
    m->commands.clear();
    QTest::mouseClick(alone.lblLoad, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(m->commands.empty());
    EXPECT_FALSE(alone.isVisible());
}

// The page shows what the login answers: nothing to fill, the stored texts, or a
// refusal that returns to the first page with the boxes cleared.
TEST_F(DialogHost, TheOptionsPlannerPageFollowsTheLoginsAnswer) {
    auto* options = new TfrmOptions(m.get());
    const struct {
        int answer;
        int page;
        const char* user;
        const char* question;
    } cases[] = {{0, TfrmOptions::kPlanningPage, "", ""},
                 {1, TfrmOptions::kPlanningPage, "Anna", "Flower?"},
                 {-1, 0, "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        m->loginAnswer = c.answer;
        m->loginsAsked = 0;
        // A tab widget signals only a change of page, and the cases with answers 0 and 1 end on
        // the planner page; without this step the next case would ask for no login.
        options->pageOptions->setCurrentIndex(0);
        // Old text shows that the page clears its boxes; with answer 0 boxes that were empty from
        // the start would prove nothing.
        options->editPlanningUsername->setText("left over");
        options->editPlanningRisposta->setText("left over");
        options->pageOptions->setCurrentIndex(TfrmOptions::kPlanningPage);
        EXPECT_EQ(m->loginsAsked, 1);
        EXPECT_EQ(options->pageOptions->currentIndex(), c.page);
        EXPECT_EQ(options->editPlanningUsername->text(), c.user);
        EXPECT_EQ(options->editPlanningDomanda->text(), c.question);
        EXPECT_TRUE(options->editPlanningRisposta->text().isEmpty());
        // Text filled in by the page is no edit: with answer 1 the box holds "Anna" and this is
        // still false.
        EXPECT_FALSE(options->PlanningEdited());
    }

    // OK hands typed texts to the window, and nothing when none was typed.
    options->butOkClick();
    EXPECT_TRUE(m->loginsSet.empty());
    m->loginAnswer = 0;
    options->pageOptions->setCurrentIndex(TfrmOptions::kPlanningPage);
    const std::pair<QLineEdit*, const char*> typed[] = {
        {options->editPlanningUsername, "Bea"},   {options->editPlanningPassword, "p1"},
        {options->editPlanningPassword_2, "p1"},  {options->editPlanningDomanda, "Tree?"},
        {options->editPlanningRisposta, "Oak"}};
    // Key events stand for a user's typing, which OK has to tell from text the page filled in
    // itself.
    for (const auto& [edit, text] : typed) QTest::keyClicks(edit, text);
    options->butOkClick();
    ASSERT_EQ(m->loginsSet.size(), 1u);
    EXPECT_EQ(m->loginsSet[0], (std::array<std::string, 5>{"Bea", "p1", "p1", "Tree?", "Oak"}));
    EXPECT_EQ(options->result(), mrOk);
}

}  // namespace
}  // namespace apptest
