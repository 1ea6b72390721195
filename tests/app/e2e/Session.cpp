/*
 * Starts Qt once for the whole test run and gives each test the program's windows on a temporary
 * copy of its folder. The constructor copies the folders, creates the platform hooks and opens the
 * windows with the start-up timer stopped; a test then calls FinishStartUp to run that sequence.
 * Polling timers close modal dialogs from inside the event loops those dialogs run. Dialogs
 * carrying the scripted property are left to their script, except the wizard, which is closed
 * either way.
 */
#include "tests/app/e2e/Session.h"

#include <cstdlib>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>

#include "app/dialogs/Nuovo.h"
#include "app/dialogs/Options.h"
#include "app/planner/Planning.h"
#include "app/planner/PlanningPass.h"
#include "app/dialogs/Splash.h"
#include "imaging/formats/FileFormat.h"
#include "tests/app/support/ModalScript.h"
#include "tests/filters/art/ArtFixture.h"

namespace fs = std::filesystem;

namespace e2e {
namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Qt picks its platform plugin while QApplication is constructed, so the variable has to
        // be set first.
        if (!OnDisplay()) qputenv("QT_QPA_PLATFORM", "offscreen");
        else qputenv("QT_QPA_PLATFORM", "xcb");
        app_ = new QApplication(argc_, argv_);
        QApplication::setApplicationName("Mirelo Art");
        QApplication::setApplicationDisplayName("Mirelo Art");
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    // QApplication keeps references to argc and argv, so they are members that outlive it; name_
    // holds nine letters and the terminating zero.
    int argc_ = 1;
    char name_[10] = "MireloArt";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};

// Runs during static initialisation, before the tests start, and googletest takes ownership of the
// environment.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

QString Plain(QString text) { return text.remove('&'); }

}  // namespace

void DoubleClick(QWidget* widget, QPoint at) {
    QCursor::setPos(widget->mapToGlobal(at));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        // The held buttons describe the state after the event, so a release reports none while a
        // press or double click reports the left one.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
    }
}

bool OnDisplay() {
    const char* flag = std::getenv("MIRELO_E2E_DISPLAY");
    const char* display = std::getenv("DISPLAY");
    return flag && std::string(flag) == "1" && display && *display;
}

fs::path ScreenshotFolder() {
    const char* dir = std::getenv("MIRELO_SCREENSHOTS");
    return dir && *dir ? fs::path(dir) : fs::path();
}

void SaveScreenshot(const QImage& picture, const std::string& name) {
    const fs::path dir = ScreenshotFolder();
    if (dir.empty()) return;
    fs::create_directories(dir);
    // The format is given, so a name without an extension, such as "scanner", is still written as
    // PNG. A failed assertion returns from this helper only, and the calling test goes on.
    ASSERT_TRUE(picture.save(QString::fromStdString((dir / name).string()), "PNG")) << name;
}

fs::path WritePhotograph(const fs::path& folder, int w, int h) {
    auto photo = arttest::MakePhoto(w, h);
    const fs::path path = folder / "meadow.jpg";
    CFileFormat formats;
    CSurfaceData* slot = photo.get();
    EXPECT_EQ(formats.Save(&slot, path.string()), 1);
    return path;
}

QImage ImportRootWindow(const fs::path& scratch) {
    if (!OnDisplay() || std::system("command -v import >/dev/null 2>&1") != 0) return {};
    const fs::path out = scratch / "root.png";
    const std::string command = "import -window root '" + out.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    return QImage(QString::fromStdString(out.string())).convertToFormat(QImage::Format_RGB32);
}

Session::Session() {
    // The program folder as the build lays it out.
    const fs::path program(MIRELO_PROGRAM_DIR);
    // With the error code a missing program folder does not throw: the loop simply has no entries.
    // Only directories are copied, not files lying at the top.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(program, ec))
        if (entry.is_directory())
            fs::copy(entry.path(), folder / entry.path().filename().string(),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    hooks_ = std::make_unique<platformqt::QtPlatform>();
    Start();
    // File > New, File > Close and the drawing view without a document show the new
    // project dialog; where the session does not drive it (WhileModal), it is cancelled.
    newProjectCancel_ = std::make_unique<QTimer>();
    newProjectCancel_->setInterval(20);
    QObject::connect(newProjectCancel_.get(), &QTimer::timeout, [] {
        if (frmNuovo && frmNuovo->isVisible() && !frmNuovo->property(apptest::kScriptedProperty).toBool())
            frmNuovo->butCancelClick();
    });
    newProjectCancel_->start();
}

void Session::Start() {
    windows_ = std::make_unique<MireloArtWindows>(*hooks_);
    // The start-up sequence runs when the session asks for it (FinishStartUp), never
    // inside a later event loop, where its modal dialogs would wait for no one.
    Main().timerMainTimer.stop();
    // The docs pictures have one size whatever the screen.
    Main().showNormal();
    Main().setGeometry(0, 0, 1280, 800);
    Settle();
}

void Session::Restart() {
    // The old windows must be gone before Start builds new ones; assigning over them would
    // construct the second set while the first still lived.
    windows_.reset();
    Settle();
    Start();
}

Session::~Session() {
    // The timer's callback reaches into the new project dialog, and the windows were built on the
    // hooks, so each goes before what it uses.
    newProjectCancel_.reset();
    windows_.reset();
    hooks_.reset();
}

void Session::FinishStartUp() {
    Main().timerMainTimer.stop();
    // The planner's first run opens the options dialog modally, and the start
    // wizard ends the start-up modally: the session cancels the one and closes the other.
    wizardCameUp = false;
    QTimer dismiss;
    dismiss.setInterval(20);
    QObject::connect(&dismiss, &QTimer::timeout, [this] {
        const auto unscripted = [](QDialog* d) {
            return d && d->isVisible() && !d->property(apptest::kScriptedProperty).toBool();
        };
        // One dialog is handled per tick; another that is still visible waits for a later tick, 20
        // ms on.
        if (unscripted(frmPlanningPass)) {
            frmPlanningPass->reject();
        } else if (unscripted(frmOptions)) {
            frmOptions->reject();
        } else if (unscripted(frmAllarm)) {
            frmAllarm->done(mrOk);
        } else if (frmWizard && frmWizard->isVisible()) {
            wizardCameUp = true;
            frmWizard->done(mrCancel);
        }
    });
    dismiss.start();
    // Does not return while a modal dialog is up; the dismiss timer fires in that dialog's event
    // loop, so it has to be running already.
    Main().timerMainTimerTimer();
    dismiss.stop();
    Settle();
}

void Session::Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

void Session::TriggerMenu(const QString& menu, const QString& text) {
    for (QAction* top : Main().menuBar()->actions()) {
        if (Plain(top->text()) != menu || !top->menu()) continue;
        for (QAction* item : top->menu()->actions())
            if (Plain(item->text()) == text) {
                item->trigger();
                Settle();
                return;
            }
    }
    ADD_FAILURE() << "no menu entry " << menu.toStdString() << " > " << text.toStdString();
}

void Session::OpenThroughMenu(const fs::path& path) {
    // Triggering an action runs its handlers before returning, so the answer has to be queued
    // first.
    dialogs.files.push_back({path.string(), 0});
    TriggerMenu("File", "Open...");
}

}  // namespace e2e
