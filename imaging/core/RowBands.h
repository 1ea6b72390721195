#pragma once
// Bands of rows (or of any countable work) on the worker threads. The body must
// write only what its own indices own and read nothing another band writes, so
// that the result is the same at any thread count. Only the calling thread steps
// the progress bar and pumps messages; the workers count what they have done.
#include <type_traits>
#include <utility>

class CProgressBar;

namespace bands {

// body(context, first, last) handles indices first ... last - 1.
using BandBody = void (*)(void* context, int first, int last);

// Runs indices first ... last - 1. On one thread (MIRELO_THREADS=1, a single
// index, or a run nested inside another band) every index runs in order, the
// bar stepped with (stepBase + done, stepTotal) before each exactly as a plain
// loop does. Threaded, the calling thread steps the bar and pumps about every
// 30 ms while it works; Esc stops the bands at their next index. Answers false
// when Esc stopped the run (the caller marks its output aborted).
// threaded false keeps the run on the calling thread in order (an in-place pass
// whose rows read their neighbours' results).
bool RunBandsRaw(CProgressBar* bar, int first, int last, int stepBase, int stepTotal, BandBody body, void* context,
                 bool threaded = true);

// True while the current thread runs a band body.
bool InsideBand();

// True when work of this many pixels is worth splitting: more than one worker
// thread, not already inside a band, and enough pixels to pay for the threads.
bool Split(long long pixels);

// The same with a callable body(first, last).
template <class Body>
bool Run(CProgressBar* bar, int first, int last, int stepBase, int stepTotal, Body&& body, bool threaded = true) {
    auto call = [](void* c, int a, int b) { (*static_cast<std::remove_reference_t<Body>*>(c))(a, b); };
    return RunBandsRaw(bar, first, last, stepBase, stepTotal, call, &body, threaded);
}

// Rows top ... bottom - 1 with the bar stepped as (row - top, bottom - top).
template <class Body>
bool Rows(CProgressBar* bar, int top, int bottom, Body&& body, bool threaded = true) {
    return Run(bar, top, bottom, 0, bottom - top, std::forward<Body>(body), threaded);
}

}  // namespace bands
