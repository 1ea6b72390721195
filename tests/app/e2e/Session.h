#pragma once
// A MireloArt session for the end-to-end tests: the laid-out program folder
// copied to a temp folder, the windows started as the program starts them,
// dialogs answered by script. On a real display (MIRELO_E2E_DISPLAY=1, set by
// the Xvfb runs) the windows go to that display; otherwise offscreen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QImage>
#include <QPoint>

#include "app/common/Dialogs.h"
#include "app/window/QtHooks.h"
#include "app/window/Startup.h"
#include "tests/support/TempProgramFolder.h"

class QTimer;
class QWidget;

namespace e2e {

// True when the tests run on an X display rather than offscreen.
bool OnDisplay();

// The folder the docs pictures go to (MIRELO_SCREENSHOTS), or empty.
std::filesystem::path ScreenshotFolder();

// Writes a picture of the widget to the screenshots folder, when one is set.
void SaveScreenshot(const QImage& picture, const std::string& name);

// The photograph fixture written as a JPEG of w x h.
std::filesystem::path WritePhotograph(const std::filesystem::path& folder, int w, int h);

// A user's double click at a point of the widget (press, release, double click,
// release), the pointer standing there.
void DoubleClick(QWidget* widget, QPoint at);

// The whole X screen as ImageMagick's import sees it; null when not on a
// display or without ImageMagick.
QImage ImportRootWindow(const std::filesystem::path& scratch);

class Session : public ::testing::Test {
protected:
    Session();
    ~Session() override;

    TfrmMain& Main() { return windows_->Main(); }
    // Runs the start-up timer's work to its end (splash, wizard); the wizard is
    // closed as soon as it comes up, and a planner dialog no script drives is
    // cancelled (the alarm list closed).
    void FinishStartUp();
    bool wizardCameUp = false;
    // Opens a file through File > Open with the dialog answering `path`.
    void OpenThroughMenu(const std::filesystem::path& path);
    // Triggers the menu entry of the main window whose text (without '&') is `text`.
    void TriggerMenu(const QString& menu, const QString& text);
    // Lets the windows paint.
    static void Settle();
    // Closes the windows and starts them again on the same folder, as a new run.
    void Restart();

    testsupport::TempProgramFolder folder;
    ScriptedDialogs dialogs;

private:
    void Start();
    std::unique_ptr<platformqt::QtPlatform> hooks_;
    std::unique_ptr<MireloArtWindows> windows_;
    // Answers Cancel to a new project dialog that no script drives.
    std::unique_ptr<QTimer> newProjectCancel_;
};

}  // namespace e2e
