#pragma once
// Test doubles of the platform hooks. Install them with the Scoped* guards.
#include <deque>
#include <string>
#include <vector>

#include "platform/Hooks.h"
#include "platform/Workers.h"

namespace platform::fakes {

class RecordingMessageBox : public MessageBoxHook {
public:
    struct Call {
        std::string text, caption;
        MsgButtons buttons;
    };
    std::vector<Call> calls;
    std::deque<MsgAnswer> answers;  // answered in order; the default button once empty

    MsgAnswer Show(std::string_view text, std::string_view caption, MsgButtons buttons) override {
        calls.push_back({std::string(text), std::string(caption), buttons});
        // An unscripted box is still recorded and gets the default answer, so a test needs to
        // queue answers just for the boxes it cares about.
        if (answers.empty()) return DefaultAnswer(buttons);
        MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
};

class FakeProgressView : public ProgressView {
public:
    // The -1 start values tell a setter that was not called from one called with 0.
    int min = -1, max = -1, position = -1;
    bool visible = false;
    int positionWrites = 0;
    void SetMin(int v) override { min = v; }
    void SetMax(int v) override { max = v; }
    void SetPosition(int v) override {
        position = v;
        ++positionWrites;
    }
    void SetVisible(bool v) override { visible = v; }
};

// A queue of window messages, pumped the way the desktop pump does it.
class ScriptedPump : public MessagePumpHook {
public:
    enum class Kind { KeyDown, KeyUp, Quit, Other };
    static constexpr int kEscape = 0x1B;
    struct Message {
        Kind kind;
        int key = 0;
    };
    std::deque<Message> queue;
    int pumpCalls = 0;
    int dispatched = 0;
    bool quitRequested = false;  // kept for after the command

    void Post(Kind kind, int key = 0) { queue.push_back({kind, key}); }

    int Pump() override {
        ++pumpCalls;
        int result = 0;
        // Escape sets the result but draining goes on, while Quit stops it. With Escape down,
        // Other, Quit, KeyUp queued, the call returns 1, dispatched grows by 2 and KeyUp stays in
        // the queue.
        while (!queue.empty()) {
            Message m = queue.front();
            queue.pop_front();
            if (m.kind == Kind::KeyDown && m.key == kEscape) result = 1;
            if (m.kind == Kind::Quit) {
                quitRequested = true;
                break;
            }
            ++dispatched;
        }
        return result;
    }
};

class FixedClock : public ClockHook {
public:
    // Time stands still until the test writes these fields.
    int64_t seconds = 1000000000;
    uint32_t tick = 0;
    int64_t Seconds() const override { return seconds; }
    uint32_t TickMs() const override { return tick; }
};

class FixedMemory : public MemoryHook {
public:
    int percent = 10;
    int LoadPercent() const override { return percent; }
};

// RAII installers: each puts the default back when it goes out of scope.
struct ScopedMessageBox {
    // Declare the double before its guard, so that it outlives the installation. Guards do not
    // nest: the inner one's end installs nullptr, not the outer double.
    explicit ScopedMessageBox(MessageBoxHook* h) { SetMessageBoxHook(h); }
    ~ScopedMessageBox() { SetMessageBoxHook(nullptr); }
};
struct ScopedProgressView {
    explicit ScopedProgressView(ProgressView* v) { SetMainProgressView(v); }
    ~ScopedProgressView() { SetMainProgressView(nullptr); }
};
struct ScopedPump {
    explicit ScopedPump(MessagePumpHook* h) { SetMessagePumpHook(h); }
    ~ScopedPump() { SetMessagePumpHook(nullptr); }
};
struct ScopedClock {
    explicit ScopedClock(ClockHook* h) { SetClockHook(h); }
    ~ScopedClock() { SetClockHook(nullptr); }
};
struct ScopedMemory {
    explicit ScopedMemory(MemoryHook* h) { SetMemoryHook(h); }
    ~ScopedMemory() { SetMemoryHook(nullptr); }
};
// Fixes the pixel loops' thread count for the scope.
struct ScopedWorkerThreads {
    explicit ScopedWorkerThreads(int count) { SetWorkerThreads(count); }
    ~ScopedWorkerThreads() { SetWorkerThreads(0); }
};

}  // namespace platform::fakes
