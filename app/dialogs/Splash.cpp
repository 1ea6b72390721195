// Splash and start wizard.
#include "app/dialogs/Splash.h"

#include <cstring>

#include <QCursor>
#include <QEnterEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include "app/common/MainHost.h"
#include "app/common/ProgramVersion.h"
#include "app/common/ShellOpen.h"
#include "engine/MireloZUV.h"
#include "platform/ProgramFolder.h"
#include "services/Language.h"
#include "services/Settings.h"

// ---- labels ------------------------------------------------------------------------------

void TLinkLabel::mousePressEvent(QMouseEvent* event) {
    // The base class sees the press first. onMouseDown then runs on the press itself, before the
    // button comes up, and for the left button only.
    TClickLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && onMouseDown) onMouseDown(this);
}

// Entering calls the move handler too, because without mouse tracking Qt sends move events only
// while a button is held.
void TLinkLabel::enterEvent(QEnterEvent* event) {
    TClickLabel::enterEvent(event);
    if (onMouseMove) onMouseMove(this);
}

void TLinkLabel::mouseMoveEvent(QMouseEvent* event) {
    TClickLabel::mouseMoveEvent(event);
    if (onMouseMove) onMouseMove(this);
}

void TLinkLabel::leaveEvent(QEvent* event) {
    TClickLabel::leaveEvent(event);
    if (onMouseLeave) onMouseLeave(this);
}

// Packs the colour with red in the lowest byte: red 187, green 144, blue 0 gives 187 | 144 << 8 |
// 0 << 16 = 0x0090BB. Alpha is dropped.
int LabelColor(const QLabel* label) {
    const QColor c = label->palette().color(QPalette::WindowText);
    return c.red() | c.green() << 8 | c.blue() << 16;
}

// The inverse of LabelColor. It changes a copy of the palette and sets it back, so the label's
// other colour roles stay as they were. Bits above the lowest 24 are ignored.
void SetLabelColor(QLabel* label, int colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    label->setPalette(p);
}

namespace {

// GetString reports a missing entry through the kStringNotFound text, so the contents are
// compared. In that case the label keeps the caption it already has.
void SetCaption(QLabel* label, const CLanguage& lang, int id) {
    const char* text = lang.GetString(id);
    if (std::strcmp(text, CLanguage::kStringNotFound) != 0) label->setText(QString::fromUtf8(text));
}

// Works on a copy of the label's own font, so family and bold survive and only the size changes.
void SetPointSize(QLabel* label, int points) {
    QFont f = label->font();
    f.setPointSize(points);
    label->setFont(f);
}

// The splash picture: a soft gradient with the program's name.
QPixmap SplashPicture(int w, int h, bool update) {
    QPixmap pm(w, h);
    QPainter p(&pm);
    QLinearGradient g(0, 0, w, h);
    // Both variants share one layout: the texts are centred over w at fixed heights, and only the
    // two gradient colours depend on update.
    g.setColorAt(0, update ? QColor(40, 70, 120) : QColor(30, 30, 46));
    g.setColorAt(1, update ? QColor(120, 170, 220) : QColor(90, 96, 140));
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(240, 240, 250));
    QFont f("Arial");
    f.setPointSize(40);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 60, w, 120), Qt::AlignHCenter | Qt::AlignVCenter, "Mirelo Art");
    f.setPointSize(14);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 170, w, 30), Qt::AlignHCenter | Qt::AlignVCenter, ProgramVersion());
    return pm;
}

// The close circle: a 41 x 41 ring, grey pen 2 wide, nothing inside.
QPixmap CirclePicture() {
    QPixmap pm(41, 41);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::gray, 2));
    p.setBrush(Qt::NoBrush);
    // The pen is 2 wide and reaches 1 pixel to either side of its path. A circle from 1 to 40
    // therefore covers 0 to 41 and just fits the pixmap without clipping.
    p.drawEllipse(QRectF(1, 1, 39, 39));
    return pm;
}

}  // namespace

// ---- splash ------------------------------------------------------------------------------

TfrmSplash::TfrmSplash(QWidget* parent)
    : TForm(parent), imgUpdate(new QLabel(this)), imgSplash(new QLabel(this)), lblCheckUpdate(new QLabel(this)) {
    // The labels are created in the order of their declaration and Qt stacks later children
    // higher, so lblCheckUpdate lies over both pictures.
    setObjectName("frmSplash");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(kWidth, kHeight);
    imgUpdate->setObjectName("imgUpdate");
    imgSplash->setObjectName("imgSplash");
    lblCheckUpdate->setObjectName("lblCheckUpdate");
    imgUpdate->setGeometry(0, 0, 800, 640);
    imgUpdate->setPixmap(SplashPicture(800, 640, true));
    imgSplash->setGeometry(0, 0, kWidth, kHeight);
    imgSplash->setPixmap(SplashPicture(kWidth, kHeight, false));
    lblCheckUpdate->move(272, 208);
    lblCheckUpdate->resize(400, 24);
    lblCheckUpdate->setAttribute(Qt::WA_TranslucentBackground);
    SetLabelColor(lblCheckUpdate, 0xF0F0F0);
    // An explicitly hidden child stays hidden when its parent is shown, so the window opens with
    // imgSplash alone.
    lblCheckUpdate->hide();
    imgUpdate->hide();
    FormCreate();
}

void TfrmSplash::FormCreate() {
    // Qt paints every widget through a back buffer: nothing to switch on.
}

void TfrmSplash::FormShow() {
    // Read at show time, so a language loaded after construction is still picked up. Without an
    // engine the label keeps its text.
    if (g_Engine) lblCheckUpdate->setText(QString::fromUtf8(g_Engine->GetLanguage()->GetString(4500)));
}

// Centres on the free area of the parent's screen; without a parent the position is left alone.
// For an area of 1920 x 1040 at the origin the centres are (959, 519) and (399, 299), so the
// window goes to (560, 220).
void TfrmSplash::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    if (QWidget* screen = parentWidget() ? parentWidget()->window() : nullptr; screen && screen->screen()) {
        const QRect desk = screen->screen()->availableGeometry();
        move(desk.center() - rect().center());
    }
    FormShow();
}

// ---- wizard ------------------------------------------------------------------------------

TfrmWizard::TfrmWizard(MainHost* main) : TForm(main ? main->DialogOwner() : nullptr), main_(main) {
    // main may be null: the window then has no owner, and the handlers skip the menu commands.
    setObjectName("frmWizard");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(kWidth, kHeight);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(p);
    setAutoFillBackground(true);
    imgWizard = new QLabel(this);
    imgWizard->setObjectName("imgWizard");
    imgWizard->setGeometry(0, 0, kWidth, kHeight);
    // Builds a text link with the hover handlers attached. shapeClose is made separately below and
    // gets no hover effect.
    auto link = [this](const char* name, int x, int y, int w, int h) {
        auto* l = new TLinkLabel(this);
        l->setObjectName(name);
        l->setGeometry(x, y, w, h);
        l->setCursor(Qt::PointingHandCursor);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->onMouseMove = [this](QObject* s) { labelMouseMove(s); };
        l->onMouseLeave = [this](QObject* s) { labelMouseLeave(s); };
        return l;
    };
    lblQuickStart = link("lblQuickStart", 48, 120, 280, 48);
    lblLoad = link("lblLoad", 48, 176, 280, 48);
    lblNew = link("lblNew", 48, 232, 280, 48);
    lblTutorial = link("lblTutorial", 48, 288, 280, 48);
    lblGalleria = link("lblGalleria", 48, 344, 280, 48);
    lblManuale = link("lblManuale", 48, 400, 280, 48);
    lblVelmarsoftware = link("lblVelmarsoftware", 48, 470, 400, 32);
    lblQuickStart->setText("Quick start");
    lblLoad->setText("Open an image");
    lblNew->setText("New project");
    lblTutorial->setText("Video tutorials");
    lblGalleria->setText("Gallery");
    lblManuale->setText("Reference manual");
    lblVersione = new QLabel(this);
    lblVersione->setObjectName("lblVersione");
    lblVersione->setGeometry(430, 470, 200, 32);
    lblVersione->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    shapeClose = new TLinkLabel(this);
    shapeClose->setObjectName("shapeClose");
    shapeClose->setGeometry(612, 14, 41, 41);
    shapeClose->setCursor(Qt::PointingHandCursor);
    shapeClose->setPixmap(CirclePicture());
    // These four links act on a click, the four after them already on the press.
    lblQuickStart->onClick = [this](QObject* s) { lblQuickStartClick(s); };
    lblTutorial->onClick = [this](QObject* s) { lblTutorialClick(s); };
    lblGalleria->onClick = [this](QObject* s) { lblGalleriaClick(s); };
    lblManuale->onClick = [this](QObject* s) { lblManualeClick(s); };
    lblLoad->onMouseDown = [this](QObject* s) { lblLoadMouseDown(s); };
    lblNew->onMouseDown = [this](QObject* s) { lblNewMouseDown(s); };
    lblVelmarsoftware->onMouseDown = [this](QObject* s) { lblVelmarsoftwareMouseDown(s); };
    shapeClose->onMouseDown = [this](QObject* s) { shapeCloseMouseDown(s); };
    timerWizardCheck.setInterval(200);
    connect(&timerWizardCheck, &QTimer::timeout, this, [this] { timerWizardCheckTimer(); });
    // Must come last: FormCreate walks Labels(), writes to lblVersione and starts the timer, so
    // the labels and the timer's connection have to exist.
    FormCreate();
}

void TfrmWizard::FormCreate() {
    QFont font("Arial");
    font.setPointSize(14);
    font.setBold(true);
    lblVersione->setFont(font);
    for (TLinkLabel* l : Labels()) {
        l->setFont(font);
        // Tag remembers the normal colour. Reset reads it to undo the highlight, so it must be set
        // before the timer or a leave event can call Reset.
        l->Tag = l == lblVelmarsoftware ? kMakerColor : kLinkColor;
        SetLabelColor(l, l->Tag);
    }
    // The format is given by name because the file's extension tells Qt nothing. If the file is
    // missing or unreadable, the image is null and the window's grey background shows.
    const QImage background(QString::fromStdString(platform::ProgramPath("gfx/interface/w.b_").string()), "BMP");
    if (!background.isNull()) imgWizard->setPixmap(QPixmap::fromImage(background));
    timerWizardCheck.start();
}

// lblVelmarsoftware is left out because its text comes from the settings in FormShow.
void TfrmWizard::ApplyLanguage(const CLanguage& lang) {
    SetCaption(lblQuickStart, lang, 2001);
    SetCaption(lblLoad, lang, 2003);
    SetCaption(lblNew, lang, 2004);
    SetCaption(lblTutorial, lang, 2005);
    SetCaption(lblGalleria, lang, 2006);
    SetCaption(lblManuale, lang, 2007);
}

// Fills in the texts, centres the window over the owner's frame, then blocks until a handler calls
// done. The value given to done is returned: mrOk from lblLoad, mrCancel from lblNew and
// shapeClose.
int TfrmWizard::ShowModal() {
    FormShow();
    setResult(mrNone);
    if (main_) {
        const QRect owner = main_->DialogOwner()->frameGeometry();
        move(owner.center() - rect().center());
    }
    return exec();
}

void TfrmWizard::FormShow() {
    lblVersione->setText(ProgramVersion());
    lblVelmarsoftware->setText(QString::fromStdString(ProgramSetting("web", "home")));
}

// The highlight stays until labelMouseLeave or the timer calls Reset. A sender that is not a label
// is ignored.
void TfrmWizard::labelMouseMove(QObject* sender) {
    auto* l = qobject_cast<QLabel*>(sender);
    if (!l) return;
    SetLabelColor(l, kHighlightColor);
    SetPointSize(l, 14);
}

void TfrmWizard::Reset(TLinkLabel* label) {
    SetLabelColor(label, label->Tag);
    SetPointSize(label, 12);
}

void TfrmWizard::labelMouseLeave(QObject* sender) {
    for (TLinkLabel* l : Labels())
        if (l == sender) Reset(l);
}

// Takes the highlight back even if no leave event arrived. With the pointer at (-5, 100) in window
// coordinates the seven labels are reset; inside the window nothing changes, so a hovered link
// keeps its highlight.
void TfrmWizard::timerWizardCheckTimer() {
    const QPoint p = mapFromGlobal(QCursor::pos());
    if (p.x() >= 0 && p.x() <= width() && p.y() >= 0 && p.y() <= height()) return;
    for (TLinkLabel* l : Labels()) Reset(l);
}

// Without an engine this is false, and the links that ask fall back to English.
bool TfrmWizard::Italian() { return g_Engine && g_Engine->GetLanguage()->GetLanguage() == 1; }

void TfrmWizard::lblQuickStartClick(QObject*) {
    ShellOpenDocument(Italian() ? "tutorials/001/lesson_001_livelli_ita.pdf"
                                : "tutorials/001/lesson_001_livelli_eng.pdf");
}

void TfrmWizard::lblTutorialClick(QObject*) {
    ShellOpenWeb("home", Italian() ? "/ita/mireloart/filmati.html" : "/eng/mireloart/filmati.html");
}

void TfrmWizard::lblGalleriaClick(QObject*) { ShellOpenDocument("docs/gallery_manual_eng.pdf"); }

void TfrmWizard::lblManualeClick(QObject*) { ShellOpenDocument("docs/reference_manual_ita.pdf"); }

void TfrmWizard::lblVelmarsoftwareMouseDown(QObject*) { ShellOpenWeb("home"); }

// The command runs while the wizard is still open and receives it as its second argument. The
// wizard then closes with mrOk, whatever the command did.
void TfrmWizard::lblLoadMouseDown(QObject*) {
    if (main_) main_->RunMenuCommand(MainHost::MenuCommand::fileOpen, this);
    done(mrOk);
}

// Returns mrCancel, the same as the close circle, so the caller cannot tell the two apart by the
// result.
void TfrmWizard::lblNewMouseDown(QObject*) {
    if (main_) main_->RunMenuCommand(MainHost::MenuCommand::fileNew, this);
    done(mrCancel);
}

// Closing without a document starts a new one; a missing engine counts as no document. done only
// asks the modal loop to end, so the command still runs before ShowModal returns.
void TfrmWizard::shapeCloseMouseDown(QObject*) {
    done(mrCancel);
    if (main_ && !(g_Engine && g_Engine->HasDocument()))
        main_->RunMenuCommand(MainHost::MenuCommand::fileNew, this);
}
