// MireloArt: the application, its windows in order of creation, the message loop.
#include <exception>
#include <optional>

#include <QApplication>
#include <QMessageBox>

#include "app/window/QtHooks.h"
#include "app/window/Startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Mirelo Art");
    QApplication::setApplicationDisplayName("Mirelo Art");
    try {
        platformqt::QtPlatform hooks;
        // The optional lets reset() destroy the windows right after the message loop, while the
        // hooks and the application still exist. If something throws, both are unwound first, and
        // the message box can still use the application.
        std::optional<MireloArtWindows> windows(std::in_place, hooks);
        const int rc = QApplication::exec();
        windows.reset();
        return rc;
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, "Mirelo Art", QString::fromUtf8(e.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, "Mirelo Art", "Unknown error");
    }
    return 0;
}
