/*
 * Keeps the page as whole pixels and shows it twice, as texts in the chosen unit and as a scaled
 * drawing. The pixel fields are the master copy: the handlers of the combos, edits and picture
 * labels change them where needed and then call DrawPaper, which draws the sheet and writes the
 * texts anew. Texts turn back into pixels through TextToPixels, at the unit and resolution in
 * force at that moment. ShowModal goes back to a single portrait page before it runs the dialog,
 * and the getters give out the fields afterwards.
 */
#include "app/dialogs/Nuovo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>

#include "app/common/ClickLabel.h"
#include "app/common/MainHost.h"
#include "app/dialogs/NuovoTemplates.h"

namespace {

constexpr int kMargin = 8;
// Sizes typed or read are held to this many pixels, so that doubling a page
// or adding a bleed stays an int.
constexpr int kMaxPixels = 1 << 24;
// The index of cbResolution picks from this table, so both keep one order. The start index 2 is
// 150, the value resolution_ begins with.
constexpr int kResolutions[] = {72, 96, 150, 200, 300, 600};

// Fractions are cut, not rounded: 1240.9 gives 1240. Zero and negative sizes give 0.
int ClampPixels(double px) {
    if (!(px > 0)) return 0;  // also a NaN
    if (px > kMaxPixels) return kMaxPixels;
    return static_cast<int>(px);
}

QLabel* Caption(QWidget* parent, const char* name, int x, int y, int w = 96) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(x, y, w, 21);
    return label;
}

// The Tag property carries the value a click stands for: the number of pages for imgSingle and
// imgDouble, the orientation for imgOriz and imgVert. The click handlers read it back from their
// sender.
TClickLabel* Picture(QWidget* parent, const char* name, const QRect& at, const QPixmap& picture, int tag) {
    auto* label = new TClickLabel(parent);
    label->setObjectName(name);
    label->setGeometry(at);
    label->setPixmap(picture);
    label->setAlignment(Qt::AlignCenter);
    label->setProperty("Tag", tag);
    return label;
}

// The page pictures: one or two sheets, a sheet standing or lying.
QPixmap SheetPicture(int sheets, bool lying) {
    QPixmap pm(40, 40);
    pm.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter p(&pm);
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.setBrush(Qt::white);
    // Two standing sheets are made narrower so that both fit in 40 pixels: 2 x 16 leaves 8, so
    // they start at x 4 and 20.
    const QSize one = lying ? QSize(30, 20) : sheets == 2 ? QSize(16, 24) : QSize(20, 28);
    int x = (40 - one.width() * sheets) / 2;
    for (int i = 0; i < sheets; ++i, x += one.width())
        p.drawRect(x, (40 - one.height()) / 2, one.width() - 1, one.height() - 1);
    return pm;
}

QPixmap ButtonPicture(const QColor& colour) {
    QPixmap pm(105, 36);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel offset below puts the outline on pixel centres, which keeps its straight
    // sides sharp under antialiasing.
    p.setPen(colour.darker(140));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(0.5, 0.5, 104, 35), 8, 8);
    return pm;
}

// The frame lies above the picture it marks, so it lets mouse events through; otherwise it would
// swallow the clicks meant for that picture.
QFrame* Frame(QWidget* parent, const char* name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::Box);
    frame->setStyleSheet("QFrame { border: 1px solid #2050c0; }");
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    return frame;
}

}  // namespace

// The order matters: BuildCustom lists the names of papers_, so the table is filled before it.
// Setting the index of cbStandard does not emit activated, so cbStandardChange is called by hand
// to give the page its first size.
TfrmNuovo::TfrmNuovo(QWidget* owner) : TForm(owner), templates_(std::make_unique<CNuovoTemplates>()) {
    setObjectName("frmNuovo");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);

    pageNuovo = new QTabWidget(this);
    pageNuovo->setObjectName("pageNuovo");
    pageNuovo->setGeometry(0, 0, kClientWidth, 415);
    auto page = [this](const char* name) {
        auto* w = new QWidget(pageNuovo);
        w->setObjectName(name);
        pageNuovo->addTab(w, QString::fromLatin1(name));
        return w;
    };
    tabCustom = page("tabCustom");
    tabTemplatePhotoAlbum = page("tabTemplatePhotoAlbum");
    tabTempleteBigliettiVisita = page("tabTempleteBigliettiVisita");

    // The paper table: eight standards in millimetres, the other slots empty.
    const auto& standards = StandardPapers();
    std::copy(standards.begin(), standards.end(), papers_.begin());
    // Indexed by unit number, like the items of cbUnit; a new unit needs its place in both lists.
    unitNames_ = {"inch", "cm", "mm", "pixel"};

    BuildCustom();
    cbStandard->setCurrentIndex(3);
    cbStandardChange();
    BuildTemplates();
}

// Defined here, where CNuovoTemplates is a complete type, because the unique_ptr has to delete it.
TfrmNuovo::~TfrmNuovo() = default;

void TfrmNuovo::BuildCustom() {
    gbPage = new QGroupBox(tabCustom);
    gbPage->setObjectName("gbPage");
    gbPage->setGeometry(8, 8, 290, 352);
    const int field = 130, fieldWidth = 146;  // room for the longest caption of either language
    auto combo = [this](const char* name, int y) {
        auto* box = new QComboBox(gbPage);
        box->setObjectName(name);
        box->setGeometry(field, y, fieldWidth, 22);
        return box;
    };
    auto edit = [this](const char* name, int y) {
        auto* e = new QLineEdit(gbPage);
        e->setObjectName(name);
        e->setGeometry(field, y, fieldWidth, 22);
        e->installEventFilter(this);
        return e;
    };
    lblResolution = Caption(gbPage, "lblResolution", 12, 28, 114);
    cbResolution = combo("cbResolution", 28);
    for (int dpi : kResolutions) cbResolution->addItem(QString("%1 dpi").arg(dpi));
    cbResolution->setCurrentIndex(2);
    lblUnit = Caption(gbPage, "lblUnit", 12, 60, 114);
    cbUnit = combo("cbUnit", 60);
    // The item order is the unit numbering: Unit takes the current index as the unit itself.
    cbUnit->addItems({"inches", "cm", "mm", "pixels"});
    cbUnit->setCurrentIndex(unitCm);
    lblStandard = Caption(gbPage, "lblStandard", 12, 92, 114);
    cbStandard = combo("cbStandard", 92);
    cbStandard->clear();
    for (int i = 0; i < 8; ++i) cbStandard->addItem(QString::fromStdString(papers_[static_cast<size_t>(i)].name));
    lblWidth = Caption(gbPage, "lblWidth", 12, 124, 114);
    editWidth = edit("editWidth", 124);
    lblHeight = Caption(gbPage, "lblHeight", 12, 156, 114);
    editHeight = edit("editHeight", 156);
    lblAbbondanza = Caption(gbPage, "lblAbbondanza", 12, 188, 114);
    editAbbondanza = edit("editAbbondanza", 188);
    editAbbondanza->setText(QString::fromStdString(FormatUnitValue(0, unitCm)));

    lblPages = Caption(gbPage, "lblPages", 12, 234, 114);
    shapePages = Frame(gbPage, "shapePages");
    imgSingle = Picture(gbPage, "imgSingle", {field, 224, 40, 40}, SheetPicture(1, false), 1);
    imgDouble = Picture(gbPage, "imgDouble", {field + 52, 224, 40, 40}, SheetPicture(2, false), 2);
    lblOrientation = Caption(gbPage, "lblOrientation", 12, 290, 114);
    shapeOrientation = Frame(gbPage, "shapeOrientation");
    imgOriz = Picture(gbPage, "imgOriz", {field, 280, 40, 40}, SheetPicture(1, true), 0);
    imgVert = Picture(gbPage, "imgVert", {field + 52, 280, 40, 40}, SheetPicture(1, false), 1);
    // The frames were created before their pictures and would lie beneath them without the raise.
    // At 42 x 42 and one pixel up and left, a frame surrounds a 40 x 40 picture.
    for (QFrame* f : {shapePages, shapeOrientation}) f->raise();
    shapePages->setGeometry(imgSingle->x() - 1, imgSingle->y() - 1, 42, 42);
    shapeOrientation->setGeometry(imgVert->x() - 1, imgVert->y() - 1, 42, 42);

    imgPaper = new QLabel(tabCustom);
    imgPaper->setObjectName("imgPaper");
    imgPaper->setGeometry(310, 20, kPaperWidth, kPaperHeight);

    butOk = Picture(this, "butOk", {470, 422, 105, 36}, ButtonPicture(QColor(0x6C, 0xB0, 0x4C)), 0);
    // The caption label covers its button picture exactly and so receives the clicks there; both
    // get the same handler.
    lblOk = Picture(this, "lblOk", butOk->geometry(), {}, 0);
    butCancel = Picture(this, "butCancel", {583, 422, 105, 36}, ButtonPicture(QColor(0xC0, 0xC0, 0xC0)), 0);
    lblCancel = Picture(this, "lblCancel", butCancel->geometry(), {}, 0);
    for (TClickLabel* l : {lblOk, lblCancel}) l->setAttribute(Qt::WA_TranslucentBackground);

    // The signals activated and textEdited come from the user alone, not from setCurrentIndex or
    // setText. DrawPaper can therefore rewrite the edits without setting off editAbbondanzaChange
    // again.
    connect(cbStandard, &QComboBox::activated, this, [this] { cbStandardChange(); });
    connect(cbResolution, &QComboBox::activated, this, [this] { cbResolutionChange(); });
    connect(cbUnit, &QComboBox::activated, this, [this] { cbUnitChange(); });
    connect(editAbbondanza, &QLineEdit::textEdited, this, [this] { editAbbondanzaChange(); });
    for (TClickLabel* l : {imgSingle, imgDouble}) l->onClick = [this](QObject* s) { imgNumPagesClick(s); };
    for (TClickLabel* l : {imgOriz, imgVert}) l->onClick = [this](QObject* s) { imgOrientationClick(s); };
    for (TClickLabel* l : {butOk, lblOk}) l->onClick = [this](QObject*) { butOkClick(); };
    for (TClickLabel* l : {butCancel, lblCancel}) l->onClick = [this](QObject*) { butCancelClick(); };
}

MainHost* TfrmNuovo::Main() const { return HostOf(this); }

// The combo index is -1 when nothing is chosen; that counts as cm.
int TfrmNuovo::Unit() const {
    const int unit = cbUnit->currentIndex();
    return unit >= unitInch && unit <= unitPixel ? unit : unitCm;
}

uint8_t TfrmNuovo::GetUnit() const { return static_cast<uint8_t>(Unit()); }

int TfrmNuovo::ShowModal() {
    MainHost* host = Main();
    if (QWidget* m = host ? host->DialogOwner() : nullptr; m && m->isVisible()) {
        QRect r = rect();
        r.moveCenter(m->geometry().center());
        move(r.topLeft());
    }
    // OpenTemplate opens a template only while the result is mrNone, so the result of an earlier
    // showing is cleared first.
    setResult(mrNone);
    FormShow();
    const int result = exec();
    // Whatever is neither mrOk nor mrYes, such as closing by the title bar, is reported as
    // mrCancel.
    return result == mrOk || result == mrYes ? result : mrCancel;
}

// ---- sizes ------------------------------------------------------------------------------------

double TfrmNuovo::ConvertUnit(double value, int fromUnit, int toUnit, int dpi) const {
    return ConvertUnitAt(value, fromUnit, toUnit, dpi == 0 ? resolution_ : dpi);
}

// The text is taken in the unit chosen now, so it has to be read before the unit it was written in
// changes.
int TfrmNuovo::TextToPixels(const QString& text, int dpi) const {
    return ClampPixels(ConvertUnitAt(ReadNumber(text), Unit(), unitPixel, dpi));
}

// The scale is sheet pixels per preview pixel, and the larger of the two ratios makes the whole
// sheet fit. The room inside the margins is 354 x 301, so a sheet of 1240 x 1754 gets 1754 / 301 =
// 5.83, is drawn about 212 wide and 301 high, and starts at left 78 and top 8.
void TfrmNuovo::DrawPaper() {
    QImage bitmap(kPaperWidth, kPaperHeight, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    const int roomW = kPaperWidth - 2 * kMargin, roomH = kPaperHeight - 2 * kMargin;
    const double scale = std::max(static_cast<double>(widthPx_) / roomW, static_cast<double>(heightPx_) / roomH);
    if (scale > 0) {  // a sheet of 0 x 0 has nothing to draw
        QPainter p(&bitmap);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        const double w = widthPx_ / scale, h = heightPx_ / scale;
        const int left = static_cast<int>(kMargin + (roomW - w) * 0.5);
        const int top = static_cast<int>(kMargin + (roomH - h) * 0.5);
        const int right = static_cast<int>(left + w), bottom = static_cast<int>(top + h);
        // Corners as rectangles of the old drawing calls: right and bottom lie outside.
        auto frame = [&p](int l, int t, int r, int b) {
            // QPainter draws an outline one pixel wider and higher than the rectangle given, hence
            // the - 1: from 78 to 290 the last column is 289. An empty or inverted rectangle, as a
            // large inset can produce, is not drawn.
            if (r > l && b > t) p.drawRect(l, t, r - l - 1, b - t - 1);
        };
        frame(left, top, right, bottom);
        if (pages_ == 2) {
            const int middle = (left + right) / 2;
            p.drawLine(middle, top, middle, bottom - 1);
        }
        if (bleedPx_ != 0) {
            const double inset = bleedPx_ / scale;
            p.setPen(Qt::blue);
            p.setBrush(Qt::NoBrush);
            frame(static_cast<int>(left + inset), static_cast<int>(top + inset), static_cast<int>(right - inset),
                  static_cast<int>(bottom - inset));
        }
    }
    imgPaper->setPixmap(QPixmap::fromImage(bitmap));

    const int unit = Unit();
    // The texts are kept as well as shown, so that the exit handlers can tell a typed value from
    // one merely displayed.
    shownWidth_ = QString::fromStdString(FormatUnitValue(ConvertUnit(widthPx_, unitPixel, unit), unit));
    shownHeight_ = QString::fromStdString(FormatUnitValue(ConvertUnit(heightPx_, unitPixel, unit), unit));
    editWidth->setText(shownWidth_);
    editHeight->setText(shownHeight_);
    // While the user types a bleed, every keystroke ends here; rewriting the text would move the
    // cursor and reformat a half typed number.
    if (!editAbbondanza->hasFocus())
        editAbbondanza->setText(QString::fromStdString(FormatUnitValue(ConvertUnit(bleedPx_, unitPixel, unit), unit)));
}

// The paper is turned before it is doubled, because a double page is two turned pages side by
// side. Without bleed, 100 x 200 in landscape becomes 200 x 100 and then 400 x 100; doubling first
// would give 200 x 200.
void TfrmNuovo::cbStandardChange() {
    const int index = cbStandard->currentIndex();
    if (index < 0 || index >= kPaperSlots) return;
    const s_PaperFeatures& paper = papers_[static_cast<size_t>(index)];
    widthPx_ = ClampPixels(ConvertUnit(paper.width, paper.unit, unitPixel)) + bleedPx_;
    heightPx_ = ClampPixels(ConvertUnit(paper.height, paper.unit, unitPixel)) + bleedPx_;
    if (orientation_ == 0) std::swap(widthPx_, heightPx_);
    if (pages_ == 2) widthPx_ *= 2;
    DrawPaper();
}

void TfrmNuovo::cbResolutionChange() {
    const int index = cbResolution->currentIndex();
    if (index < 0 || index >= static_cast<int>(std::size(kResolutions))) return;
    // Set before DrawPaper converts the pixels back to text with it. The measured size stays and
    // the pixels follow: 10 inches are 1500 pixels at 150 dpi and 3000 at 300.
    resolution_ = kResolutions[index];
    // The edits show the whole size, bleed included: all three are read again at the new resolution.
    widthPx_ = TextToPixels(editWidth->text(), resolution_);
    heightPx_ = TextToPixels(editHeight->text(), resolution_);
    bleedPx_ = TextToPixels(editAbbondanza->text(), resolution_);
    DrawPaper();
}

// The pixels stay as they are; DrawPaper only expresses them in the new unit.
void TfrmNuovo::cbUnitChange() { DrawPaper(); }

// Runs on each edit of the text and exchanges the old bleed for the new: a width of 1000 that
// holds a bleed of 20 becomes 1010 when 30 is typed. bleedPx_ is replaced last, since both sums
// need the old value.
void TfrmNuovo::editAbbondanzaChange() {
    const int bleed = TextToPixels(editAbbondanza->text(), resolution_);
    widthPx_ = std::max(widthPx_ + bleed - bleedPx_, 0);
    heightPx_ = std::max(heightPx_ + bleed - bleedPx_, 0);
    bleedPx_ = bleed;
    DrawPaper();
}

// DrawPaper also runs for an unchanged text; after a typed one it shows the size as it was really
// taken, cut to whole pixels.
void TfrmNuovo::editWidthExit() {
    // An edit left as it was shown keeps its size: "%.2f" does not give every size back.
    if (editWidth->text() != shownWidth_) widthPx_ = TextToPixels(editWidth->text(), resolution_);
    DrawPaper();
}

void TfrmNuovo::editHeightExit() {
    if (editHeight->text() != shownHeight_) heightPx_ = TextToPixels(editHeight->text(), resolution_);
    DrawPaper();
}

// A key that editKeyPress accepts as handled stops here and never reaches the edit. Losing the
// focus is passed on after the size is taken, since the edit needs that event too. The bleed has
// no exit step, as it is taken while typing.
bool TfrmNuovo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editWidth || watched == editHeight || watched == editAbbondanza) {
        if (event->type() == QEvent::KeyPress && editKeyPress(watched, static_cast<QKeyEvent*>(event))) return true;
        if (event->type() == QEvent::FocusOut) {
            if (watched == editWidth) editWidthExit();
            else if (watched == editHeight) editHeightExit();
        }
    }
    return TForm::eventFilter(watched, event);
}

void TfrmNuovo::imgNumPagesClick(QObject* sender) {
    auto* picture = qobject_cast<QWidget*>(sender);
    if (!picture) return;
    shapePages->move(picture->x() - 1, picture->y() - 1);
    const int tag = picture->property("Tag").toInt();
    // Only a real change touches the width, so a second click on the same picture does not double
    // it again. Halving is a whole division: 2481 gives 1240.
    if (pages_ != tag) {
        pages_ = tag;
        widthPx_ = tag == 1 ? widthPx_ / 2 : widthPx_ * 2;
    }
    DrawPaper();
}

void TfrmNuovo::imgOrientationClick(QObject* sender) {
    auto* picture = qobject_cast<QWidget*>(sender);
    if (!picture) return;
    shapeOrientation->move(picture->x() - 1, picture->y() - 1);
    const int tag = picture->property("Tag").toInt();
    if (orientation_ != tag) {
        orientation_ = tag;
        // The width of a double page covers both pages, so it is reduced to one page for the swap
        // and doubled again after it. Two pages of 1000 x 1500 are 2000 wide; they become 1500 x
        // 1000 each, 3000 x 1000 together.
        if (pages_ == 2) widthPx_ /= 2;
        std::swap(widthPx_, heightPx_);
        if (pages_ == 2) widthPx_ *= 2;
    }
    DrawPaper();
}

// Goes through the click handlers, so that the frames and the pixel size follow the reset.
// Resolution, unit and bleed stay as the last showing left them.
void TfrmNuovo::FormShow() {
    imgNumPagesClick(imgSingle);
    imgOrientationClick(imgVert);
    pageNuovo->setCurrentIndex(0);
}

// A click on a label need not take the focus from an edit, so a size still being typed is read
// here before the dialog ends.
void TfrmNuovo::butOkClick() {
    if (editWidth->hasFocus()) editWidthExit();
    if (editHeight->hasFocus()) editHeightExit();
    done(mrOk);
}

// Nothing is rolled back: the fields keep the sizes set so far.
void TfrmNuovo::butCancelClick() { done(mrCancel); }
