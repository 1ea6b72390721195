// The about box: program and engine versions, the filter speed and three links.
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include "app/common/ProgramVersion.h"
#include "app/common/ShellOpen.h"
#include "app/dialogs/Splash.h"
#include "services/AboutInfo.h"
#include "services/Settings.h"

namespace {

// These have red in the low byte, so 0xFF0000 is blue and not red.
constexpr int kBlue = 0xFF0000;
constexpr int kBlack = 0x000000;

// Draws the picture at run time: a vertical gradient, dark at the top and lighter at the bottom,
// with the name centred on it. No image file is needed.
QPixmap InfoPicture(int w, int h) {
    QPixmap pm(w, h);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(70, 80, 130));
    g.setColorAt(1, QColor(160, 170, 210));
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(250, 250, 255));
    QFont f("Arial");
    f.setPointSize(22);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, "Mirelo Art");
    return pm;
}

}  // namespace

// Places everything at fixed coordinates inside the group box, which works because the window
// can't be resized. The speed lines and link captions stay empty here; FormShow fills them.
TfrmInfo::TfrmInfo(QWidget* parent) : TForm(parent) {
    setObjectName("frmInfo");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);
    gbInfo = new QGroupBox("| INFO |", this);
    gbInfo->setObjectName("gbInfo");
    gbInfo->setGeometry(8, 4, kWidth - 16, kHeight - 12);
    imgInfo = new TLinkLabel(gbInfo);
    imgInfo->setObjectName("imgInfo");
    imgInfo->setGeometry(12, 24, 300, 420);
    imgInfo->setPixmap(InfoPicture(300, 420));
    // The picture reports mouse moves so that leaving a link towards it takes the highlight off.
    imgInfo->onMouseMove = [this](QObject* s) { imgInfoMouseMove(s); };
    auto label = [this](const char* name, int y, int h) {
        auto* l = new QLabel(gbInfo);
        l->setObjectName(name);
        l->setGeometry(330, y, 370, h);
        return l;
    };
    lblMirelozuv = label("lblMirelozuv", 30, 36);
    QFont big("Arial");
    big.setPointSize(16);
    lblMirelozuv->setFont(big);
    lblVandrel = label("lblVandrel", 90, 22);
    lblVandrel64 = label("lblVandrel64", 114, 22);
    lblVandrel256 = label("lblVandrel256", 138, 22);
    lblFilterMips = label("lblFilterMips", 170, 22);
    QFont mono("Monospace");
    // The style hint lets Qt choose another fixed-width font when "Monospace" isn't installed, so
    // the figures keep their columns.
    mono.setStyleHint(QFont::TypeWriter);
    for (QLabel* l : {lblVandrel, lblVandrel64, lblVandrel256, lblFilterMips}) l->setFont(mono);
    auto link = [this](const char* name, int y) {
        auto* l = new TLinkLabel(gbInfo);
        l->setObjectName(name);
        l->setGeometry(330, y, 370, 24);
        l->setAlignment(Qt::AlignCenter);
        l->setCursor(Qt::PointingHandCursor);
        return l;
    };
    stvelmarsoftware = link("stvelmarsoftware", 330);
    lblSandelCom = link("lblSandelCom", 364);
    lblBrivaCom = link("lblBrivaCom", 398);
    stvelmarsoftware->onClick = [this](QObject* s) { stvelmarsoftwareClick(s); };
    lblSandelCom->onClick = [this](QObject* s) { lblSandelComClick(s); };
    lblBrivaCom->onClick = [this](QObject* s) { lblBrivaComClick(s); };
    stvelmarsoftware->onMouseMove = [this](QObject* s) { stvelmarsoftwareMouseMove(s); };
    lblSandelCom->onMouseMove = [this](QObject* s) { lblSandelComMouseMove(s); };
    lblBrivaCom->onMouseMove = [this](QObject* s) { lblBrivaComMouseMove(s); };
    // Must come after the labels are made, because it writes into lblMirelozuv.
    FormCreate();
}

// Appends to the label's present text, so a second call would show the version twice.
void TfrmInfo::FormCreate() { lblMirelozuv->setText(lblMirelozuv->text() + ProgramVersion()); }

// Fills the labels before the window appears, so each showing has fresh figures and addresses.
// Closing the box ends exec with QDialog's rejected result, 0, which equals mrNone.
int TfrmInfo::ShowModal() {
    FormShow();
    setResult(mrNone);
    // Subtracting half the box's size from the owner's centre gives the top-left corner: for a
    // centre of (960, 540) and a 700 by 480 box, that is (611, 301).
    if (QWidget* owner = parentWidget()) move(owner->frameGeometry().center() - rect().center());
    return exec();
}

void TfrmInfo::FormShow() {
    gbInfo->raise();
    // The speed test runs first because its result goes into the texts; the four lines are then
    // taken by position, so their order matters.
    const auto lines = InfoAboutLabels(InfoSpeedTest());
    lblVandrel->setText(QString::fromStdString(lines[0]));
    lblVandrel64->setText(QString::fromStdString(lines[1]));
    lblVandrel256->setText(QString::fromStdString(lines[2]));
    lblFilterMips->setText(QString::fromStdString(lines[3]));
    // Settings are loaded again on each showing. The captions use the same keys as the click
    // handlers, so a changed key must be changed in both places.
    const CSettings settings = CSettings::Load();
    stvelmarsoftware->setText(QString::fromStdString(settings.Get("web", "home")));
    lblSandelCom->setText(QString::fromStdString(settings.Get("web", "partner1")));
    lblBrivaCom->setText(QString::fromStdString(settings.Get("web", "partner2")));
    // Null matches no link, so all three start black even if one was highlighted when the box was
    // last closed.
    Hover(nullptr);
}

void TfrmInfo::stvelmarsoftwareClick(QObject*) { ShellOpenWeb("home"); }
void TfrmInfo::lblSandelComClick(QObject*) { ShellOpenWeb("partner1"); }
void TfrmInfo::lblBrivaComClick(QObject*) { ShellOpenWeb("partner2"); }

// Recolours all three links on each call, so at most one is blue and no earlier highlight has to
// be remembered.
void TfrmInfo::Hover(const QLabel* link) {
    for (TLinkLabel* l : {stvelmarsoftware, lblSandelCom, lblBrivaCom}) SetLabelColor(l, l == link ? kBlue : kBlack);
}

void TfrmInfo::stvelmarsoftwareMouseMove(QObject*) { Hover(stvelmarsoftware); }
void TfrmInfo::lblSandelComMouseMove(QObject*) { Hover(lblSandelCom); }
void TfrmInfo::lblBrivaComMouseMove(QObject*) { Hover(lblBrivaCom); }
void TfrmInfo::imgInfoMouseMove(QObject*) { Hover(nullptr); }
