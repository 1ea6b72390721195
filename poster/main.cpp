// MireloPosterMaker: the application, its main window and the message loop.
#include <exception>
#include <optional>

#include <QApplication>
#include <QMessageBox>

#include "poster/MainWindow.h"
#include "ui/QtHooks.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    try {
        // Declared ahead of the window so that it outlives it, also when an exception unwinds the
        // block.
        platformqt::QtPlatform hooks;
        std::optional<poster::TfrmMain> frmMain(std::in_place);
        // If Terminated() is already true after construction, the window is not shown and no event
        // loop starts.
        if (frmMain->Terminated()) return 0;
        frmMain->show();
        const int rc = QApplication::exec();
        // Destroys the window while the hooks and the application still exist.
        frmMain.reset();
        return rc;
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, "Mirelo Poster Maker", QString::fromUtf8(e.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, "Mirelo Poster Maker", "Unknown error");
    }
    return 0;
}
