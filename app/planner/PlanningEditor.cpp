/*
 * Builds the planner's job form inside a group box and moves jobs between its fields and the main
 * window. The editor collects the fields into a job and passes it to the host, which does the
 * database work; afterwards a callback refreshes the view. In the other direction the host loads a
 * stored record into the fields, and a change of selection enables the modify and delete buttons.
 * The colour list is shared state: its last entry holds a freely chosen colour, and the index
 * shown before is remembered so that a cancelled choice can be undone. The helpers convert dates,
 * colours and amounts between the form and the stored values.
 */
#include "app/planner/PlanningEditor.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "app/common/CatalogueText.h"
#include "app/common/Dialogs.h"
#include "app/common/MainHost.h"
#include "engine/MireloZUV.h"
#include "services/Language.h"

namespace {

struct NamedColour {
    const char* name;
    TColor colour;  // 0x00BBGGRR
};

// The standard colours, then the extended ones.
constexpr NamedColour kColours[] = {
    {"Black", 0x000000},      {"Maroon", 0x000080}, {"Green", 0x008000},  {"Olive", 0x008080},
    {"Navy", 0x800000},       {"Purple", 0x800080}, {"Teal", 0x808000},   {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},     {"Red", 0x0000FF},    {"Lime", 0x00FF00},   {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},       {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
    {"Money Green", 0xC0DCC0}, {"Sky Blue", 0xF0CAA6}, {"Cream", 0xF0FBFF}, {"Medium Gray", 0xA4A0A0},
};

// The colour of a new form, and the answer of SelectedColour when the list has no current entry.
constexpr TColor kMaroon = 0x000080;
constexpr int kLeft = 8, kWidth = 224, kRow = 40;  // the layout of the section
// These texts are themselves the stored currency values. LoadJob compares against exactly four
// entries, so a change in their number must be made there too.
constexpr const char* kCurrencies[] = {"EURO", "USD", "GBP", "YEN"};

// Red sits in the low byte, the reverse of the usual RGB order: 0x000080 becomes red 128, green 0,
// blue 0. FromQColor packs the bytes back the same way and drops the alpha.
QColor ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
TColor FromQColor(const QColor& c) {
    return static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

QIcon Swatch(TColor colour) {
    QPixmap pm(16, 12);
    pm.fill(ToQColor(colour));
    QPainter p(&pm);
    p.setPen(Qt::black);
    // A one-pixel pen draws an outline one pixel wider and higher than the rectangle, so 15 x 11
    // exactly frames the 16 x 12 picture.
    p.drawRect(0, 0, 15, 11);
    return QIcon(pm);
}

s_PlanningDate FromQDate(const QDate& d) { return {d.year(), d.month(), d.day()}; }
QDate ToQDate(const s_PlanningDate& d) { return QDate(d.year, d.month, d.day); }

// A stored date as the picker takes it, or PlanningError.
QDate StoredDate(int year, int month, int day) {
    const QDate d(year, month, day);
    // An impossible date such as 2023-02-30 is reported with its numbers appended to the message,
    // instead of handing the picker an invalid date.
    if (!d.isValid()) {
        char date[48];
        std::snprintf(date, sizeof date, " %04d-%02d-%02d", year, month, day);
        throw PlanningError(MessageText(13204) + date);
    }
    return d;
}

// Gives an empty text when there is no engine or no language loaded.
QString CatalogueString(int id) {
    const CLanguage* lang = g_Engine ? g_Engine->GetLanguage() : nullptr;
    return QString::fromUtf8(lang ? lang->GetString(id) : "");
}

// Digits typed after a click or a move into a part of the date replace that
// part, as they do after the Tab key; otherwise they are inserted into it and
// most give no date, so the edit keeps its old one.
class SectionTyping : public QObject {
public:
    // The edit is also the parent, so the filter is deleted together with it.
    explicit SectionTyping(QDateEdit* edit) : QObject(edit), edit_(edit) {}

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress: {
                const QString text = static_cast<QKeyEvent*>(event)->text();
                const bool digit = text.size() == 1 && text.at(0).isDigit();
                // Only the first digit after a move selects the part under the cursor. With the
                // cursor in a day of 15, typing 2 replaces it instead of inserting to 215; the
                // next digit must extend that 2, so typing_ then blocks a new selection. An
                // existing selection is already replaced by the key itself.
                if (digit && !typing_ && edit_->findChild<QLineEdit*>()->selectedText().isEmpty())
                    edit_->setSelectedSection(edit_->currentSection());
                // A key that is not a single digit, such as an arrow or a separator, ends the run,
                // and the next digit starts a replacement again.
                typing_ = digit;
                break;
            }
            case QEvent::MouseButtonPress:
            case QEvent::FocusIn:
                typing_ = false;
                break;
            default:
                break;
        }
        // The event is only observed; the edit still has to receive it to do the actual typing.
        return false;
    }

private:
    QDateEdit* edit_;
    bool typing_ = false;  // the last key was a digit typed into the current part
};

QDateEdit* DatePicker(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(PlanningDateFormat(QLocale()));
    auto* typing = new SectionTyping(d);
    d->installEventFilter(typing);
    // The inner line edit receives the mouse presses in the text itself, so the filter must watch
    // it as well as the date edit.
    if (QLineEdit* line = d->findChild<QLineEdit*>()) line->installEventFilter(typing);
    d->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    d->setDate(ToQDate(PlanningToday()));
    return d;
}

}  // namespace

// Widens a two-digit year, so dd/MM/yy becomes dd/MM/yyyy and the century is visible. The check
// comes first because replacing inside an existing yyyy would double it to eight letters.
QString PlanningDateFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

// Reads the leading number with a point as decimal sign, whatever the locale. Text after the
// number is ignored: "12.50 net" gives 12.5 and "12,50" gives 12. Text without a leading number,
// or a number out of range, gives 0.
double PlanningReadAmount(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped over by
    // hand.
    if (at < text.size() && text[at] == '+') ++at;
    double value = 0;
    const char* first = text.data() + at;
    // The fixed format takes no exponent: "1e3" is read as 1.
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end == first) return 0;
    return value;
}

// Lays the form out from top to bottom with top as the running position. The widgets are children
// of the box, and so is the editor, so the box deletes them all.
TPlanningEditor::TPlanningEditor(QGroupBox* box) : QObject(box), gbPlanning(box) {
    setObjectName(kObjectName);

    int top = 20;
    // Puts a caption at the current position without moving it; the place call that follows sets
    // the field 16 pixels below and advances. The first caption is at 20, its field at 36 and the
    // next caption at 60.
    const auto label = [&](QLabel*& l, const char* name) {
        l = new QLabel(box);
        l->setObjectName(name);
        l->setGeometry(kLeft, top, kWidth, 16);
    };
    const auto place = [&](QWidget* w, int width = kWidth, int left = kLeft) {
        w->setGeometry(left, top + 16, width, 22);
        top += kRow;
    };
    label(lblTipoLavoro, "lblTipoLavoro");
    editTipoLavoro = new QLineEdit(box);
    editTipoLavoro->setObjectName("editTipoLavoro");
    editTipoLavoro->setMaxLength(static_cast<int>(CPlanningDatabase::kNameChars));
    place(editTipoLavoro);
    label(lblOperatore, "lblOperatore");
    editOperatore = new QLineEdit(box);
    editOperatore->setObjectName("editOperatore");
    place(editOperatore);
    label(lblStartLavoro, "lblStartLavoro");
    dateStart = DatePicker(box, "dateStart");
    place(dateStart);
    label(lblEndLavoro, "lblEndLavoro");
    dateEnd = DatePicker(box, "dateEnd");
    place(dateEnd);

    label(lblColore, "lblColore");
    cbColore = new QComboBox(box);
    cbColore->setObjectName("cbColore");
    for (const NamedColour& c : kColours) cbColore->addItem(Swatch(c.colour), c.name, QVariant::fromValue<uint>(c.colour));
    // The system colours as this desktop's palette gives them.
    const QPalette pal = QApplication::palette();
    // Their order matters: ApplyLanguage finds the translated name of an entry by its index.
    const struct {
        const char* name;
        QPalette::ColorRole role;
    } system[] = {{"Window", QPalette::Window},         {"Window Text", QPalette::WindowText},
                  {"Button Face", QPalette::Button},    {"Button Text", QPalette::ButtonText},
                  {"Highlight", QPalette::Highlight},   {"Highlight Text", QPalette::HighlightedText},
                  {"Info Background", QPalette::ToolTipBase}, {"Info Text", QPalette::ToolTipText}};
    for (const auto& s : system) {
        const TColor c = FromQColor(pal.color(s.role));
        cbColore->addItem(Swatch(c), s.name, QVariant::fromValue<uint>(c));
    }
    // With 20 named and 8 system colours this is 28. The custom entry must stay last, because
    // SelectColour searches only the entries before it.
    customIndex_ = cbColore->count();
    cbColore->addItem(Swatch(0), "Custom...", QVariant::fromValue<uint>(0));
    place(cbColore);
    // Needs customIndex_ and the finished list, so it cannot come earlier.
    SelectColour(kMaroon);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so loading a
    // job with a custom colour does not open the colour dialog.
    connect(cbColore, qOverload<int>(&QComboBox::activated), this, [this] { cbColoreChange(); });

    label(lblPagamento, "lblPagamento");
    datePagamento = DatePicker(box, "datePagamento");
    place(datePagamento);
    label(lblSomma, "lblSomma");
    editSomma = new QLineEdit("0.00", box);
    editSomma->setObjectName("editSomma");
    // The amount shares its row with the currency, so it is placed by hand; only the place call
    // for cbValuta moves on to the next row. 130 pixels, a gap of 6 and 88 pixels make up the 224.
    editSomma->setGeometry(kLeft, top + 16, 130, 22);
    cbValuta = new QComboBox(box);
    cbValuta->setObjectName("cbValuta");
    for (const char* c : kCurrencies) cbValuta->addItem(c);
    cbValuta->setCurrentIndex(0);
    place(cbValuta, kWidth - 136, kLeft + 136);
    cbPagato = new QCheckBox(box);
    cbPagato->setObjectName("cbPagato");
    cbPagato->setGeometry(kLeft, top, kWidth / 2, 20);
    cbAllarme = new QCheckBox(box);
    cbAllarme->setObjectName("cbAllarme");
    cbAllarme->setGeometry(kLeft + kWidth / 2, top, kWidth / 2, 20);
    top += 24;
    label(lblPriority, "lblPriority");
    cbPriority = new QComboBox(box);
    cbPriority->setObjectName("cbPriority");
    for (int i = 1; i <= 10; ++i)
        cbPriority->addItem(i == 1 ? "1 ( Low )" : i == 6 ? "6 ( Default )" : i == 10 ? "10 ( Hi )" : QString::number(i));
    // The index is one less than the priority, so 5 selects priority 6.
    cbPriority->setCurrentIndex(5);
    place(cbPriority);
    label(lblNote, "lblNote");
    memoNote = new QPlainTextEdit(box);
    memoNote->setObjectName("memoNote");
    memoNote->setGeometry(kLeft, top + 16, kWidth, 64);
    top += 84;

    // The view issue's section may hold the modify and delete buttons already.
    butModify = box->findChild<QPushButton*>("butModify");
    butCancel = box->findChild<QPushButton*>("butCancel");
    // Three buttons of 72 pixels with gaps of 4 fill the 224 pixels: they start at 8, 84 and 160
    // and the last ends at 232.
    const int third = (kWidth - 8) / 3;
    const auto button = [&](QPushButton*& b, const char* name, int column) {
        // A button found in the box is kept and only moved; a missing one is created under the
        // name the search uses.
        if (!b) {
            b = new QPushButton(box);
            b->setObjectName(name);
        }
        b->setGeometry(kLeft + column * (third + 4), top, third, 26);
    };
    button(butAdd, "butAdd", 0);
    button(butModify, "butModify", 1);
    button(butCancel, "butCancel", 2);
    butAdd->setEnabled(true);
    // Modifying and deleting need a selected job, so both wait for SelectionChanged to report one.
    butModify->setEnabled(false);
    butCancel->setEnabled(false);
    connect(butAdd, &QPushButton::clicked, this, [this] { butAddClick(); });
    connect(butModify, &QPushButton::clicked, this, [this] { butModifyClick(); });
    connect(butCancel, &QPushButton::clicked, this, [this] { butCancelClick(); });
    // Leaves 8 pixels below the 26-pixel buttons. The box may grow but cannot be squeezed over
    // them.
    box->setMinimumHeight(top + 34);
}

// Searches the whole tree below the panel by object name. Gives null without a panel, without an
// editor, or when the object of that name is of another type.
TPlanningEditor* TPlanningEditor::Of(QObject* panel) {
    if (!panel) return nullptr;
    return dynamic_cast<TPlanningEditor*>(panel->findChild<QObject*>(kObjectName));
}

// A host set explicitly has priority; otherwise it is looked up from the group box at each call.
// The callers allow for null.
MainHost* TPlanningEditor::Main() const { return main ? main : HostOf(gbPlanning); }

// Without a host the answer is -1, the same value that stands for no selection.
int TPlanningEditor::SelectedId() const {
    MainHost* m = Main();
    return m ? m->PlanningSelectedId() : -1;
}

// The callback is optional; without one, the buttons' work is still done and only the refresh is
// left out.
void TPlanningEditor::Reload() const {
    if (reload) reload();
}

TColor TPlanningEditor::SelectedColour() const {
    const int i = cbColore->currentIndex();
    return i < 0 ? kMaroon : static_cast<TColor>(cbColore->itemData(i).toUInt());
}

// The first match wins, so a system colour equal to a standard one selects the standard entry:
// 0x000000 shows as Black. A colour not in the list is written into the custom entry. The last
// index is kept in step for a later Cancel in cbColoreChange.
void TPlanningEditor::SelectColour(TColor colour) {
    for (int i = 0; i < customIndex_; ++i)
        if (cbColore->itemData(i).toUInt() == colour) {
            cbColore->setCurrentIndex(i);
            lastColourIndex_ = i;
            return;
        }
    cbColore->setItemData(customIndex_, QVariant::fromValue<uint>(colour));
    cbColore->setItemIcon(customIndex_, Swatch(colour));
    cbColore->setCurrentIndex(customIndex_);
    lastColourIndex_ = customIndex_;
}

void TPlanningEditor::cbColoreChange() {
    if (cbColore->currentIndex() != customIndex_) {
        lastColourIndex_ = cbColore->currentIndex();
        return;
    }
    // The custom entry asks for its colour; Cancel goes back to the colour shown before.
    const std::optional<uint32_t> picked = Dialogs().Colour(gbPlanning, cbColore->itemData(customIndex_).toUInt());
    if (!picked) {
        cbColore->setCurrentIndex(lastColourIndex_);
        return;
    }
    // Only the three colour bytes are kept, matching the 0x00BBGGRR form of the list entries.
    cbColore->setItemData(customIndex_, QVariant::fromValue<uint>(*picked & 0xFFFFFF));
    cbColore->setItemIcon(customIndex_, Swatch(*picked & 0xFFFFFF));
    lastColourIndex_ = customIndex_;
}

void TPlanningEditor::ApplyLanguage() {
    constexpr int kFirstColourName = 13100;  // the standard colours, the system ones, then the custom entry
    const CLanguage* lang = g_Engine ? g_Engine->GetLanguage() : nullptr;
    if (!lang) return;
    // Entry i takes string 13100 + i, so Black is 13100 and the custom entry at index 28 is 13128.
    // An insertion in the list shifts the names of the entries after it.
    for (int i = 0; i < cbColore->count(); ++i) {
        const char* name = lang->GetString(kFirstColourName + i);
        // A name missing from the catalogue leaves the entry's present text in place.
        if (std::strcmp(name, CLanguage::kStringNotFound) != 0) cbColore->setItemText(i, QString::fromUtf8(name));
    }
}

void TPlanningEditor::SelectionChanged(int id) {
    butModify->setEnabled(id != -1);
    butCancel->setEnabled(id != -1);
}

// Takes the fields as they stand, without checking them; an end before the start is refused later
// by the database and reported by the host.
s_PlanningJob TPlanningEditor::Collect() const {
    s_PlanningJob j;
    j.kind = editTipoLavoro->text().toStdString();
    j.worker = editOperatore->text().toStdString();
    j.start = FromQDate(dateStart->date());
    j.end = FromQDate(dateEnd->date());
    j.colour = SelectedColour();
    j.payment = FromQDate(datePagamento->date());
    j.amount = PlanningReadAmount(editSomma->text().toStdString());
    j.currency = cbValuta->currentText().toStdString();
    j.paid = cbPagato->isChecked() ? 1 : 0;
    j.alarm = cbAllarme->isChecked() ? 1 : 0;
    // Index 0 is priority 1. With nothing selected the index is -1 and the priority becomes 0.
    j.priority = cbPriority->currentIndex() + 1;
    // Each line of the memo followed by CR LF.
    QString text = memoNote->toPlainText();
    if (text.endsWith('\n')) text.chop(1);  // a closing line break starts no line of its own
    // An empty memo leaves the notes as they were initialised. A memo of one line break is empty
    // only after the chop, so the second test still lets it through as one blank line.
    if (!text.isEmpty() || !memoNote->toPlainText().isEmpty()) {
        std::string notes;
        // The memo text "a", line break, "b" becomes "a\r\nb\r\n", with or without a closing line
        // break in the memo.
        for (const QString& line : text.split('\n')) notes += line.toStdString() + "\r\n";
        j.notes = std::move(notes);
    }
    return j;
}

void TPlanningEditor::butAddClick() {
    if (MainHost* m = Main()) {
        const s_PlanningJob j = Collect();
        m->PlanningAddJob(j.kind, j.worker, j.start, j.end, j.colour, j.payment, j.amount, j.currency, j.paid, j.alarm,
                          j.priority, j.notes);
    }
    // The view is refreshed whatever the outcome, even when the job was refused or there is no
    // host.
    Reload();
}

void TPlanningEditor::butModifyClick() {
    if (MainHost* m = Main()) {
        const s_PlanningJob j = Collect();
        // The job to change is the one selected at the moment of the click, not necessarily the
        // one last loaded into the fields.
        m->PlanningModifyJob(SelectedId(), j.kind, j.worker, j.start, j.end, j.colour, j.payment, j.amount, j.currency,
                             j.paid, j.alarm, j.priority, j.notes);
    }
    Reload();
}

void TPlanningEditor::butCancelClick() {
    const std::string text = CatalogueString(13033).toStdString();
    // One catalogue text serves as both question and title. Only Yes deletes; the refresh follows
    // either answer.
    if (Dialogs().Message(text, text, platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes)
        if (MainHost* m = Main()) m->PlanningDeleteJob(SelectedId());
    Reload();
}

// The reverse of Collect, except that the record holds a length in days instead of an end date and
// its amount in hundredths.
void TPlanningEditor::LoadJob(const s_PlanningRecord& r) {
    editTipoLavoro->setText(QString::fromStdString(r.kind));
    editOperatore->setText(QString::fromStdString(r.worker));
    // The stored lines end in CR LF; the memo shows them as its lines.
    QString notes = QString::fromStdString(r.notes);
    notes.replace("\r\n", "\n");
    // Removes the break that closed the last stored line; otherwise the memo would show an extra
    // empty line.
    if (notes.endsWith('\n')) notes.chop(1);
    memoNote->setPlainText(notes);
    SelectColour(r.colour);
    char amount[64];
    // A stored 12345 is shown as 123.45, with the two decimals of the initial 0.00.
    std::snprintf(amount, sizeof amount, "%.2f", r.amount * 0.01);
    editSomma->setText(QString::fromLatin1(amount));
    // A currency that is not in the list is shown as the first entry, EURO.
    int currency = 0;
    for (int i = 0; i < 4; ++i)
        if (r.currency == kCurrencies[i]) currency = i;
    cbValuta->setCurrentIndex(currency);
    cbPagato->setChecked(r.paid != 0);
    cbAllarme->setChecked(r.alarm != 0);
    cbPriority->setCurrentIndex(r.priority - 1);  // a priority outside 1 to 10 selects nothing
    // StoredDate throws for an impossible date. The fields above are then already filled, while
    // the date pickers keep their values.
    const QDate start = StoredDate(r.startYear, r.startMonth, r.startDay);
    dateStart->setDate(start);
    // The length counts the first day: 1 day ends on the start date, and 3 days from 28 February
    // 2023 end on 2 March.
    dateEnd->setDate(start.addDays(r.days - 1));
    datePagamento->setDate(StoredDate(r.paymentYear, r.paymentMonth, r.paymentDay));
}

// The box owns the new editor, so the caller must not delete it separately. Without a box nothing
// is built and the result is null.
TPlanningEditor* BuildPlanningEditor(QGroupBox* gbPlanning) {
    if (!gbPlanning) return nullptr;
    return new TPlanningEditor(gbPlanning);
}
