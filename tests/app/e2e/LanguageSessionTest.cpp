#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include "app/panels/FrameRight.h"
#include "app/panels/FrameTop.h"
#include "engine/MireloZUV.h"
#include "services/Language.h"
#include "tests/app/support/CaptionWalk.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

using LanguageSession = Session;

QString Plain(QString text) { return text.remove('&'); }

// The entry at the end of a path of menu texts, from the menu bar down.
QAction* MenuEntry(TfrmMain& main, const QStringList& path) {
    QList<QAction*> level = main.menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& text : path) {
        found = nullptr;
        for (QAction* a : level)
            if (Plain(a->text()) == text) found = a;
        if (!found) return nullptr;
        if (found->menu()) level = found->menu()->actions();
    }
    return found;
}

std::string StripTip(TfrmMain& main, int tag) {
    return main.frameTopMain->shapes[static_cast<size_t>(tag)]->toolTip().toStdString();
}

// Options > Language > Italiano: the menus, the panel and the strip speak Italian,
// and the next run starts in Italian from cfg/art.cfg.
TEST_F(LanguageSession, ItalianFromTheOptionsMenuStaysForTheNextRun) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    Main().toolbutClick(1);
    EXPECT_EQ(StripTip(Main(), TframeTop::tagUndo), "Undo");
    QAction* italian = MenuEntry(Main(), {"Options", "Language", "Italiano"});
    ASSERT_NE(italian, nullptr);
    italian->trigger();
    Settle();
    EXPECT_NE(MenuEntry(Main(), {"Modifica"}), nullptr);
    EXPECT_NE(MenuEntry(Main(), {"Opzioni", "Lingua", "English"}), nullptr);
    EXPECT_EQ(Main().frameRightMain->toolbutFiltri->toolTip().toStdString(), "Filtri artistici");
    EXPECT_EQ(StripTip(Main(), TframeTop::tagUndo), "Annulla");
    EXPECT_TRUE(italian->isChecked());
    EXPECT_TRUE(Main().frameTopMain->popmnuItaliano->isChecked());

    Restart();
    FinishStartUp();
    EXPECT_EQ(g_Engine->GetLanguage()->GetLanguage(), 1);
    QAction* again = MenuEntry(Main(), {"Opzioni", "Lingua", "Italiano"});
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isChecked());
    EXPECT_FALSE(MenuEntry(Main(), {"Opzioni", "Lingua", "English"})->isChecked());
    EXPECT_EQ(StripTip(Main(), TframeTop::tagUndo), "Annulla");
    Main().mnuLinguaIngleseClick();  // the folder is a copy; leave it as it came
}

// Every window the program makes, the main window and its frames first,
// shows a catalogue text wherever the caption table names one, in both languages.
TEST_F(LanguageSession, EveryWindowShowsItsTextsInBothLanguages) {
    FinishStartUp();
    for (const char* name : {"Italiano", "English"}) {
        Main().mnuLinguaIngleseClick();
        QAction* language = MenuEntry(Main(), {"Options", "Language", name});
        ASSERT_NE(language, nullptr);
        language->trigger();
        Settle();
        const apptest::CaptionWalk walk = apptest::WalkCaptions(Main());
        std::string names;
        for (const std::string& n : walk.notFound) names += n + " ";
        EXPECT_TRUE(walk.notFound.empty()) << name << ": " << names;
        for (const char* window : {"frmMain", "frameTopMain", "frameLeftMain", "frameRightMain", "frmOptions",
                                   "frmStampa", "frmPlanningPass", "frmDebugConsole"})
            EXPECT_GT(apptest::WalkCaptions(Main(), window).read, 0) << window;
    }
    Main().mnuLinguaIngleseClick();
}

// File > Open of a file that is not there shows the text of its status in the
// language chosen from the menu, captioned "LoadPrj": a missing photograph
// cannot be opened, a missing project cannot be read.
TEST_F(LanguageSession, AMissingFileShowsItsStatusInTheChosenLanguage) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    const struct {
        QStringList menu;  // the language entry, in the language in force before it
        const char* open;  // File > Open in the chosen language
        const char* file;
        const char* text;
    } cases[] = {
        {{"Options", "Language", "Italiano"}, "Apri...", "missing.jpg", "Impossibile aprire o creare il file."},
        {{"Opzioni", "Lingua", "Italiano"}, "Apri...", "missing.amrl", "Non è stato possibile completare l'operazione."},
        {{"Opzioni", "Lingua", "English"}, "Open...", "missing.jpg", "The file could not be opened or created."},
        {{"Options", "Language", "English"}, "Open...", "missing.amrl", "The operation could not be completed."},
    };
    for (const auto& c : cases) {
        QAction* language = MenuEntry(Main(), c.menu);
        ASSERT_NE(language, nullptr) << c.menu.join(" > ").toStdString();
        language->trigger();
        Settle();
        dialogs.messages.clear();
        const std::filesystem::path missing = folder.path() / c.file;
        ASSERT_FALSE(std::filesystem::exists(missing));
        dialogs.files.push_back({missing.string(), 0});
        TriggerMenu("File", c.open);
        Settle();
        // The project reader names the file in a box of its own first.
        std::vector<std::string> shown;
        for (const auto& message : dialogs.messages)
            if (message.caption == "LoadPrj") shown.push_back(message.text);
        EXPECT_EQ(shown, std::vector<std::string>{c.text}) << c.file;
    }
    EXPECT_EQ(g_Engine->GetLanguage()->GetLanguage(), 0);  // the folder is a copy; leave it as it came
}

// The pointer readout of the tool panel follows the mouse over the canvas, in the project's unit.
TEST_F(LanguageSession, ThePointerReadoutFollowsTheMouseOverTheCanvas) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    OpenThroughMenu(WritePhotograph(folder.path(), 1200, 900));
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    Main().toolbutClick(1);
    Settle();
    QWidget* canvas = Main().imgMain;
    const int unit = g_Engine->GetUnit();
    ASSERT_GE(unit, 0);
    ASSERT_LE(unit, 3);
    const char* names[4] = {"inch", "cm", "mm", "px"};
    std::string last;
    for (const QPoint at : {QPoint(10, 12), QPoint(200, 150), QPoint(40, 300)}) {
        QTest::mouseMove(canvas, at);
        const double px = (at.x() + Main().visibleRect.left) / Main().zoom;
        const double py = (at.y() + Main().visibleRect.top) / Main().zoom;
        char expected[96];
        std::snprintf(expected, sizeof expected, "%6.2f : %6.2f  ", g_Engine->ConvertUnit(px, 3, static_cast<uint8_t>(unit)),
                      g_Engine->ConvertUnit(py, 3, static_cast<uint8_t>(unit)));
        // On a display the move arrives through the X server.
        std::string shown;
        for (int i = 0; i < 100; ++i) {
            shown = Main().frameRightMain->lblCoordinate->text().toStdString();
            if (shown == expected) break;
            QTest::qWait(20);
        }
        EXPECT_EQ(shown, expected) << at.x() << "," << at.y();
        EXPECT_NE(shown, last);
        last = shown;
        EXPECT_EQ(Main().frameRightMain->lblUnita->text().toStdString(), names[unit]);
    }
}

}  // namespace
}  // namespace e2e
