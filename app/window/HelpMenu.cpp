// Options menu, help menu "?" and the hidden update items: options dialog,
// guide flags, units, documents, web pages, the slide-show program, about box,
// update window and debug console.
#include "app/window/HelpMenu.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>

#include "app/panels/FrameRight.h"
#include "app/window/MainWindow.h"
#include "app/dialogs/Options.h"
#include "app/common/ShellOpen.h"
#include "app/dialogs/Splash.h"
#include "app/dialogs/Update.h"
#include "engine/MireloZUV.h"
#include "platform/ProgramFolder.h"
#include "services/Language.h"
#include "services/Settings.h"

namespace {

// Command codes for Send. The unit change passes a pointer to its argument, while the other two
// are sent for the pointer they return.
constexpr int kCommandUnitChange = 0x200;
constexpr int kCommandOptionsGet = 0x900;
constexpr int kCommandConsole = 0x140000;

// Returns the action it was given, so an item can be created, named and stored in one expression.
QAction* Named(QAction* action, const char* name) {
    action->setObjectName(name);
    return action;
}

// The catalogue language picks the Italian document (1) or the English one.
bool Italian() { return g_Engine && g_Engine->GetLanguage()->GetLanguage() == 1; }

// The lessons: tutorials/00N/lesson_00N_<name>_ita.pdf or _eng.pdf.
constexpr const char* kLessons[5] = {"001/lesson_001_livelli", "002/lesson_002_proporzioni_divine",
                                     "003/lesson_003_carte", "004/lesson_004_filtri",
                                     "005/lesson_005_disegnare"};

// `number` runs from 1 to 5 and is not checked, while the table starts at 0. Lesson 4 with the
// Italian catalogue opens tutorials/004/lesson_004_filtri_ita.pdf; any other language, or no
// engine, selects the _eng file.
void OpenLesson(int number) {
    ShellOpenDocument(std::string("tutorials/") + kLessons[number - 1] + (Italian() ? "_ita.pdf" : "_eng.pdf"));
}

}  // namespace

// The host is joined as it stands and the path brings its own slash, so `site` should not end in
// one. Only the language differs between the two forms of the address: lang=ita or lang=eng.
std::string UpdateManualAddress(const std::string& site, bool italian) {
    if (site.empty()) return {};
    return site + "/update/updatemanual.php?prog=mireloart1&ver=" + TfrmMain::VersionString() +
           "&lang=" + (italian ? "ita" : "eng");
}

// Fills the given menu and stores the actions in the window's members, which the handlers read
// later. The window is also the context object of the connections, so Qt drops them when it is
// destroyed and the captured reference is not used afterwards.
void BuildOptionsMenu(TfrmMain& m, QMenu* options) {
    m.mnuOptionWindows = Named(options->addAction("Options...", &m, [&m] { m.mnuOptionWindowsClick(); }),
                               "mnuOptionWindows");
    m.mnuOptionViewGuides = Named(options->addAction("Show the guides"), "mnuOptionViewGuides");
    m.mnuOptionSnapGuides = Named(options->addAction("Snap to the guides"), "mnuOptionSnapGuides");
    // Both items must be checkable, since their handlers take the new flag from isChecked().
    for (QAction* item : {m.mnuOptionViewGuides, m.mnuOptionSnapGuides}) item->setCheckable(true);
    // triggered comes after the item has toggled its own check mark.
    QObject::connect(m.mnuOptionViewGuides, &QAction::triggered, &m,
                     [&m] { m.mnuOptionViewGuidesClick(m.mnuOptionViewGuides); });
    QObject::connect(m.mnuOptionSnapGuides, &QAction::triggered, &m,
                     [&m] { m.mnuOptionSnapGuidesClick(m.mnuOptionSnapGuides); });

    QMenu* units = options->addMenu("Unit of measure");
    units->menuAction()->setObjectName("mnuOptionUnitaMisura");
    // The exclusive group unchecks the previous unit when another is checked, so no code here has
    // to clear old marks.
    auto* group = new QActionGroup(units);
    group->setExclusive(true);
    static constexpr const char* kCaptions[4] = {"inches", "cm", "mm", "pixel"};
    static constexpr const char* kNames[4] = {"mnuOptionUnitaMisura_inches", "mnuOptionUnitaMisura_cm",
                                              "mnuOptionUnitaMisura_mm", "mnuOptionUnitaMisura_pixel"};
    for (int tag = 0; tag < 4; ++tag) {
        QAction* item = Named(units->addAction(kCaptions[tag]), kNames[tag]);
        item->setCheckable(true);
        // The tag is the unit number itself: 0 inches, 1 cm, 2 mm, 3 pixel. The click handler
        // sends it to the engine, and MarkUnitInUse uses the same number as an index, so the order
        // of the captions is fixed.
        item->setData(tag);
        group->addAction(item);
        // triggered is emitted for a user's choice but not by setChecked(). MarkUnitInUse can
        // therefore move the mark without sending a unit change back to the engine.
        QObject::connect(item, &QAction::triggered, &m, [&m, item] { m.mnuOptionUnitaMisura_Click(item); });
        m.mnuOptionUnitaMisura[static_cast<size_t>(tag)] = item;
    }
    // The mark that remains while no document is open, because MarkUnitInUse then changes nothing.
    m.mnuOptionUnitaMisura[1]->setChecked(true);
    // The mark follows the unit in use whenever the menu opens.
    for (QMenu* menu : {options, units}) QObject::connect(menu, &QMenu::aboutToShow, &m, [&m] { m.MarkUnitInUse(); });
    // aboutToShow acts only when a menu opens; this call sets the mark for a document that is open
    // already.
    m.MarkUnitInUse();
}

// Appends the table's rows to `help` in order, then puts three hidden actions directly on the menu
// bar. The table fixes both the order on screen and the link from item to handler.
void BuildHelpMenu(TfrmMain& m, QMenu* help, QMenuBar* bar) {
    help->setTitle("?");
    help->menuAction()->setObjectName("mnuHelp");
    m.mnuHelp = help;
    // A row with a null name stands for a separator. The others hold a pointer to a member
    // function, which lets one lambda in the loop serve each item.
    struct Item {
        const char* name;
        const char* caption;
        void (TfrmMain::*handler)(QObject*);
    };
    static constexpr Item kItems[] = {
        {"mnuHelpManuale", "Reference manual", &TfrmMain::mnuHelpManualeClick},
        {"mnuHelpReference", "Quick start", &TfrmMain::mnuHelpReferenceClick},
        {"mnuHelpGallery", "Gallery", &TfrmMain::mnuHelpGalleryClick},
        {nullptr, nullptr, nullptr},
        {"mnuHelpTutorials_1", "Lesson 1", &TfrmMain::mnuHelpTutorials_1Click},
        {"mnuHelpTutorials_2", "Lesson 2", &TfrmMain::mnuHelpTutorials_2Click},
        {"mnuHelpTutorials_3", "Lesson 3", &TfrmMain::mnuHelpTutorials_3Click},
        {"mnuHelpTutorials_4", "Lesson 4", &TfrmMain::mnuHelpTutorials_4Click},
        {"mnuHelpTutorials_5", "Lesson 5", &TfrmMain::mnuHelpTutorials_5Click},
        {nullptr, nullptr, nullptr},
        {"mnuHelpSite", "Web site", &TfrmMain::mnuHelpSiteClick},
        {"mnuHelpForum", "Forum", &TfrmMain::mnuHelpForumClick},
        {"mnuHelpFaceBook", "Facebook", &TfrmMain::mnuHelpFaceBookClick},
        {"mnuHelpTwitter", "Twitter", &TfrmMain::mnuHelpTwitterClick},
        {"mnuHelpYouTube", "YouTube", &TfrmMain::mnuHelpYouTubeClick},
        {nullptr, nullptr, nullptr},
        {"mnuHelp_Orvalin", "Orvalin", &TfrmMain::mnuHelp_OrvalinClick},
        {nullptr, nullptr, nullptr},
        {"mnuHelpUpdate", "Update", &TfrmMain::mnuHelpUpdateClick},
        {"mnuHelpUpdateManual", "Update by hand", &TfrmMain::mnuHelpUpdateManualClick},
        {"mnuHelpDebugConsole", "Debug console", &TfrmMain::mnuHelpDebugConsoleClick},
        {nullptr, nullptr, nullptr},
        {"mnuHelpInfo", "About...", &TfrmMain::mnuHelpInfoClick},
    };
    for (const Item& item : kItems) {
        // Tested before anything else in the row is used, since a separator's caption and handler
        // are null too.
        if (!item.name) {
            help->addSeparator();
            continue;
        }
        // Copied so that the lambda can capture the pointer by value: it runs long after the loop
        // variable has gone.
        const auto handler = item.handler;
        // The handlers in this table ignore their sender argument, so null is enough. One that
        // needs its item, like the unit handler, could not be added this way.
        Named(help->addAction(item.caption, &m, [&m, handler] { (m.*handler)(nullptr); }), item.name);
    }
    // Hidden until the update check has something to say.
    m.mnuUpdate = Named(bar->addAction("Update", &m, [&m] { m.mnuUpdateClick(); }), "mnuUpdate");
    m.mnuNewVersion = Named(bar->addAction("New version"), "mnuNewVersion");
    m.mnuPromo = Named(bar->addAction("Promotion"), "mnuPromo");
    // Hidden through the actions, which stay on the bar and can be shown later with
    // setVisible(true).
    for (QAction* item : {m.mnuUpdate, m.mnuNewVersion, m.mnuPromo}) item->setVisible(false);
}

// ---- options menu ------------------------------------------------------------------------

void TfrmMain::mnuOptionWindowsClick(QObject*) {
    if (!frmOptions) return;
    // The dialog object is reused, so its options are read again and the general page selected
    // before each showing; otherwise it would open on the page last left.
    frmOptions->ReadOptions();
    frmOptions->pageOptions->setCurrentIndex(TfrmOptions::kGeneralPage);
    frmOptions->update();
    // Any result but mrOk ends here, with no repaint and no saving.
    if (frmOptions->ShowModal() != mrOk) return;
    PaintView();
    SaveOptions();
}

// Copies the item's check mark, already toggled by Qt, into the options record that Send returns.
// With a sender that is no action, or none at all, the menu's own item is read instead.
void TfrmMain::mnuOptionViewGuidesClick(QObject* sender) {
    auto* item = qobject_cast<QAction*>(sender);
    if (!item) item = mnuOptionViewGuides;
    // A busy engine gives no record: the flag stays, the check mark has changed already.
    if (auto* o = static_cast<s_MireloOptions*>(Send(kCommandOptionsGet, "commandOptionsGet")))
        o->guidesView = item->isChecked() ? 1 : 0;
    // Runs even when no record came back, so the view is repainted on each call.
    PaintView();
}

// Works like the handler above but writes guidesSnap; the two flags are independent of each other.
void TfrmMain::mnuOptionSnapGuidesClick(QObject* sender) {
    auto* item = qobject_cast<QAction*>(sender);
    if (!item) item = mnuOptionSnapGuides;
    if (auto* o = static_cast<s_MireloOptions*>(Send(kCommandOptionsGet, "commandOptionsGet")))
        o->guidesSnap = item->isChecked() ? 1 : 0;
    PaintView();
}

// The unit is known only from the data stored in the sender, so there is no item to fall back on
// and a call without one does nothing.
void TfrmMain::mnuOptionUnitaMisura_Click(QObject* sender) {
    auto* item = qobject_cast<QAction*>(sender);
    if (!item) return;
    int tag = item->data().toInt();
    // Send receives the address of a local variable, valid only until this handler returns.
    // Choosing "mm" passes a pointer to the value 2.
    Send(kCommandUnitChange, "commandUnitChange", &tag);
    // Comes after the command, so that the panel is refreshed once the change has been sent.
    frameRightMain->UpdateSizeUnits();
}

// Brings the check mark in line with the document's unit, which may have changed by other ways
// than this menu. Without an engine or a document the value is -1, which matches no item, and the
// present mark stays.
void TfrmMain::MarkUnitInUse() {
    const int unit = g_Engine && g_Engine->HasDocument() ? g_Engine->GetUnit() : -1;
    // The sign is tested before the cast, because -1 as size_t would become a huge index. The null
    // test covers a call made before the items exist.
    if (unit >= 0 && unit < static_cast<int>(mnuOptionUnitaMisura.size()) && mnuOptionUnitaMisura[static_cast<size_t>(unit)])
        mnuOptionUnitaMisura[static_cast<size_t>(unit)]->setChecked(true);
}

// ---- help menu -----------------------------------------------------------------------------

void TfrmMain::mnuHelpManualeClick(QObject*) { ShellOpenDocument("docs/reference_manual_ita.pdf"); }
// Opens the same document as the first lesson item, so it follows the catalogue language as well.
void TfrmMain::mnuHelpReferenceClick(QObject*) { OpenLesson(1); }
// A fixed English document: unlike the lessons, it does not depend on the catalogue language.
void TfrmMain::mnuHelpGalleryClick(QObject*) { ShellOpenDocument("docs/gallery_manual_eng.pdf"); }
// The argument here and in the next four handlers is a short key for the page, not an address.
void TfrmMain::mnuHelpSiteClick(QObject*) { ShellOpenWeb("home"); }
void TfrmMain::mnuHelpForumClick(QObject*) { ShellOpenWeb("forum"); }
void TfrmMain::mnuHelpFaceBookClick(QObject*) { ShellOpenWeb("facebook"); }
void TfrmMain::mnuHelpTwitterClick(QObject*) { ShellOpenWeb("twitter"); }
void TfrmMain::mnuHelpYouTubeClick(QObject*) { ShellOpenWeb("youtube"); }
void TfrmMain::mnuHelpTutorials_1Click(QObject*) { OpenLesson(1); }
void TfrmMain::mnuHelpTutorials_2Click(QObject*) { OpenLesson(2); }
void TfrmMain::mnuHelpTutorials_3Click(QObject*) { OpenLesson(3); }
void TfrmMain::mnuHelpTutorials_4Click(QObject*) { OpenLesson(4); }
void TfrmMain::mnuHelpTutorials_5Click(QObject*) { OpenLesson(5); }

// The slide-show program beside ours, started when it is there; no message otherwise.
void TfrmMain::mnuHelp_OrvalinClick(QObject*) {
    const std::filesystem::path program = platform::ProgramPath("Orvalin");
    // With an error code the file test reports a failure as false instead of throwing an exception
    // out of the menu handler.
    std::error_code ec;
    // Both tests are needed: a directory can pass the X_OK check, and a regular file may lack
    // permission to be executed.
    if (!std::filesystem::is_regular_file(program, ec) || ::access(program.c_str(), X_OK) != 0) return;
    // Started detached and without arguments, so it keeps running after this program closes.
    QProcess::startDetached(QString::fromStdString(program.string()), {});
}

void TfrmMain::mnuHelpInfoClick(QObject*) {
    if (frmInfo) frmInfo->ShowModal();
}

// The download page is requested before the window is shown. The menu bar's update item below only
// shows the window.
void TfrmMain::mnuHelpUpdateClick(QObject*) {
    if (!frmUpdate) return;
    frmUpdate->OpenDownloadPage();
    frmUpdate->show();
}

void TfrmMain::mnuUpdateClick(QObject*) {
    if (frmUpdate) frmUpdate->show();
}

void TfrmMain::mnuHelpUpdateManualClick(QObject*) {
    // With no site in the settings the address is an empty string, and that is what ShellOpen
    // receives.
    ShellOpen(UpdateManualAddress(ProgramSetting("web", "site"), Italian()));
}

// Shows a snapshot of the lines held at the moment of the click. Later lines do not appear until
// the item is chosen again.
void TfrmMain::mnuHelpDebugConsoleClick(QObject*) {
    const auto* lines = static_cast<const std::vector<std::string>*>(Send(kCommandConsole, "commandConsole"));
    // A null answer leaves the console window as it was, whether open or closed.
    if (!lines || !frmDebugConsole) return;
    QStringList copy;
    for (const std::string& line : *lines) copy << QString::fromStdString(line);
    // Replaces the earlier text, so repeated use does not pile up copies. As plain text, a line
    // containing markup is shown literally.
    frmDebugConsole->memoDebug->setPlainText(copy.join('\n'));
    frmDebugConsole->show();
    // show() alone does not bring forward a window that is already open behind others.
    frmDebugConsole->raise();
}
