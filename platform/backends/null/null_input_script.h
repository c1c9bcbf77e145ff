#pragma once
// Input scripts of the headless display (PLATFORM_NULL_INPUT): one event a line, each at a time in
// milliseconds after the window system started, so whole programs are driven from outside. "skip
// <ms>" moves the program's clock ahead (what a long wait would do) without moving the script's own
// times.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::null_input {

struct ScriptEvent {
    enum class Kind { kClick, kKey, kText, kScreenshot, kQuit, kSkip } kind = Kind::kQuit;
    std::uint32_t atMs = 0;
    int x = 0;
    int y = 0;
    std::uint32_t vk = 0;
    std::uint32_t skipMs = 0;
    std::string text;  // typed characters or the screenshot's file
};

struct ParseError {
    int line = 0;
    std::string what;
};

// Blank lines and lines starting with '#' are skipped; events are kept in time order (stable).
std::optional<ParseError> ParseScript(std::string_view text, std::vector<ScriptEvent>& out);
// A key name ("enter", "escape", "f1", "a", "7", ...) to its virtual-key code; 0 when unknown.
std::uint32_t KeyByName(std::string_view name);

}  // namespace platform::null_input
