/*
 * Formats diagnostic lines and keeps them, plain and stamped, in bounded queues behind one mutex.
 * With a trace window set, a line traced on the window's thread goes straight to the scope dialog;
 * a line from another thread joins a third queue, and a posted message has the window fetch it
 * through TakeWaitingTraceLines. SetTraceWindow must run on the window's own thread, because it
 * records its caller as that thread.
 */
#include "trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "dialogs/scope_dialog.h"
#include "library_state.h"
#include "platform/clock.h"
#include "platform/window.h"

namespace qfnet {

namespace {
std::deque<std::string>& Lines() {
    static std::deque<std::string> lines;
    return lines;
}
// The same lines with their time stamps, for the trace window when it is first shown.
std::deque<std::string>& StampedLines() {
    static std::deque<std::string> lines;
    return lines;
}
// Lines of other threads on their way to the window.
std::deque<std::string>& WaitingLines() {
    static std::deque<std::string> lines;
    return lines;
}
std::mutex& LinesMutex() {
    static std::mutex mutex;
    return mutex;
}
struct TraceWindow {
    std::atomic<platform::WindowHandle> handle{platform::kNoWindow};
    std::atomic<std::thread::id> thread{};
};
TraceWindow& Window() {
    static TraceWindow window;
    return window;
}
void Keep(std::deque<std::string>& lines, std::string line) {
    lines.push_back(std::move(line));
    // The 513th line pushes out the oldest, so a window that is slow to collect loses its earliest
    // waiting lines.
    if (lines.size() > kTraceLinesKept) lines.pop_front();
}
}  // namespace

void SetTraceWindow(platform::WindowHandle window) {
    // The thread goes in before the handle, and Trace reads them in the opposite order, so a Trace
    // that sees a newly set handle also sees its thread.
    Window().thread = std::this_thread::get_id();
    Window().handle = window;
}

std::vector<std::string> TakeWaitingTraceLines() {
    std::lock_guard<std::mutex> lock(LinesMutex());
    std::vector<std::string> lines(WaitingLines().begin(), WaitingLines().end());
    // Copying and clearing under one lock means a line added meanwhile waits for the next call.
    // Several posted messages can find their lines already taken and get an empty vector.
    WaitingLines().clear();
    return lines;
}

void Trace(const char* format, ...) {
    char text[kTraceLineMax + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const std::string stamped = StampTraceLine(text);
    const platform::WindowHandle window = Window().handle;
    const bool windowThread = std::this_thread::get_id() == Window().thread.load();
    {
        // The lock ends with this block. The mutex is not recursive, so a dialog that asked for
        // the recent lines while it was still held would deadlock.
        std::lock_guard<std::mutex> lock(LinesMutex());
        Keep(Lines(), text);
        Keep(StampedLines(), stamped);
        if (window != platform::kNoWindow && !windowThread) Keep(WaitingLines(), stamped);
    }
    if (window == platform::kNoWindow) return;
    if (!windowThread) {
        platform::Window::PostMessageTo(window, kTraceLinesWaitingMessage);
    } else if (CScopeDlg* scope = TheScope()) {
        scope->AddStampedLine(stamped);
    }
}

void Log(std::int32_t level, const std::string& text) {
    // The text goes in as an argument so that a percent sign in it is not read as a format. The
    // callback gets the full text, even where the trace cuts it.
    Trace("%s", text.c_str());
    if (Lib().loggingCallback) Lib().loggingCallback(level, text.c_str());
}

std::string StampTraceLine(std::string_view text) {
    const std::uint32_t tick = platform::clock::TickCount();
    char stamp[24];
    // A tick of 83045 gives "000083.045: ".
    std::snprintf(stamp, sizeof stamp, "%06u.%03u: ", tick / 1000, tick % 1000);
    return stamp + std::string(text);
}

std::vector<std::string> RecentStampedTraceLines() {
    std::lock_guard<std::mutex> lock(LinesMutex());
    return {StampedLines().begin(), StampedLines().end()};
}

std::vector<std::string> RecentTraceLines() {
    std::lock_guard<std::mutex> lock(LinesMutex());
    return {Lines().begin(), Lines().end()};
}
void ClearTraceLines() {
    std::lock_guard<std::mutex> lock(LinesMutex());
    // The scope's stamped copy and the lines waiting for it are the same lines.
    Lines().clear();
    StampedLines().clear();
    WaitingLines().clear();
}

}  // namespace qfnet
