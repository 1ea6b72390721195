/*
 * Checks how the main window writes and reads its option, language and recent-file records under
 * cfg/. The tests put a file in the temporary folder or let the window write one, then compare the
 * bytes or the values now held by the engine. The window has to exist before g_Engine is used, and
 * destroying it writes the files and resets that pointer to null.
 */
#include <string>

#include "services/Language.h"
#include "services/RecentFiles.h"
#include "tests/app/support/AppTestSupport.h"

namespace apptest {
namespace {

using ConfigFiles = AppTest;

// A record ends in a zero byte. It is added as a one-character string because appending the
// literal "\0" would add nothing.
std::string Rec(const std::string& text) { return text + std::string(1, '\0'); }

TEST_F(ConfigFiles, DefaultOptionsAreWrittenAsTheSeventeenRecords) {
    auto m = MakeMain();
    m->SaveOptions();
    const std::string expected = Rec("[VERSION] 1.44.138") + Rec("[GENERAL OPTIMIZE VANDREL] 0 ") +
                                 Rec("[GENERAL FORCE64] 0 ") + Rec("[GENERAL DEBUGCONSOLE] 0 ") +
                                 Rec("[GENERAL DRIVER2D] 0 ") + Rec("[GENERAL VIEWFAST] 0 ") +
                                 Rec("[LOAD RAW BGR] 0 ") + Rec("[LOAD RAW INTERPOLATE] 1 ") +
                                 Rec("[LOAD RAW PIXELCORRECTION] 1 ") + Rec("[LOAD RAW WHITEBALANCE] 1 ") +
                                 Rec("[SAVE PROJECT COMPRESSION] 1 ") + Rec("[SAVE JPEG QUALITY] 80 ") +
                                 Rec("[WINDOW WIZARD] 1 ") + Rec("[WINDOW FORUM] 1 ") + Rec("[GUIDES VIEW] 1 ") +
                                 Rec("[GUIDES SNAP] 0 ") + Rec("[END]");
    EXPECT_EQ(ReadFile("cfg/art.opt"), expected);
}

TEST_F(ConfigFiles, RecordsInAnyOrderAreRead) {
    // Values are stored as read, without clamping: -1 and 7 come back unchanged. The wizard key is
    // absent and keeps its default of 1.
    WriteFile("cfg/art.opt", Rec("[GUIDES SNAP] 1 ") + Rec("[SAVE JPEG QUALITY] 95 ") + Rec("[GENERAL FORCE64] -1 ") +
                                 Rec("[VERSION] 0.00.001") + Rec("[LOAD RAW BGR] 7 ") + Rec("[GUIDES VIEW] ") +
                                 Rec("[END]"));
    auto m = MakeMain();
    EXPECT_EQ(m->LoadOptions(), 1);
    const s_MireloOptions& o = *g_Engine->GetOptions();
    EXPECT_EQ(o.guidesSnap, 1);
    EXPECT_EQ(o.jpegQuality, 95);
    EXPECT_EQ(o.force64, -1);
    EXPECT_EQ(o.load.channelOrder, 7);
    EXPECT_EQ(o.guidesView, 0);  // a key without a number stores 0
    EXPECT_EQ(o.windowWizard, 1);
}

TEST_F(ConfigFiles, ReadingStopsAtAnUnknownRecordAndRunsToAnUnendedFile) {
    // The forum record follows the unknown key, so its 0 is not reached and the default 1 remains.
    WriteFile("cfg/art.opt", Rec("[SAVE JPEG QUALITY] 60 ") + Rec("[NOT A KEY] 3 ") + Rec("[WINDOW FORUM] 0 "));
    auto m = MakeMain();
    m->LoadOptions();
    EXPECT_EQ(g_Engine->GetOptions()->jpegQuality, 60);
    EXPECT_EQ(g_Engine->GetOptions()->windowForum, 1);

    // Text before the first bracket is skipped, and the last record counts although it has neither
    // a zero byte nor an end record after it.
    WriteFile("cfg/art.opt", "junk" + Rec("[WINDOW WIZARD] 0 ") + "[GUIDES SNAP] 1 ");
    m->LoadOptions();
    EXPECT_EQ(g_Engine->GetOptions()->windowWizard, 0);
    EXPECT_EQ(g_Engine->GetOptions()->guidesSnap, 1);
}

TEST_F(ConfigFiles, LanguageAndVersionFile) {
    auto m = MakeMain();
    WriteFile("cfg/art.cfg", "1\n1.44.138\n");
    EXPECT_EQ(m->LoadConfig(), 0);
    EXPECT_EQ(g_Engine->GetLanguage()->GetLanguage(), 1);
    EXPECT_EQ(m->showWhatsNew, 0);

    // Any run of blanks separates the two values. A version other than 1.44.138 raises the
    // what's-new flag.
    WriteFile("cfg/art.cfg", "  0   1.40.001");
    EXPECT_EQ(m->LoadConfig(), 0);
    EXPECT_EQ(g_Engine->GetLanguage()->GetLanguage(), 0);
    EXPECT_EQ(m->showWhatsNew, 1);

    std::filesystem::remove(folder / "cfg/art.cfg");
    EXPECT_EQ(m->LoadConfig(), 1);

    g_Engine->GetLanguage()->Load(1, 0);
    m->SaveConfig();
    EXPECT_EQ(ReadFile("cfg/art.cfg"), "1\n1.44.138\n");
}

TEST_F(ConfigFiles, DestroyingTheWindowWritesTheThreeFiles) {
    auto m = MakeMain();
    g_Engine->GetRecentFiles()->Add("/photos/a.jpg");
    m.reset();
    EXPECT_EQ(g_Engine, nullptr);
    // 18 characters of text plus the zero byte make 19.
    EXPECT_EQ(ReadFile("cfg/art.opt").substr(0, 19), Rec("[VERSION] 1.44.138"));
    EXPECT_EQ(ReadFile("cfg/art.cfg"), "0\n1.44.138\n");
    EXPECT_NE(ReadFile("cfg/art.ini").find("/photos/a.jpg"), std::string::npos);
}

}  // namespace
}  // namespace apptest
