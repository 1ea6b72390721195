// The design-project menu bar shown in the design-pages view: new, close,
// load, save, package and render of the design, its page commands, the
// template-package items and the design help.
#include "app/window/DesignMenu.h"

#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include <QAction>
#include <QComboBox>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>

#include "app/common/Dialogs.h"
#include "app/panels/FrameRightDesign.h"
#include "app/window/MainWindow.h"
#include "app/common/ShellOpen.h"
#include "engine/MireloZUV.h"
#include "services/Language.h"
#include "services/PlugIn.h"
#include "services/RecentFiles.h"

namespace fs = std::filesystem;

namespace {

// The codes go to Send together with the command's name. SaveDesign takes the code as a parameter,
// so plain save and package save share one path.
constexpr int kCommandDesignNew = 0x120001;
constexpr int kCommandDesignClear = 0x120002;
constexpr int kCommandDesignLoad = 0x120003;
constexpr int kCommandDesignSave = 0x120004;
constexpr int kCommandDesignSavePackage = 0x120005;
constexpr int kCommandDesignRenderImages = 0x12000C;
constexpr int kCommandDesignRenderPDF = 0x12000D;
constexpr int kSaveQuestion = 0x70000001;

const FileFilter kDesignOpenFilter = {{"All files supported ( *.dmrl; )", "*.dmrl"},
                                      {"Mirelo Art Design Project (*.dmrl)", "*.dmrl"}};
const FileFilter kDesignSaveFilter = {{"All files supported ( *.dmrl)", "*.dmrl;"}};
// The order of these entries must match kRenderExtensions: the chooser reports the picked entry
// counted from 1, and DesignImageParts uses that number to look up the extension.
const FileFilter kRenderImageFilter = {
    {"Bitmap files (*.bmp)", "*.bmp"},   {"JPEG files(*.jpg;*.jpeg)", "*.jpg;*.jpeg"},
    {"PCX files(*.pcx)", "*.pcx"},       {"TGA files(*.tga)", "*.tga"},
    {"TIFF files(*.tif;*.tiff)", "*.tif;*.tiff"}, {"PNG files(*.png)", "*.png"},
    {"PNM files(*.pnm;*.pbm;*.pgm;*.ppm)", "*.pnm;*.pbm;*.pgm;*.ppm"}};
constexpr const char* kRenderExtensions[7] = {".bmp", ".jpg", ".pcx", ".tga", ".tif", ".png", ".pnm"};
const FileFilter kPdfFilter = {{"Adobe PDF files (*.pdf)", "*.pdf"}};
const FileFilter kPageFilter = {{"All files supported ( *.amrl )", "*.amrl"}};

// A null answer becomes -1. Callers take 1 as success, so a missing answer counts as a failure
// without a separate test.
int StatusOf(void* result) { return result ? *static_cast<int*>(result) : -1; }

std::string NameOf(const std::string& path) { return fs::path(path).filename().string(); }

// Extension tests look at the file name only, in any case.
bool NameEndsWith(const std::string& path, std::string_view ext) {
    const std::string name = NameOf(path);
    // This test must come before the loop: the index is unsigned, and a name shorter than the
    // extension would make the subtraction wrap around.
    if (name.size() < ext.size()) return false;
    for (size_t i = 0; i < ext.size(); ++i) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which plain char can hold for bytes above 127.
        const unsigned char a = static_cast<unsigned char>(name[name.size() - ext.size() + i]);
        if (std::tolower(a) != std::tolower(static_cast<unsigned char>(ext[i]))) return false;
    }
    return true;
}

// Picks between the two language versions of the help documents. Without an engine it is false, so
// the English ones open.
bool Italian() { return g_Engine && g_Engine->GetLanguage()->GetLanguage() == 1; }

// Shared by AskDesignSave, AskPageSave and SaveDesign. The text comes from the language catalogue
// and is empty without an engine, but the three buttons still appear.
platform::MsgAnswer SaveQuestion() {
    const platform::MsgAnswer a = Dialogs().Message(g_Engine ? g_Engine->GetLanguage()->GetError(kSaveQuestion) : "",
                                                    TfrmMain::TitleString(), platform::MsgButtons::YesNoCancel);
    // The calling thread blocks for a quarter of a second after the answer, so whatever the answer
    // starts begins after that pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    return a;
}

QMenu* NamedMenu(QMenuBar* bar, const char* text, const char* name) {
    QMenu* menu = bar->addMenu(QString::fromUtf8(text));
    menu->setObjectName(name);
    return menu;
}

}  // namespace

// Looks at the end of the name only: "plan.v2" becomes "plan.v2.dmrl", while "plan.DMRL" stays as
// typed.
std::string DesignSavePath(const std::string& chosen) {
    return NameEndsWith(chosen, ".dmrl") ? chosen : chosen + ".dmrl";
}

std::string DesignPdfPath(const std::string& chosen) {
    return NameEndsWith(chosen, ".pdf") ? chosen : chosen + ".pdf";
}

// With "/out/sheet" and filter 2 the target becomes "/out/sheet.jpg", and the result is "/out/",
// "sheet" and ".jpg".
std::array<std::string, 3> DesignImageParts(const std::string& chosen, int filter) {
    std::string target = chosen;
    // The extension is tested on the file name, so a dot in a folder name does not count. The
    // range check protects the table lookup; a filter outside 1 to 7 leaves the extension empty.
    if (fs::path(NameOf(target)).extension().empty() && filter >= 1 && filter <= 7)
        target += kRenderExtensions[filter - 1];
    const fs::path p(target);
    std::string folder = p.parent_path().string();
    // A bare file name has no folder and keeps an empty one, since adding '/' there would turn it
    // into the root folder.
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    return {folder, p.stem().string(), p.extension().string()};
}

// Must run before ShowDesignMenu can swap anything: it sets both bar pointers that the swap
// chooses from. The design bar starts hidden.
void TfrmMain::BuildDesignMenu() {
    // menuBar() answers with the bar the window's layout holds at the moment, so the drawing bar
    // is remembered here, before the design bar can take its place.
    drawingMenu_ = menuBar();
    menuDesign = new QMenuBar(this);
    menuDesign->setObjectName("menuDesign");
    menuDesign->hide();
    // Each handler gets its own action as the sender. mnuDPlugIn_Click relies on this to learn
    // which item was picked; the action is also returned so the caller can adjust it.
    const auto item = [this](QMenu* menu, const char* text, const char* name, void (TfrmMain::*handler)(QObject*)) {
        QAction* a = menu->addAction(QString::fromUtf8(text));
        a->setObjectName(name);
        // With the window as context object, Qt drops the connection when the window is destroyed,
        // so the lambda cannot run on a dead window.
        connect(a, &QAction::triggered, this, [this, a, handler] { (this->*handler)(a); });
        return a;
    };
    mnuDFile = NamedMenu(menuDesign, "&File", "mnuDFile");
    item(mnuDFile, "&New design project...", "mnuDNewPrj", &TfrmMain::mnuDNewPrjClick);
    item(mnuDFile, "&Close the design project", "mnuDClosePrj", &TfrmMain::mnuDClosePrjClick);
    mnuDFile->addSeparator();
    item(mnuDFile, "&Open a design project...", "mnuDLoadPrj", &TfrmMain::mnuDLoadPrjClick);
    item(mnuDFile, "&Save the design project...", "mnuDSavePrj", &TfrmMain::mnuDSavePrjClick);
    item(mnuDFile, "Save as a &package...", "mnuDSavePackagePrj", &TfrmMain::mnuDSavePackagePrjClick);
    mnuDFile->addSeparator();
    item(mnuDFile, "Render the pages as images...", "mnuDRenderPrj_Images", &TfrmMain::mnuDRenderPrj_ImagesClick);
    item(mnuDFile, "Render the pages as PDF...", "mnuDRenderPrj_Pdf", &TfrmMain::mnuDRenderPrj_PdfClick);
    mnuDFile->addSeparator();
    // Wired by hand because mnuEsciClick is called without a sender and so does not fit the
    // handler type that item expects.
    QAction* exit = mnuDFile->addAction(tr("E&xit"));
    exit->setObjectName("mnuDPrjEnd");
    connect(exit, &QAction::triggered, this, [this] { mnuEsciClick(); });
    // Pages are moved by dragging them with the design-page tool.
    mnuDPages = NamedMenu(menuDesign, "P&ages", "mnuDPages");
    item(mnuDPages, "Add a page", "mnuDPages_Add", &TfrmMain::mnuDPages_AddClick);
    item(mnuDPages, "Insert a page", "mnuDPages_Insert", &TfrmMain::mnuDPages_InsertClick);
    item(mnuDPages, "Clone the page", "mnuDPages_Clone", &TfrmMain::mnuDPages_CloneClick);
    item(mnuDPages, "Delete the page", "mnuDPages_Delete", &TfrmMain::mnuDPages_DeleteClick);
    mnuDPages->addSeparator();
    item(mnuDPages, "Import a page...", "mnuDPages_Import", &TfrmMain::mnuDPages_ImportClick);
    // The design panel appends the package items, each with mnuDPlugIn_Click.
    mnuDPlugIn = NamedMenu(menuDesign, "Pl&ug-ins", "mnuDPlugIn");
    // This item gets no data, so mnuDPlugIn_Click reads its id as 0.
    item(mnuDPlugIn, "No plug-in", "mnuDPlugIn_None", &TfrmMain::mnuDPlugIn_Click)->setCheckable(true);
    mnuDHelp = NamedMenu(menuDesign, "&Help", "mnuDHelp");
    item(mnuDHelp, "Lesson: design", "mnuDHelpManuale", &TfrmMain::mnuDHelpManualeClick);
    item(mnuDHelp, "Reference manual", "mnuDHelpReferente", &TfrmMain::mnuDHelpReferenteClick);
    item(mnuDHelp, "Gallery", "mnuDHelpGallery", &TfrmMain::mnuDHelpGalleryClick);
    item(mnuDHelp, "Mirelo Art on the web", "mnuDHelpSite", &TfrmMain::mnuDHelpSiteClick);
}

void TfrmMain::ShowDesignMenu(bool on) {
    QMenuBar* want = on ? menuDesign : drawingMenu_;
    QLayout* frame = layout();
    // Nothing happens when the wanted bar is already in place or has not been built, so repeated
    // calls are harmless.
    if (!want || !frame || frame->menuBar() == want) return;
    // The layout swaps the bars; the window keeps both.
    if (QWidget* shown = frame->menuBar()) shown->hide();
    // The swap goes through the layout on purpose: QMainWindow::setMenuBar schedules the previous
    // bar for deletion, which would leave drawingMenu_ or menuDesign pointing at a dead object
    // after the first switch.
    frame->setMenuBar(want);
    want->show();
}

// ---- questions -----------------------------------------------------------------------------

bool TfrmMain::AskDesignSave() {
    // True tells the caller to go on. An unmodified design, or no engine, needs no question.
    if (!engine_ || !engine_->IsDesignModified()) return true;
    const platform::MsgAnswer a = SaveQuestion();
    if (a == platform::MsgAnswer::Cancel) return false;
    // A save that wrote nothing stops the command as Cancel does.
    if (a == platform::MsgAnswer::Yes) return SaveDesign(kCommandDesignSave, "commandDesignSave", "mnuDSavePrjClick");
    // The answer No arrives here: the command goes on and the changes are not saved.
    return true;
}

// The counterpart of AskDesignSave for the page open in the drawing view, which has its own
// modified state and is written by SaveProject. Both render commands call it first.
bool TfrmMain::AskPageSave() {
    if (!EngineModified()) return true;
    const platform::MsgAnswer a = SaveQuestion();
    if (a == platform::MsgAnswer::Cancel) return false;
    if (a == platform::MsgAnswer::Yes) return SaveProject();
    return true;
}

namespace {

constexpr int kTextPageOtherSize = 12700, kTextPagesOtherSize = 12701;

std::string SizeText(int w, int h) { return std::to_string(w) + " \u00d7 " + std::to_string(h); }

// The catalogue text with %1 and %2 replaced.
std::string Filled(int id, const std::string& first, const std::string& second) {
    std::string text = g_Engine ? g_Engine->GetLanguage()->GetString(id) : "";
    // The first occurrence of each mark is replaced, and the 2 is the length of a mark. "%2" is
    // searched after the first value has gone in, so that value must not contain "%2" itself; the
    // sizes passed here hold no percent sign.
    for (const auto& [mark, value] : {std::pair<const char*, const std::string&>{"%1", first}, {"%2", second}})
        if (const size_t at = text.find(mark); at != std::string::npos) text.replace(at, 2, value);
    return text;
}

}  // namespace

// Index of the last page counted from 0, or -1 without an engine or a page list. An empty list
// gives -1 as well, through 0 - 1.
int TfrmMain::LastPage() const {
    if (!engine_ || !engine_->GetDesign().pages) return -1;
    return engine_->GetDesign().pages->Count() - 1;
}

void TfrmMain::WarnOtherPageSize(int page) {
    if (!engine_) return;
    const auto size = engine_->DesignPageOtherSize(page);
    // An empty answer means there is no other size to report, so no message appears.
    if (!size) return;
    const s_MireloArtProjectDesign& d = engine_->GetDesign();
    Dialogs().Message(Filled(kTextPageOtherSize, SizeText(size->x, size->y), SizeText(d.pageWidth, d.pageHeight)),
                      TitleString(), platform::MsgButtons::Ok);
}

// Asks once for all differing pages before a render. Returns true when the render may go on, which
// includes the case where no page differs.
bool TfrmMain::ConfirmPageSizes() {
    if (!engine_) return true;
    std::string pages;
    for (int page : engine_->DesignPagesOfOtherSize()) {
        const auto size = engine_->DesignPageOtherSize(page);
        if (!size) continue;
        // Pages count from 0 inside and from 1 in the message: pages 0 and 3 might read "1 (800 ×
        // 600), 4 (1024 × 768)". The comma goes before every entry but the first.
        pages += (pages.empty() ? "" : ", ") + std::to_string(page + 1) + " (" + SizeText(size->x, size->y) + ")";
    }
    if (pages.empty()) return true;
    const s_MireloArtProjectDesign& d = engine_->GetDesign();
    return Dialogs().Message(Filled(kTextPagesOtherSize, SizeText(d.pageWidth, d.pageHeight), pages), TitleString(),
                             platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes;
}

// ---- file items ----------------------------------------------------------------------------

void TfrmMain::RunDesignEditExits() {
    // Taking the focus away runs a size box's exit handler, so a typed size counts.
    for (const char* name : {"editWidth", "editHeight"})
        if (auto* box = frameRightMainDesign->findChild<QWidget*>(name); box && box->hasFocus()) box->clearFocus();
}

// Starts a design with the sizes the right-hand panel shows. NewDesignUnlessStarted calls it too,
// with a null sender, so the parameter must stay unused.
void TfrmMain::mnuDNewPrjClick(QObject*) {
    // Has to come before the panel is read; otherwise a size still being typed would be missed.
    RunDesignEditExits();
    const TframeRightDesign& panel = *frameRightMainDesign;
    // Send receives addresses, so the values are copied into locals that live until the call
    // returns. The measures are int and the unit a single byte, as in mnuNewClick.
    int width = panel.GetWidthPx(), height = panel.GetHeightPx(), dpi = panel.GetResolution();
    int bleed = panel.GetBleedPx(), one = 1;
    uint8_t unit = static_cast<uint8_t>(panel.GetUnit());
    Send(kCommandDesignNew, "commandDesignNew", &width, &height, &dpi, &bleed, &one, &unit);
    PaintView();
}

void TfrmMain::mnuDClosePrjClick(QObject*) {
    // Stops on Cancel and also when the user wanted to save but the save did not succeed, so the
    // design is not cleared in either case.
    if (!AskDesignSave()) return;
    Send(kCommandDesignClear, nullptr);
    // SaveDesign proposes folder and name from this path; clearing it keeps the closed design's
    // name out of the next save dialog.
    designPath.clear();
    PaintView();
}

void TfrmMain::mnuDLoadPrjClick(QObject*) {
    if (!AskDesignSave()) return;
    // Checked after the question, because answering Yes runs a save command of its own first.
    if (EngineBusyCheck()) return;
    auto path = CFileDialog().OpenDialog(this, {}, CFileDialog::kFlags, kDesignOpenFilter);
    if (!path) return;
    void* r = Send(kCommandDesignLoad, "commandDesignLoad", path->data());
    // Any status but 1 leaves no design path behind. A null answer carries no status to show, so
    // it ends without a message.
    if (StatusOf(r) != 1) {
        designPath.clear();
        if (r) ShowStatusMessage(StatusOf(r), "LoadPrj");
        return;
    }
    // 900 is the page tool of the design view, which selects, drags and opens pages.
    SetTool(900);
    designPath = *path;
    PaintView();
}

// The common path of save, package and the save offered by AskDesignSave. It returns true when the
// design was written or there was none to write, and false on Cancel, a busy engine or a failed
// command.
bool TfrmMain::SaveDesign(int code, const char* name, const char* caption) {
    // The result is true rather than false because AskDesignSave would otherwise block closing or
    // loading over an empty design.
    if (!engine_ || engine_->IsDesignEmpty()) return true;  // nothing that could be lost
    // An open page with unsaved changes is dealt with before the design is written.
    if (EngineModified()) {
        // The page being edited is the drawing project: it is asked about in the drawing view.
        toolbutClick(1);
        PaintView();
        bool stop = false;
        // The state is read again after the switch to the drawing view, so a page that no longer
        // counts as modified brings no question.
        if (EngineModified()) {
            const platform::MsgAnswer a = SaveQuestion();
            stop = a == platform::MsgAnswer::Cancel;
            if (a == platform::MsgAnswer::Yes) SaveProject();
        }
        // The return to the design view comes before the test of stop, so Cancel also ends in the
        // view the user started from.
        toolbutClick(5);
        PaintView();
        update();
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        if (stop) return false;
    }
    if (EngineBusyCheck()) return false;
    std::string folder, defaultName;
    // A path of three characters or fewer, the empty one included, leaves folder and name blank in
    // the dialog.
    if (designPath.size() > 3) {
        folder = fs::path(designPath).parent_path().string();
        defaultName = NameOf(designPath);
    }
    auto path = CFileDialog().SaveDialog(this, folder, defaultName, CFileDialog::kFlags, kDesignSaveFilter);
    if (!path) {
        PaintView();
        return false;
    }
    // A named string is needed: Send gets a writable pointer into it, which has to stay valid
    // during the call.
    std::string target = DesignSavePath(*path);
    void* r = Send(code, name, target.data());
    if (r && StatusOf(r) != 1) ShowStatusMessage(StatusOf(r), caption);
    PaintView();
    // A null answer showed no message above, but it still reports failure here because StatusOf
    // turns it into -1.
    return StatusOf(r) == 1;
}

void TfrmMain::mnuDSavePrjClick(QObject*) { SaveDesign(kCommandDesignSave, "commandDesignSave", "mnuDSavePrjClick"); }

// Differs from a plain save in the command sent and the caption of an error; questions, dialog and
// ".dmrl" handling are shared.
void TfrmMain::mnuDSavePackagePrjClick(QObject*) {
    SaveDesign(kCommandDesignSavePackage, "commandDesignSavePackage", "mnuDSavePackagePrjClick");
}

// The checks run from cheap to costly for the user: an empty design and a busy engine end the
// command before any question or dialog appears.
void TfrmMain::mnuDRenderPrj_ImagesClick(QObject*) {
    if (!engine_ || engine_->IsDesignEmpty()) return;
    if (EngineBusyCheck()) return;
    // The page sizes are checked after the open page has been dealt with, and a stop at the first
    // question skips the second. Answering No to the page save still lets the render go on.
    if (!AskPageSave() || !ConfirmPageSizes()) return;
    // Filled in by the dialog with the chosen entry, counted from 1. The preset 1 stands for
    // ".bmp".
    int filter = 1;
    auto path = CFileDialog().SaveDialog(this, {}, {}, CFileDialog::kFlags, kRenderImageFilter, &filter);
    if (path) {
        // The command takes folder, name and extension as three separate strings; the array keeps
        // them alive during the call.
        std::array<std::string, 3> parts = DesignImageParts(*path, filter);
        void* r = Send(kCommandDesignRenderImages, "commandDesignRenderImages", parts[0].data(), parts[1].data(),
                       parts[2].data());
        if (r && StatusOf(r) != 1) ShowStatusMessage(StatusOf(r), "commandSaveImage");
    }
    // The refresh also runs after a cancelled dialog.
    RebuildRecentMenu();
    FormResize();
    PaintView();
}

// Passes the same gates as the image render, but sends one complete file path instead of three
// parts.
void TfrmMain::mnuDRenderPrj_PdfClick(QObject*) {
    if (!engine_ || engine_->IsDesignEmpty()) return;
    if (EngineBusyCheck()) return;
    if (!AskPageSave() || !ConfirmPageSizes()) return;
    auto path = CFileDialog().SaveDialog(this, {}, {}, CFileDialog::kFlags, kPdfFilter);
    if (path) {
        std::string target = DesignPdfPath(*path);
        void* r = Send(kCommandDesignRenderPDF, "commandDesignRenderPDF", target.data());
        if (r && StatusOf(r) != 1) ShowStatusMessage(StatusOf(r), "commandDesignRenderPDF");
    }
    FormResize();
    PaintView();
}

// ---- page items ----------------------------------------------------------------------------

namespace {
// Describes a page command: its code, its name and which pointers SendPageCommand passes with it.
struct PageCommand {
    int code;
    const char* name;
    // The enum is unscoped so that its values convert to the int parameter of SendPageCommand
    // without a cast.
    enum Arguments { None, Index, IndexAndOne } arguments;
};
constexpr PageCommand kPageAdd{0x120202, "commandDesignPages_Add", PageCommand::None};
constexpr PageCommand kPageInsert{0x120203, "commandDesignPages_Insert", PageCommand::IndexAndOne};
constexpr PageCommand kPageClone{0x120204, "commandDesignPages_Clone", PageCommand::Index};
constexpr PageCommand kPageDelete{0x120205, "commandDesignPages_Delete", PageCommand::Index};
// Import stands apart from the table because it passes a file path, which none of the argument
// kinds covers.
constexpr int kCommandPageImport = 0x120207;
}  // namespace

// Lets adding, inserting, cloning and importing work before a design exists, by creating one from
// the panel's values. It does nothing when a design is in use or there is no engine.
void TfrmMain::NewDesignUnlessStarted() {
    if (engine_ && !engine_->IsDesignInUse()) mnuDNewPrjClick(nullptr);
}

void TfrmMain::SendPageCommand(int code, const char* name, int arguments) {
    // Read here, after the handlers have started a design if needed, so the selection belongs to
    // the current design. Without an engine the index is -1.
    int index = engine_ ? engine_->GetSelectedPage() : -1, one = 1;
    // The argument kind must match what the command expects, since Send gets bare pointers: none,
    // the page index, or the index followed by a 1.
    if (arguments == PageCommand::None) Send(code, name);
    else if (arguments == PageCommand::Index) Send(code, name, &index);
    else Send(code, name, &index, &one);
    PaintView();
}

void TfrmMain::mnuDPages_AddClick(QObject*) {
    NewDesignUnlessStarted();
    SendPageCommand(kPageAdd.code, kPageAdd.name, kPageAdd.arguments);
}

void TfrmMain::mnuDPages_InsertClick(QObject*) {
    NewDesignUnlessStarted();
    SendPageCommand(kPageInsert.code, kPageInsert.name, kPageInsert.arguments);
}

void TfrmMain::mnuDPages_CloneClick(QObject*) {
    NewDesignUnlessStarted();
    SendPageCommand(kPageClone.code, kPageClone.name, kPageClone.arguments);
}

void TfrmMain::mnuDPages_DeleteClick(QObject*) {
    // Unlike its neighbours this command does not start a design: with none in use there is no
    // page to delete.
    if (!engine_ || !engine_->IsDesignInUse()) return;
    SendPageCommand(kPageDelete.code, kPageDelete.name, kPageDelete.arguments);
}

void TfrmMain::mnuDPages_ImportClick(QObject*) {
    if (EngineBusyCheck()) return;
    auto path = CFileDialog().OpenDialog(this, {}, CFileDialog::kFlags, kPageFilter);
    // The dialog comes before NewDesignUnlessStarted, so cancelling it does not leave a new design
    // behind.
    if (!path) {
        PaintView();
        return;
    }
    NewDesignUnlessStarted();
    Send(kCommandPageImport, "commandDesignPages_Import", path->data());
    PaintView();
    // Runs after the import command because LastPage counts the pages of that moment. With no
    // pages the index is -1.
    WarnOtherPageSize(LastPage());
}

// ---- template packages ---------------------------------------------------------------------

void TfrmMain::mnuDPlugIn_Click(QObject* sender) {
    auto* clicked = qobject_cast<QAction*>(sender);
    // The sender must be the clicked action itself, as the connection in BuildDesignMenu passes
    // it; anything else is ignored.
    if (!clicked || !mnuDPlugIn) return;
    const QList<QAction*> items = mnuDPlugIn->actions();
    // Clearing every mark and then setting one makes the items act like radio buttons. setChecked
    // does not emit triggered, so this handler is not called again from here.
    for (QAction* a : items) {
        a->setCheckable(true);
        a->setChecked(false);
    }
    clicked->setChecked(true);
    // The panel builds its combo in the order of the menu.
    int index = -1;
    for (int i = 0; i < items.size() && index < 0; ++i)
        if (items[i]->text() == clicked->text()) index = i;
    // The bound covers a combo with fewer entries than the menu, whose current choice is then left
    // alone.
    if (auto* combo = frameRightMainDesign->findChild<QComboBox*>("cbPlugIn"); combo && index < combo->count())
        combo->setCurrentIndex(index);
    // The item's data holds the package id. An item without data gives 0, and without an engine
    // there is no package at all.
    s_PlugInDef* package = engine_ ? engine_->GetPlugIn()->FindById(clicked->data().toInt()) : nullptr;
    // The format list is the panel's, once it offers one.
    [](auto& panel, s_PlugInDef* found) {
        // The test sits in a generic lambda because if constexpr drops the untaken branch only
        // where it depends on a template parameter. Written directly in the method, the call would
        // have to compile even for a panel that lacks it.
        if constexpr (requires { panel.ShowPlugInFormats(found); }) panel.ShowPlugInFormats(found);
    }(*frameRightMainDesign, package);
}

// ---- help items ----------------------------------------------------------------------------

void TfrmMain::mnuDHelpManualeClick(QObject*) {
    ShellOpenDocument(Italian() ? "tutorials/007/lesson_007_design_ita.pdf" : "tutorials/007/lesson_007_design_eng.pdf");
}

void TfrmMain::mnuDHelpReferenteClick(QObject*) {
    ShellOpenDocument(Italian() ? "docs/reference_manual_design_ita.pdf" : "docs/reference_manual_design_eng.pdf");
}

void TfrmMain::mnuDHelpGalleryClick(QObject*) {}

void TfrmMain::mnuDHelpSiteClick(QObject*) { ShellOpenWeb("home"); }
