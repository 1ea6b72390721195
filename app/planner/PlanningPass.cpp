/*
 * Runs the planner's login as a modal loop: ShowModal empties the boxes through FormShow, and the
 * loop lasts until a click handler calls Finish or the window is closed. The main window does the
 * checking; this code passes on the typed text, stamps the login time on success and chooses the
 * modal result. One field, layoutHeight_, decides which of two layouts is up: SetHeight stores it,
 * FormResize places the buttons from it, and butOkClick picks the name and password check or the
 * answer check by it.
 */
#include "app/planner/PlanningPass.h"

#include <cstring>

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include "app/common/MainHost.h"
#include "app/planner/data/PlanningDatabase.h"
#include "services/Language.h"

namespace {

constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 40;
// Lefts step by 132, the button width of 120 plus a gap of 12, so the third button ends at 396
// within the client width of 409.
constexpr int kButtonLefts[3] = {12, 144, 276};

// The picture under a button's caption.
QPixmap ButtonFace() {
    QPixmap pm(kButtonWidth, kButtonHeight);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, kButtonHeight);
    g.setColorAt(0, QColor(242, 242, 242));
    g.setColorAt(1, QColor(176, 176, 186));
    p.setBrush(g);
    p.setPen(QColor(96, 96, 110));
    // The half-pixel inset centres the one-pixel outline on the pixel grid: it runs from 0.5 to
    // 119.5 across and stays inside the pixmap, unclipped and sharp.
    p.drawRoundedRect(QRectF(0.5, 0.5, kButtonWidth - 1, kButtonHeight - 1), 7, 7);
    return pm;
}

// An id the catalogue lacks leaves the label's present text, so the not-found marker doesn't reach
// the screen.
void SetCaption(QLabel* label, const CLanguage& lang, int id) {
    const char* text = lang.GetString(id);
    if (std::strcmp(text, CLanguage::kStringNotFound) != 0) label->setText(QString::fromUtf8(text));
}

}  // namespace

TfrmPlanningPass::TfrmPlanningPass(QWidget* owner) : TForm(owner) {
    setObjectName("frmPlanningPass");
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    gbPass = new QGroupBox(this);
    gbPass->setObjectName("gbPass");

    // Makes one label and edit pair and stores both through the pointer references. The label sits
    // 3 pixels lower than its box so that the two texts line up.
    auto row = [this](const char* labelName, const char* editName, int top, QLabel*& label, QLineEdit*& edit) {
        label = new QLabel(gbPass);
        label->setObjectName(labelName);
        label->setGeometry(16, top + 3, 110, 17);
        edit = new QLineEdit(gbPass);
        edit->setObjectName(editName);
        edit->setGeometry(130, top, 262, 22);
    };
    row("lblUser", "editUser", 22, lblUser, editUser);
    row("lblPassword", "editPassword", 52, lblPassword, editPassword);
    editPassword->setEchoMode(QLineEdit::Password);
    lblDomanda = new QLabel(gbPass);
    lblDomanda->setObjectName("lblDomanda");
    lblDomanda->setGeometry(16, 84, 376, 34);
    lblDomanda->setWordWrap(true);
    lblDomanda->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    editRisposta = new QLineEdit(gbPass);
    editRisposta->setObjectName("editRisposta");
    editRisposta->setGeometry(16, 122, 376, 22);

    const QPixmap face = ButtonFace();
    struct Button {
        const char *picture, *caption;
        TClickLabel** but;
        TClickLabel** lbl;
        void (TfrmPlanningPass::*click)(QObject*);
    };
    // The addresses of the member pointers let one loop create the widgets and fill the fields;
    // the member function pointer names the handler for both halves of a button.
    const Button buttons[3] = {{"butOk", "lblOk", &butOk, &lblOk, &TfrmPlanningPass::butOkClick},
                               {"butCancel", "lblCancel", &butCancel, &lblCancel, &TfrmPlanningPass::butCancelClick},
                               {"butLost", "lblLost", &butLost, &lblLost, &TfrmPlanningPass::butLostClick}};
    for (const Button& b : buttons) {
        auto* picture = new TClickLabel(gbPass);
        picture->setObjectName(b.picture);
        picture->setPixmap(face);
        picture->resize(kButtonWidth, kButtonHeight);
        picture->setCursor(Qt::PointingHandCursor);
        auto* caption = new TClickLabel(gbPass);
        caption->setObjectName(b.caption);
        caption->setAlignment(Qt::AlignCenter);
        caption->setAttribute(Qt::WA_TranslucentBackground);
        caption->resize(kButtonWidth, 20);
        caption->setCursor(Qt::PointingHandCursor);
        const auto click = b.click;
        // The caption lies over the picture and takes the clicks that land on it, so both labels
        // need the same handler for the whole button to respond.
        picture->onClick = caption->onClick = [this, click](QObject* sender) { (this->*click)(sender); };
        *b.but = picture;
        *b.lbl = caption;
    }
    // Has to come last: SetHeight runs FormResize, which dereferences the buttons, the question
    // label and the answer box.
    SetHeight(kLoginHeight);
}

MainHost* TfrmPlanningPass::Main() const { return HostOf(parentWidget()); }

void TfrmPlanningPass::ApplyLanguage(const CLanguage& lang) {
    const char* title = lang.GetString(13850);
    if (std::strcmp(title, CLanguage::kStringNotFound) != 0) {
        setWindowTitle(QString::fromUtf8(title));
        gbPass->setTitle(QString::fromUtf8(title));
    }
    SetCaption(lblUser, lang, 13851);
    SetCaption(lblPassword, lang, 13852);
    SetCaption(lblOk, lang, 13890);
    SetCaption(lblCancel, lang, 13891);
    SetCaption(lblLost, lang, 13892);
}

int TfrmPlanningPass::ShowModal() {
    FormShow();
    const int result = exec();
    // Any code other than mrOk, such as the one left by closing the window, counts as a cancel, so
    // callers need to handle just two results.
    return result == mrOk ? mrOk : mrCancel;
}

void TfrmPlanningPass::SetHeight(int height) {
    // Stored before the size changes, because a resize event raised by setFixedSize runs
    // FormResize, which reads it. The explicit FormResize call covers a hidden dialog or an
    // unchanged size, when no event arrives at once.
    layoutHeight_ = height;
    setFixedSize(kClientWidth, height);
    FormResize();
}

void TfrmPlanningPass::resizeEvent(QResizeEvent* event) {
    TForm::resizeEvent(event);
    FormResize();
}

void TfrmPlanningPass::FormShow() {
    editUser->clear();
    editPassword->clear();
    editRisposta->clear();
    lblDomanda->clear();
    setResult(mrNone);
    if (MainHost* m = Main()) {
        // A failed read is reported but the dialog still opens; both checks read the stored login
        // again when OK is clicked.
        try {
            m->PlanningLoadPrivacy();
        } catch (const PlanningError& e) {
            m->PlanningShowError(e);
        }
    }
    SetHeight(kLoginHeight);
    editUser->setFocus();
}

void TfrmPlanningPass::FormResize() {
    // The group box is the client area; the buttons sit at its foot for either layout.
    gbPass->setGeometry(0, 0, kClientWidth, layoutHeight_);
    // The button top follows from the layout: 146 - 48 = 98 for the login, 235 - 48 = 187 for the
    // lost password. At 98 the buttons cover the place of the question label, which is why that
    // label is hidden there.
    const int top = gbPass->height() - (butOk->height() + 8);
    TClickLabel* const pictures[3] = {butOk, butCancel, butLost};
    TClickLabel* const captions[3] = {lblOk, lblCancel, lblLost};
    for (int i = 0; i < 3; ++i) {
        pictures[i]->move(kButtonLefts[i], top);
        captions[i]->move(kButtonLefts[i], top + 10);
        captions[i]->raise();
    }
    // The question and the answer box belong to the lost-password layout only.
    lblDomanda->setVisible(LostLayout());
    editRisposta->setVisible(LostLayout());
}

// Works as a toggle. Going back to the login layout changes the height only, so a name and
// password already typed are still in their boxes.
void TfrmPlanningPass::butLostClick(QObject*) {
    if (LostLayout()) {
        SetHeight(kLoginHeight);
        return;
    }
    if (MainHost* m = Main()) lblDomanda->setText(QString::fromStdString(m->PlanningQuestion()));
    SetHeight(kLostHeight);
    editRisposta->setFocus();
}

// A failed login closes the dialog with mrCancel, while a wrong answer leaves it open for another
// try. A PlanningError from either check is shown and also leaves it open.
void TfrmPlanningPass::butOkClick(QObject*) {
    MainHost* m = Main();
    if (!m) return;
    try {
        if (!LostLayout()) {
            if (m->PlanningCheckLogin(editUser->text().toStdString(), editPassword->text().toStdString()) == 1) {
                // Starts the hour during which PlanningLoginRequired, unless forced, returns 0:
                // 1800 seconds later no login is asked for, 3601 seconds later it is again.
                m->PlanningStampLogin();
                Finish(mrOk);
            } else {
                m->ShowLanguageMessage(13903, "Planning Pass");
                Finish(mrCancel);
            }
        } else if (m->PlanningCheckAnswer(editRisposta->text().toStdString()) == 1) {
            m->PlanningStampLogin();
            Finish(mrOk);
        } else {
            m->ShowLanguageMessage(13904, "Planning Pass");
        }
    } catch (const PlanningError& e) {
        m->PlanningShowError(e);
    }
}

void TfrmPlanningPass::butCancelClick(QObject*) { Finish(mrCancel); }

void TfrmPlanningPass::Finish(int result) {
    editPassword->clear();
    editRisposta->clear();
    done(result);
}
