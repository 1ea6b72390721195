/*
 * Connects the platform hooks to Qt widgets for as long as a QtPlatform lives. The constructor
 * registers the hook objects held in Impl and puts an event filter on the application; the
 * progress view is registered later, by BindProgressBar. During Pump the filter watches for Escape
 * and leaves a flag, which Pump returns to the running command as 1.
 */
#include "ui/QtHooks.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QThread>

#include <atomic>

#include "ui/Dialogs.h"

namespace platformqt {
namespace {

// A depth and not a flag, because a handler run by one pump may pump again; Pumping stays true
// until the outermost one returns.
int g_pumpDepth = 0;

// Widgets belong to the application's thread: a reader run on another thread
// (a thumbnail decoded in the background) shows, steps and pumps nothing.
bool OnUiThread() { return qApp && QThread::currentThread() == qApp->thread(); }

class QtMessageBox : public platform::MessageBoxHook {
public:
    // Off the UI thread no box appears and the caller gets the default answer for its buttons at
    // once.
    platform::MsgAnswer Show(std::string_view text, std::string_view caption, platform::MsgButtons buttons) override {
        if (!OnUiThread()) return platform::DefaultAnswer(buttons);
        return Dialogs().Message(text, caption, buttons);
    }
};

class QtCursor : public platform::CursorHook {
public:
    platform::Cursor Get() const override { return value_; }
    void Set(platform::Cursor c) override {
        if (c == value_ || !OnUiThread()) return;
        // Qt stacks override cursors, so each hourglass pushed needs exactly one restore. Setting
        // the same value again returns early above and pushes nothing.
        if (value_ == platform::kCursorHourGlass) QApplication::restoreOverrideCursor();
        if (c == platform::kCursorHourGlass) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        value_ = c;
    }
    ~QtCursor() override {
        if (value_ == platform::kCursorHourGlass) QApplication::restoreOverrideCursor();
    }

private:
    // Atomic because Get may be called from any thread, while Set writes only on the UI thread.
    std::atomic<platform::Cursor> value_ = platform::kCursorDefault;
};

class QtProgress : public platform::ProgressView {
public:
    // Turns null when the bar is destroyed, after which the setters do nothing.
    QPointer<QProgressBar> bar;
    void SetMin(int v) override { if (OnUiThread() && bar) bar->setMinimum(v); }
    void SetMax(int v) override { if (OnUiThread() && bar) bar->setMaximum(v); }
    void SetPosition(int v) override { if (OnUiThread() && bar) bar->setValue(v); }
    void SetVisible(bool visible) override { if (OnUiThread() && bar) bar->setVisible(visible); }
};

class QtPump : public platform::MessagePumpHook {
public:
    bool escSeen = false;
    int Pump() override {
        if (!OnUiThread()) return 0;
        escSeen = false;
        ++g_pumpDepth;
        QApplication::processEvents(QEventLoop::AllEvents);
        --g_pumpDepth;
        return escSeen ? 1 : 0;
    }
};

}  // namespace

struct QtPlatform::Impl {
    QtMessageBox box;
    QtCursor cursor;
    QtProgress progress;
    QtPump pump;
};

bool Pumping() { return g_pumpDepth > 0; }

QtPlatform::QtPlatform() : impl_(new Impl) {
    platform::SetMessageBoxHook(&impl_->box);
    platform::SetCursorHook(&impl_->cursor);
    platform::SetMessagePumpHook(&impl_->pump);
    // The filter needs an existing QApplication; without one, Pump could not learn of Escape.
    if (qApp) qApp->installEventFilter(this);
}

QtPlatform::~QtPlatform() {
    if (qApp) qApp->removeEventFilter(this);
    // The hooks are raw pointers into impl_, so they are cleared before it is deleted.
    platform::SetMessageBoxHook(nullptr);
    platform::SetCursorHook(nullptr);
    platform::SetMessagePumpHook(nullptr);
    if (platform::MainProgressView() == &impl_->progress) platform::SetMainProgressView(nullptr);
    delete impl_;
}

void QtPlatform::BindProgressBar(QProgressBar* bar) {
    impl_->progress.bar = bar;
    platform::SetMainProgressView(bar ? &impl_->progress : nullptr);
}

bool QtPlatform::eventFilter(QObject* watched, QEvent* event) {
    // The key is only noted, and the event still goes on to its receiver.
    if (g_pumpDepth > 0 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        impl_->pump.escSeen = true;
    return QObject::eventFilter(watched, event);
}

}  // namespace platformqt
