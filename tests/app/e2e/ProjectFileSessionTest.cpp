// Projects and pictures as a user opens and saves them: an opened project is
// unchanged until edited and Ctrl+S writes back to its file; a picture cut short
// opens with a word that it is incomplete.
#include <fstream>
#include <iterator>
#include <string>

#include <QApplication>
#include <QTest>

#include "engine/MireloZUV.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using ProjectFileSession = Session;

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(ProjectFileSession, AnOpenedProjectIsUnmodifiedAndCtrlSWritesBackToIt) {
    FinishStartUp();
    TfrmMain& m = Main();
    m.mnuLinguaIngleseClick();
    OpenThroughMenu(WritePhotograph(folder.path(), 120, 90));
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    const fs::path project = folder / "work.amrl";
    dialogs.files.push_back({project.string(), 1});
    TriggerMenu("File", "Save project...");
    ASSERT_TRUE(fs::exists(project));
    ASSERT_EQ(g_Engine->IsModified(), 0);

    OpenThroughMenu(project);
    ASSERT_EQ(m.documentPath, project.string());
    // Looked at, the pointer moved over it, the timers run: nothing changed, so
    // exiting would ask nothing.
    for (const QPoint at : {QPoint(40, 40), QPoint(120, 90), QPoint(200, 150)}) QTest::mouseMove(m.imgMain, at);
    QTest::qWait(600);
    EXPECT_EQ(g_Engine->IsModified(), 0);

    // An edit, then Ctrl+S: no chooser, the project's own file is written.
    int16_t filter = 600;
    g_Engine->Command(0xe, "commandFilterPrj", &filter);
    ASSERT_EQ(g_Engine->IsModified(), 1);
    const std::string before = Bytes(project);
    dialogs.fileCalls.clear();
    m.activateWindow();
    QTest::qWaitForWindowActive(&m);
    QTest::keyClick(&m, Qt::Key_S, Qt::ControlModifier);
    Settle();
    EXPECT_TRUE(dialogs.fileCalls.empty());
    EXPECT_EQ(g_Engine->IsModified(), 0);
    EXPECT_NE(Bytes(project), before);
    EXPECT_EQ(m.documentPath, project.string());
}

TEST_F(ProjectFileSession, ATruncatedJpegOpensAndTheWindowSaysItIsIncomplete) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    const fs::path whole = WritePhotograph(folder.path(), 200, 160);
    const std::string bytes = Bytes(whole);
    const fs::path cut = folder / "cut.jpg";
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    struct Case {
        fs::path file;
        bool warned;
    };
    for (const Case& c : {Case{whole, false}, Case{cut, true}}) {
        SCOPED_TRACE(c.file.filename().string());
        dialogs.messages.clear();
        OpenThroughMenu(c.file);
        ASSERT_EQ(g_Engine->HasDocument(), 1);
        EXPECT_EQ(g_Engine->GetPrjWidth(), 200);
        EXPECT_EQ(Main().documentPath, c.file.string());
        ASSERT_EQ(dialogs.messages.size(), c.warned ? 1u : 0u);
        if (c.warned) EXPECT_NE(dialogs.messages[0].text.find("incomplete"), std::string::npos);
    }
}

}  // namespace
}  // namespace e2e
