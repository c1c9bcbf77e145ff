// The headless display: the desktop stays in memory, input comes from the injection calls, and a
// virtual clock lets waits pass at once.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "null/null_input_script.h"
#include "platform/clock.h"
#include "platform/controls_list_view.h"
#include "platform/controls_lists.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "platform/path.h"
#include "window/input_events.h"
#include "window/video_backend.h"
#include "window/window_system.h"

namespace platform {

// Written by the PNG writer (screenshot.cpp).
bool WriteDesktopScreenshot(const Surface& desktop, const std::string& path);

namespace {

// One piece of input waiting in NullState::pending. kind says which of the other fields count:
// action, point and wheel for the mouse, vk with down or tap for a key, text, size or display for
// their own kinds, and none for kClose.
struct Injected {
    enum class Kind { kMouse, kKey, kText, kResize, kDisplay, kClose } kind = Kind::kMouse;
    Size size;
    null_backend::DisplayAction display{};
    null_backend::MouseAction action{};
    Point point;
    int wheel = 0;
    std::uint32_t vk = 0;
    bool down = false;
    bool tap = false;  // a key pressed and let go as one: nothing between sees it held
    std::string text;
};

// The state shared by the display object and the null_backend calls. mutex guards pending and
// clipboard; now and virtualClock are atomics because they are read and changed without it.
struct NullState {
    std::mutex mutex;
    std::deque<Injected> pending;
    std::atomic<bool> virtualClock{false};
    std::atomic<std::uint32_t> now{0};
    // A whole program's clock (PLATFORM_NULL_VIRTUAL_CLOCK): it moves only from one due time to the
    // next, and never before the real clock has gone as far since its last move.
    bool paced = false;
    // The real and the virtual time at the paced clock's last move. WaitPaced measures the next
    // move from this pair, so the two have to be set together.
    std::uint32_t pacedReal = 0, pacedVirtual = 0;
    int presents = 0;
    std::string clipboard;  // the desktop's, in UTF-8 as a real desktop holds it
};

// Built on the first call, so injections and clock changes made before a display is opened already
// have a state to land in.
NullState& N() {
    static NullState state;
    return state;
}

constexpr int kBadScriptExit = 2;
// The screen the system window would stand on.
constexpr Size kScreen{1920, 1080};

// PLATFORM_NULL_INPUT: the events still to come, timed from the display's opening.
struct Script {
    // Taken strictly in list order, with next as the index of the first one not yet run; an event
    // is due once atMs milliseconds have passed since start.
    std::vector<null_input::ScriptEvent> events;
    std::size_t next = 0;
    std::uint32_t start = 0;
};

Script& TheScript() {
    static Script script;
    return script;
}

// A script that cannot be read or parsed stops the program before it starts.
void LoadScript() {
    // Cleared first, so that opening the display again runs its script from the beginning. An
    // unset or empty variable leaves the list empty, and the script functions then do nothing.
    Script& script = TheScript();
    script = Script{};
    const char* path = std::getenv("PLATFORM_NULL_INPUT");
    if (!path || !*path) return;
    std::optional<std::string> text = fs::ReadAll(path);
    if (!text) {
        std::fprintf(stderr, "platform: cannot read the input script %s\n", path);
        std::exit(kBadScriptExit);
    }
    if (auto error = null_input::ParseScript(*text, script.events)) {
        std::fprintf(stderr, "platform: %s:%d: %s\n", path, error->line, error->what.c_str());
        std::exit(kBadScriptExit);
    }
    // Read after the parse, so the time spent loading does not count against the first events.
    script.start = clock::TickCount();
}

// Injected keys name no side, so a plain Shift, Control or Alt is reported as its left key; 0
// means the key has no sides.
std::uint32_t SideKeyOf(std::uint32_t vk) {
    if (vk == VK_SHIFT) return VK_LSHIFT;
    if (vk == VK_CONTROL) return VK_LCONTROL;
    if (vk == VK_MENU) return VK_LMENU;
    return 0;
}

// Turns one queued item into the input_events call that a real display would make for it.
// PumpEvents calls it with the mutex released.
void Deliver(const Injected& e) {
    using input_events::Button;
    using null_backend::MouseAction;
    switch (e.kind) {
        case Injected::Kind::kMouse:
            switch (e.action) {
                case MouseAction::kMove:
                    input_events::MouseMoved(e.point);
                    break;
                case MouseAction::kLeftDown:
                    input_events::MouseButton(Button::kLeft, true, e.point);
                    break;
                case MouseAction::kLeftUp:
                    input_events::MouseButton(Button::kLeft, false, e.point);
                    break;
                case MouseAction::kRightDown:
                    input_events::MouseButton(Button::kRight, true, e.point);
                    break;
                case MouseAction::kRightUp:
                    input_events::MouseButton(Button::kRight, false, e.point);
                    break;
                case MouseAction::kMiddleDown:
                    input_events::MouseButton(Button::kMiddle, true, e.point);
                    break;
                case MouseAction::kMiddleUp:
                    input_events::MouseButton(Button::kMiddle, false, e.point);
                    break;
                case MouseAction::kWheel:
                    input_events::MouseWheel(e.wheel, e.point);
                    break;
            }
            break;
        case Injected::Kind::kKey:
            // A tap makes both calls here, press and then release, so the check for queued input
            // in PumpEvents cannot fall between them.
            input_events::Key(e.vk, SideKeyOf(e.vk), e.down || e.tap, false);
            if (e.tap) input_events::Key(e.vk, SideKeyOf(e.vk), false, false);
            break;
        case Injected::Kind::kText:
            input_events::Text(e.text);
            break;
        case Injected::Kind::kResize:
            input_events::DisplayResized(e.size);
            break;
        case Injected::Kind::kDisplay:
            input_events::DisplayStateChanged(e.display == null_backend::DisplayAction::kMinimize
                                                  ? input_events::DisplayState::kMinimized
                                              : e.display == null_backend::DisplayAction::kMaximize
                                                  ? input_events::DisplayState::kMaximized
                                                  : input_events::DisplayState::kRestored);
            break;
        case Injected::Kind::kClose:
            input_events::CloseRequested();
            break;
    }
}

void Queue(Injected e);

std::uint32_t SteadyMs() {
    using namespace std::chrono;
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The script's own times stay where they were; everything else sees the time pass at once.
void SkipClock(std::uint32_t ms) {
    // The start moves as far as the clock does, so the elapsed time is unchanged: with 400 ms
    // gone, a skip of 10000 still leaves an event at 500 due in 100 ms.
    TheScript().start += ms;
    if (N().virtualClock) {
        N().now += ms;
        N().pacedVirtual += ms;  // a skip passes at once, not at the real clock's pace
        return;
    }
    static std::atomic<std::uint32_t> offset{0};
    static bool installed = false;
    if (!installed) {
        // Chosen so that the new source carries on from the present tick. With a tick of 5000 and
        // a steady clock at 90000 the subtraction wraps, and adding 90000 back wraps again to
        // 5000.
        offset = clock::TickCount() - SteadyMs();
        // The lambda needs no capture because offset is static; later skips only add to offset,
        // and the installed source sees the change.
        clock::SetTickSource([] { return SteadyMs() + offset.load(); });
        installed = true;
    }
    offset += ms;
}

// Carries out one event that is due. Mouse, key, text and resize events go through the pending
// queue, while screenshot, quit, skip and seed act at once, ahead of any input queued in the same
// pass.
void RunScriptEvent(const null_input::ScriptEvent& e) {
    using Kind = null_input::ScriptEvent::Kind;
    switch (e.kind) {
        case Kind::kClick:
            // The move comes first so that the pointer already stands on the spot when the button
            // goes down.
            null_backend::InjectMouse(null_backend::MouseAction::kMove, Point{e.x, e.y});
            null_backend::InjectMouse(null_backend::MouseAction::kLeftDown, Point{e.x, e.y});
            null_backend::InjectMouse(null_backend::MouseAction::kLeftUp, Point{e.x, e.y});
            break;
        case Kind::kRightClick:
            null_backend::InjectMouse(null_backend::MouseAction::kMove, Point{e.x, e.y});
            null_backend::InjectMouse(null_backend::MouseAction::kRightDown, Point{e.x, e.y});
            null_backend::InjectMouse(null_backend::MouseAction::kRightUp, Point{e.x, e.y});
            break;
        case Kind::kMove:
            null_backend::InjectMouse(null_backend::MouseAction::kMove, Point{e.x, e.y});
            break;
        // Queued as a single item with tap set, where kKeyDown and kKeyUp each queue their own
        // half and leave the key held in between.
        case Kind::kKey: {
            Injected tap;
            tap.kind = Injected::Kind::kKey;
            tap.vk = e.vk;
            tap.tap = true;
            Queue(std::move(tap));
            break;
        }
        case Kind::kKeyDown:
        case Kind::kKeyUp:
            null_backend::InjectKey(e.vk, e.kind == Kind::kKeyDown);
            break;
        case Kind::kText:
            null_backend::InjectText(e.text);
            break;
        case Kind::kScreenshot:
            // Painting that was put off has to be done before the desktop is composed, or the
            // picture would show the windows as they were earlier.
            if (ws::PaintingDeferred()) ws::PaintPending();
            ws::Compose();
            if (!WriteDesktopScreenshot(ws::S().desktop, e.text))
                std::fprintf(stderr, "platform: could not write the screenshot %s\n", e.text.c_str());
            break;
        case Kind::kQuit:
            PostQuitMessage(0);
            break;
        case Kind::kSkip:
            SkipClock(e.skipMs);
            break;
        case Kind::kSeed:
            GameRand().Seed(e.seed);
            break;
        case Kind::kResize:
            null_backend::ResizeDisplay(Size{e.x, e.y});
            break;
        // RunDueScriptEvents settles these four through WaitIsMet and never passes them here; they
        // are listed so that the switch names each kind.
        case Kind::kWaitWindow:
        case Kind::kWaitFile:
        case Kind::kWaitRow:
        case Kind::kClickWindow:
            break;
    }
}

// How often an unmet wait is looked at again, in milliseconds of whichever clock is in force.
constexpr int kWaitPollMs = 50;

// The events that hold up the script until something is true. kClickWindow is among them because
// its window may not be there yet.
bool IsWait(const null_input::ScriptEvent& e) {
    using Kind = null_input::ScriptEvent::Kind;
    return e.kind == Kind::kWaitWindow || e.kind == Kind::kWaitFile || e.kind == Kind::kWaitRow ||
           e.kind == Kind::kClickWindow;
}

// A label as the player reads it: "&Yes" shows "Yes", "&&" one '&'.
std::string WithoutMnemonic(const std::string& text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Skips the marker and keeps what follows it, so "A&&B" gives "A&B". An '&' at the very
        // end has nothing to mark and is kept.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

// The place of the window's top-level parent in the topLevels list, where a higher index counts as
// nearer the top; -1 when it is not in the list.
int TopLevelRank(const Window& w) {
    const auto& levels = ws::S().topLevels;
    auto at = std::find(levels.begin(), levels.end(), w.GetTopLevelParent());
    return at == levels.end() ? -1 : int(at - levels.begin());
}

// The middle of the clickable window showing the text, the topmost when several do.
std::optional<Point> ClickTarget(const std::string& text) {
    std::optional<Point> best;
    // A window whose top-level parent is not in the list also ranks -1 and so is never chosen.
    // Between two matches in the same top-level window, the one met first stays.
    int bestRank = -1;
    for (const auto& [handle, w] : ws::S().windows) {
        if (!ws::IsShownOnDesktop(*w) || WithoutMnemonic(w->GetWindowText()) != text) continue;
        // Both checks are needed: a control can be enabled itself while the top-level window
        // around it is disabled.
        if (!w->IsWindowEnabled() || !w->GetTopLevelParent()->IsWindowEnabled()) continue;
        Rect r = ws::DesktopRect(*w);
        Point middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // The click will go to whatever lies under this point, so the window counts only if the
        // hit is the window itself or something inside it. One covered at its middle is passed
        // over.
        Window* hit = ws::WindowAt(middle, {});
        while (hit && hit != w) hit = hit->GetParent();
        if (!hit) continue;
        if (int rank = TopLevelRank(*w); rank > bestRank) {
            bestRank = rank;
            best = middle;
        }
    }
    return best;
}

// A file that cannot be read counts as not holding the text, so a wait goes on until the file
// appears.
bool FileHolds(const std::string& path, const std::string& text) {
    std::optional<std::string> bytes = fs::ReadAll(path);
    return bytes && bytes->find(text) != std::string::npos;
}

// A file name with wildcards waits on any file of its folder that matches: a log named by the day
// it is written in is found whichever day that turns out to be.
bool AFileHolds(const std::string& pattern, const std::string& text) {
    const std::string_view name = path::FileName(pattern);
    if (name.find_first_of("*?") == std::string_view::npos) return FileHolds(pattern, text);
    std::string folder(path::Folder(pattern));
    if (folder.empty()) folder = ".";
    std::error_code error;
    // The error code keeps a folder that cannot be opened from throwing: the loop then has no
    // entries, and the wait is simply not met yet.
    for (const auto& entry : std::filesystem::directory_iterator(path::Resolve(folder), error))
        if (path::MatchesWildcard(name, entry.path().filename().string()) &&
            FileHolds(entry.path().string(), text))
            return true;
    return false;
}

// A row the player reads in a shown list: a list box's line, or any column of a list view's row.
bool AListRowHolds(const std::string& text) {
    // Only shown lists count, and the text may be any part of a line or cell: "Ann" is found in
    // "Annual".
    for (const auto& [handle, w] : ws::S().windows) {
        if (!ws::IsShownOnDesktop(*w)) continue;
        if (const auto* list = dynamic_cast<const ListBox*>(w)) {
            for (int i = 0; i < list->GetCount(); ++i)
                if (list->GetText(i).find(text) != std::string::npos) return true;
        } else if (const auto* view = dynamic_cast<const ListView*>(w)) {
            for (int i = 0; i < view->GetItemCount(); ++i)
                for (int column = 0; column < view->GetColumnCount(); ++column)
                    if (view->GetItemText(i, column).find(text) != std::string::npos) return true;
        }
    }
    return false;
}

// Tells whether a waiting event may be passed. For kClickWindow it also queues the click as soon
// as the target is found, so it must not be asked again after it has returned true.
bool WaitIsMet(const null_input::ScriptEvent& e) {
    if (e.kind == null_input::ScriptEvent::Kind::kClickWindow) {
        std::optional<Point> at = ClickTarget(e.text);
        if (!at) return false;
        null_backend::InjectMouse(null_backend::MouseAction::kMove, *at);
        null_backend::InjectMouse(null_backend::MouseAction::kLeftDown, *at);
        null_backend::InjectMouse(null_backend::MouseAction::kLeftUp, *at);
        return true;
    }
    if (e.kind == null_input::ScriptEvent::Kind::kWaitFile) return AFileHolds(e.path, e.text);
    if (e.kind == null_input::ScriptEvent::Kind::kWaitRow) return AListRowHolds(e.text);
    // What is left is kWaitWindow. It looks for the text anywhere in the raw window text, '&'
    // marks included, where a click needs the whole label to match without them.
    for (const auto& [handle, w] : ws::S().windows)
        if (ws::IsShownOnDesktop(*w) && w->GetWindowText().find(e.text) != std::string::npos) return true;
    return false;
}

// Events whose time has come are queued as the user's; the rest wait.
void RunDueScriptEvents() {
    Script& script = TheScript();
    std::uint32_t elapsed = clock::TickCount() - script.start;
    while (script.next < script.events.size() && script.events[script.next].atMs <= elapsed) {
        const null_input::ScriptEvent& e = script.events[script.next];
        if (IsWait(e)) {
            // An unmet wait holds back everything after it, even events whose own time has passed.
            if (!WaitIsMet(e)) return;
            // Times after a wait count from the moment it was met. If it is met at tick 8000, a
            // following event with atMs 200 is due at 8200, and one with atMs 0 runs in this same
            // pass.
            script.start = clock::TickCount();
            elapsed = 0;
            ++script.next;
            continue;
        }
        RunScriptEvent(script.events[script.next++]);
    }
}

// Milliseconds until the next scripted event, or -1 when none is left.
int MsUntilScriptEvent() {
    const Script& script = TheScript();
    if (script.next >= script.events.size()) return -1;
    std::uint32_t elapsed = clock::TickCount() - script.start;
    const null_input::ScriptEvent& e = script.events[script.next];
    // A wait already due is unmet for now, so it asks for another look in 50 ms; answering 0 would
    // make the loop spin. Otherwise the rest is returned: atMs 300 with 120 elapsed gives 180.
    if (e.atMs <= elapsed) return IsWait(e) ? kWaitPollMs : 0;
    return int(e.atMs - elapsed);
}

// Only the exact value "1" turns pacing on.
bool PacedClockAsked() {
    const char* value = std::getenv("PLATFORM_NULL_VIRTUAL_CLOCK");
    return value && std::string(value) == "1";
}

// Moves the paced clock to the next due time once the real clock has caught up with it. A program
// driven this way ticks, times out and runs its script at the same instants on every run however
// loaded the machine is, while a peer's replies still have real time in which to come.
void WaitPaced(EventLoop& loop, int timeoutMs) {
    NullState& n = N();
    // With pacedReal 1000, pacedVirtual and now both 500 and a timeout of 50, the real clock has
    // to reach 1050. The signed difference below stays right when the 32-bit counters wrap.
    const std::uint32_t realDue = n.pacedReal + (n.now + std::uint32_t(timeoutMs) - n.pacedVirtual);
    if (const std::int32_t left = std::int32_t(realDue - SteadyMs()); left > 0) {
        loop.Wait(left);
        // Woken early: what woke it is handled at the instant it stands at.
        if (std::int32_t(realDue - SteadyMs()) > 0) return;
    }
    n.now += std::uint32_t(timeoutMs);
    n.pacedVirtual = n.now;
    // Taken from the real clock and not from realDue, so a late wake is not made up for by
    // hurrying the next moves.
    n.pacedReal = SteadyMs();
}

// A display that draws nothing. It keeps the title, icon flag, smallest size and position it is
// given so that they can be read back, while input, clipboard and clock live in N() and outlast
// it.
class NullVideo final : public VideoBackend {
public:
    bool Open(Size) override {
        N().paced = PacedClockAsked();
        // The clock has to be settled before LoadScript, which takes the script's start from it. A
        // virtual clock already in use is kept with its time.
        if (N().paced) {
            if (!N().virtualClock) null_backend::UseVirtualClock(clock::TickCount());
            N().pacedVirtual = N().now;
            N().pacedReal = SteadyMs();
        }
        LoadScript();
        return true;
    }
    void Close() override {}
    void Resize(Size) override {}
    void SetTitle(const std::string& utf8) override { title_ = utf8; }
    std::string Title() const override { return title_; }
    void SetIcon(const Surface&) override { hasIcon_ = true; }
    bool HasIcon() const override { return hasIcon_; }
    void SetMinimumSize(Size size) override { minimum_ = size; }
    Size MinimumSize() const override { return minimum_; }
    // Pictures are only counted, for PresentCount.
    void Present(const Surface&, const std::vector<Rect>&) override { ++N().presents; }
    Point ScreenPosition() const override { return position_; }
    void MoveOnScreen(Point topLeft) override { position_ = topLeft; }
    Rect ScreenArea(Point) const override { return Rect{0, 0, kScreen.cx, kScreen.cy}; }
    bool HasClipboard() const override { return true; }
    std::string ClipboardUtf8() override {
        std::lock_guard<std::mutex> lock(N().mutex);
        return N().clipboard;
    }
    void SetClipboardUtf8(const std::string& utf8) override {
        std::lock_guard<std::mutex> lock(N().mutex);
        N().clipboard = utf8;
    }
    void PumpEvents() override {
        // Runs first, so that input from events now due is delivered in this same call.
        RunDueScriptEvents();
        for (;;) {
            // Asked before each item: once a delivery has left input queued, the rest stays
            // pending until a later call, and the program handles input in order.
            if (input_events::InputQueued()) return;
            Injected e;
            {
                std::lock_guard<std::mutex> lock(N().mutex);
                if (N().pending.empty()) return;
                // Moved out under the lock and delivered after it is released. The mutex is not
                // recursive, so a handler that injected input while it was held would lock it
                // twice.
                e = std::move(N().pending.front());
                N().pending.pop_front();
            }
            Deliver(e);
        }
    }
    void Wait(int timeoutMs) override {
        auto& loop = EventLoop::Instance();
        // The wait is cut short to the next scripted event; a negative timeout means no limit, so
        // any scripted time replaces it.
        if (int script = MsUntilScriptEvent(); script >= 0 && (timeoutMs < 0 || script < timeoutMs))
            timeoutMs = script;
        if (!N().virtualClock) {
            loop.Wait(timeoutMs);
            return;
        }
        // Descriptors and posts first; time passes only when nothing else is there to do.
        loop.Wait(0);
        if (loop.QueuedCount() > 0) return;
        {
            std::lock_guard<std::mutex> lock(N().mutex);
            if (!N().pending.empty()) return;
        }
        // No timer and no scripted event is due, so there is no time to jump to: this really
        // blocks until something wakes the loop.
        if (timeoutMs < 0) {
            loop.Wait(-1);
            return;
        }
        if (N().paced) {
            WaitPaced(loop, timeoutMs);
            return;
        }
        // The whole timeout passes at once: a wait of 5000 ms moves the clock by 5000 and takes no
        // such real time.
        N().now += std::uint32_t(timeoutMs);
    }
    void ShowCursor(const ws::CursorImage*, unsigned) override {}
    void WarpPointer(Point) override {}

private:
    std::string title_;
    Point position_;
    bool hasIcon_ = false;
    Size minimum_;
};

// The lock covers only the push and is gone before the wake, so a loop that wakes at once does not
// find the mutex still held.
void Queue(Injected e) {
    {
        std::lock_guard<std::mutex> lock(N().mutex);
        N().pending.push_back(std::move(e));
    }
    EventLoop::Instance().Wake();
}

}  // namespace

std::unique_ptr<VideoBackend> MakeNullVideo() {
    return std::make_unique<NullVideo>();
}

namespace null_backend {

// The point is in desktop coordinates; wheelDelta is read only for kWheel.
void InjectMouse(MouseAction action, Point desktop, int wheelDelta) {
    Injected e;
    e.kind = Injected::Kind::kMouse;
    e.action = action;
    e.point = desktop;
    e.wheel = wheelDelta;
    Queue(std::move(e));
}

void InjectKey(std::uint32_t virtualKey, bool down) {
    Injected e;
    e.kind = Injected::Kind::kKey;
    e.vk = virtualKey;
    e.down = down;
    Queue(std::move(e));
}

void InjectText(std::string_view utf8) {
    Injected e;
    e.kind = Injected::Kind::kText;
    e.text = std::string(utf8);
    Queue(std::move(e));
}

void ResizeDisplay(Size size) {
    Injected e;
    e.kind = Injected::Kind::kResize;
    e.size = size;
    Queue(std::move(e));
}

void ChangeDisplay(DisplayAction action) {
    Injected e;
    e.kind = Injected::Kind::kDisplay;
    e.display = action;
    Queue(std::move(e));
}

void CloseDisplay() {
    Injected e;
    e.kind = Injected::Kind::kClose;
    Queue(std::move(e));
}

// Goes straight to the input code and not through the queue, so it overtakes input still pending.
void SetFocused(bool focused) {
    input_events::DisplayFocus(focused);
}

std::uint32_t UseVirtualClock(std::uint32_t start) {
    // The time is set before the source that reads it is installed, so no tick can show the
    // previous value.
    N().now = start;
    N().virtualClock = true;
    clock::SetTickSource([] { return N().now.load(); });
    return start;
}

void UseRealClock() {
    N().virtualClock = false;
    clock::SetTickSource({});
}

// Moves the virtual clock only. Unlike SkipClock it leaves pacedVirtual alone, so under pacing the
// next wait makes the real clock cover these milliseconds too.
void AdvanceTime(std::uint32_t ms) {
    N().now += ms;
}

int PresentCount() {
    return N().presents;
}

// The same string the program reads and writes through ClipboardUtf8 and SetClipboardUtf8.
std::string DesktopClipboard() {
    std::lock_guard<std::mutex> lock(N().mutex);
    return N().clipboard;
}

void SetDesktopClipboard(std::string_view utf8) {
    std::lock_guard<std::mutex> lock(N().mutex);
    N().clipboard = std::string(utf8);
}

}  // namespace null_backend

}  // namespace platform
