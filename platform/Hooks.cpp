/*
 * Routes requests to the windowing system, clock and memory reading through replaceable global
 * hooks. Each call looks at its hook pointer first and otherwise uses a built-in fallback, so the
 * code also runs without a user interface. The setters store the pointer without taking ownership,
 * so a hook must outlive its installation.
 */
#include "platform/Hooks.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

MessageBoxHook* g_messageBox = nullptr;
CursorHook* g_cursor = nullptr;
std::atomic<Cursor> g_rememberedCursor = kCursorDefault;  // a reader on another thread may set it
ProgressView* g_progress = nullptr;
MessagePumpHook* g_pump = nullptr;
ClockHook* g_clock = nullptr;
MemoryHook* g_memory = nullptr;

// Reads "Key:   <number> kB" from a meminfo text; -1 when absent.
long long MeminfoValue(std::string_view text, std::string_view key) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // The colon must follow the key directly, so a longer name that merely starts with the key
        // does not match.
        if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == ':') {
            long long v = 0;
            bool any = false;
            for (size_t i = key.size() + 1; i < line.size(); ++i) {
                char c = line[i];
                if (c >= '0' && c <= '9') {
                    v = v * 10 + (c - '0');
                    any = true;
                } else if (any) {
                    // The first run of digits is the value; the unit after it is ignored.
                    break;
                }
            }
            return any ? v : -1;
        }
        // Steps past the newline; after a last line without one, pos exceeds the size and the loop
        // ends.
        pos = end + 1;
    }
    return -1;
}

}  // namespace

MsgAnswer DefaultAnswer(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgAnswer::Yes;
    default:
        return MsgAnswer::Ok;
    }
}

MsgAnswer ShowMessage(std::string_view text, std::string_view caption, MsgButtons buttons) {
    if (g_messageBox) return g_messageBox->Show(text, caption, buttons);
    // A string_view need not end in a null, so the lengths are passed as precisions.
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    return DefaultAnswer(buttons);
}

void SetMessageBoxHook(MessageBoxHook* hook) { g_messageBox = hook; }

Cursor GetScreenCursor() { return g_cursor ? g_cursor->Get() : g_rememberedCursor.load(); }

void SetScreenCursor(Cursor c) {
    // With a hook installed the remembered value is not updated, so removing the hook brings back
    // the one stored before.
    if (g_cursor)
        g_cursor->Set(c);
    else
        g_rememberedCursor = c;
}

void SetCursorHook(CursorHook* hook) { g_cursor = hook; }

ProgressView* MainProgressView() { return g_progress; }
void SetMainProgressView(ProgressView* view) { g_progress = view; }

int PumpPendingMessages() { return g_pump ? g_pump->Pump() : 0; }
void SetMessagePumpHook(MessagePumpHook* hook) { g_pump = hook; }

int64_t NowSeconds() {
    if (g_clock) return g_clock->Seconds();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

uint32_t TickCount() {
    if (g_clock) return g_clock->TickMs();
    // The steady clock is immune to changes of the system time. The cast wraps after about 49.7
    // days, so compare ticks by unsigned subtraction.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

void SetClockHook(ClockHook* hook) { g_clock = hook; }

int MemoryLoadFromMeminfo(std::string_view text) {
    long long total = MeminfoValue(text, "MemTotal");
    long long avail = MeminfoValue(text, "MemAvailable");
    // A missing or zero total, or a missing available value, reads as load 0 and avoids dividing
    // by zero.
    if (total <= 0 || avail < 0) return 0;
    if (avail > total) avail = total;
    // Total 16000 and available 4000 give 12000 x 100 / 16000 = 75; the clamp above keeps the
    // result from going negative.
    return static_cast<int>((total - avail) * 100 / total);
}

int MemoryLoadPercent() {
    if (g_memory) return g_memory->LoadPercent();
    std::ifstream in("/proc/meminfo");
    if (!in) return 0;
    std::stringstream ss;
    ss << in.rdbuf();
    return MemoryLoadFromMeminfo(ss.str());
}

void SetMemoryHook(MemoryHook* hook) { g_memory = hook; }

}  // namespace platform
