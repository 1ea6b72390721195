/*
 * Shows the progress of a long task as 0 to 100 on an optional bar, with an hourglass cursor
 * between Begin and End. Begin saves the cursor that End restores, so the calls belong in pairs.
 * Without a bar the cursor still changes, but Step does nothing.
 */
#include "imaging/core/ProgressBar.h"

#include <cstdint>

#include "imaging/core/RowBands.h"

CProgressBar::CProgressBar(platform::ProgressView* bar) : bar_(bar) {
    if (bar_) {
        bar_->SetMin(0);
        bar_->SetMax(100);
        bar_->SetPosition(0);
    }
}

void CProgressBar::Begin() {
    if (bar_) bar_->SetVisible(true);
    remembered_ = platform::GetScreenCursor();
    platform::SetScreenCursor(platform::kCursorHourGlass);
}

void CProgressBar::End() {
    if (bar_) bar_->SetVisible(false);
    platform::SetScreenCursor(remembered_);
}

// Percentage cut toward zero: 3 of 8 gives 300 / 8 = 37. A total of 0 is treated as 1 to avoid
// dividing by zero.
int CProgressBar::Position(int done, int total) {
    if (total == 0) total = 1;
    // A 32-bit product as the original computes it, wrapping instead of overflowing.
    const auto product = static_cast<int32_t>(static_cast<uint32_t>(done) * 100u);
    // INT32_MIN / -1 does not fit in an int.
    if (total == -1 && product == INT32_MIN) return product;
    return product / total;
}

void CProgressBar::SetProgress(int done, int total) {
    if (bar_) bar_->SetPosition(Position(done, total));
}

int CProgressBar::Step(int done, int total) {
    // Inside a band only the run itself steps the bar (from the calling thread).
    if (!bar_ || bands::InsideBand()) return 0;
    bar_->SetPosition(Position(done, total));
    return PumpMessages();
}

CProgressBarLoading::CProgressBarLoading() : CProgressBar(platform::MainProgressView()) {}

CProgressBarFilter::CProgressBarFilter() : CProgressBar(platform::MainProgressView()) {}

int PumpMessages() { return platform::PumpPendingMessages() ? 1 : 0; }
