// Document file commands of the file and edit menus.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include "app/common/Dialogs.h"
#include "app/panels/FiltriOption.h"
#include "app/panels/FrameLeft.h"
#include "app/panels/FrameRight.h"
#include "app/window/MainWindow.h"
#include "app/dialogs/Nuovo.h"
#include "app/window/QtHooks.h"
#include "app/window/RecentFilesMenu.h"
#include "app/window/CaptionTable.h"
#include "app/dialogs/Stampa.h"
#include "app/dialogs/Splash.h"
#include "platform/Hooks.h"
#include "platform/ProgramFolder.h"
#include "services/Language.h"
#include "services/RecentFiles.h"

namespace fs = std::filesystem;

namespace {

// A local static is built on the first call, so the list does not depend on the order in which
// globals are initialised.
const FileFilter& ImageEntries() {
    static const FileFilter list = {
        {"Bitmap files (*.bmp)", "*.bmp"},
        {"JPEG files(*.jpg;*.jpeg)", "*.jpg;*.jpeg"},
        {"Digital Camera (*.dng;*.crw;*.cr2;*.nef;*.orf;*.pef;*.arw)", "*.dng;*.crw;*.cr2;*.nef;*.orf;*.pef;*.arw"},
        {"PCX files(*.pcx)", "*.pcx"},
        {"PNG files(*.png)", "*.png"},
        {"TGA files(*.tga)", "*.tga"},
        {"TIFF files(*.tiff;*.tif)", "*.tiff;*.tif"},
        {"PNM files(*.pnm;*.pbm;*.pgm;*.ppm)", "*.pnm;*.pbm;*.pgm;*.ppm"},
        {"Photoshop files(*.psd)", "*.psd"},
        {"Amiga Iff files(*.iff)", "*.iff"},
        {"HDRI files(*.hdr)", "*.hdr"},
        {"Sun Raster files(*.ras)", "*.ras"},
        {"Windows Meta files(*.wmf)", "*.wmf"},
        {"WBMP files(*.wbmp)", "*.wbmp"},
    };
    return list;
}

// Feeds the "All files supported" entries. A format added to ImageEntries must be added here too,
// or that entry will not show its files.
const char* const kImagePatterns =
    "*.bmp;*.jpg;*.jpeg;*.pcx;*.png;*.tga;*.tif;*.tiff;*.pnm;*.pbm;*.pgm;*.ppm;*.psd;*.iff;*.hdr;*.ras;*.wmf;"
    "*.wbmp;*.dng;*.crw;*.cr2;*.nef;*.orf;*.pef;*.arw";

FileFilter OpenFilter() {
    FileFilter f = {{"All files supported", std::string("*.amrl;") + kImagePatterns},
                    {"Mirelo Art Project (*.amrl)", "*.amrl"}};
    f.insert(f.end(), ImageEntries().begin(), ImageEntries().end());
    return f;
}

// Used for inserting and replacing layers, so it leaves out the project format that OpenFilter
// adds.
FileFilter ImageFilter() {
    FileFilter f = {{"All files supported", kImagePatterns}};
    f.insert(f.end(), ImageEntries().begin(), ImageEntries().end());
    return f;
}

const FileFilter kSaveImageFilter = {
    {"Bitmap files (*.bmp)", "*.bmp"},   {"JPEG files(*.jpg;*.jpeg)", "*.jpg;*.jpeg"},
    {"PCX files(*.pcx)", "*.pcx"},       {"TGA files(*.tga)", "*.tga"},
    {"TIFF files(*.tif;*.tiff)", "*.tif;*.tiff"}, {"PNG files(*.png)", "*.png"},
    {"PNM files(*.pnm;*.pbm;*.pgm;*.ppm)", "*.pnm;*.pbm;*.pgm;*.ppm"}};
// Same order as kSaveImageFilter: SaveImageAs looks up the chosen entry, counted from 1, in this
// table.
const char* const kFormatExtensions[] = {".bmp", ".jpg", ".pcx", ".tga", ".tif", ".png", ".pnm"};

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Folder, file name and extension of a path; the extension comes from the
// file name only, so a dotted folder never changes it.
std::string FolderOf(const std::string& path) { return fs::path(path).parent_path().string(); }
std::string NameOf(const std::string& path) { return fs::path(path).filename().string(); }
std::string ExtensionOf(const std::string& path) { return fs::path(path).extension().string(); }
// Replaces the last extension or adds one if there is none: "a.b.png" becomes "a.b.jpg".
std::string WithExtension(const std::string& name, const char* ext) {
    return fs::path(name).replace_extension(ext).string();
}

// A null answer gives -1, which callers treat like any other status that is not 1.
int StatusOf(void* result) { return result ? *static_cast<int*>(result) : -1; }

// The shipped templates are opened as new, unnamed projects and never written over.
bool InTemplatesFolder(const std::string& path) {
    // With an error code the calls below do not throw; a failure yields an empty path instead, and
    // an empty templates path makes the answer false.
    std::error_code ec;
    // Both paths are resolved first, so links and ".." steps do not hide that a file lies in the
    // folder. The file itself need not exist.
    const fs::path templates = fs::weakly_canonical(platform::ProgramPath("templates"), ec);
    const fs::path file = fs::weakly_canonical(fs::path(path), ec);
    // The comparison goes component by component: the file is inside when every component of the
    // folder was matched. A sibling such as "templates2" therefore does not count.
    const auto [end, at] = std::mismatch(templates.begin(), templates.end(), file.begin(), file.end());
    return !templates.empty() && end == templates.end();
}

constexpr int kIncompleteFileId = 13200;  // opened, but part of the picture may be missing

}  // namespace

bool TfrmMain::AskSaveChanges() {
    // True means the caller may go on; nothing modified needs no question, and No falls through to
    // the last return.
    if (!EngineModified()) return true;
    const platform::MsgAnswer a = Dialogs().Message(g_Engine ? g_Engine->GetLanguage()->GetError(0x70000001) : "",
                                                    TitleString(), platform::MsgButtons::YesNoCancel);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    if (a == platform::MsgAnswer::Cancel) return false;
    // Cancel in the save dialog, or a failed save, cancels the command as Cancel here does.
    if (a == platform::MsgAnswer::Yes) return SaveProject();
    return true;
}

// File commands call this first and return at once when it gives true. The closure passed in calls
// the same command again with the same arguments, so it starts afresh later with all its
// questions.
bool TfrmMain::HoldWhileRunning(std::function<void()> command) {
    // Runs the command now only if no other command is active, no events are being pumped and the
    // engine is free. The busy query comes last, so it is not sent while the cheaper tests already
    // say no.
    if (commandDepth_ == 0 && !platformqt::Pumping() && !EngineBusyCheck()) return false;
    // There is one slot: a newer command replaces the one waiting.
    heldCommand_ = std::move(command);
    return true;
}

// Runs the held file command once no command runs; a close asked for meanwhile drops it.
void TfrmMain::PostHeldCommand() {
    // The flag prevents a second timer while one is still due.
    if (!heldCommand_ || heldPosted_) return;
    heldPosted_ = true;
    // A timer of 0 ms fires from the event loop, after the current call chain has returned. The
    // window as context cancels it if the window is destroyed first.
    QTimer::singleShot(0, this, [this] {
        heldPosted_ = false;
        if (closePending_ || closing_) heldCommand_ = nullptr;
        // If something runs again by now, the command stays held and waits for the next call of
        // PostHeldCommand.
        if (!heldCommand_ || commandDepth_ > 0 || platformqt::Pumping() || EngineBusyCheck()) return;
        // Moved out before it runs, because the command may itself store a new one in the slot.
        std::function<void()> command = std::move(heldCommand_);
        // A moved-from std::function has no specified content, so the slot is emptied explicitly.
        heldCommand_ = nullptr;
        command();
    });
}

bool TfrmMain::EngineBusyCheck() {
    void* r = Send(0x1000000, "commandIsBusy");
    // A missing answer counts as busy, so commands are held back or refused rather than started.
    return !r || *static_cast<int*>(r) == 1;
}

void TfrmMain::RebuildRecentMenu() {
    if (!g_Engine || !mnuFilesRecenti) return;
    RecentFilesMenu menu(mnuFilesRecenti);
    g_Engine->GetRecentFiles()->BuildMenu(&menu, [this](int tag) { MymnuRecentFilesClick(tag); });
}

// Returns 1 when a document was opened and 0 otherwise. An empty path with flag 0 leads to the
// new-document dialog; with another flag it just clears the document path.
int TfrmMain::LoadProjectFile(const char* path, int flag) {
    if (!path || !*path) {
        if (flag == 0) mnuNewClick(nullptr);
        else documentPath.clear();
        return 0;
    }
    documentPath = path;
    // The extension alone decides, in any case: ".amrl" is loaded as a project, anything else
    // becomes a new project made from a picture.
    const bool project = Upper(ExtensionOf(documentPath)) == ".AMRL";
    // The casts are there because Send takes writable pointers.
    void* r = project ? Send(0x4, "commandLoadPrj", const_cast<char*>(path))
                      : Send(0x2, "commandNuovoPrjFromFile", const_cast<char*>(path));
    if (!r) return 0;
    const int status = *static_cast<int*>(r);
    if (status == 1) {
        // Zoom, tool, cut rectangle and clone points refer to the previous picture, so they are
        // reset before the new one is shown.
        zoom = 1.0;
        SetTool(0);
        cutRect = {};
        cloneSource = {0, 0};
        cloneFixedStart = {-1, -1};
        if (frmFiltriOption) {
            frmFiltriOption->hide();
            frmFiltriOption->ClearFilter();
        }
        mnuZoomFitClick();
        frameLeftMain->ClearLayerRows();
        RefreshLayersPanel(0, 0, 1, 1);
        FormResize();
        MarkUnitInUse();
        frameRightMain->ReadPaperSection();
        // The warning concerns pictures only. The document stays open and the load still counts as
        // a success.
        if (!project && engine_ && engine_->OpenedDamaged())
            Dialogs().Message(MessageText(kIncompleteFileId), TitleString(), platform::MsgButtons::Ok);
        return 1;
    }
    // The path was set before the load, so it is taken back here; otherwise a later save would
    // propose the file that failed.
    documentPath.clear();
    ShowStatusMessage(status, "LoadPrj");
    return 0;
}

void TfrmMain::mnuNewClick(QObject*) {
    if (HoldWhileRunning([this] { mnuNewClick(nullptr); })) return;
    SetTool(0);
    if (!AskSaveChanges()) return;
    // Without the dialog the result is a cancel, and the branches below leave everything as it is.
    const int result = frmNuovo ? frmNuovo->ShowModal() : mrCancel;
    if (result == mrOk) {
        // Send gets addresses, so the dialog's values go into locals that outlive the call.
        int w = frmNuovo->GetWidthPx(), h = frmNuovo->GetHeightPx(), dpi = frmNuovo->GetResolution();
        int bleed = frmNuovo->GetBleedPx(), pages = frmNuovo->GetPages();
        uint8_t unit = frmNuovo->GetUnit();
        void* r = Send(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
        if (r) {
            // The bound protects the index into the unit menu items.
            if (unit < 4) mnuOptionUnitaMisura[unit]->setChecked(true);
            mnuZoomFitClick();
            if (StatusOf(r) == 1) {
                RefreshLayersPanel(0, 0, 1, 1);
                ShowDrawingView();
            }
        }
    } else if (result == 6) {
        mnuZoomFitClick();
        RefreshLayersPanel(0, 0, 1, 1);
        toolbutClick(1);
    }
}

void TfrmMain::mnuApriClick(QObject* sender) {
    // The sender is kept in a QPointer because it may be destroyed while the command waits. It
    // then reads as null, and the main window owns the dialog.
    if (HoldWhileRunning([this, from = QPointer<QObject>(sender)] { mnuApriClick(from.data()); })) return;
    if (!AskSaveChanges()) return;
    if (EngineBusyCheck()) return;
    QWidget* owner = sender && sender->objectName() == "frmWizard" ? static_cast<QWidget*>(frmWizard) : this;
    auto path = CFileDialog().OpenDialog(owner, {}, CFileDialog::kFlags, OpenFilter());
    if (path) {
        platform::SetScreenCursor(platform::kCursorHourGlass);
        // Only a file that opened enters the recent list; the menu is rebuilt either way.
        if (LoadProjectFile(path->c_str(), 0)) {
            g_Engine->GetRecentFiles()->Add(*path);
            ShowDrawingView();
        }
        RebuildRecentMenu();
        platform::SetScreenCursor(platform::kCursorDefault);
    } else if (!EngineHasDocument()) {
        LoadProjectFile(platform::ProgramPath("docs/sottofondo.jpg").c_str(), 0);
    }
}

void TfrmMain::mnuSalvaClick() {
    if (HoldWhileRunning([this] { mnuSalvaClick(); })) return;
    SaveProject();
}

void TfrmMain::mnuSalvaAsClick() {
    if (HoldWhileRunning([this] { mnuSalvaAsClick(); })) return;
    SaveProject(true);
}

// A project that came from its own file (not a picture, not a template) is
// written back to it unless askName; any other document asks where.
bool TfrmMain::SaveProject(bool askName) {
    // Busy is refused here rather than held, because callers such as AskSaveChanges need a result
    // at once. The menu commands do the holding before they call.
    if (EngineBusyCheck()) return false;
    std::string target;
    if (!askName && Upper(ExtensionOf(documentPath)) == ".AMRL" && !InTemplatesFolder(documentPath)) {
        target = documentPath;
    } else {
        std::string folder, name;
        // A path of three characters or fewer gives the dialog no folder and no name.
        if (documentPath.size() > 3) {
            folder = FolderOf(documentPath);
            name = NameOf(documentPath);
        }
        auto path = CFileDialog().SaveDialog(this, folder, name, CFileDialog::kFlags,
                                             {{"All files supported ( *.amrl)", "*.amrl;"}});
        if (!path) return false;
        target = *path;
        if (Upper(NameOf(target)).find(".AMRL") == std::string::npos) target += ".amrl";
    }
    const int status = StatusOf(Send(0x5, "commandSavePrj", target.data()));
    // The document path changes after a successful write, so a failed "save as" leaves the project
    // tied to its former file.
    if (status != 1) ShowStatusMessage(status, "commandSaveImage");
    else documentPath = target;
    RebuildRecentMenu();
    return status == 1;
}

namespace {
const char* const kImageExtensions[] = {".bmp", ".jpg", ".jpeg", ".pcx", ".tga", ".tif", ".png", ".pnm"};
}

// Serves both the picture export and the layer export, which differ in code and name. The name
// pointer is kept in the held closure, so it must outlive the wait; the callers pass string
// literals.
void TfrmMain::SaveImageAs(int code, const char* name) {
    if (HoldWhileRunning([this, code, name] { SaveImageAs(code, name); })) return;
    // Without a document there is nothing to write.
    if (!EngineHasDocument()) return;
    std::string folder, defaultName;
    if (documentPath.size() > 3) {
        folder = FolderOf(documentPath);
        const std::string ext = Lower(ExtensionOf(documentPath));
        // A name with a listed extension is proposed unchanged; others are offered as JPEG, so
        // "poster.amrl" becomes "poster.jpg".
        const bool keep = std::find(std::begin(kImageExtensions), std::end(kImageExtensions), ext) !=
                          std::end(kImageExtensions);
        defaultName = keep ? NameOf(documentPath) : WithExtension(NameOf(documentPath), ".jpg");
    }
    int entry = 1;
    auto path = CFileDialog().SaveDialog(this, folder, defaultName, CFileDialog::kFlags, kSaveImageFilter, &entry);
    if (path) {
        std::string target = *path;
        // A typed name without a dot takes the extension of the chosen entry: "sheet" with entry 3
        // becomes "sheet.pcx". The range test guards the table.
        if (NameOf(target).find('.') == std::string::npos && entry >= 1 && entry <= 7)
            target += kFormatExtensions[entry - 1];
        const int status = StatusOf(Send(code, name, target.data()));
        if (status != 1) ShowStatusMessage(status, "commandSaveImage");
    }
    RebuildRecentMenu();
    FormResize();
}

void TfrmMain::mnuSalvaWithClick() { SaveImageAs(0x6, "commandSaveImage"); }
void TfrmMain::mnuExportLayerClick() { SaveImageAs(0x7, "commandSaveImagesLayers"); }

void TfrmMain::mnuSalvaPDFClick() {
    if (HoldWhileRunning([this] { mnuSalvaPDFClick(); })) return;
    if (!EngineHasDocument()) return;
    std::string folder, name;
    if (documentPath.size() > 3) {
        folder = FolderOf(documentPath);
        // The document's own extension is swapped, so "poster.amrl" is proposed as "poster.pdf".
        name = WithExtension(NameOf(documentPath), ".pdf");
    }
    auto path = CFileDialog().SaveDialog(this, folder, name, CFileDialog::kFlags,
                                         {{"Adobe PDF files (*.pdf)", "*.pdf"}});
    if (path) {
        std::string target = *path;
        if (NameOf(target).find(".pdf") == std::string::npos) target += ".pdf";
        const int status = StatusOf(Send(0x8, "commandSaveImagePDF", target.data()));
        if (status != 1) ShowStatusMessage(status, "commandSaveImage");
    }
    FormResize();
}

void TfrmMain::mnuChiudiClick() {
    if (HoldWhileRunning([this] { mnuChiudiClick(); })) return;
    // Has to come before the close command, while there is still a project to save.
    if (!AskSaveChanges()) return;
    Send(0xA, "commandClosePrj");
    documentPath.clear();
    // The closed picture leaves the view, and the palette's filter went with its layer.
    if (frmFiltriOption) {
        frmFiltriOption->hide();
        frmFiltriOption->ClearFilter();
    }
    // An empty bitmap drops the old pixels, so the closed picture does not stay on screen.
    imgMain->bitmap = Bitmap32();
    imgMain->update();
    RefreshLayersPanel(0, 0, 1, 1);
    PaintView();
    toolbutClick(0);
    // Closing ends in the new-document dialog.
    mnuNewClick(nullptr);
}

void TfrmMain::mnuImportLayerClick() { InsertOrReplace(-1); }
void TfrmMain::mnuChangeLayerClick(int tag) { InsertOrReplace(tag); }

void TfrmMain::InsertOrReplace(int tag) {
    if (HoldWhileRunning([this, tag] { InsertOrReplace(tag); })) return;
    auto path = CFileDialog().OpenDialog(this, {}, CFileDialog::kFlags, ImageFilter());
    if (!path) return;
    // The tool is reset after the dialog, so cancelling leaves the current tool active.
    SetTool(0);
    if (EngineHasDocument()) {
        void* r = nullptr;
        // A negative tag inserts a layer; the others replace the data of an existing one.
        if (tag < 0) {
            r = Send(0x1001, "commandLayerInsert", path->data());
        } else {
            // The tag becomes two switches: 0 gives cut 1 and centre 0, 2 gives cut 0 and centre
            // 1, and 1 gives 0 for both.
            int cut = tag == 0 ? 1 : 0, centre = tag == 2 ? 1 : 0;
            r = Send(0x1002, "commandLayerChangeData", path->data(), &cut, &centre);
        }
        if (r) {
            if (StatusOf(r) != 1) ShowStatusMessage(StatusOf(r), tag < 0 ? "mnuImportClick" : "mnuChangeLayerClick");
            frameRightMain->colorpickerMainColorChange(nullptr);
            PaintView();
            RefreshLayersPanel(0, 0, 1, 1);
        }
    } else {
        // With no document open the chosen picture is opened as a document of its own, as in
        // mnuApriClick.
        if (LoadProjectFile(path->c_str(), 0)) {
            g_Engine->GetRecentFiles()->Add(*path);
            ShowDrawingView();
        }
        RebuildRecentMenu();
    }
}

void TfrmMain::mnuPrintClick() {
    // A width or height of 0 means there is no picture to print.
    if (!g_Engine || g_Engine->GetPrjWidth() == 0 || g_Engine->GetPrjHeight() == 0) return;
    std::string share = platform::ProgramPath("share/share.bmp").string();
    // The picture is written to a file that the print window then loads. Stopping on failure
    // avoids showing a picture left there by an earlier print.
    if (StatusOf(Send(0x6, "commandSaveImage", share.data())) != 1) return;
    if (!frmStampa) return;
    frmStampa->ShowImage(QImage(QString::fromStdString(share)));
}

void TfrmMain::mnuPrinterConfigClick() {
    if (frmStampa) frmStampa->PrinterSetupDialog();
}

void TfrmMain::UndoRedo(int code, const char* name) {
    // The size is noted before the command because undo and redo can change it; the comparison
    // below depends on the old values.
    const int w = g_Engine ? g_Engine->GetPrjWidth() : 0, h = g_Engine ? g_Engine->GetPrjHeight() : 0;
    Send(code, name);
    PaintView();
    RefreshLayersPanel(0, 0, 1, 1);
    if (toolId != 130 && toolId != 150 && frmFiltriOption && frmFiltriOption->isVisible())
        frmFiltriOption->UpdatePreview();
    // A changed size makes the old zoom unsuitable, so the picture is fitted again and the filter
    // palette hidden.
    if (g_Engine && (g_Engine->GetPrjWidth() != w || g_Engine->GetPrjHeight() != h)) {
        mnuZoomFitClick();
        if (frmFiltriOption) frmFiltriOption->hide();
    }
    if (frameRightMain->toolbutLayer->isChecked()) {
        frameRightMain->toolbutModifySizeClick(nullptr);
        frameRightMain->toolbutModifyCanvasSizeClick(nullptr);
    }
}

void TfrmMain::mnuUndoClick() { UndoRedo(0x40000, "commandUndoDraw"); }
void TfrmMain::mnuRedoClick() { UndoRedo(0x40001, "commandRedoDraw"); }

void TfrmMain::mnuFreeMemClick() {
    // No and Cancel have the same effect here: only Yes sends the command.
    if (Dialogs().Message(g_Engine ? g_Engine->GetLanguage()->GetError(0x20000000) : "", TitleString(),
                          platform::MsgButtons::YesNoCancel) == platform::MsgAnswer::Yes)
        Send(0x40002, "commandFreeMemoryDraw");
}

void TfrmMain::MymnuRecentFilesClick(int index) {
    if (HoldWhileRunning([this, index] { MymnuRecentFilesClick(index); })) return;
    if (!g_Engine) return;
    const char* item = g_Engine->GetRecentFiles()->GetItem(index);
    if (!item) return;
    const std::string path = item;  // the list changes below
    std::error_code ec;
    // A file that no longer exists is passed over without a message, and the error code keeps
    // exists from throwing. After a successful load, Add records the path again.
    if (fs::exists(path, ec) && LoadProjectFile(path.c_str(), 0) == 1) {
        g_Engine->GetRecentFiles()->Add(path);
        RebuildRecentMenu();
    }
}
