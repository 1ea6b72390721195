/*
 * Puts the program's questions to the user behind one replaceable object: Qt dialogs by default,
 * or a scripted set that answers from queues. Callers go through Dialogs(), which looks up the
 * installed object on each call, so a swap takes effect with the next question. CFileDialog passes
 * its calls on the same way. Filter entries count from 1 for callers and from 0 in the Qt lists,
 * and font sizes are converted between points and pixels. A cancel comes back as an empty optional
 * or false, except from message boxes, which return an answer.
 */
#include "ui/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFont>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <QTimer>

namespace {

// Qt wants blanks between patterns and ";;" between entries: {"JPEG", "*.jpg;*.jpeg"} becomes
// "JPEG (*.jpg *.jpeg)".
QString QtFilter(const FileFilter& filter) {
    QStringList entries;
    for (const auto& [caption, patterns] : filter) {
        QString p = QString::fromStdString(patterns);
        p.replace(';', ' ');
        entries << QString::fromStdString(caption) + " (" + p.trimmed() + ")";
    }
    return entries.join(";;");
}

// Qt reports the chosen filter as text, so its position is found by building the same texts again.
// The third entry gives 3; a text that is not in the list gives 1.
int EntryOf(const FileFilter& filter, const QString& chosen) {
    const QStringList entries = QtFilter(filter).split(";;");
    const int i = static_cast<int>(entries.indexOf(chosen));
    return i < 0 ? 1 : i + 1;
}

// The way back from EntryOf: *index 2 picks entries[1], and a null index picks the first. A number
// outside the list gives an empty string, so no entry is asked for.
QString Selected(const FileFilter& filter, const int* index) {
    const QStringList entries = QtFilter(filter).split(";;");
    const int i = index ? *index - 1 : 0;
    return i >= 0 && i < entries.size() ? entries[i] : QString();
}

// Holds no state: each call opens one modal dialog and returns once it is closed.
class QtDialogs : public CDialogs {
public:
    platform::MsgAnswer Message(std::string_view text, std::string_view caption,
                                platform::MsgButtons buttons) override {
        // Owned by the dialog the user is in (or the active window), so the window
        // manager stacks the box above it and a modal dialog does not hide it.
        QWidget* owner = QApplication::activeModalWidget();
        if (!owner) owner = QApplication::activeWindow();
        QMessageBox box(owner);
        box.setWindowModality(Qt::ApplicationModal);
        // A catalogue break is LF CR; the box shows LF alone.
        box.setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).remove(QLatin1Char('\r')));
        box.setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
        using B = QMessageBox::StandardButton;
        switch (buttons) {
        case platform::MsgButtons::Ok: box.setStandardButtons(B::Ok); break;
        case platform::MsgButtons::OkCancel: box.setStandardButtons(B::Ok | B::Cancel); break;
        case platform::MsgButtons::YesNo: box.setStandardButtons(B::Yes | B::No); break;
        case platform::MsgButtons::YesNoCancel: box.setStandardButtons(B::Yes | B::No | B::Cancel); break;
        }
        // The timer fires only when exec() runs its event loop, by which time the box is shown and
        // can be raised. With the box as context, the call is dropped if the box is gone first.
        QTimer::singleShot(0, &box, [&box] {
            box.raise();
            box.activateWindow();
        });
        switch (box.exec()) {
        case B::Yes: return platform::MsgAnswer::Yes;
        case B::No: return platform::MsgAnswer::No;
        case B::Cancel: return platform::MsgAnswer::Cancel;
        default: return platform::MsgAnswer::Ok;
        }
    }
    std::optional<std::string> OpenFile(QWidget* owner, const std::string& folder, const FileFilter& filter,
                                        int* index) override {
        // Goes in as the filter shown first and comes back as the one the user left selected.
        QString chosen = Selected(filter, index);
        const QString path = QFileDialog::getOpenFileName(owner, QString(), QString::fromStdString(folder),
                                                          QtFilter(filter), &chosen);
        // Returning here leaves *index as the caller set it.
        if (path.isEmpty()) return std::nullopt;
        if (index) *index = EntryOf(filter, chosen);
        return path.toStdString();
    }
    std::optional<std::string> SaveFile(QWidget* owner, const std::string& folder, const std::string& defaultName,
                                        const FileFilter& filter, int* index) override {
        QString chosen = Selected(filter, index);
        QString start = QString::fromStdString(folder);
        // Folder "/a" and name "b.png" start at "/a/b.png". With no folder the name stands alone,
        // since a leading slash would point at the root.
        if (!defaultName.empty()) start = start.isEmpty() ? QString::fromStdString(defaultName)
                                                          : start + "/" + QString::fromStdString(defaultName);
        // Our own extension rules apply, so the dialog must not add one.
        const QString path = QFileDialog::getSaveFileName(owner, QString(), start, QtFilter(filter), &chosen);
        if (path.isEmpty()) return std::nullopt;
        if (index) *index = EntryOf(filter, chosen);
        return path.toStdString();
    }
    std::optional<uint32_t> Colour(QWidget* owner, uint32_t initial) override {
        // Red sits in the low byte: 0x0000FF is pure red and 0xFF0000 pure blue. The result is
        // packed the same way, without alpha.
        const QColor c = QColorDialog::getColor(QColor(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF),
                                                owner);
        if (!c.isValid()) return std::nullopt;
        return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 |
               static_cast<uint32_t>(c.blue()) << 16;
    }
    std::optional<std::string> Input(QWidget* owner, const std::string& caption, const std::string& prompt,
                                     const std::string& initial) override {
        bool ok = false;
        const QString text = QInputDialog::getText(owner, QString::fromStdString(caption),
                                                   QString::fromStdString(prompt), QLineEdit::Normal,
                                                   QString::fromStdString(initial), &ok);
        if (!ok) return std::nullopt;
        return text.toStdString();
    }
    std::optional<int> Choice(QWidget* owner, const std::string& caption, const std::string& prompt,
                              const std::vector<std::string>& items, int current) override {
        QStringList list;
        for (const std::string& item : items) list << QString::fromStdString(item);
        bool ok = false;
        const QString chosen = QInputDialog::getItem(owner, QString::fromStdString(caption),
                                                     QString::fromStdString(prompt), list, current, false, &ok);
        // Qt returns the text of the item, not its position, so the position is looked up; of two
        // equal items the first is reported. The text alone does not reveal a cancel, which is why
        // ok is tested as well.
        const qsizetype index = list.indexOf(chosen);
        if (!ok || index < 0) return std::nullopt;
        return static_cast<int>(index);
    }
    bool PrinterSetup(QWidget* owner, QPrinter& printer) override {
        // The dialog works on the caller's printer, so accepted choices stay on it after the
        // dialog is gone.
        QPrintDialog dialog(&printer, owner);
        dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
        return dialog.exec() == QDialog::Accepted;
    }
    std::optional<std::pair<int, int>> PrintPages(QWidget* owner, QPrinter& printer, int from, int to) override {
        QPrintDialog dialog(&printer, owner);
        dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintShowPageSize);
        // The first call limits what can be typed, the second fills in the whole span as the
        // starting range.
        dialog.setMinMax(from, to);
        dialog.setFromTo(from, to);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        // Unless the user picked a page range, the whole span offered is the answer: for pages 1
        // to 4 that is (1, 4).
        if (printer.printRange() != QPrinter::PageRange) return std::pair(from, to);
        return std::pair(printer.fromPage(), printer.toPage());
    }
    std::optional<FontSpec> Font(QWidget* owner, const FontSpec& initial) override {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, QFontOf(initial), owner);
        if (!ok) return std::nullopt;
        return FontSpecOf(chosen, initial);
    }
};

QtDialogs g_qtDialogs;
// Not owned; null means g_qtDialogs is used.
CDialogs* g_dialogs = nullptr;

}  // namespace

// A positive point size wins, then a height in pixels of either sign, then 8 points. Size 0 with
// height -16 gives a 16 pixel font; the sign is dropped because Qt takes only positive pixel
// sizes.
QFont QFontOf(const FontSpec& font) {
    QFont f(QString::fromStdString(font.face));
    if (font.size > 0) f.setPointSize(font.size);
    else if (font.height != 0) f.setPixelSize(font.height < 0 ? -font.height : font.height);
    else f.setPointSize(8);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    return f;
}

FontSpec FontSpecOf(const QFont& font, const FontSpec& base) {
    // Starting from a copy keeps the fields that are not set below.
    FontSpec spec = base;
    spec.face = font.family().toStdString();
    // Also the divisor below, so it must not be zero.
    const int ppi = base.pixelsPerInch > 0 ? base.pixelsPerInch : 96;
    int size = font.pointSize();
    // A font set in pixels reports a point size of -1. Its pixels are converted instead, rounded
    // to the nearest point: 20 px at 96 per inch is (1440 + 48) / 96 = 15.
    if (size <= 0 && font.pixelSize() > 0) size = (font.pixelSize() * 72 + ppi / 2) / ppi;
    // Guarantees a positive size, so QFontOf takes its point size branch when given this result.
    if (size <= 0) size = base.size > 0 ? base.size : 8;
    spec.size = size;
    // Negative marks a character height. 10 points at 96 per inch give (960 + 36) / 72 = 13,
    // stored as -13.
    spec.height = -((size * ppi + 36) / 72);  // character height in pixels, rounded
    spec.bold = font.bold();
    spec.italic = font.italic();
    spec.underline = font.underline();
    spec.strikeOut = font.strikeOut();
    return spec;
}

// Looked up anew each time, so a reference kept across SetDialogs may name the wrong object. The
// installed object stays the caller's and must be uninstalled before it dies, as the
// ScriptedDialogs destructor does.
CDialogs& Dialogs() { return g_dialogs ? *g_dialogs : g_qtDialogs; }
void SetDialogs(CDialogs* dialogs) { g_dialogs = dialogs; }

platform::MsgAnswer ScriptedDialogs::Message(std::string_view text, std::string_view caption,
                                             platform::MsgButtons buttons) {
    // Recorded before the queue is looked at, so questions that get the default answer show up
    // too.
    messages.push_back({std::string(text), std::string(caption), buttons});
    if (answers.empty()) return platform::DefaultAnswer(buttons);
    const platform::MsgAnswer a = answers.front();
    answers.pop_front();
    return a;
}

// Serves both file questions from one queue, in the order they are asked. An answer without a path
// is a queued cancel, and like the Qt dialogs it leaves *index alone.
std::optional<std::string> ScriptedDialogs::NextFile(int* index) {
    if (files.empty()) return std::nullopt;
    FileAnswer a = std::move(files.front());
    files.pop_front();
    if (index && a.path) *index = a.index;
    return a.path;
}

std::optional<std::string> ScriptedDialogs::OpenFile(QWidget*, const std::string& folder, const FileFilter& filter,
                                                     int* index) {
    fileCalls.push_back({false, folder, {}, filter});
    return NextFile(index);
}

std::optional<std::string> ScriptedDialogs::SaveFile(QWidget*, const std::string& folder,
                                                     const std::string& defaultName, const FileFilter& filter,
                                                     int* index) {
    fileCalls.push_back({true, folder, defaultName, filter});
    return NextFile(index);
}

// A queued empty value cancels this one question, while later answers stay in the queue.
std::optional<uint32_t> ScriptedDialogs::Colour(QWidget*, uint32_t) {
    if (colours.empty()) return std::nullopt;
    auto c = colours.front();
    colours.pop_front();
    return c;
}

std::optional<std::string> ScriptedDialogs::Input(QWidget*, const std::string&, const std::string&,
                                                   const std::string&) {
    if (inputs.empty()) return std::nullopt;
    auto t = std::move(inputs.front());
    inputs.pop_front();
    return t;
}

std::optional<int> ScriptedDialogs::Choice(QWidget*, const std::string&, const std::string&,
                                           const std::vector<std::string>& items, int) {
    choiceCalls.push_back(items);
    if (choices.empty()) return std::nullopt;
    const auto c = choices.front();
    choices.pop_front();
    return c;
}

// The index is output only: the dialog starts at entry 1 whatever *index holds, and after a cancel
// it is set to 1.
std::optional<std::string> CFileDialog::OpenDialog(QWidget* owner, const std::string& folder, uint32_t,
                                                   const FileFilter& filter, int* index) {
    int entry = 1;
    auto path = Dialogs().OpenFile(owner, folder, filter, &entry);
    if (index) *index = entry;
    return path;
}

std::optional<std::string> CFileDialog::SaveDialog(QWidget* owner, const std::string& folder,
                                                   const std::string& defaultName, uint32_t,
                                                   const FileFilter& filter, int* index) {
    int entry = 1;
    // At most the first 511 bytes of the name are offered; an empty name passes through unchanged.
    auto path = Dialogs().SaveFile(owner, folder, defaultName.substr(0, 511), filter, &entry);
    if (index) *index = entry;
    return path;
}

bool ScriptedDialogs::PrinterSetup(QWidget*, QPrinter& printer) {
    ++printerSetupCalls;
    if (printerSetups.empty()) return false;
    // Taken off the queue before it runs, so the answer may itself queue further ones.
    auto answer = std::move(printerSetups.front());
    printerSetups.pop_front();
    // An empty function counts as a cancel, since calling it would throw.
    return answer ? answer(printer) : false;
}

std::optional<std::pair<int, int>> ScriptedDialogs::PrintPages(QWidget*, QPrinter&, int from, int to) {
    printPagesCalls.emplace_back(from, to);
    if (printPages.empty()) return std::nullopt;
    // Handed back as queued, without being fitted into from..to.
    const auto range = printPages.front();
    printPages.pop_front();
    return range;
}

std::optional<FontSpec> ScriptedDialogs::Font(QWidget*, const FontSpec& initial) {
    fontCalls.push_back(initial);
    if (fonts.empty()) return std::nullopt;
    const auto f = fonts.front();
    fonts.pop_front();
    return f;
}
