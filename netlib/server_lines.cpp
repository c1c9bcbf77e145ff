/*
 * Routes the two sorts of line a game server sends. Both handlers note in the shared library state
 * that a server line was seen. The rules text is kept there too, address bindings go to the
 * binding store and variable replies to their own handler; other lines, bindings included, reach
 * the session callback if one is set.
 */
#include "server_lines.h"

#include <string>

#include "library_state.h"
#include "services/variables.h"
#include "trace.h"

namespace qfnet {

namespace {
constexpr std::size_t kKindLength = 4;  // "QF@I", "QF@V"

// The callback gets a writable copy of the line from "QF" on (the colon is not kept).
void Report(std::int32_t code, std::string_view fromQf) {
    SessionCallback callback = Lib().sessionCallback;
    if (!callback) return;
    std::string text(fromQf);
    callback(code, 0, 0, text.data(), std::int32_t(text.size()));
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i];
        char b = prefix[i];
        if (a >= 'a' && a <= 'z') a = char(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z') b = char(b - 'a' + 'A');
        if (a != b) return false;
    }
    return true;
}
}  // namespace

void HandleRulesLine(std::string_view line) {
    auto& lib = Lib();
    lib.serverLineSeen = true;
    // Skips "QF$"; substr throws on a line shorter than these three characters.
    std::string_view rules = line.substr(3);
    while (!rules.empty() && std::uint8_t(rules.back()) <= 0x20) rules.remove_suffix(1);
    lib.storedRules.assign(rules);
    Report(kSessionRules, line);
}

void HandleServerLine(std::string_view line) {
    auto& lib = Lib();
    lib.serverLineSeen = true;
    // Without a callback the rest is skipped, so address bindings are not stored either.
    if (!lib.sessionCallback) return;
    if (line.size() > kKindLength && StartsWithNoCase(line, "QF@I")) {
        lib.bindings.StoreList(line.substr(kKindLength), lib.wire.addressMask);
    } else if (line.substr(0, kKindLength) == "QF@V") {
        HandleVariableReply(line);
        return;
    }
    Report(kSessionServerLine, line);
}

}  // namespace qfnet
