/*
 * Turns a window's placement into a line of eleven numbers and back, and carries that line between
 * the window and the settings under the window's key. Restoring adjusts the parsed record before
 * applying it, and a missing or malformed line leaves the window where it is. The format string
 * and the scan string must list the same fields in the same order, or stored lines will be read
 * into the wrong places.
 */
#include "core/window_positions.h"

#include <cstdio>

#include "platform/message_ids.h"
#include "platform/settings.h"
#include "world/options.h"

namespace {

constexpr const char* kSection = "WINDOW_POSITIONS";
constexpr std::size_t kMaxStoredChars = 999;
constexpr int kPlacementNumbers = 11;
constexpr std::uint32_t kShowHidden = 0;
constexpr std::uint32_t kShowMinimized = 2;
constexpr std::uint32_t kShowMinNoActive = 7;
constexpr std::uint32_t kShowMinimize = 6;
constexpr std::uint32_t kShowRestore = 9;

}  // namespace

std::string FormatWindowPlacement(const platform::WindowPlacement& p) {
    // With 32-bit fields the longest line has 118 digits and signs and 20 separator characters,
    // well within the buffer.
    char text[256];
    std::snprintf(text, sizeof text, "%u, %u, %u, %d, %d, %d, %d, %d, %d, %d, %d", p.length, p.flags,
                  p.showCmd, p.minPosition.x, p.minPosition.y, p.maxPosition.x, p.maxPosition.y,
                  p.normalPosition.left, p.normalPosition.top, p.normalPosition.right,
                  p.normalPosition.bottom);
    return text;
}

std::optional<platform::WindowPlacement> ParseWindowPlacement(std::string_view text) {
    // The copy gives sscanf the terminating zero that a string_view need not have.
    std::string s(text.substr(0, kMaxStoredChars));
    platform::WindowPlacement p;
    char tail = 0;
    int n = std::sscanf(s.c_str(), "%u, %u, %u, %d, %d, %d, %d, %d, %d, %d, %d %c", &p.length, &p.flags,
                        &p.showCmd, &p.minPosition.x, &p.minPosition.y, &p.maxPosition.x, &p.maxPosition.y,
                        &p.normalPosition.left, &p.normalPosition.top, &p.normalPosition.right,
                        &p.normalPosition.bottom, &tail);
    // The extra %c catches anything after the last number: ten numbers give 10, eleven followed by
    // "x" give 12, and both are refused. Trailing blanks still pass.
    if (n != kPlacementNumbers) return std::nullopt;
    return p;
}

void SaveWindowPosition(platform::Window& window, const char* key, platform::Settings& settings) {
    if (!key || !window.IsWindow()) return;
    platform::WindowPlacement p;
    if (!window.GetWindowPlacement(p)) return;
    if (!window.IsWindowVisible()) p.showCmd = kShowHidden;
    settings.WriteString(kSection, key, FormatWindowPlacement(p));
}

void SaveWindowPosition(platform::Window& window, const char* key) {
    SaveWindowPosition(window, key, ClientSettings());
}

void RestoreWindowPosition(platform::Window& window, const char* key, int restoreSize,
                           const platform::Settings& settings) {
    if (!key || !window.IsWindow()) return;
    platform::WindowPlacement current;
    if (!window.GetWindowPlacement(current)) return;
    // Measured before the stored record is applied, because restoreSize 0 needs the size the
    // window has now.
    const int width = current.normalPosition.Width();
    const int height = current.normalPosition.Height();
    // Saving does not ask this option, so places stored while it was off are used once it is on.
    if (!GetOption(kOptionRememberWindows)) return;
    std::optional<platform::WindowPlacement> stored =
        ParseWindowPlacement(settings.GetString(kSection, key, ""));
    if (!stored) return;
    platform::WindowPlacement p = *stored;
    if (p.showCmd == kShowMinimized || p.showCmd == kShowMinimize || p.showCmd == kShowMinNoActive)
        p.showCmd = kShowRestore;
    if (restoreSize == 0 && width > 0) {
        // A stored left edge of 100 and a current width of 300 give a right edge of 400, whatever
        // width was stored.
        p.normalPosition.right = p.normalPosition.left + width;
        p.normalPosition.bottom = p.normalPosition.top + height;
    }
    // The platform takes only records of its own length.
    p.length = platform::WindowPlacement::kLength;
    window.SetWindowPlacement(p);
}

void RestoreWindowPosition(platform::Window& window, const char* key, int restoreSize) {
    RestoreWindowPosition(window, key, restoreSize, ClientSettings());
}

void ShapeWindowRegion(platform::Window&, int, int, int) {}
