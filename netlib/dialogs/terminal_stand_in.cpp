// Stand-in terminal window: no window yet, only the text it would show and the screen it feeds.
#include <cstring>

#include "dialogs/terminal.h"
#include "library_state.h"

namespace qfnet {

namespace {
// Caps the logged text only; the emulator keeps its own fixed grid.
constexpr std::size_t kTerminalTextMax = 64 * 1024;

struct TerminalStandIn {
    bool open = false;
    std::string text;
};
TerminalStandIn& Terminal() {
    static TerminalStandIn terminal;
    return terminal;
}
}  // namespace

bool IsTerminalOpen() {
    return Terminal().open;
}
void SetTerminalOpen(bool open) {
    // Only a change from closed to open clears the screen. The logged text survives until
    // ClearTerminalText.
    if (open && !Terminal().open) {
        TerminalScreen().Reset();
        TerminalScreen().ClearScreen();
    }
    Terminal().open = open;
}

// Returns 1 at once without waiting for a user. The terminal must already be open, or the banner
// is skipped.
int RunTerminalWindow(platform::WindowHandle, const std::string& name, bool showBanner) {
    Lib().terminalName = name;
    if (showBanner && Terminal().open) {
        Terminal().text += Lib().terminalBanner;
        TerminalScreen().Feed(Lib().terminalBanner);
    }
    return 1;
}

const std::string& TerminalText() {
    return Terminal().text;
}
void ClearTerminalText() {
    Terminal().text.clear();
}

}  // namespace qfnet

extern "C" std::int32_t SendToTerminal(const char* text, std::int32_t length) {
    auto& terminal = qfnet::Terminal();
    if (!terminal.open) return -1;
    if (!text) return 0;
    std::size_t size = length < 0 ? std::strlen(text) : std::size_t(length);
    // Drops the whole log rather than its oldest part: 65,000 bytes held plus 1,000 new pass
    // 65,536, so only the new 1,000 remain.
    if (terminal.text.size() + size > qfnet::kTerminalTextMax) terminal.text.clear();
    terminal.text.append(text, size);
    qfnet::TerminalScreen().Feed(std::string_view(text, size));
    return 0;
}
