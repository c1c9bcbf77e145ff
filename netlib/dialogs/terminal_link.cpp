// What the terminal window does with the link: its timer's read, the player's keys and the
// emulator's answers, apart from the window that shows them.
#include <algorithm>
#include <string_view>

#include "dialogs/terminal.h"
#include "library_state.h"
#include "qfnet_exports.h"

namespace qfnet {

namespace {
constexpr std::string_view kRulesPrefix = ":QF$";
constexpr std::string_view kLobbyPrefix = ":QF";
// A peer that floods the link before play cannot make the library hold more than this.
constexpr std::size_t kHeldLobbyMax = 64 * 1024;

void HoldForTheSession(std::string_view bytes) {
    std::string& held = Lib().heldLobbyBytes;
    held.append(bytes.substr(0, kHeldLobbyMax - std::min(held.size(), kHeldLobbyMax)));
}

void SendDownLink(const std::string& bytes) {
    WriteNetwork(bytes.data(), std::int32_t(bytes.size()), 0);
}
}  // namespace

TerminalEmulator& TerminalScreen() {
    static TerminalEmulator* screen = [] {
        auto* made = new TerminalEmulator;
        made->answer = SendDownLink;
        return made;
    }();
    return *screen;
}

std::int32_t TerminalReadStep() {
    char buffer[kTerminalReadMax];
    std::int32_t got = ReadNetwork(buffer, kTerminalReadMax);
    if (got <= 0) return 0;
    std::string_view read(buffer, std::size_t(got));
    if (read.substr(0, kRulesPrefix.size()) == kRulesPrefix) {
        // Only the rules line itself: what follows its end is another line.
        std::string_view rules = read.substr(kRulesPrefix.size());
        const std::size_t end = std::min(rules.find_first_of("\r\n"), rules.size());
        std::string_view after = rules.substr(end);
        rules = rules.substr(0, end);
        while (!rules.empty() && std::uint8_t(rules.back()) <= 0x20) rules.remove_suffix(1);
        Lib().storedRules.assign(rules);
        if (after.find(kLobbyPrefix) != std::string_view::npos) HoldForTheSession(after);
    } else if (read.substr(0, kLobbyPrefix.size()) == kLobbyPrefix) {
        // Not shown, and not lost: the greeting a server sends at once is the session's.
        HoldForTheSession(read);
    } else {
        TerminalScreen().Feed(read);
    }
    return got;
}

void TerminalSendKey(std::string_view sequence) {
    WriteNetwork(sequence.data(), std::int32_t(sequence.size()), 0);
}

void TerminalTyped(std::string_view bytes) {
    for (char c : bytes) {
        WriteNetwork(&c, 1, 0);
        if (TerminalScreen().localEcho) TerminalScreen().FeedByte(std::uint8_t(c));
    }
}

}  // namespace qfnet
