#pragma once
// Platform hooks: what the core asks of the windowing system. Each hook has a
// headless default; the programs install their Qt implementations at start-up
// and tests install doubles (platform/TestDoubles.h).
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// ---- message box -----------------------------------------------------------
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

class MessageBoxHook {
public:
    virtual ~MessageBoxHook() = default;
    virtual MsgAnswer Show(std::string_view text, std::string_view caption, MsgButtons buttons) = 0;
};

// The default button of a set: Ok for Ok/OkCancel, Yes for YesNo/YesNoCancel.
MsgAnswer DefaultAnswer(MsgButtons buttons);
// Shows a message through the installed hook (headless: one line on stderr, default answer).
MsgAnswer ShowMessage(std::string_view text, std::string_view caption, MsgButtons buttons = MsgButtons::Ok);
void SetMessageBoxHook(MessageBoxHook* hook);  // nullptr restores the default

// ---- screen cursor ---------------------------------------------------------
// Values of the original toolkit's cursor constants.
using Cursor = int16_t;
inline constexpr Cursor kCursorDefault = 0;
inline constexpr Cursor kCursorHourGlass = -11;

class CursorHook {
public:
    virtual ~CursorHook() = default;
    virtual Cursor Get() const = 0;
    virtual void Set(Cursor c) = 0;
};
Cursor GetScreenCursor();
void SetScreenCursor(Cursor c);
void SetCursorHook(CursorHook* hook);  // nullptr restores the default (remembers the value only)

// ---- progress view (the main window's progress bar) -----------------------
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void SetMin(int v) = 0;
    virtual void SetMax(int v) = 0;
    virtual void SetPosition(int v) = 0;
    virtual void SetVisible(bool visible) = 0;
};
// The bound progress bar, or nullptr when none is bound (the headless default).
ProgressView* MainProgressView();
void SetMainProgressView(ProgressView* view);

// ---- message pump ----------------------------------------------------------
// Dispatches every pending event of the user interface and answers 1 when an
// Esc key-down was among them, else 0. A quit or close request seen while
// pumping must be kept and honoured after the running command, never dropped.
class MessagePumpHook {
public:
    virtual ~MessagePumpHook() = default;
    virtual int Pump() = 0;
};
int PumpPendingMessages();  // headless default: pumps nothing, answers 0
void SetMessagePumpHook(MessagePumpHook* hook);

// ---- clock -----------------------------------------------------------------
class ClockHook {
public:
    virtual ~ClockHook() = default;
    virtual int64_t Seconds() const = 0;    // seconds since the epoch
    virtual uint32_t TickMs() const = 0;    // milliseconds since an arbitrary start, wrapping
};
int64_t NowSeconds();
uint32_t TickCount();
void SetClockHook(ClockHook* hook);

// ---- memory load -----------------------------------------------------------
// Percentage of physical memory in use, (MemTotal - MemAvailable) * 100 / MemTotal.
int MemoryLoadFromMeminfo(std::string_view meminfoText);
class MemoryHook {
public:
    virtual ~MemoryHook() = default;
    virtual int LoadPercent() const = 0;
};
int MemoryLoadPercent();  // default reads /proc/meminfo
void SetMemoryHook(MemoryHook* hook);

}  // namespace platform
