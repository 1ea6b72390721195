#pragma once
// The main window's progress bar (range 0 ... 100) as long loops see it.
// Step() pumps pending messages and answers 1 when Esc was pressed.
#include "platform/Hooks.h"

class CProgressBar {
public:
    explicit CProgressBar(platform::ProgressView* bar);
    virtual ~CProgressBar() = default;
    CProgressBar(const CProgressBar&) = delete;
    CProgressBar& operator=(const CProgressBar&) = delete;

    void Begin();
    void End();
    // Sets the position without pumping (loading and saving).
    void SetProgress(int done, int total);
    // Sets the position, pumps, and answers 1 when Esc was pressed; 0 at once when no bar is bound.
    int Step(int done, int total);

    platform::ProgressView* GetBar() const { return bar_; }

private:
    static int Position(int done, int total);

    platform::ProgressView* bar_;
    platform::Cursor remembered_ = platform::kCursorDefault;
};

// Owned by the image readers and writers (and the engine for its own use).
class CProgressBarLoading : public CProgressBar {
public:
    CProgressBarLoading();
};

// Owned by the filter registry, the resampler and the rotation engine.
class CProgressBarFilter : public CProgressBar {
public:
    CProgressBarFilter();
};

// Dispatches pending messages; 1 when an Esc key-down was among them.
int PumpMessages();
