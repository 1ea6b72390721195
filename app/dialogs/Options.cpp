/*
 * Builds the options dialog in code and moves values between its widgets and the engine's options
 * record. ReadOptions fills the widgets, and butOkClick writes them back into the same record,
 * which both fetch afresh from the host. The planner login takes a path of its own: entering its
 * tab asks the host for the login, and OK sends the boxes back only if the user typed in them.
 * ApplyLanguage supplies the captions. The constructor does not call ReadOptions, so the caller
 * has to do so before showing the dialog if it is to display the stored options.
 */
#include "app/dialogs/Options.h"

#include <cstring>

#include <QAction>
#include <QEvent>
#include <QFocusEvent>

#include "app/common/MainHost.h"
#include "controls/Mytrackbarmac.h"
#include "engine/model/Model.h"
#include "services/Language.h"

namespace {

// Asks the host for a pointer to the options record; Record casts the answer back to its type.
constexpr int kCommandOptionsGet = 0x900;

// The boxes that show a field as ticked when it is 1 and write 1 or 0.
struct FlagBox {
    // A pointer to member, so one static table serves whichever dialog instance is passed through
    // this.
    QCheckBox* TfrmOptions::*box;
    // An accessor rather than a pointer to member, because some of the fields sit in the nested
    // load structure.
    int& (*field)(s_MireloOptions&);
};

// Used in both directions, by ReadOptions and butOkClick, so a flag added here is loaded and
// stored with no further code. A field holding something other than 1, say 2, shows as unticked
// and is stored as 0 on OK.
const FlagBox kFlagBoxes[] = {
    {&TfrmOptions::cbCoreForce64bit, [](s_MireloOptions& o) -> int& { return o.force64; }},
    {&TfrmOptions::cbQzt2DDriver, [](s_MireloOptions& o) -> int& { return o.driver2D; }},
    {&TfrmOptions::cbFastView, [](s_MireloOptions& o) -> int& { return o.viewFast; }},
    {&TfrmOptions::cbDebugConsole, [](s_MireloOptions& o) -> int& { return o.debugConsole; }},
    {&TfrmOptions::cbRawOptionBGR, [](s_MireloOptions& o) -> int& { return o.load.channelOrder; }},
    {&TfrmOptions::cbRawOptionInterpolation, [](s_MireloOptions& o) -> int& { return o.load.interpolate; }},
    {&TfrmOptions::cbRawOptionPixelCorrect, [](s_MireloOptions& o) -> int& { return o.load.pixelCorrection; }},
    {&TfrmOptions::cbRawOptionCameraWB, [](s_MireloOptions& o) -> int& { return o.load.whiteBalance; }},
    {&TfrmOptions::cbWindowWizard, [](s_MireloOptions& o) -> int& { return o.windowWizard; }},
    {&TfrmOptions::cbWindowForum, [](s_MireloOptions& o) -> int& { return o.windowForum; }},
};

// The parent owns the box, so nothing here needs deleting. The object name equals the member's
// name.
QCheckBox* Check(QWidget* parent, const char* name, int x, int y, int width = 440) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    box->setGeometry(x, y, width, 20);
    return box;
}

QGroupBox* Group(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* group = new QGroupBox(parent);
    group->setObjectName(name);
    group->setGeometry(x, y, w, h);
    return group;
}

// GetString reports a missing id by returning a marker text. It is compared by content, and found
// tells the caller whether to use the result or keep the caption already there.
QString Text(const CLanguage& lang, int id, bool& found) {
    const char* text = lang.GetString(id);
    found = std::strcmp(text, CLanguage::kStringNotFound) != 0;
    return QString::fromUtf8(text);
}

}  // namespace

TfrmOptions::TfrmOptions(QWidget* owner) : TForm(owner) {
    setObjectName("frmOptions");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // The size is fixed because every widget is placed by absolute coordinates and would not
    // follow a resize.
    setFixedSize(kClientWidth, kClientHeight);

    pageOptions = new QTabWidget(this);
    pageOptions->setObjectName("pageOptions");
    pageOptions->setGeometry(0, 0, kClientWidth, kPageHeight);
    auto page = [this](const char* name, bool shown) {
        auto* w = new QWidget(pageOptions);
        w->setObjectName(name);
        if (shown) pageOptions->addTab(w, QString::fromLatin1(name));
        else w->hide();  // a page kept out of the tabs, so the tab indexes count the shown ones
        return w;
    };
    // The order of these calls gives the tab indexes: tabGenerale 0, tabLoad 1, tabSave 2,
    // tabWindows 3, tabPlanning 4. kGeneralPage and kPlanningPage depend on it, so a tab shown or
    // hidden before the planner page shifts the latter.
    tabGenerale = page("tabGenerale", true);
    tabLoad = page("tabLoad", true);
    tabSave = page("tabSave", true);
    tabGrid = page("tabGrid", false);
    tabWindows = page("tabWindows", true);
    tabColorEdit = page("tabColorEdit", false);
    tabPlanning = page("tabPlanning", true);

    BuildGeneral();
    BuildLoadSave();
    BuildWindows();
    BuildPlanning();

    butOk = new QPushButton(this);
    butOk->setObjectName("butOk");
    butOk->setGeometry(336, 316, 80, 25);
    // Enter presses OK from the boxes of the dialog.
    butOk->setDefault(true);
    butCancel = new QPushButton(this);
    butCancel->setObjectName("butCancel");
    butCancel->setGeometry(424, 316, 80, 25);
    connect(butOk, &QPushButton::clicked, this, [this] { butOkClick(); });
    connect(butCancel, &QPushButton::clicked, this, [this] { butCancelClick(); });

    FormCreate();
    // Connected only after the tabs are added and the first page is chosen, so that building the
    // dialog cannot run pageOptionsChange and ask for a login.
    connect(pageOptions, &QTabWidget::currentChanged, this, [this] { pageOptionsChange(); });
}

void TfrmOptions::BuildGeneral() {
    gbCore = Group(tabGenerale, "gbCore", 8, 8, 495, 100);
    cbCoreQztOptimize = Check(gbCore, "cbCoreQztOptimize", 12, 22);
    cbCoreForce64bit = Check(gbCore, "cbCoreForce64bit", 12, 46);
    cbDebugConsole = Check(gbCore, "cbDebugConsole", 12, 70);
    // The core choices are fixed for this build.
    cbCoreQztOptimize->setEnabled(false);
    // Disabled boxes still take part in reading and storing: OK writes back the state that
    // ReadOptions gave them.
    cbCoreForce64bit->setEnabled(false);
    gbGraphics = Group(tabGenerale, "gbGraphics", 8, 116, 495, 76);
    cbQzt2DDriver = Check(gbGraphics, "cbQzt2DDriver", 12, 22);
    cbFastView = Check(gbGraphics, "cbFastView", 12, 46);
    // The clicked signal comes from the user only, not from setChecked, so ReadOptions has to set
    // the enabled state of cbQzt2DDriver itself.
    connect(cbFastView, &QCheckBox::clicked, this, [this] { cbFastViewClick(); });
}

void TfrmOptions::BuildLoadSave() {
    gbLoadRAW = Group(tabLoad, "gbLoadRAW", 8, 8, 495, 124);
    cbRawOptionBGR = Check(gbLoadRAW, "cbRawOptionBGR", 12, 22);
    cbRawOptionInterpolation = Check(gbLoadRAW, "cbRawOptionInterpolation", 12, 46);
    cbRawOptionPixelCorrect = Check(gbLoadRAW, "cbRawOptionPixelCorrect", 12, 70);
    cbRawOptionCameraWB = Check(gbLoadRAW, "cbRawOptionCameraWB", 12, 94);

    gbSaveProject = Group(tabSave, "gbSaveProject", 8, 8, 495, 84);
    lblSaveProject = new QLabel(gbSaveProject);
    lblSaveProject->setObjectName("lblSaveProject");
    lblSaveProject->setGeometry(12, 22, 470, 20);
    cbSaveProject = new QComboBox(gbSaveProject);
    cbSaveProject->setObjectName("cbSaveProject");
    cbSaveProject->setGeometry(12, 46, 300, 24);
    // Placeholder texts that ApplyLanguage replaces. The item's index is the value stored in
    // projectCompression, so the order of the items matters.
    cbSaveProject->addItems({"0", "1", "2"});
    gbSaveJPG = Group(tabSave, "gbSaveJPG", 8, 100, 495, 76);
    tbSaveJPGQuality = new TMyTrackBarMac(gbSaveJPG);
    tbSaveJPGQuality->setObjectName("tbSaveJPGQuality");
    tbSaveJPGQuality->setGeometry(12, 24, 470, 40);
    tbSaveJPGQuality->SetDProperty(TMyTrackBarMac::idMin, 0);
    tbSaveJPGQuality->SetDProperty(TMyTrackBarMac::idMax, 100);
    tbSaveJPGQuality->SetDProperty(TMyTrackBarMac::idFrequency, 1);
    tbSaveJPGQuality->SetBProperty(TMyTrackBarMac::idIsOnlyInteger, true);
    // Lets the slider take the focus by click as well as by Tab.
    tbSaveJPGQuality->setFocusPolicy(Qt::StrongFocus);
}

void TfrmOptions::BuildWindows() {
    gbWindows = Group(tabWindows, "gbWindows", 8, 8, 495, 76);
    cbWindowWizard = Check(gbWindows, "cbWindowWizard", 12, 22);
    cbWindowForum = Check(gbWindows, "cbWindowForum", 12, 46);
    shpColorEdit = new QWidget(tabColorEdit);
    shpColorEdit->setObjectName("shpColorEdit");
    shpColorEdit->setGeometry(8, 8, 64, 24);
}

void TfrmOptions::BuildPlanning() {
    gbPlanningSecure = Group(tabPlanning, "gbPlanningSecure", 8, 8, 495, 266);
    // Each row holds the addresses of two members, so the loop can create the widgets and store
    // them in the dialog's fields.
    struct Row {
        const char *edit, *label;
        QLineEdit** box;
        QLabel** caption;
        bool masked;
    };
    const Row rows[5] = {
        {"editPlanningUsername", "lblPlanningUsername", &editPlanningUsername, &lblPlanningUsername, false},
        {"editPlanningPassword", "lblPlanningPassword", &editPlanningPassword, &lblPlanningPassword, true},
        {"editPlanningPassword_2", "lblPlanningPassword_2", &editPlanningPassword_2, &lblPlanningPassword_2, true},
        {"editPlanningDomanda", "lblPlanningDomanda", &editPlanningDomanda, &lblPlanningDomanda, false},
        {"editPlanningRisposta", "lblPlanningRisposta", &editPlanningRisposta, &lblPlanningRisposta, true},
    };
    // Rows are 48 apart: the labels start at 20, 68, 116, 164 and 212, and the last box ends at
    // 212 + 18 + 22 = 252, inside the group's height of 266.
    int top = 20;
    for (const Row& r : rows) {
        auto* label = new QLabel(gbPlanningSecure);
        label->setObjectName(r.label);
        label->setGeometry(12, top, 470, 17);
        auto* edit = new QLineEdit(gbPlanningSecure);
        edit->setObjectName(r.edit);
        edit->setGeometry(12, top + 18, 470, 22);
        if (r.masked) edit->setEchoMode(QLineEdit::Password);
        label->setBuddy(edit);
        // Typing counts as an edit; filling the boxes from the stored login does not.
        connect(edit, &QLineEdit::textEdited, this, [this] { editPlanningChange(); });
        *r.box = edit;
        *r.caption = label;
        top += 48;
    }
    // Has to follow the loop, since the member is null until its row has been built. eventFilter
    // uses it to notice when the focus leaves the box.
    editPlanningPassword_2->installEventFilter(this);
}

// May give null, and the callers here check for that before using the host.
MainHost* TfrmOptions::Main() const { return HostOf(this); }

// Null without a host or when the command returns nothing. The pointer is fetched for each use and
// not kept between calls.
s_MireloOptions* TfrmOptions::Record() const {
    MainHost* m = Main();
    return m ? static_cast<s_MireloOptions*>(m->SendCommand(kCommandOptionsGet, "commandOptionsGet")) : nullptr;
}

// Each text is applied only if the language has it, so a missing id leaves the earlier caption.
// Tabs start out showing their object names until this has run.
void TfrmOptions::ApplyLanguage(const CLanguage& lang) {
    bool found = false;
    QString text = Text(lang, 3500, found);
    if (found) setWindowTitle(text);
    const std::pair<QWidget*, int> pages[] = {
        {tabGenerale, 3501}, {tabLoad, 3502}, {tabSave, 3503}, {tabWindows, 3504}, {tabPlanning, 3505}};
    // The index is looked up from the page widget, so the table does not depend on the order of
    // the tabs.
    for (const auto& [w, id] : pages)
        if (text = Text(lang, id, found); found) pageOptions->setTabText(pageOptions->indexOf(w), text);
    const std::pair<QGroupBox*, int> groups[] = {{gbCore, 3550},   {gbGraphics, 3560}, {gbLoadRAW, 3570},
                                                 {gbSaveJPG, 3580}, {gbSaveProject, 3582}, {gbWindows, 3590},
                                                 {gbPlanningSecure, 3600}};
    for (const auto& [g, id] : groups)
        if (text = Text(lang, id, found); found) g->setTitle(text);
    const std::pair<QAbstractButton*, int> buttons[] = {
        {cbCoreQztOptimize, 3551},        {cbCoreForce64bit, 3552},        {cbDebugConsole, 3553},
        {cbQzt2DDriver, 3561},            {cbFastView, 3562},              {cbRawOptionBGR, 3571},
        {cbRawOptionInterpolation, 3572}, {cbRawOptionPixelCorrect, 3573}, {cbRawOptionCameraWB, 3574},
        {cbWindowWizard, 3591},           {cbWindowForum, 3592},           {butOk, 3510},
        {butCancel, 3511}};
    for (const auto& [b, id] : buttons)
        if (text = Text(lang, id, found); found) b->setText(text);
    const std::pair<QLabel*, int> labels[] = {{lblSaveProject, 3583},      {lblPlanningUsername, 3601},
                                              {lblPlanningPassword, 3602}, {lblPlanningPassword_2, 3603},
                                              {lblPlanningDomanda, 3604},  {lblPlanningRisposta, 3605}};
    for (const auto& [l, id] : labels)
        if (text = Text(lang, id, found); found) l->setText(text);
    // Items 0, 1 and 2 take the ids 3584, 3585 and 3586.
    for (int item = 0; item < 3; ++item)
        if (text = Text(lang, 3584 + item, found); found) cbSaveProject->setItemText(item, text);
    if (text = Text(lang, 3581, found); found) tbSaveJPGQuality->SetASProperty(TMyTrackBarMac::idLabel, text);
}

void TfrmOptions::FormCreate() { pageOptions->setCurrentIndex(kGeneralPage); }

// Centres on the main window only if that window is visible; otherwise the position is left alone.
int TfrmOptions::ShowModal() {
    MainHost* host = Main();
    if (QWidget* m = host ? host->DialogOwner() : nullptr; m && m->isVisible()) {
        QRect r = rect();
        r.moveCenter(m->geometry().center());
        move(r.topLeft());
    }
    // Clears the result of an earlier showing, as the same dialog can be run again.
    setResult(mrNone);
    const int result = exec();
    // Closing the window in some other way than OK counts as Cancel.
    return result == mrOk ? mrOk : mrCancel;
}

int TfrmOptions::ShowModalOnPage(int index) {
    // QTabWidget sends no change signal when the index stays the same, so the entry code is called
    // by hand. If the login is then refused, pageOptionsChange has moved to the general page and
    // the dialog opens there.
    if (pageOptions->currentIndex() == index) pageOptionsChange();  // the page is entered again
    else pageOptions->setCurrentIndex(index);
    return ShowModal();
}

// The menu item is searched for among the descendants of the main window. Without a host, a window
// or an item of that name, nothing happens.
void TfrmOptions::SetMenuCheck(const char* name, bool checked) const {
    MainHost* host = Main();
    QWidget* m = host ? host->DialogOwner() : nullptr;
    QAction* item = m ? m->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
    if (item) item->setChecked(checked);
}

void TfrmOptions::ReadOptions() {
    s_MireloOptions* o = Record();
    // The widgets keep what they showed before.
    if (!o) return;  // the engine is busy
    for (QCheckBox* box : {cbCoreQztOptimize, cbCoreForce64bit, cbQzt2DDriver, cbFastView, cbDebugConsole})
        box->setChecked(false);
    // An earlier reading with the fast view on may have left this box disabled.
    cbQzt2DDriver->setEnabled(true);
    // Any nonzero value ticks this box, unlike the boxes of the table, which need exactly 1.
    cbCoreQztOptimize->setChecked(o->optimize != 0);
    for (const FlagBox& f : kFlagBoxes) (this->*f.box)->setChecked(f.field(*o) == 1);
    // Repeats the rule of cbFastViewClick, which does not run when the box is set from code.
    if (o->viewFast == 1) cbQzt2DDriver->setEnabled(false);
    tbSaveJPGQuality->SetDProperty(TMyTrackBarMac::idPosition, o->jpegQuality);
    // An index outside the list shows no item.
    cbSaveProject->setCurrentIndex(o->projectCompression >= 0 && o->projectCompression < cbSaveProject->count()
                                       ? o->projectCompression
                                       : -1);
    SetMenuCheck("mnuOptionViewGuides", false);
    SetMenuCheck("mnuOptionSnapGuides", false);
    // The guide marks belong to the main window's menu and not to this dialog, but they mirror the
    // same record and are brought into line here.
    SetMenuCheck("mnuOptionViewGuides", o->guidesView == 1);
    SetMenuCheck("mnuOptionSnapGuides", o->guidesSnap == 1);
    // Filling the dialog is no edit, so OK leaves the login alone until the user types.
    planningEdited_ = false;
}

void TfrmOptions::cbFastViewClick() { cbQzt2DDriver->setEnabled(!cbFastView->isChecked()); }

void TfrmOptions::editPlanningChange() { planningEdited_ = true; }

void TfrmOptions::butOkClick() {
    // Without a record the options are skipped, but the login below is still handled and the
    // dialog still closes with mrOk.
    if (s_MireloOptions* o = Record()) {
        if (cbCoreQztOptimize->isChecked()) o->optimize = 1;
        for (const FlagBox& f : kFlagBoxes) f.field(*o) = (this->*f.box)->isChecked() ? 1 : 0;
        // Must come after the loop, which stores both boxes as they stand. With both ticked the
        // loop writes viewFast 1 and driver2D 1, and this line brings driver2D back to 0.
        if (cbFastView->isChecked()) o->driver2D = 0;  // the two view modes exclude each other
        o->jpegQuality = static_cast<int>(tbSaveJPGQuality->Position());
        o->projectCompression = cbSaveProject->currentIndex();
    }
    MainHost* m = Main();
    // Sending untouched boxes would pass on blank passwords, since pageOptionsChange never fills
    // those.
    if (planningEdited_ && m) {
        const std::string user = editPlanningUsername->text().toStdString();
        const std::string password = editPlanningPassword->text().toStdString();
        // Only a notice: the call below follows in either case and receives the empty strings.
        if (user.empty() && password.empty()) m->ShowLanguageMessage(13902, "Options");
        m->OptionsPlanningSetLogin(user, password, editPlanningPassword_2->text().toStdString(),
                                   editPlanningDomanda->text().toStdString(),
                                   editPlanningRisposta->text().toStdString());
    }
    done(mrOk);
}

void TfrmOptions::butCancelClick() { done(mrCancel); }

// Used before the host is asked for the login, so nothing from an earlier visit stays in the
// boxes. Edits not yet confirmed with OK are dropped as well when the page is entered again.
void TfrmOptions::ClearPlanningBoxes() {
    for (QLineEdit* e :
         {editPlanningUsername, editPlanningPassword, editPlanningPassword_2, editPlanningDomanda, editPlanningRisposta})
        e->clear();
    planningEdited_ = false;
}

// Runs at each change of tab and acts only when the planner page is the one entered.
void TfrmOptions::pageOptionsChange() {
    if (pageOptions->currentWidget() != tabPlanning) return;
    ClearPlanningBoxes();
    MainHost* m = Main();
    if (!m) return;
    std::string user, question;
    // The host fills user and question. The result 0 means that no login exists, 1 that it was
    // accepted, and other values refuse the page.
    const int login = m->OptionsPlanningLogin(user, question);
    if (login == 0) return;  // no login set: a new one may be entered
    if (login != 1) {
        // Cancelled, or a login that cannot be checked: the page opens nothing.
        ClearPlanningBoxes();
        // This changes the tab and so calls pageOptionsChange again, which returns at once because
        // the current page is no longer the planner.
        pageOptions->setCurrentIndex(kGeneralPage);
        update();
        return;
    }
    // setText does not raise textEdited, so planningEdited_ stays false. Both password boxes and
    // the answer stay blank.
    editPlanningUsername->setText(QString::fromStdString(user));
    editPlanningDomanda->setText(QString::fromStdString(question));
}

void TfrmOptions::editPlanningPassword_2Exit() {
    // The flag stops a second message if the focus leaves the box again while the first message is
    // shown or the focus is being put back.
    if (checkingRepeat_ || editPlanningPassword_2->text() == editPlanningPassword->text()) return;
    checkingRepeat_ = true;
    if (MainHost* m = Main()) m->ShowLanguageMessage(13901, "Options");
    editPlanningPassword_2->setFocus();
    checkingRepeat_ = false;
}

bool TfrmOptions::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: it goes on to the base class, so the box still does its own work
    // on losing the focus.
    if (watched == editPlanningPassword_2 && event->type() == QEvent::FocusOut) {
        // Leaving the box within the dialog; not a window losing the focus to another one.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible())
            editPlanningPassword_2Exit();
    }
    return TForm::eventFilter(watched, event);
}
