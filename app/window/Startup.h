#pragma once
// The windows of MireloArt in their order of creation, shown and started as the
// program starts them; the destructor closes them and forgets their pointers.
#include <memory>

#include "app/window/MainWindow.h"
#include "app/window/QtHooks.h"

class MireloArtWindows {
public:
    // Creates the windows with the hooks installed, shows the main window
    // maximised and runs its show handler.
    explicit MireloArtWindows(platformqt::QtPlatform& hooks);
    ~MireloArtWindows();
    MireloArtWindows(const MireloArtWindows&) = delete;
    MireloArtWindows& operator=(const MireloArtWindows&) = delete;

    TfrmMain& Main() { return *main_; }

private:
    platformqt::QtPlatform& hooks_;
    std::unique_ptr<TfrmMain> main_;
};
