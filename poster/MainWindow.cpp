/*
 * Builds the poster program's main window and takes an image from selection to preview. A path
 * arrives by double click on a thumbnail or over the hand-over socket, and LoadPoster decodes it,
 * picks the layout for the checked grid and has the sheets drawn. The folder browser owns the
 * nodes and thumbnails, while the tree and list widgets mirror them through index tables that must
 * be renewed whenever the widgets are cleared. Texts come from one catalogue, which has to be
 * loaded before ApplyLanguage copies them into the widgets. The constructor's order matters, since
 * later steps use what earlier ones built.
 */
#include "poster/MainWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/Hooks.h"
#include "platform/ProgramFolder.h"
#include "platform/RegularFile.h"
#include "poster/Language.h"
#include "poster/PrinterMetrics.h"
#include "poster/SurfaceBitmap.h"
#include "poster/DebugWindow.h"
#include "services/TreeViewThumb.h"
#include "surface/Surface.h"
#include "ui/PosterHandOver.h"
#include "ui/Printer.h"
#include "ui/ShellOpen.h"

namespace poster {
namespace {

// Widget items carry the index of their browser node or thumbnail under these roles, so a widget's
// own row order never has to match the browser's.
constexpr int kNodeRole = Qt::UserRole + 1;
constexpr int kThumbRole = Qt::UserRole + 2;
constexpr size_t kMaxPathBytes = 1023;
constexpr int kThumbSize = 64;
constexpr const char* kCredits = "  -  Mirelo Art suite";

// The bar is the button's parent and deletes it; callers keep the pointer to connect the click and
// change the icon. The image number is the one ToolBarImage takes.
QToolButton* AddButton(QToolBar* bar, const char* name, int image) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setFixedSize(55, 54);
    b->setIconSize(QSize(48, 48));
    b->setIcon(QIcon(QPixmap::fromImage(ToolBarImage(image))));
    bar->addWidget(b);
    return b;
}

// Draws the picture of an option row: 0 is one upright sheet, 1 two sheets side by side, and
// another index three stacked rectangles.
QImage OptionImage(int index) {
    QImage img(64, 64, QImage::Format_RGB32);
    img.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 2));
    p.setBrush(Qt::white);
    if (index == 0) {
        p.drawRect(18, 8, 28, 40);
    } else if (index == 1) {
        p.drawRect(6, 14, 24, 34);
        p.drawRect(34, 14, 24, 34);
    } else {
        p.drawRect(10, 24, 44, 20);
        p.drawRect(18, 10, 28, 14);
        p.drawRect(18, 44, 28, 10);
    }
    return img;
}

}  // namespace

// Draws a button's picture instead of loading it. Indexes 0 to 4 are sheet grids, 6 is the printer
// and the others take a glyph. An index outside the table gives a fully transparent image.
QImage ToolBarImage(int index) {
    QImage img(48, 48, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Columns, then rows, in the same order as the grid buttons, whose position is passed as the
    // image index.
    static constexpr int grids[5][2] = {{2, 1}, {2, 2}, {2, 3}, {3, 3}, {2, 4}};
    if (index >= 0 && index < 5) {
        const int cols = grids[index][0], rows = grids[index][1];
        // Whole pixels inside a 4 pixel margin: three columns get 40 / 3 = 13 each, so the grid
        // spans 39 of the 40 pixels.
        const int w = 40 / cols, h = 40 / rows;
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
        p.setBrush(QColor(0xFF, 0xFF, 0xFF));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) p.drawRect(4 + c * w, 4 + r * h, w, h);
        return img;
    }
    if (index == 6) {  // a printer
        p.setPen(QPen(QColor(0x20, 0x40, 0x80), 2));
        p.setBrush(Qt::white);
        p.drawRect(14, 6, 20, 14);
        p.setBrush(QColor(0x20, 0x40, 0x80));
        p.drawRoundedRect(6, 18, 36, 16, 3, 3);
        p.setBrush(Qt::white);
        p.drawRect(14, 28, 20, 14);
        return img;
    }
    // The position in this table is the image number, so entries cannot be removed from the
    // middle: 7 belongs to the help button, 10 to reload and 11 to debug.
    static const char* const glyphs[] = {"", "", "", "", "", "\u2699", "", "?", "EN", "IT", "\u21bb", "#"};
    p.setPen(QColor(0x20, 0x40, 0x80));
    QFont f = p.font();
    // The two-letter language marks at 8 and 9 need a smaller size than the single glyphs to fit
    // the 48 pixel square.
    f.setPixelSize(index == 8 || index == 9 ? 20 : 28);
    f.setBold(true);
    p.setFont(f);
    if (index >= 0 && index < static_cast<int>(std::size(glyphs)))
        p.drawText(QRect(0, 0, 48, 48), Qt::AlignCenter, QString::fromUtf8(glyphs[index]));
    return img;
}

// ---- shapes ----------------------------------------------------------------------------------

TShape::TShape(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void TShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!brushClear) p.fillRect(rect(), brushColor);
    // Set after the fill, because the mode would otherwise apply to the brush as well. The outline
    // is then combined with the pixels already there instead of covering them.
    if (penNotXor) p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    QPen pen(penColor, 1, penStyle);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A 1 pixel pen draws one pixel beyond the rectangle's width and height, so a widget 100 wide
    // needs a rectangle 99 wide to keep its right edge visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

TScrollBox::TScrollBox(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));  // silver
    setPalette(pal);
}

void TScrollBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The callback is empty until the owner sets it, and calling an empty std::function would
    // throw.
    if (resized) resized();
}

// ---- start and end ---------------------------------------------------------------------------

TfrmMain::TfrmMain(std::unique_ptr<ui::CPrinter> printer, QWidget* parent)
    : QMainWindow(parent), printer_(std::move(printer)) {
    setObjectName("frmMain");
    resize(870, 640);
    // Kept as a replaceable function, so the help button can be pointed elsewhere than the shell.
    openDocument = [](std::string_view relative) { return ShellOpenDocument(relative); };
    // A caller may pass its own printer; a null one is replaced here, before anything asks for
    // metrics.
    if (!printer_) printer_ = PosterPrinter();
    BuildComponents();

    // The folder browser, listing bitmaps and JPEG files.
    browser_ = std::make_unique<CTreeViewThumb>();
    browser_->SetThumbSize(kThumbSize, kThumbSize);
    browser_->SetFilters(std::vector<std::string>{".bmp", ".jpg", ".jpeg"});
    // Fill comes before MirrorTree, which copies the nodes found so far into the tree widget.
    browser_->Fill();
    MirrorTree();

    orientation = 0;
    // Must exist before ReadSettings, which loads the configured language straight into it.
    catalogue_ = std::make_unique<CLanguage>();
    ReadSettings();
    // Construction carries on after a failure, so the window is complete either way and
    // terminated_ records the outcome.
    if (!ReadPrinterMetrics()) terminated_ = true;
    // Each call fills the next free sheet entry, hence one call per entry.
    for (int i = 0; i < kSheetControls; ++i) BuildPreview();

    setWindowTitle(QString(kCaption) + GetVersionText() + kCredits);
    // A language other than 1 ends up as English: a setting of 3 is loaded by ReadSettings, then
    // replaced by 0 here. Slots that English lacks keep the earlier text.
    if (catalogue_->GetLanguage() == 1) mnuLinguaItaClick();
    else mnuLinguaEngClick();

    // The window is both parent and owner. The member is destroyed before the base class deletes
    // its children, and a destroyed child leaves its parent's list, so it is deleted once.
    debug_ = std::make_unique<TfrmDebug>(this);

    // The hand-over socket; a second program finds it taken and runs without one.
    receiver_ = std::make_unique<CPosterReceiver>();
    // The callback holds a bare this, so the receiver may not outlive the window. Handed-over
    // paths take the same route as a WMCopyData message.
    receiver_->received = [this](const std::string& path) { WMCopyData(COPYDATA_POSTER_IMAGE, path); };
    if (!receiver_->Listen()) receiver_.reset();
}

TfrmMain::~TfrmMain() {
    // The receiver goes first, so no path can arrive while the rest is being taken down.
    receiver_.reset();
    thumbTimer_.stop();
    surface_.reset();
}

void TfrmMain::BuildComponents() {
    toolbarMain = new QToolBar(this);
    toolbarMain->setObjectName("toolbarMain");
    toolbarMain->setMovable(false);
    toolbarMain->setIconSize(QSize(48, 48));
    addToolBar(toolbarMain);
    toolbutReload = AddButton(toolbarMain, "toolbutReload", 10);
    connect(toolbutReload, &QToolButton::clicked, this, [this] { toolbutReloadClick(); });
    gridButtons = new QButtonGroup(this);
    gridButtons->setExclusive(true);
    const char* gridNames[] = {"toolbut2x1", "toolbut2x2", "toolbut2x3", "toolbut3x3", "toolbut2x4"};
    // Addresses of the members, so that one loop can create the buttons and store each in its own
    // field. The loop index serves as grid number, image number and group id.
    QToolButton** grids[] = {&toolbut2x1, &toolbut2x2, &toolbut2x3, &toolbut3x3, &toolbut2x4};
    for (int i = 0; i < 5; ++i) {
        QToolButton* b = AddButton(toolbarMain, gridNames[i], i);
        b->setCheckable(true);
        gridButtons->addButton(b, i);
        connect(b, &QToolButton::clicked, this, [this, b] { toolbutDivisioneClick(b); });
        *grids[i] = b;
    }
    // An exclusive group starts with nothing checked, and LoadPoster asks it for the checked
    // button. setChecked does not emit clicked, so the division handler does not run here.
    toolbut2x1->setChecked(true);
    toolbutConfigPrinter = AddButton(toolbarMain, "toolbutConfigPrinter", 5);
    connect(toolbutConfigPrinter, &QToolButton::clicked, this, [this] { toolbutConfigPrinterClick(); });
    toolbutPrint = AddButton(toolbarMain, "toolbutPrint", 6);
    connect(toolbutPrint, &QToolButton::clicked, this, [this] { toolbutPrintClick(); });
    toolbutLingua = AddButton(toolbarMain, "toolbutLingua", 8);
    popmenuLingua = new QMenu(this);
    popmenuLingua->setObjectName("popmenuLingua");
    mnuLinguaEng = popmenuLingua->addAction(QIcon(QPixmap::fromImage(ToolBarImage(8))), QString());
    mnuLinguaEng->setObjectName("mnuLinguaEng");
    mnuLinguaIta = popmenuLingua->addAction(QIcon(QPixmap::fromImage(ToolBarImage(9))), QString());
    mnuLinguaIta->setObjectName("mnuLinguaIta");
    connect(mnuLinguaEng, &QAction::triggered, this, [this] { mnuLinguaEngClick(); });
    connect(mnuLinguaIta, &QAction::triggered, this, [this] { mnuLinguaItaClick(); });
    toolbutLingua->setMenu(popmenuLingua);
    // The menu opens on a plain click; the button has no click handler of its own.
    toolbutLingua->setPopupMode(QToolButton::InstantPopup);
    toolbutHelp = AddButton(toolbarMain, "toolbutHelp", 7);
    connect(toolbutHelp, &QToolButton::clicked, this, [this] { toolbutHelpClick(); });
    toolbutDebug = AddButton(toolbarMain, "toolbutDebug", 11);
    connect(toolbutDebug, &QToolButton::clicked, this, [this] { toolbutDebugClick(); });
    cbPDF = new QCheckBox(toolbarMain);
    cbPDF->setObjectName("cbPDF");
    cbPDF->setFixedSize(182, 54);
    toolbarMain->addWidget(cbPDF);

    splitterLeft = new QSplitter(Qt::Horizontal, this);
    splitterLeft->setObjectName("splitterLeft");
    splitterRight = splitterLeft;  // the panes share one splitter: tree | main | thumbnails
    setCentralWidget(splitterLeft);
    tvDrive = new QTreeWidget(splitterLeft);
    tvDrive->setObjectName("tvDrive");
    tvDrive->setHeaderHidden(true);
    tvDrive->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(tvDrive, &QTreeWidget::itemClicked, this, [this] { tvDriveClick(); });
    connect(tvDrive, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { tvDriveExpanding(item); });

    panelMain = new QWidget(splitterLeft);
    panelMain->setObjectName("panelMain");
    auto* column = new QVBoxLayout(panelMain);
    column->setContentsMargins(0, 0, 0, 0);
    splitterTop = new QSplitter(Qt::Vertical, panelMain);
    splitterTop->setObjectName("splitterTop");
    column->addWidget(splitterTop);
    lvOption = new QListWidget(splitterTop);
    lvOption->setObjectName("lvOption");
    lvOption->setViewMode(QListView::IconMode);
    lvOption->setIconSize(QSize(64, 64));
    lvOption->setFlow(QListView::LeftToRight);
    lvOption->setWrapping(false);
    lvOption->setWordWrap(true);
    lvOption->setGridSize(QSize(118, 132));
    lvOption->setTextElideMode(Qt::ElideNone);
    for (int i = 0; i < 3; ++i) lvOption->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(OptionImage(i))), QString()));
    scrollboxMain = new TScrollBox(splitterTop);
    scrollboxMain->setObjectName("scrollboxMain");
    scrollboxMain->resized = [this] { scrollboxMainResize(); };
    splitterTop->setSizes({150, 450});

    lvThumb = new QListWidget(splitterLeft);
    lvThumb->setObjectName("lvThumb");
    lvThumb->setViewMode(QListView::IconMode);
    lvThumb->setIconSize(QSize(kThumbSize, kThumbSize));
    lvThumb->setResizeMode(QListView::Adjust);
    // Sorting means an item's row can differ from its thumbnail's index, so the index is stored in
    // the item and the items are kept in thumbItems_.
    lvThumb->setSortingEnabled(true);
    connect(lvThumb, &QListWidget::itemDoubleClicked, this, [this] { lvThumbDblClick(); });
    // The middle pane starts with 870 - 256 - 250 = 364 pixels. Its stretch factor then gives it
    // the space gained when the window grows.
    splitterLeft->setSizes({256, 870 - 256 - 250, 250});
    splitterLeft->setStretchFactor(1, 1);

    shapeBack = new TShape(scrollboxMain);
    shapeBack->setObjectName("shapeBack");
    shapeBack->brushColor = Qt::black;
    shapeBack->penColor = Qt::gray;
    shapeFore = new TShape(scrollboxMain);
    shapeFore->setObjectName("shapeFore");
    shapeFore->penColor = Qt::white;
    imgPoster = new QLabel(scrollboxMain);
    imgPoster->setObjectName("imgPoster");
    // The label holds the full-size picture and scales it to its own size.
    imgPoster->setScaledContents(true);
    for (QWidget* w : {static_cast<QWidget*>(shapeBack), static_cast<QWidget*>(shapeFore), static_cast<QWidget*>(imgPoster)})
        w->hide();
    progressbarPrint = new QProgressBar(scrollboxMain);
    progressbarPrint->setObjectName("progressbarPrint");
    progressbarPrint->setFixedHeight(32);
    progressbarPrint->hide();

    // A zero interval fires whenever the event loop is idle. One thumbnail is made per tick, so
    // the window stays usable in a large folder, and the timer stops itself when none is pending.
    thumbTimer_.setInterval(0);
    connect(&thumbTimer_, &QTimer::timeout, this, [this] {
        if (!MakeNextThumbnail()) thumbTimer_.stop();
    });
}

// One sheet's shape, shadow label and number label, in the next free entries.
void TfrmMain::BuildPreview() {
    int k = 0;
    while (k < kSheetControls && sheetShapes[static_cast<size_t>(k)]) ++k;
    // Once all entries are taken, a further call does nothing.
    if (k >= kSheetControls) return;
    const QString number = QString::number(k + 1);
    auto* shape = new TShape(scrollboxMain);
    shape->setObjectName(QString("shapeFoglio%1").arg(number));
    shape->brushClear = true;
    shape->penStyle = Qt::DotLine;
    shape->penNotXor = true;
    QFont font;
    font.setFamilies({"MS Sans Serif", "DejaVu Sans", "Sans Serif"});
    font.setPixelSize(19);
    font.setBold(true);
    // Siblings created later lie on top, so the order shape, shadow, label puts the white number
    // above its shadow.
    auto* shadow = new QLabel(number, scrollboxMain);
    shadow->setObjectName(QString("lblFoglio%1_").arg(number));
    auto* label = new QLabel(number, scrollboxMain);
    label->setObjectName(QString("lblFoglio%1").arg(number));
    for (QLabel* l : {shadow, label}) {
        l->setFont(font);
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    label->setStyleSheet("color: white;");
    QPalette pal = shadow->palette();
    // The shadow takes the window's own text colour, while the label's white comes from its style
    // sheet.
    pal.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
    shadow->setPalette(pal);
    for (QWidget* w : {static_cast<QWidget*>(shape), static_cast<QWidget*>(shadow), static_cast<QWidget*>(label)}) {
        w->adjustSize();
        w->hide();
    }
    sheetShapes[static_cast<size_t>(k)] = shape;
    sheetShadows[static_cast<size_t>(k)] = shadow;
    sheetLabels[static_cast<size_t>(k)] = label;
}

const char* TfrmMain::GetVersionText() {
    // One static buffer serves all calls, so the result must not be freed. The text comes out as
    // "1.50.00".
    static char text[32];
    std::snprintf(text, sizeof text, "%d.%02d.%02d", 1, 50, 0);
    return text;
}

void TfrmMain::ReadSettings() {
    std::string text;
    if (std::FILE* in = platform::OpenRegularFile(platform::ProgramPath("cfg/derodida.cfg").string())) {
        // The first word is all that counts; a few kilobytes hold it.
        text.resize(4096);
        // Shrinks the text to the bytes really read: a 3 byte file leaves 3 characters, a failed
        // read none. Empty text, as with a file that cannot be opened, selects language 0.
        text.resize(std::fread(text.data(), 1, text.size(), in));
        std::fclose(in);
    }
    catalogue_->Load(ParseLanguageSetting(text));
}

void TfrmMain::ShowPosterMessage() {
    // The same catalogue text serves as message and caption.
    const std::string& text = catalogue_->GetString(200);
    platform::ShowMessage(text, text);
}

// ---- texts -------------------------------------------------------------------------------------

void TfrmMain::ApplyLanguage() {
    // Copies catalogue texts into the widgets, so it has to run again after each load. Tool tips
    // use consecutive ids: the grids take 1 to 5, the tools 11 to 15, in array order.
    const auto text = [this](int id) { return QString::fromStdString(catalogue_->GetString(id)); };
    toolbutReload->setToolTip(text(30));
    QToolButton* grids[] = {toolbut2x1, toolbut2x2, toolbut2x3, toolbut3x3, toolbut2x4};
    for (int i = 0; i < 5; ++i) grids[i]->setToolTip(text(1 + i));
    QToolButton* tools[] = {toolbutConfigPrinter, toolbutPrint, toolbutLingua, toolbutHelp, toolbutDebug};
    for (int i = 0; i < 5; ++i) tools[i]->setToolTip(text(11 + i));
    mnuLinguaEng->setText(text(20));
    mnuLinguaIta->setText(text(21));
    sheetSizePrefix = catalogue_->GetString(100);
    posterSizePrefix = catalogue_->GetString(101);
    cbPDF->setText(text(180));
    scrollboxMainResize();
}

void TfrmMain::SetLanguageIcon(int image) { toolbutLingua->setIcon(QIcon(QPixmap::fromImage(ToolBarImage(image)))); }

void TfrmMain::mnuLinguaEngClick() {
    // Load comes first because ApplyLanguage only reads what the catalogue holds at that moment.
    catalogue_->Load(0);
    ApplyLanguage();
    SetLanguageIcon(8);
}

void TfrmMain::mnuLinguaItaClick() {
    catalogue_->Load(1);
    ApplyLanguage();
    SetLanguageIcon(9);
}

void TfrmMain::toolbutHelpClick() {
    // Italian has its own manual; any other language opens the English one.
    if (openDocument)
        openDocument(catalogue_->GetLanguage() == 1 ? "docs/poster_maker_ita.pdf" : "docs/poster_maker_eng.pdf");
}

void TfrmMain::toolbutDebugClick() {
    // The debug window appends, so without clearing, each click would add a second report below
    // the first.
    debug_->memoDebug->clear();
    debug_->ShowPrinterPage(*catalogue_, pages[0]);
    debug_->ShowLayout(*catalogue_, posterSize, fittedSize, layout);
    // Modal with show() blocks input to the main window yet returns at once, unlike exec().
    debug_->setModal(true);
    debug_->show();
}

// ---- reception and loading ---------------------------------------------------------------------

void TfrmMain::WMCopyData(uint32_t code, std::string_view data) {
    if (code != COPYDATA_POSTER_IMAGE) return;
    // Zero-filled and one byte larger than the copy limit, so the path is terminated even when
    // cut: of 2000 bytes, the first 1023 are kept.
    char buffer[kMaxPathBytes + 1] = {};
    std::memcpy(buffer, data.data(), std::min(data.size(), kMaxPathBytes));
    LoadPoster(buffer);
}

int TfrmMain::LoadPoster(const char* path) {
    if (!path) return 0;
    // Returns 1 when the image is shown and 0 otherwise. The old surface is released before
    // anything is tried, so after a failure surface_ is empty while the bitmap, layout and sizes
    // still describe the previous image.
    surface_.reset();
    if (!pages[0].valid) {
        ShowPosterMessage();
        return 0;
    }
    // The new surface and picture stay local until a layout is found; only then do they replace
    // the members.
    auto surface = std::make_unique<CSurface>(4);
    CSurfaceData* data = surface->LoadFile(path) == 1 ? surface->GetData() : nullptr;
    QImage picture;
    if (data) SurfaceToBitmap(*data, 0, 0, data->GetWidth(), data->GetHeight(), picture);
    const auto [columns, rows] = GridOf(static_cast<QToolButton*>(gridButtons->checkedButton()));
    // A failed decode or conversion yields a default choice, so the single area test below handles
    // it together with an image that fits no arrangement.
    const LayoutChoice choice = data && !picture.isNull()
                                    ? poster::ChooseLayout(columns, rows, {pages[0], pages[1]}, picture.width(),
                                                           picture.height())
                                    : LayoutChoice{};
    // An image that no arrangement shows is refused as an unreadable one.
    if (choice.area <= 0) {
        ShowPosterMessage();
        return 0;
    }
    surface_ = std::move(surface);
    posterBitmap = std::move(picture);
    imgPoster->setPixmap(QPixmap::fromImage(posterBitmap));
    layout = choice.layout;
    orientation = choice.orientation;
    posterSize = choice.posterSize;
    fittedSize = choice.fittedSize;
    DrawSheetGrid(posterSize, fittedSize, layout);
    return 1;
}

// ---- folder browser ----------------------------------------------------------------------------

void TfrmMain::AddChildItems(int node, QTreeWidgetItem* item) {
    // Adds the missing items below a node, going down recursively. treeItems_ maps node index to
    // item, and a child already listed there is skipped along with its branch, so repeated calls
    // create no duplicates.
    const auto& nodes = browser_->Nodes();
    const CTreeViewThumb::Node& n = nodes[static_cast<size_t>(node)];
    for (int child : n.children) {
        if (static_cast<size_t>(child) < treeItems_.size() && treeItems_[static_cast<size_t>(child)]) continue;
        auto* c = new QTreeWidgetItem(item, QStringList(QString::fromStdString(nodes[static_cast<size_t>(child)].caption)));
        c->setData(0, kNodeRole, child);
        // Nodes found after the last MirrorTree lie past the table's end: child 12 with 10 entries
        // grows it to 13, the gap filled with null.
        if (treeItems_.size() <= static_cast<size_t>(child)) treeItems_.resize(static_cast<size_t>(child) + 1, nullptr);
        treeItems_[static_cast<size_t>(child)] = c;
        AddChildItems(child, c);
    }
    // Shows the arrow for a folder whose children are not listed yet, so the user can open it and
    // have them fetched.
    item->setChildIndicatorPolicy(n.hasChildren ? QTreeWidgetItem::ShowIndicator
                                                : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TfrmMain::MirrorTree() {
    // While the tag is set, the click and expand handlers return at once, so signals raised during
    // the rebuild do not start another update.
    tvDriveTag_ = 1;
    tvDrive->clear();
    // clear() has deleted the items, so the old pointers are dropped before anything looks them
    // up.
    treeItems_.assign(browser_->Nodes().size(), nullptr);
    for (int root : browser_->RootNodes()) {
        auto* item = new QTreeWidgetItem(tvDrive, QStringList(QString::fromStdString(browser_->Nodes()[static_cast<size_t>(root)].caption)));
        item->setData(0, kNodeRole, root);
        treeItems_[static_cast<size_t>(root)] = item;
        AddChildItems(root, item);
    }
    tvDriveTag_ = 0;
}

void TfrmMain::MirrorChildren(int node) {
    // Also turns away the -1 that NodeOf gives for an item without a node.
    if (node >= 0 && static_cast<size_t>(node) < treeItems_.size() && treeItems_[static_cast<size_t>(node)])
        AddChildItems(node, treeItems_[static_cast<size_t>(node)]);
}

int TfrmMain::NodeOf(const QTreeWidgetItem* item) const {
    if (!item) return -1;
    // ok stays false when the item holds no number, which keeps a missing index from being read as
    // node 0.
    bool ok = false;
    const int node = item->data(0, kNodeRole).toInt(&ok);
    return ok ? node : -1;
}

void TfrmMain::FillThumbnails() {
    const CThumbnailSystem& t = browser_->Thumbnails();
    lvThumb->clear();
    // Replaced right after the list is cleared, since the old entries point to deleted items. Each
    // thumbnail starts with a white placeholder, to be exchanged later.
    thumbItems_.assign(t.Items().size(), nullptr);
    QPixmap blank(t.ThumbWidth(), t.ThumbHeight());
    blank.fill(Qt::white);
    const QIcon placeholder(blank);
    for (size_t i = 0; i < t.Items().size(); ++i) {
        auto* item = new QListWidgetItem(placeholder, QString::fromStdString(t.Items()[i].caption));
        item->setData(kThumbRole, static_cast<int>(i));
        lvThumb->addItem(item);
        thumbItems_[i] = item;
    }
    // With an empty folder a timer still running finds nothing pending at its next tick and stops.
    if (!thumbItems_.empty()) thumbTimer_.start();
}

bool TfrmMain::MakeNextThumbnail() {
    CThumbnailSystem& t = browser_->Thumbnails();
    const auto& items = t.Items();
    for (size_t i = 0; i < items.size() && i < thumbItems_.size(); ++i) {
        // Passes over thumbnails already handled and entries whose item was removed, so each call
        // can scan from the start and still find the next one due.
        if (!thumbItems_[i] || items[i].state != CThumbnailSystem::ThumbState::pending) continue;
        if (t.MakeThumb(i) == CThumbnailSystem::ThumbState::made) {
            const Bitmap32& b = items[i].image;
            QImage img(b.width, b.height, QImage::Format_RGB32);
            // Copied row by row, since the source's stride counts pixels and QImage pads its lines
            // by its own rule. A row 64 pixels wide is 256 bytes.
            for (int y = 0; y < b.height; ++y)
                std::memcpy(img.scanLine(y), &b.pixels[static_cast<size_t>(y) * b.stride], static_cast<size_t>(b.width) * 4);
            thumbItems_[i]->setIcon(QIcon(QPixmap::fromImage(img)));
        } else {
            // Deleting the item also takes it out of the list; the null entry keeps later calls
            // from touching it.
            delete thumbItems_[i];
            thumbItems_[i] = nullptr;
        }
        // A failed thumbnail counts as progress too; false means that nothing was left to do.
        return true;
    }
    return false;
}

void TfrmMain::MakeAllThumbnails() {
    // Ends because each call settles one entry, by making its picture or removing its item. The
    // timer has no work left afterwards.
    while (MakeNextThumbnail()) {
    }
    thumbTimer_.stop();
}

void TfrmMain::toolbutReloadClick() {
    browser_->Fill();
    MirrorTree();
    // The list and its pointer table are emptied together, and the timer is stopped because it
    // works on that table. Thumbnails return with the next selected folder.
    thumbTimer_.stop();
    lvThumb->clear();
    thumbItems_.clear();
}

void TfrmMain::tvDriveClick() {
    if (tvDriveTag_ != 0) return;
    // Guards against re-entry: adding items below can raise further tree signals, which then
    // return at the test above.
    tvDriveTag_ = 1;
    if (QTreeWidgetItem* item = tvDrive->currentItem()) {
        const int node = NodeOf(item);
        // Selecting may discover new folders, so the tree is updated before the thumbnails are
        // listed.
        if (browser_->NodeSelected(node)) {
            MirrorChildren(node);
            FillThumbnails();
        }
    }
    tvDriveTag_ = 0;
}

void TfrmMain::tvDriveExpanding(QTreeWidgetItem* expanded) {
    if (tvDriveTag_ != 0) return;
    tvDriveTag_ = 1;
    // The opened node gets its folders, so its arrow never opens onto nothing.
    const int node = NodeOf(expanded);
    // The tree is touched only when the browser reports something for this node.
    if (browser_->ExpandNode(node) > 0) MirrorChildren(node);
    // The selected folder may be another than the one opened. It is selected again, and its
    // thumbnail list is rebuilt from the start.
    if (QTreeWidgetItem* item = tvDrive->currentItem()) {
        const int selected = NodeOf(item);
        if (browser_->NodeSelected(selected)) {
            MirrorChildren(selected);
            FillThumbnails();
        }
    }
    tvDriveTag_ = 0;
}

void TfrmMain::lvThumbDblClick() {
    QListWidgetItem* item = lvThumb->currentItem();
    const char* folder = browser_->GetFolder();
    if (!item || !item->isSelected() || !folder) return;
    // No separator is inserted, so the folder text has to end with one: "/a/" and "b.jpg" give
    // "/a/b.jpg".
    const std::string path = std::string(folder) + item->text().toStdString();
    LoadPoster(path.c_str());
}

}  // namespace poster
