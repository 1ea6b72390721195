// The debug console: the engine's console lines, saved, cleared or hidden.
#include <cstring>
#include <filesystem>

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QTextBlock>
#include <QVBoxLayout>

#include "app/common/CatalogueText.h"
#include "app/common/Dialogs.h"
#include "app/dialogs/Splash.h"
#include "services/Language.h"

// Builds the window in code with English captions, which ApplyLanguage can replace later. The
// object names repeat the member names, so the widgets can be found by name.
TfrmDebugConsole::TfrmDebugConsole(QWidget* parent) : TForm(parent) {
    setObjectName("frmDebugConsole");
    setWindowFlags(Qt::Window);
    setWindowTitle("Debug console");
    resize(kWidth, kHeight);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    menuDebug = new QMenuBar(this);
    menuDebug->setObjectName("menuDebug");
    mnuFile = menuDebug->addMenu("File");
    mnuFile->menuAction()->setObjectName("mnuFile");
    mnuSave = mnuFile->addAction("Save...", this, [this] { mnuSaveClick(); });
    mnuSave->setObjectName("mnuSave");
    mnuPrint = mnuFile->addAction("Print...");
    mnuPrint->setObjectName("mnuPrint");
    mnuExit = mnuFile->addAction("Exit", this, [this] { mnuExitClick(); });
    mnuExit->setObjectName("mnuExit");
    // This action sits directly on the menu bar, so one click clears the text without opening a
    // menu.
    mnuClearAll = menuDebug->addAction("Clear all", this, [this] { mnuClearAllClick(); });
    mnuClearAll->setObjectName("mnuClearAll");
    layout->setMenuBar(menuDebug);
    gbConsole = new QGroupBox("| DEBUG |", this);
    gbConsole->setObjectName("gbConsole");
    auto* inner = new QVBoxLayout(gbConsole);
    memoDebug = new QPlainTextEdit(gbConsole);
    memoDebug->setObjectName("memoDebug");
    // Without wrapping, each console line stays on one row and long ones are reached with the
    // horizontal scroll bar.
    memoDebug->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoDebug->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoDebug->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    inner->addWidget(memoDebug);
    layout->addWidget(gbConsole);
}

// Can be called again for another language, since it only sets captions. An id the catalogue lacks
// leaves the present caption in place instead of showing the not-found text.
void TfrmDebugConsole::ApplyLanguage(const CLanguage& lang) {
    auto text = [&lang](int id, auto set) {
        const char* t = lang.GetString(id);
        if (std::strcmp(t, CLanguage::kStringNotFound) != 0) set(QString::fromUtf8(t));
    };
    text(8800, [this](const QString& t) { setWindowTitle(t); });
    text(8801, [this](const QString& t) { mnuFile->setTitle(t); });
    text(8802, [this](const QString& t) { mnuSave->setText(t); });
    text(8803, [this](const QString& t) { mnuPrint->setText(t); });
    text(8804, [this](const QString& t) { mnuExit->setText(t); });
    text(8810, [this](const QString& t) { mnuClearAll->setText(t); });
}

namespace {
constexpr int kCannotSaveId = 13203;  // followed by the path and the reason
}  // namespace

void TfrmDebugConsole::mnuSaveClick() {
    int index = 1;
    auto path = Dialogs().SaveFile(this, {}, {}, {{"Text", "*.txt"}}, &index);
    // A cancelled dialog or an empty path ends the save silently, with no message.
    if (!path || path->empty()) return;
    // Only a name without any extension gets one: "log" becomes "log.txt", while "log.old" stays
    // as typed.
    if (!std::filesystem::path(*path).has_extension()) *path += ".txt";
    QByteArray bytes;
    const QTextDocument* doc = memoDebug->document();
    // Even an empty document holds one block, so without this test a cleared console would be
    // saved as a single line break. Otherwise each block ends in one: "a" and "b" give "a\nb\n".
    if (!doc->isEmpty())
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) bytes += b.text().toUtf8() + '\n';
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an existing file as it was. A short write counts as a failure too.
    QSaveFile file(QFile::decodeName(path->c_str()));
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return;
    // The reason must be read before cancelWriting, which puts its own error text in its place.
    const QString reason = file.errorString();
    file.cancelWriting();
    Dialogs().Message(MessageText(kCannotSaveId) + " " + *path + ": " + reason.toStdString(), windowTitle().toStdString(),
                      platform::MsgButtons::Ok);
}

// Hiding keeps the window and its text, so the lines are still there when it is shown again.
void TfrmDebugConsole::mnuExitClick() { hide(); }

// Clearing also drops the edit's undo history, so the text can't be brought back.
void TfrmDebugConsole::mnuClearAllClick() { memoDebug->clear(); }
