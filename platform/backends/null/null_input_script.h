#pragma once
// Input scripts of the headless display (PLATFORM_NULL_INPUT): one event a line, each at a time in
// milliseconds after the window system started, so whole programs are driven from outside. "skip
// <ms>" moves the program's clock ahead (what a long wait would do) without moving the script's own
// times. "wait window "<text>"" and "wait file <path> "<text>"" hold the script until a shown
// window (a dialog's title, a button, a static line) holds that text, or the file does (a file name
// with '*' or '?' is met by any matching file of its folder); "wait row "<text>"" until a row of a
// shown list box or list view holds it (in any column); the times of the
// lines after a wait count from the moment it was met, so a script follows what the program shows, not a
// guess of how long it takes. "move <x> <y>" rests the pointer there, as a player hovers before a
// click on a window that lights what lies under the pointer only when it paints. "seed <n>" restarts
// the game's generator from n, so that the draws a step makes (after clicks given at the same time)
// come out alike on every run, whatever drew before. "click "<text>"" clicks the middle of the shown,
// enabled control or window whose text is that (its '&' mnemonic left out), once one is there and
// nothing covers its middle; like a wait, the lines after it count from that click, so a script
// names a button as the player reads it instead of where a layout puts it. "keydown <key>" and
// "keyup <key>" hold a key between them, for a game that looks at which keys are down on its tick
// (a "key" is down and up again before any tick sees it). "resize <width> <height>" gives the display
// a new size, as a player dragging the window's edge or restoring it larger does.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::null_input {

struct ScriptEvent {
    enum class Kind {
        kClick,
        kClickWindow,
        kRightClick,
        kMove,
        kKey,
        kKeyDown,
        kKeyUp,
        kText,
        kScreenshot,
        kQuit,
        kSkip,
        kSeed,
        kResize,
        kWaitWindow,
        kWaitFile,
        kWaitRow
    } kind = Kind::kQuit;
    std::uint32_t atMs = 0;
    int x = 0;
    int y = 0;
    std::uint32_t vk = 0;
    std::uint32_t skipMs = 0;
    std::uint32_t seed = 0;
    std::string text;  // typed characters, the screenshot's file, the awaited or clicked text
    std::string path;  // the awaited file
};

struct ParseError {
    int line = 0;
    std::string what;
};

// Blank lines and lines starting with '#' are skipped; events are kept in time order (stable)
// between one wait and the next.
std::optional<ParseError> ParseScript(std::string_view text, std::vector<ScriptEvent>& out);
// A key name ("enter", "escape", "f1", "a", "7", ...) to its virtual-key code; 0 when unknown.
std::uint32_t KeyByName(std::string_view name);

}  // namespace platform::null_input
