/*
 * Creates a folder tree in the temporary directory, names it in MIRELO_HOME, then builds and shows
 * the window and processes pending events before a benchmark uses it. Destruction takes down
 * window, application and folder in that order.
 */
#pragma once
// The main window on Qt's offscreen platform over a temporary program folder,
// for the benchmarks of the program's own windows.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>

#include "app/window/MainWindow.h"

struct OffscreenMainWindow {
    OffscreenMainWindow() {
        std::string templ = (std::filesystem::temp_directory_path() / "mirelo-bench-XXXXXX").string();
        if (mkdtemp(templ.data())) home = templ;
        for (const char* sub : {"cfg", "cat", "tmp", "design", "brush"}) std::filesystem::create_directories(home / sub);
        setenv("MIRELO_HOME", home.c_str(), 1);
        // Qt picks its platform while QApplication is constructed, so this must be set first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        window = std::make_unique<TfrmMain>();
        window->FormCreate();
        window->resize(1600, 1000);
        window->show();
        QApplication::processEvents();
    }
    ~OffscreenMainWindow() {
        // Widgets must be destroyed while the QApplication still exists.
        window.reset();
        app.reset();
        std::error_code ec;
        // The error_code form reports failure without throwing, which a destructor must not do.
        std::filesystem::remove_all(home, ec);
    }
    OffscreenMainWindow(const OffscreenMainWindow&) = delete;
    OffscreenMainWindow& operator=(const OffscreenMainWindow&) = delete;

    // QApplication keeps referring to argc and argv, so they are members that outlive app.
    int argc = 1;
    char name[6] = "bench";
    char* argv[2] = {name, nullptr};
    std::filesystem::path home;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<TfrmMain> window;
};
