#pragma once
// The Qt side of the platform hooks: message box, screen cursor, the progress
// bar of the main window and the message pump that runs inside long commands.
#include <QObject>

#include "platform/Hooks.h"

class QProgressBar;

namespace platformqt {

// Installs the Qt hooks for the life of the object (one per program run).
class QtPlatform : public QObject {
    Q_OBJECT
public:
    QtPlatform();
    ~QtPlatform() override;
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    // The progress bar the core's progress view drives (null unbinds it).
    void BindProgressBar(QProgressBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Impl;
    Impl* impl_;
};

// True while the pump dispatches events inside a command: the main window's
// own key handling is off then and a close request is kept for later.
bool Pumping();

}  // namespace platformqt
