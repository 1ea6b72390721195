#pragma once
// MireloPosterMaker's main window: the folder browser, the sheet-grid tool
// bar and the preview of the image laid over the grid of printer sheets. The
// image comes from MireloArt over the hand-over socket or from a double click
// in the browser.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <QImage>
#include <QMainWindow>
#include <QTimer>

#include "poster/PosterLayout.h"
#include "ui/Printer.h"

class CSurface;
class CTreeViewThumb;
class CPosterReceiver;
class QAction;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QProgressBar;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace poster {

class CLanguage;
class TfrmDebug;

// A rectangle drawn with a pen and a brush, as the preview's frames and sheets.
class TShape : public QWidget {
public:
    explicit TShape(QWidget* parent);
    QColor penColor = Qt::black;
    Qt::PenStyle penStyle = Qt::SolidLine;
    bool penNotXor = false;   // the pen inverts what lies under it
    QColor brushColor = Qt::white;
    bool brushClear = false;  // no fill

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The preview area; its resize runs the window's handler.
class TScrollBox : public QWidget {
public:
    explicit TScrollBox(QWidget* parent);
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

class TfrmMain : public QMainWindow {
public:
    static constexpr int kSheetSlots = 20;
    static constexpr int kSheetControls = 13;
    static constexpr const char* kCaption = "Mirelo Poster Maker  v.";

    // printer: the printer to lay out for; null takes the poster printer of the settings.
    explicit TfrmMain(std::unique_ptr<ui::CPrinter> printer = nullptr, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // ---- components
    QTreeWidget* tvDrive;
    QSplitter* splitterLeft;
    QSplitter* splitterRight;
    QToolBar* toolbarMain;
    QToolButton* toolbutReload;
    QToolButton* toolbut2x1;
    QToolButton* toolbut2x2;
    QToolButton* toolbut2x3;
    QToolButton* toolbut3x3;
    QToolButton* toolbut2x4;
    QButtonGroup* gridButtons;
    QToolButton* toolbutConfigPrinter;
    QToolButton* toolbutPrint;
    QToolButton* toolbutLingua;
    QToolButton* toolbutHelp;
    QToolButton* toolbutDebug;
    QCheckBox* cbPDF;
    QListWidget* lvThumb;
    QWidget* panelMain;
    QListWidget* lvOption;
    QSplitter* splitterTop;
    TScrollBox* scrollboxMain;
    TShape* shapeBack;
    TShape* shapeFore;
    QLabel* imgPoster;
    QProgressBar* progressbarPrint;
    QMenu* popmenuLingua;
    QAction* mnuLinguaEng;
    QAction* mnuLinguaIta;

    // ---- state
    std::array<QWidget*, kSheetSlots> sheetShapes{};
    std::array<QLabel*, kSheetSlots> sheetLabels{};
    std::array<QLabel*, kSheetSlots> sheetShadows{};
    std::string sheetSizePrefix, posterSizePrefix;
    int orientation = 0;
    Size2 posterSize, fittedSize;
    Layout layout;
    std::array<s_PrinterPage, 10> pages{};
    // The picture of imgPoster: the working copy of the image.
    QImage posterBitmap;

    // ---- the hand-over and loading
    // A hand-over message: code 1085 only, its path cut to 1023 bytes.
    void WMCopyData(uint32_t code, std::string_view data);
    // 1 when the image was loaded and laid out, else 0.
    int LoadPoster(const char* path);
    CSurface* Surface() const { return surface_.get(); }
    // True while the window owns the hand-over socket.
    bool Receiving() const { return receiver_ != nullptr; }

    // ---- texts, settings, version
    void ApplyLanguage();
    void ReadSettings();
    static const char* GetVersionText();
    const CLanguage& Catalogue() const { return *catalogue_; }
    // The one message box of the program: text 200 as text and title.
    void ShowPosterMessage();

    // ---- printer and layout
    // Fills the portrait and landscape records; false (after the message) without a usable printer.
    bool ReadPrinterMetrics();
    int FitPoster(int nx, int ny, const s_PrinterPage& page, Size2& poster, Size2& fitted) const;
    Layout ChooseLayout(int a, int b, Size2& poster, Size2& fitted);
    void DrawSheetGrid(const Size2& poster, const Size2& fitted, const Layout& grid);
    bool ExecutePrinterSetup();
    ui::CPrinter& Printer() { return *printer_; }
    // True when the start found no usable printer: the program ends.
    bool Terminated() const { return terminated_; }
    // The grid (columns x rows) of the button that is down.
    std::pair<int, int> GridOf(const QToolButton* button) const;

    // ---- handlers
    void toolbutReloadClick();
    void tvDriveClick();
    void tvDriveExpanding(QTreeWidgetItem* item);
    void lvThumbDblClick();
    void mnuLinguaEngClick();
    void mnuLinguaItaClick();
    void toolbutHelpClick();
    void toolbutDebugClick();
    void toolbutDivisioneClick(QToolButton* sender);
    void toolbutConfigPrinterClick();
    void scrollboxMainResize();
    void toolbutPrintClick();
    // Cuts the poster into sheets and prints them, one page each, on the printer
    // (empty path) or into the PDF file at path. False, after the message unless
    // the printer's file dialog was cancelled, when the output is not complete.
    bool PrintPoster(const std::string& path);
    // True while a print run or its closing pause lasts.
    bool Printing() const { return printing_; }

    TfrmDebug* frmDebug() const { return debug_.get(); }
    CTreeViewThumb& Browser() { return *browser_; }
    // Shows the browser's tree as it now stands.
    void MirrorBrowser() { MirrorTree(); }
    // Makes every pending thumbnail of the list now.
    void MakeAllThumbnails();
    // Documents are opened through this (ShellOpenDocument unless a test sets another).
    std::function<bool(std::string_view relative)> openDocument;

private:
    void BuildComponents();
    void BuildPreview();
    void SetOptionCaption(int item, const std::string& text);
    void MirrorTree();
    void MirrorChildren(int node);
    void AddChildItems(int node, QTreeWidgetItem* item);
    int NodeOf(const QTreeWidgetItem* item) const;
    void FillThumbnails();
    bool MakeNextThumbnail();
    void SetLanguageIcon(int image);

    std::unique_ptr<ui::CPrinter> printer_;
    std::unique_ptr<CSurface> surface_;
    std::unique_ptr<CTreeViewThumb> browser_;
    std::unique_ptr<CLanguage> catalogue_;
    std::unique_ptr<TfrmDebug> debug_;
    std::unique_ptr<CPosterReceiver> receiver_;
    std::vector<QTreeWidgetItem*> treeItems_;
    std::vector<QListWidgetItem*> thumbItems_;
    QTimer thumbTimer_;
    int tvDriveTag_ = 0;
    bool terminated_ = false;
    bool printing_ = false;
};

// The tool bar's picture of an image-list index (0-4 the grids, 5 printer set-up,
// 6 print, 7 help, 8 English, 9 Italian, 10 reload, 11 debug).
QImage ToolBarImage(int index);

}  // namespace poster
