// The tools and share menus: the image to the poster program, as an e-mail
// attachment and on the clipboard.
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>

#include "app/common/Dialogs.h"
#include "app/window/MainWindow.h"
#include "app/window/PosterSender.h"
#include "app/window/SendFileTo.h"
#include "platform/ProgramFolder.h"

namespace {

// Reads the int status behind a Send result. A null result becomes -1, which the callers here
// treat like a failed save because they accept nothing but 1.
int StatusOf(void* result) { return result ? *static_cast<int*>(result) : -1; }

// The absolute path of a file beside the program.
std::string AbsoluteProgramPath(const char* relative) {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(platform::ProgramPath(relative), ec);
    // A failure of absolute arrives in ec instead of as an exception, and the path is then used as
    // ProgramPath gave it. The clean-up works on the text alone: a/./b/../c becomes a/c.
    return (ec ? platform::ProgramPath(relative) : path).lexically_normal().string();
}

void ShowMessage(const char* text) { Dialogs().Message(text, "Mirelo Art", platform::MsgButtons::Ok); }

}  // namespace

void TfrmMain::BuildShareMenus(QMenuBar* bar) {
    mnuTools = bar->addMenu(tr("&Tools"));
    mnuTools->menuAction()->setObjectName("mnuTools");
    Caption(mnuTools->menuAction(), 6);
    mnuTools_Poster = mnuTools->addAction(tr("Poster Maker..."), this, [this] { mnuTools_PosterClick(); });
    mnuTools_Poster->setObjectName("mnuTools_Poster");
    Caption(mnuTools_Poster, 450);

    mnuShare = bar->addMenu(tr("&Share"));
    mnuShare->menuAction()->setObjectName("mnuShare");
    Caption(mnuShare->menuAction(), 7);
    mnuShare_Email = mnuShare->addMenu(tr("Send by e-mail"));
    mnuShare_Email->menuAction()->setObjectName("mnuShare_Email");
    Caption(mnuShare_Email->menuAction(), 1103);
    const struct {
        // A reference to the menu member itself, so the assignment in the loop below fills
        // mnuShare_EmailOrig and its siblings.
        QAction*& item;
        const char* name;
        const char* text;
        int caption;
        void (TfrmMain::*handler)();
    } items[] = {
        {mnuShare_EmailOrig, "mnuShare_EmailOrig", "Original size", 1115, &TfrmMain::mnuShare_EmailOrigClick},
        {mnuShare_EmailBig, "mnuShare_EmailBig", "Large (1280 x 1024)", 1116, &TfrmMain::mnuShare_EmailBigClick},
        {mnuShare_EmailNorm, "mnuShare_EmailNorm", "Normal (1024 x 768)", 1117, &TfrmMain::mnuShare_EmailNormClick},
        {mnuShare_EmailSmall, "mnuShare_EmailSmall", "Small (800 x 600)", 1118, &TfrmMain::mnuShare_EmailSmallClick},
    };
    for (const auto& i : items) {
        // The handler is copied into the lambda because the table is gone by the time an item is
        // clicked.
        i.item = mnuShare_Email->addAction(i.text, this, [this, h = i.handler] { (this->*h)(); });
        i.item->setObjectName(i.name);
        Caption(i.item, i.caption);
    }
    mnuShare_Clipboard = mnuShare->addAction(tr("Copy to the clipboard"), this, [this] { mnuShare_ClipboardClick(); });
    mnuShare_Clipboard->setObjectName("mnuShare_Clipboard");
    Caption(mnuShare_Clipboard, 1110);
}

void TfrmMain::mnuTools_PosterClick() {
    // Made at the first click and then kept, so a click during a hand-over reaches the same
    // object, whose Start ignores it. The window is its parent and deletes it.
    if (!posterSender) {
        CPosterSender::Steps steps;
        steps.saveImage = [this](const std::string& path) {
            // The path is const here; the copy gives Send a writable buffer that lasts until the
            // status has been read.
            std::string target = path;
            return StatusOf(Send(0x6, "commandSaveImage", target.data()));
        };
        steps.notFound = [this] { ShowLanguageMessage(1150, "mnuTools_PosterClick"); };
        posterSender = new CPosterSender(std::move(steps), AbsoluteProgramPath("MireloPosterMaker"),
                                         AbsoluteProgramPath("share/poster.bmp"), this);
    }
    posterSender->Start();
}

// Saves the image to a file beside the program and mails that file. A width of 0 keeps the
// original size: MailImage(0, 0) sends commandSaveImage, while MailImage(800, 600) sends
// commandSaveImageResized with the addresses of both numbers.
void TfrmMain::MailImage(int maxWidth, int maxHeight) {
    try {
        std::string path = AbsoluteProgramPath("share/share.jpg");
        void* result = maxWidth > 0 ? Send(0x9, "commandSaveImageResized", path.data(), &maxWidth, &maxHeight)
                                    : Send(0x6, "commandSaveImage", path.data());
        // Stopping here keeps a share.jpg left by an earlier save from being mailed in place of
        // the current image.
        if (StatusOf(result) != 1) return;
        // A mail client that is missing, fails or is cancelled shows nothing.
        const auto mail = std::make_unique<CSendFileTo>();
        mail->MailFile(path, TitleString());
    } catch (...) {
        ShowMessage("Failed to create email!");
    }
}

void TfrmMain::mnuShare_EmailOrigClick() { MailImage(0, 0); }
void TfrmMain::mnuShare_EmailBigClick() { MailImage(1280, 1024); }
void TfrmMain::mnuShare_EmailNormClick() { MailImage(1024, 768); }
void TfrmMain::mnuShare_EmailSmallClick() { MailImage(800, 600); }

void TfrmMain::mnuShare_ClipboardClick() {
    std::string path = AbsoluteProgramPath("share/share.bmp");
    // The image reaches the clipboard by way of a file: the engine command writes the BMP and
    // QImage reads it back. A failed save ends here without a message, whereas a failed load shows
    // one.
    if (StatusOf(Send(0x6, "commandSaveImage", path.data())) != 1) return;
    try {
        QImage image;
        if (!image.load(QString::fromStdString(path), "BMP")) {
            ShowMessage("Failed to copy clipboard!");
            return;
        }
        // The clipboard gets the image data and not the path, so a later save over share.bmp does
        // not change what was copied.
        QGuiApplication::clipboard()->setImage(image);
    } catch (...) {
        ShowMessage("Failed to copy clipboard!");
    }
}
