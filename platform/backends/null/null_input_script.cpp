/*
 * Turns script text into a list of events, one line at a time. Each line is cut into words from
 * the front: "at", a time, a verb, then whatever that verb takes. The first bad line ends the
 * parse with its number and a reason. After the last line the events are sorted by time, but only
 * within the stretches between waits, since times after a wait start from a new zero.
 */
#include "null_input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/message_ids.h"

namespace platform::null_input {

namespace {

// The largest signed 32-bit number, the limit for both event times and skips.
constexpr std::uint32_t kMaxAtMs = 0x7FFFFFFF;
constexpr int kFunctionKeys = 12;
constexpr int kMaxDisplaySide = 16384;

struct NamedKey {
    const char* name;
    std::uint32_t vk;
};
// Names are in lower case because KeyByName lowers its argument before comparing.
constexpr NamedKey kKeys[] = {
    {"enter", VK_RETURN},  {"return", VK_RETURN}, {"escape", VK_ESCAPE},   {"esc", VK_ESCAPE},
    {"tab", VK_TAB},       {"space", VK_SPACE},   {"backspace", VK_BACK},  {"delete", VK_DELETE},
    {"left", VK_LEFT},     {"right", VK_RIGHT},   {"up", VK_UP},           {"down", VK_DOWN},
    {"home", VK_HOME},     {"end", VK_END},       {"pageup", VK_PRIOR},    {"pagedown", VK_NEXT},
    {"insert", VK_INSERT}, {"shift", VK_SHIFT},   {"control", VK_CONTROL}, {"alt", VK_MENU},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for negative values, which a signed char above 0x7F
    // would give.
    for (char& c : out) c = char(std::tolower(std::uint8_t(c)));
    return out;
}

// Cuts the first word off rest and returns it: " 10 20" gives "10" and leaves " 20". With no word
// left it returns an empty one, which the callers' number and name checks then reject.
std::string_view NextWord(std::string_view& rest) {
    std::size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    std::size_t end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    return word;
}

template <typename T>
bool Number(std::string_view word, T& out) {
    // The whole word must be a number in range for T: "12x", an empty word and an overflow all
    // fail, and so does "-5" for an unsigned T.
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

// Carriage returns count as blanks, so scripts with CRLF line ends parse alike.
std::string_view Trimmed(std::string_view s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// "<characters>" with \" and \\ inside.
bool Quoted(std::string_view rest, std::string& out) {
    rest = Trimmed(rest);
    // The size test keeps a lone quote from serving as both the opening and the closing one.
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') return false;
    rest = rest.substr(1, rest.size() - 2);
    out.clear();
    for (std::size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '\\') {
            // For "a\" the closing quote is already cut off, which leaves a backslash with nothing
            // to escape.
            if (++i >= rest.size()) return false;
            c = rest[i];
            if (c != '"' && c != '\\') return false;
        } else if (c == '"') {
            return false;
        }
        out += c;
    }
    return true;
}

}  // namespace

std::uint32_t KeyByName(std::string_view name) {
    std::string n = Lower(name);
    for (const NamedKey& k : kKeys)
        if (n == k.name) return k.vk;
    // The virtual-key codes of letters and digits equal their upper-case ASCII codes, so "a" gives
    // 0x41. A lone "f" is taken here as the letter, before the function keys are tried.
    if (n.size() == 1 && std::isalnum(std::uint8_t(n[0])))
        return std::uint32_t(std::toupper(std::uint8_t(n[0])));
    int f = 0;
    if (n.size() >= 2 && n[0] == 'f' && Number(std::string_view(n).substr(1), f) && f >= 1 &&
        f <= kFunctionKeys)
        return VK_F1 + std::uint32_t(f - 1);
    return 0;
}

// Returns nothing on success. After an error, out holds the events before the bad line, still
// unsorted, so use it only when no error came back.
std::optional<ParseError> ParseScript(std::string_view text, std::vector<ScriptEvent>& out) {
    out.clear();
    int lineNumber = 0;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view line = Trimmed(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // Counted before blank lines and comments are skipped, so an error names the line as an
        // editor shows it, from 1.
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        auto fail = [&](std::string what) { return ParseError{lineNumber, std::move(what)}; };
        std::string_view rest = line;
        ScriptEvent e;
        if (NextWord(rest) != "at") return fail("expected \"at <ms>\"");
        if (!Number(NextWord(rest), e.atMs) || e.atMs > kMaxAtMs) return fail("bad time");
        std::string verb = Lower(NextWord(rest));
        // Must come before the plain click below, which would take the quoted text for a bad x.
        if (verb == "click" && Trimmed(rest).substr(0, 1) == "\"") {
            e.kind = ScriptEvent::Kind::kClickWindow;
            if (!Quoted(rest, e.text) || e.text.empty()) return fail("click needs \"<text>\"");
            // Quoted has used all of the line, but works on a copy; emptying rest lets the check
            // for trailing text pass.
            rest = {};
        } else if (verb == "click" || verb == "rclick" || verb == "move") {
            e.kind = verb == "click"    ? ScriptEvent::Kind::kClick
                     : verb == "rclick" ? ScriptEvent::Kind::kRightClick
                                        : ScriptEvent::Kind::kMove;
            if (!Number(NextWord(rest), e.x) || !Number(NextWord(rest), e.y) || e.x < 0 || e.y < 0)
                return fail(verb + " needs <x> <y>");
        } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
            e.kind = verb == "key"       ? ScriptEvent::Kind::kKey
                     : verb == "keydown" ? ScriptEvent::Kind::kKeyDown
                                         : ScriptEvent::Kind::kKeyUp;
            e.vk = KeyByName(NextWord(rest));
            if (e.vk == 0) return fail("unknown key");
        } else if (verb == "text") {
            e.kind = ScriptEvent::Kind::kText;
            // An empty text is accepted here, unlike for click and wait.
            if (!Quoted(rest, e.text)) return fail("text needs \"<characters>\"");
            rest = {};
        } else if (verb == "screenshot") {
            e.kind = ScriptEvent::Kind::kScreenshot;
            e.text = std::string(NextWord(rest));
            if (e.text.empty()) return fail("screenshot needs <file>");
        } else if (verb == "skip") {
            e.kind = ScriptEvent::Kind::kSkip;
            if (!Number(NextWord(rest), e.skipMs) || e.skipMs > kMaxAtMs) return fail("skip needs <ms>");
        } else if (verb == "resize") {
            e.kind = ScriptEvent::Kind::kResize;
            if (!Number(NextWord(rest), e.x) || !Number(NextWord(rest), e.y) || e.x < 1 || e.y < 1 ||
                e.x > kMaxDisplaySide || e.y > kMaxDisplaySide)
                return fail("resize needs <width> <height>");
        } else if (verb == "seed") {
            e.kind = ScriptEvent::Kind::kSeed;
            if (!Number(NextWord(rest), e.seed)) return fail("seed needs <n>");
        } else if (verb == "wait") {
            std::string what = Lower(NextWord(rest));
            if (what == "window") {
                e.kind = ScriptEvent::Kind::kWaitWindow;
            } else if (what == "row") {
                e.kind = ScriptEvent::Kind::kWaitRow;
            } else if (what == "file") {
                e.kind = ScriptEvent::Kind::kWaitFile;
                // The path is a single word, so it cannot contain blanks.
                e.path = std::string(NextWord(rest));
                if (e.path.empty()) return fail("wait file needs <path> \"<text>\"");
            } else {
                return fail("wait needs window, row or file");
            }
            if (!Quoted(rest, e.text) || e.text.empty()) return fail("wait needs \"<text>\"");
            rest = {};
        } else if (verb == "quit") {
            e.kind = ScriptEvent::Kind::kQuit;
        } else {
            return fail("unknown event \"" + verb + "\"");
        }
        // Catches surplus words, as in "quit now".
        if (!Trimmed(rest).empty()) return fail("unexpected text after the event");
        out.push_back(std::move(e));
    }
    // A click on a named window counts as a wait, because later times run from that click.
    auto isWait = [](const ScriptEvent& e) {
        return e.kind == ScriptEvent::Kind::kWaitWindow || e.kind == ScriptEvent::Kind::kWaitFile ||
               e.kind == ScriptEvent::Kind::kWaitRow || e.kind == ScriptEvent::Kind::kClickWindow;
    };
    // Sorts each stretch up to the next wait and leaves the wait itself in place. Times 300, 100,
    // wait at 50, 20 become 100, 300, wait, 20. Events with equal times keep their order in the
    // script.
    for (auto from = out.begin(); from != out.end();) {
        auto wait = std::find_if(from, out.end(), isWait);
        std::stable_sort(from, wait,
                         [](const ScriptEvent& a, const ScriptEvent& b) { return a.atMs < b.atMs; });
        from = wait == out.end() ? wait : wait + 1;
    }
    return std::nullopt;
}

}  // namespace platform::null_input
