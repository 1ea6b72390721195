/*
 * Previews an image on a scaled picture of the printer's page and prints it where it was placed.
 * The position and scale are held in printer units in offsetX, offsetY and zoom; PlaceImage
 * converts them to screen pixels and PrintRect to the print rectangle, so the preview and the
 * paper follow the same numbers. Ratios supplies the proportions both depend on and has to run
 * after the image or the page changes. PlaceSheet sets the screen scale and then places the image.
 * Mouse events on the shapes come back to the form, which turns them into new offsets.
 */
#include "app/dialogs/Stampa.h"

#include <algorithm>
#include <cstring>

#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/common/CatalogueText.h"
#include "services/Language.h"
#include "ui/Dialogs.h"
#include "ui/Printer.h"

namespace {

constexpr int kButtonWidth = 55, kButtonHeight = 54, kIconSize = 48;
constexpr int kPrintWidth = 170, kPrintHeight = 32;
constexpr int kMargin = 200;  // printer pixels kept free around the image by the fit
// cbZoomChange reads the digits before the space as a percentage, so an added entry must keep the
// form "number %". The first entry is recognised by its index instead, which lets ApplyLanguage
// translate it.
constexpr const char* kZoomItems[] = {"Automatic", "1000 %", "900 %", "800 %", "750 %", "660 %", "500 %",
                                      "400 %",     "300 %",  "250 %", "200 %", "150 %", "125 %", "100 %",
                                      "80 %",      "75 %",   "66 %",  "50 %",  "33 %",  "25 %",  "10 %",
                                      "5 %"};

enum class Glyph { Larger, Smaller, Setup };

// A sheet of paper with a plus or a minus, or a small printer.
QIcon GlyphIcon(Glyph glyph) {
    QPixmap pm(kIconSize, kIconSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 70), 2));
    if (glyph == Glyph::Setup) {
        p.setBrush(QColor(235, 235, 240));
        p.drawRect(QRectF(14, 6, 20, 14));
        p.setBrush(QColor(120, 125, 140));
        p.drawRoundedRect(QRectF(6, 18, 36, 18), 4, 4);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(14, 30, 20, 12));
    } else {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10, 4, 28, 40));
        p.setPen(QPen(QColor(30, 90, 170), 4));
        p.drawLine(QPointF(17, 24), QPointF(31, 24));
        // The horizontal stroke is shared; this vertical one through the same centre (24, 24)
        // turns the minus into a plus.
        if (glyph == Glyph::Larger) p.drawLine(QPointF(24, 17), QPointF(24, 31));
    }
    return QIcon(pm);
}

// Callers pass the current text as the fallback, so an id missing from the catalogue leaves that
// text unchanged.
QString Text(const CLanguage& language, int id, const QString& fallback) {
    const char* text = language.GetString(id);
    return std::strcmp(text, CLanguage::kStringNotFound) == 0 ? fallback : QString::fromUtf8(text);
}

}  // namespace

// ---- the shapes on the sheet -------------------------------------------------------------------

TStampaShape::TStampaShape(Kind kind, TfrmStampa* form, QWidget* parent) : QWidget(parent), kind_(kind), form_(form) {
    // The outline lies on top of the sheet and the image. It must let the mouse through, or
    // presses would not reach the shapes below.
    if (kind == Kind::Limit) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setEnabled(false);
    } else {
        // Tracking delivers moves without a button as well, which lets shapeFrontMouseMove notice
        // that a drag is over.
        setMouseTracking(true);
    }
}

void TStampaShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    switch (kind_) {
    case Kind::Sheet: p.fillRect(rect(), Qt::white); break;
    // The picture is stretched to the widget, so PlaceImage scales the preview just by setting the
    // geometry.
    case Kind::Image: p.drawImage(rect(), picture); break;
    case Kind::Limit:
        // With a black pen this mode inverts what lies underneath: the dashes are black on white
        // paper and white on a black part of the image.
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        // A 1-pixel outline covers one pixel more than its rectangle's size. Taking 1 off keeps
        // the right and bottom edges inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        break;
    }
}

// Press, move and release share one handler because buttons() tells them apart: it includes the
// left button at the press and no longer has it at its release, which starts and ends the drag.
void TStampaShape::Forward(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    if (kind_ == Kind::Image) form_->imgStampaMouseMove(e->buttons(), at.x(), at.y());
    else form_->shapeFrontMouseMove(e->buttons(), at.x(), at.y());
}

void TStampaShape::mousePressEvent(QMouseEvent* e) { Forward(e); }
void TStampaShape::mouseMoveEvent(QMouseEvent* e) { Forward(e); }
void TStampaShape::mouseReleaseEvent(QMouseEvent* e) { Forward(e); }

// ---- the window --------------------------------------------------------------------------------

TfrmStampa::TfrmStampa(QWidget* owner) : TForm(owner) {
    setObjectName("frmStampa");
    setWindowTitle("Print preview");
    BuildComponents();
    resize(900, 700);
    hide();
}

// Defined here, where CPrinter is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
TfrmStampa::~TfrmStampa() = default;

void TfrmStampa::BuildComponents() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    toolbarScanner = new QToolBar(this);
    toolbarScanner->setObjectName("toolbarScanner");
    toolbarScanner->setIconSize(QSize(kIconSize, kIconSize));
    auto button = [this](const char* name, Glyph glyph, const char* hint) {
        auto* b = new QToolButton(toolbarScanner);
        b->setObjectName(name);
        b->setIcon(GlyphIcon(glyph));
        b->setIconSize(QSize(kIconSize, kIconSize));
        b->setFixedSize(kButtonWidth, kButtonHeight);
        b->setAutoRaise(true);
        b->setToolTip(hint);
        toolbarScanner->addWidget(b);
        return b;
    };
    toolbarZoomP = button("toolbarZoomP", Glyph::Larger, "Larger sheet");
    toolbarZoomM = button("toolbarZoomM", Glyph::Smaller, "Smaller sheet");
    toolbarConfigura = button("toolbarConfigura", Glyph::Setup, "Printer set-up");
    toolbarScanner->addSeparator();
    toolbutBestPrint = new QToolButton(toolbarScanner);
    toolbutBestPrint->setObjectName("toolbutBestPrint");
    toolbutBestPrint->setCheckable(true);
    // A widget in a toolbar is shown and hidden through the action that addWidget returns, so the
    // action is hidden and not the button.
    toolbarScanner->addWidget(toolbutBestPrint)->setVisible(false);
    butStampa = new QToolButton(toolbarScanner);
    butStampa->setObjectName("butStampa");
    butStampa->setFixedSize(kPrintWidth, kPrintHeight);
    butStampa->setIconSize(QSize(kPrintWidth, kPrintHeight));
    butStampa->setAutoRaise(true);
    toolbarScanner->addWidget(butStampa);
    cbZoom = new QComboBox(toolbarScanner);
    cbZoom->setObjectName("cbZoom");
    for (const char* item : kZoomItems) cbZoom->addItem(item);
    toolbarScanner->addWidget(cbZoom);
    layout->addWidget(toolbarScanner);

    panelStampa = new QWidget(this);
    panelStampa->setObjectName("panelStampa");
    auto* panelLayout = new QVBoxLayout(panelStampa);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    scrollboxStampa = new QScrollArea(panelStampa);
    scrollboxStampa->setObjectName("scrollboxStampa");
    // PlaceSheet sizes the canvas itself; a resizable widget would be fitted to the viewport
    // instead.
    scrollboxStampa->setWidgetResizable(false);
    auto* canvas = new QWidget;
    canvas->setObjectName("scrollboxStampaContents");
    // Creation order is stacking order: shadow, sheet, image, outline.
    shapeBack = new QWidget(canvas);
    shapeBack->setObjectName("shapeBack");
    shapeBack->setAutoFillBackground(true);
    QPalette black = shapeBack->palette();
    black.setColor(QPalette::Window, Qt::black);
    shapeBack->setPalette(black);
    shapeFront = new TStampaShape(TStampaShape::Kind::Sheet, this, canvas);
    shapeFront->setObjectName("shapeFront");
    imgStampa = new TStampaShape(TStampaShape::Kind::Image, this, canvas);
    imgStampa->setObjectName("imgStampa");
    shapeLimit = new TStampaShape(TStampaShape::Kind::Limit, this, canvas);
    shapeLimit->setObjectName("shapeLimit");
    scrollboxStampa->setWidget(canvas);
    panelLayout->addWidget(scrollboxStampa);
    layout->addWidget(panelStampa, 1);
    // The panel is watched and not the window, because FormResize computes the sheet from the
    // panel's size.
    panelStampa->installEventFilter(this);

    connect(toolbarZoomP, &QToolButton::clicked, this, [this] { toolbarZoomPClick(); });
    connect(toolbarZoomM, &QToolButton::clicked, this, [this] { toolbarZoomMClick(); });
    connect(toolbarConfigura, &QToolButton::clicked, this, [this] { toolbarConfiguraClick(); });
    connect(toolbutBestPrint, &QToolButton::clicked, this, [this] { toolbutBestPrintClick(); });
    connect(butStampa, &QToolButton::clicked, this, [this] { butStampaClick(); });
    // activated reports a choice by the user, even of the same entry again, but not the
    // setCurrentIndex in FormShow.
    connect(cbZoom, &QComboBox::activated, this, [this] { cbZoomChange(); });
    DrawPrintCaption();
}

void TfrmStampa::ApplyLanguage(const CLanguage& language) {
    setWindowTitle(Text(language, 4600, windowTitle()));
    toolbarZoomP->setToolTip(Text(language, 4601, toolbarZoomP->toolTip()));
    toolbarZoomM->setToolTip(Text(language, 4602, toolbarZoomM->toolTip()));
    toolbarConfigura->setToolTip(Text(language, 4603, toolbarConfigura->toolTip()));
    // The caption is painted into the button's icon, so it is kept here and the icon is drawn
    // again below.
    printCaption = Text(language, 4604, printCaption);
    cbZoom->setItemText(0, Text(language, 4605, cbZoom->itemText(0)));
    DrawPrintCaption();
}

ui::CPrinter& TfrmStampa::Printer() {
    // Made on first use: asking the print system for its printers waits for it.
    if (!printer_) printer_ = std::make_unique<ui::CPrinter>();
    return *printer_;
}

// Takes ownership and drops the former printer. The layout is not updated here; the next FormShow
// or FormResize reads the new page. After a null pointer, Printer() makes a new one.
void TfrmStampa::UsePrinter(std::unique_ptr<ui::CPrinter> printer) { printer_ = std::move(printer); }

void TfrmStampa::ShowImage(const QImage& image) {
    // Set before showing, because FormShow computes the ratios and the fit from this picture. A
    // hidden window reaches FormShow through showEvent and a visible one by the direct call.
    imgStampa->picture = image;
    if (isVisible()) FormShow();
    else show();
    raise();
    imgStampa->update();
}

void TfrmStampa::showEvent(QShowEvent* e) {
    TForm::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Starting anew then would lose the user's scale and position.
    if (!e->spontaneous()) FormShow();
}

bool TfrmStampa::eventFilter(QObject* watched, QEvent* e) {
    // Resizes of a hidden window are skipped, as FormResize would create the printer before it is
    // needed. The event is only observed and goes on to the base class.
    if (watched == panelStampa && e->type() == QEvent::Resize && isVisible()) FormResize();
    return TForm::eventFilter(watched, e);
}

// ---- geometry ----------------------------------------------------------------------------------

void TfrmStampa::Ratios() {
    const QImage& image = imgStampa->picture;
    const int pageW = Printer().PageWidth(), pageH = Printer().PageHeight();
    // An empty page or image leaves the previous ratios in place, which keeps zero out of the
    // divisions here and in the callers.
    if (pageW <= 0 || pageH <= 0 || image.width() <= 0 || image.height() <= 0) return;
    pageRatio = static_cast<float>(pageW) / static_cast<float>(pageH);
    imageToPageRatio = static_cast<float>(image.width()) / static_cast<float>(pageW);
    imageRatio = static_cast<float>(image.width()) / static_cast<float>(image.height());
}

// The smaller scale keeps both sides on the page. For a page of 2000 x 3000 and an image of 1000 x
// 500 the choices are 1.8 and 5.6, so 1.8 wins: 1800 wide at offset 100 leaves 100 free on the
// right. This method is const and cannot create the printer, so callers do that first.
float TfrmStampa::FitZoom() const {
    const QImage& image = imgStampa->picture;
    if (!printer_ || image.width() <= 0 || image.height() <= 0) return 1.0f;
    const float byWidth = static_cast<float>(printer_->PageWidth() - kMargin) / static_cast<float>(image.width());
    const float byHeight =
        static_cast<float>(printer_->PageHeight() - kMargin) / static_cast<float>(image.height());
    return std::min(byWidth, byHeight);
}

void TfrmStampa::PlaceSheet(int width, int height, int left, int shadow) {
    const int pageW = Printer().PageWidth(), pageH = Printer().PageHeight();
    // The size is kept at 1 or more, since a very small panel can give zero or negative values.
    const QRect sheet(left, 10, std::max(width, 1), std::max(height, 1));
    shapeFront->setGeometry(sheet);
    shapeBack->setGeometry(sheet.translated(shadow, shadow));
    shapeLimit->setGeometry(sheet);
    if (pageW > 0 && pageH > 0) {
        // Screen pixels per printer pixel: a sheet 500 wide for a page of 2000 gives 0.25.
        // PlaceImage and the drag use these, so they are set before PlaceImage is called.
        sheetScaleX = static_cast<float>(sheet.width()) / static_cast<float>(pageW);
        sheetScaleY = static_cast<float>(sheet.height()) / static_cast<float>(pageH);
    }
    const QSize view = scrollboxStampa->viewport()->size();
    // The canvas fills at least the viewport and grows with the sheet, so that the shadow and a
    // margin of 10 can be scrolled into view.
    scrollboxStampa->widget()->resize(std::max(view.width(), sheet.right() + shadow + 10),
                                      std::max(view.height(), sheet.bottom() + shadow + 10));
    PlaceImage();
}

// With a sheet 500 wide, a page of 2000 x 3000, an image of 1000 x 500 and zoom 1.5, the width is
// 500 * 0.5 * 1.5 = 375 and the height 187 after truncation. An offsetX of 100 becomes 25 screen
// pixels from the sheet's left edge.
void TfrmStampa::PlaceImage() {
    const QRect sheet = shapeFront->geometry();
    const int top = static_cast<int>(static_cast<float>(sheet.top()) + static_cast<float>(offsetY) * sheetScaleY);
    const int left = static_cast<int>(static_cast<float>(sheet.left()) + static_cast<float>(offsetX) * sheetScaleX);
    const int width = static_cast<int>(static_cast<float>(sheet.width()) * imageToPageRatio * zoom);
    const int height = static_cast<int>(static_cast<float>(width) / imageRatio);
    imgStampa->setGeometry(left, top, width, height);
    shapeLimit->raise();
}

QRect TfrmStampa::PrintRect() const {
    const int pageW = printer_ ? printer_->PageWidth() : 0;
    const int width = static_cast<int>(static_cast<float>(pageW) * imageToPageRatio * zoom);
    const int height = static_cast<int>(static_cast<float>(width) / imageRatio);
    return QRect(QPoint(offsetX, offsetY), QSize(width, height));
}

void TfrmStampa::DrawPrintCaption() {
    QPixmap pm(kPrintWidth, kPrintHeight);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(70, 110, 60));
    p.setBrush(QColor(150, 200, 120));
    p.drawRoundedRect(QRectF(0.5, 0.5, kPrintWidth - 1, kPrintHeight - 1), 6, 6);
    p.setBrush(Qt::NoBrush);
    p.setPen(Qt::black);
    p.setFont(cbZoom->font());
    p.drawText(QRect(0, 0, kPrintWidth, kPrintHeight), Qt::AlignCenter, printCaption);
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    butStampa->setIcon(QIcon(pm));
}

// ---- handlers ----------------------------------------------------------------------------------

void TfrmStampa::FormShow() {
    // Comes before FitZoom, because it also creates the printer that FitZoom only reads.
    Ratios();
    cbZoom->setCurrentIndex(0);
    zoom = FitZoom();
    offsetX = offsetY = 100;
    dragging = false;
    DrawPrintCaption();
    FormResize();
}

// Fits the sheet to the panel along the page's longer side, less 30. A page of 2000 x 3000 in a
// panel of 900 x 600 gives a height of 570, a width of 380 and a left edge of 260. A size set with
// the zoom buttons is replaced; offsets and zoom stay.
void TfrmStampa::FormResize() {
    Ratios();
    const int panelW = panelStampa->width(), panelH = panelStampa->height();
    int width, height;
    if (Printer().PageHeight() < Printer().PageWidth()) {
        width = panelW - 30;
        height = static_cast<int>(static_cast<float>(width) / pageRatio);
    } else {
        height = panelH - 30;
        width = static_cast<int>(static_cast<float>(height) * pageRatio);
    }
    const int left = static_cast<int>(static_cast<float>(panelW) * 0.5f - static_cast<float>(width) * 0.5f);
    PlaceSheet(width, height, left, 4);
}

// Scales only the sheet on screen; PlaceSheet recomputes the screen scale and the image follows.
// The steps do not cancel out: 500 grows to 600, then shrinks to 480.
void TfrmStampa::ScaleSheet(float factor) {
    const int width = static_cast<int>(static_cast<float>(shapeFront->width()) * factor);
    const int height = static_cast<int>(static_cast<float>(shapeFront->height()) * factor);
    const float centre = static_cast<float>(panelStampa->width()) * 0.5f;
    const int left = static_cast<int>(centre - static_cast<float>(width) * 0.5f);
    // A sheet wider than the panel would start at a negative position, which the scroll area
    // cannot reach.
    PlaceSheet(width, height, std::max(left, 10), 2);
}

void TfrmStampa::toolbarZoomPClick() { ScaleSheet(1.2f); }

void TfrmStampa::toolbarZoomMClick() { ScaleSheet(0.8f); }

void TfrmStampa::cbZoomChange() {
    // FitZoom would return 1 without a printer, so one is made first.
    Printer();
    if (cbZoom->currentIndex() <= 0) {
        // The same fit as on show: width and height both stay on the page.
        zoom = FitZoom();
        offsetX = offsetY = 100;
    } else {
        // "125 %" becomes 1.25. The offsets stay, so a fixed scale keeps the image's corner where
        // the user put it.
        zoom = static_cast<float>(cbZoom->currentText().section(' ', 0, 0).toInt()) * 0.01f;
    }
    PlaceImage();
    FormResize();
}

void TfrmStampa::shapeFrontMouseMove(Qt::MouseButtons buttons, int x, int y) {
    if (buttons & Qt::LeftButton) {
        if (!dragging) {
            dragging = true;
            // The first event of a drag only records the position, so the differences below are
            // zero and a press does not move the image.
            lastPos = QPoint(x, y);
        }
    } else {
        dragging = false;
    }
    if (!dragging) return;
    // Dividing by the screen scale gives printer pixels: at 0.25, 3 pixels of mouse movement are
    // 12 on the page.
    offsetX += static_cast<int>(static_cast<float>(x - lastPos.x()) / sheetScaleX);
    offsetY += static_cast<int>(static_cast<float>(y - lastPos.y()) / sheetScaleY);
    PlaceImage();
    lastPos = QPoint(x, y);
}

// The image moves under the pointer during a drag, so its own coordinates would shift with it.
// They are converted to the sheet's, which stays still: x 10 in an image at 125 on a sheet at 100
// is 35.
void TfrmStampa::imgStampaMouseMove(Qt::MouseButtons buttons, int x, int y) {
    const QRect image = imgStampa->geometry(), sheet = shapeFront->geometry();
    shapeFrontMouseMove(buttons, x + image.left() - sheet.left(), y + image.top() - sheet.top());
}

void TfrmStampa::butStampaClick() {
    if (imgStampa->picture.isNull()) return;
    // PrintRect only reads the printer, so it has to exist by now.
    Printer();
    const QRect target = PrintRect();
    QPainter painter;
    switch (printer_->Begin(painter, this)) {
    // A cancelled job ends silently; only a failure gets a message.
    case ui::CPrinter::Job::Cancelled: return;
    case ui::CPrinter::Job::Failed:
        Dialogs().Message(MessageText(kPrintFailedId), "Mirelo Art", platform::MsgButtons::Ok);
        return;
    case ui::CPrinter::Job::Begun: break;
    }
    painter.drawImage(target, imgStampa->picture);
    // A job that began can still fail on closing, so the result of End is checked and reported
    // with the same message.
    if (!printer_->End(painter)) Dialogs().Message(MessageText(kPrintFailedId), "Mirelo Art", platform::MsgButtons::Ok);
}

bool TfrmStampa::PrinterSetupDialog() {
    // Without a printer there is nothing to set up: the print goes to a PDF file.
    if (Printer().StandsInForNone()) {
        Dialogs().Message(MessageText(kNoPrinterId), "Mirelo Art", platform::MsgButtons::Ok);
        return false;
    }
    return Printer().Setup(this);
}

void TfrmStampa::toolbarConfiguraClick() {
    // The set-up may change the page's size or orientation, so the ratios, scale and position
    // start anew. Without an accepted set-up the layout stays.
    if (PrinterSetupDialog()) FormShow();
}

// Only hides the window; the picture and the printer are kept.
void TfrmStampa::toolbutBestPrintClick() { hide(); }
