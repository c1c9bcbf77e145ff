/*
 * Holds the rules a game server announces and checks this program's version and a player's rights
 * against the master settings. ParseServerRules asks ThePolicySource for the server's facts and
 * rules text; ParseRulesText splits that text and stores the recognised entries in TheServerRules,
 * with the PK switches copied to ServerPkRules. CheckVersionPolicy compares version numbers from
 * the master settings and then from the parsed rules, so the rules must be parsed first for the
 * server's own demand to count. The state lives in function-local statics. ClearServerRules resets
 * the rules and the peer version floor, but not the upgrade-notice flag, which outlives a session.
 */
#include "session/server_rules.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/clock.h"
#include "platform/path.h"
#include "qfnet_exports.h"
#include "session/session_services.h"

namespace {

constexpr std::int32_t kMyVersion = 2711;
constexpr std::int32_t kPatchGapBelow = 2;
constexpr int kAlwaysPromptDefault = 1;

enum class RuleKind { kText, kDecimal, kHex };

// matchChars is how many leading letters must agree, so it may not exceed the length of key.
// explanation is a printf format with at most one %s, which receives the entry's value as text.
struct RuleRow {
    const char* key;
    std::size_t matchChars;
    RuleKind kind;
    const char* explanation;
};

// Table order decides: the first row whose prefix matches takes the entry.
constexpr RuleRow kRules[] = {
    {"world", 1, RuleKind::kText, "Rule: \"world=%s\" means this is the only world you can play here."},
    {"url", 1, RuleKind::kText, "Rule: \"url=%s\" defines a home page for the server."},
    {"allPK", 4, RuleKind::kDecimal,
     "Rule: \"allPK\" means that only Player-Killer characters can incarnate on this server."},
    {"maxPlayers", 4, RuleKind::kDecimal,
     "Rule: \"maxP=%s\" means no more than this many players can connect."},
    {"maxAFK", 4, RuleKind::kDecimal,
     "Rule: \"maxAFK=%s\" means you will disconnect if AFK more than this many minutes."},
    {"minVersion", 4, RuleKind::kHex,
     "Rule: \"minV=%s\" means you need at least this version of Mvn to play."},
    {"ladder", 1, RuleKind::kDecimal,
     "Rule: \"ladder=%s\" means tournament results will post to this ladder."},
    {"noBleep", 3, RuleKind::kDecimal, "Rule: \"noBleep\" means you will be gagged if you swear, so don't."},
    {"noCheat", 3, RuleKind::kDecimal, "Rule: \"noCheat\" means you can't use any 'cheat' characters here."},
    {"noEavesdrop", 3, RuleKind::kDecimal,
     "Rule: \"noEavesdrop\" means you will only be able to chat with people nearby, or in your party."},
    {"noMigrate", 4, RuleKind::kDecimal,
     "Rule: \"noMigrate\" means you can't use characters created by a different vessa ID here."},
    {"noMod", 4, RuleKind::kDecimal, "Rule: \"noMod\" means you can't use any 'modder' characters here."},
    {"noPets", 4, RuleKind::kDecimal, "Rule: \"noPets\" means you cannot use pets while on this server."},
    {"noPK", 4, RuleKind::kDecimal,
     "Rule: \"noPK\" means Player Killer characters can't incarnate on this server."},
    {"arenaPK", 4, RuleKind::kDecimal,
     "Rule: \"arenaPK\" means PK battles can only occur on 'dangerous' maps."},
};

// Expects the full table spelling (row.key), not what the server typed. Anything unlisted falls
// through to arenaPK, so a new numeric row in kRules needs its own line here or it would overwrite
// that rule.
std::int32_t* NumberSlot(ServerRules& r, std::string_view key) {
    if (key == "allPK") return &r.allPK;
    if (key == "maxPlayers") return &r.maxPlayers;
    if (key == "maxAFK") return &r.maxAFK;
    if (key == "minVersion") return &r.minVersion;
    if (key == "ladder") return &r.ladder;
    if (key == "noBleep") return &r.noBleep;
    if (key == "noCheat") return &r.noCheat;
    if (key == "noEavesdrop") return &r.noEavesdrop;
    if (key == "noMigrate") return &r.noMigrate;
    if (key == "noMod") return &r.noMod;
    if (key == "noPets") return &r.noPets;
    if (key == "noPK") return &r.noPK;
    return &r.arenaPK;
}

// Compares only the first matchChars letters, ignoring case: "MAXP" and "maxPlayers" both reach
// the maxPlayers row, while "max" is too short for it.
bool PrefixMatches(std::string_view entryKey, const RuleRow& row) {
    std::string_view key(row.key);
    if (entryKey.size() < row.matchChars) return false;
    for (std::size_t i = 0; i < row.matchChars; ++i)
        if (std::tolower(std::uint8_t(entryKey[i])) != std::tolower(std::uint8_t(key[i]))) return false;
    return true;
}

// Leading blanks and a sign allowed, reading stops at the first non-digit; a negative number is 0.
std::int32_t ReadNumber(const std::string& value, int base) {
    // strtoll saturates on overflow, so even an overlong run of digits ends at INT32_MAX below.
    // Text without digits reads as 0.
    long long n = std::strtoll(value.c_str(), nullptr, base);
    if (n < 0) return 0;
    return n > INT32_MAX ? INT32_MAX : std::int32_t(n);
}

// One flag for both the optional-upgrade notice and the server-demand notice: whichever is shown
// first silences the other until ResetUpgradeNotice.
bool& UpgradeNoticeShown() {
    static bool shown = false;
    return shown;
}
std::int32_t& PeerVersionFloor() {
    static std::int32_t floor = 0;
    return floor;
}

bool LibraryServerInfo(ServerFacts& facts, std::string& rules) {
    // Each buffer is zeroed and one char longer than the size passed to the library, so a field
    // filled to that size still ends in a null.
    std::vector<char> address(kServerInfoFieldChars + 1), name(kServerInfoFieldChars + 1),
        info(kServerInfoFieldChars + 1), text(kServerInfoFieldChars + 1);
    std::int32_t population = 0;
    bool browser = QFNGetServerInfo(address.data(), name.data(), info.data(), text.data(), &population,
                                    kServerInfoFieldChars) != 0;
    facts.address = address.data();
    facts.name = name.data();
    facts.info = info.data();
    facts.population = population;
    rules = text.data();
    return browser;
}

std::string LibraryMasterString(std::string_view suffix, std::string_view key) {
    // Zeroed first, so a call that writes nothing yields the empty string that callers take as
    // "setting absent".
    char out[kServerInfoFieldChars + 1] = {};
    QFNGetMasterINIString(std::string(suffix).c_str(), std::string(key).c_str(), out, sizeof out);
    return out;
}

// False means the setting is absent and leaves out untouched. The text is hexadecimal: "A98" gives
// 2712.
bool ReadMasterHex(std::string_view key, std::int32_t& out) {
    std::string value = ThePolicySource().masterString("", key);
    if (value.empty()) return false;
    out = std::int32_t(std::strtoul(value.c_str(), nullptr, 16));
    return true;
}

// Callers pass only versions above kMyVersion. With 2711 running, 2712 is a gap of 1 and gets the
// patch advice; 2713 is a gap of 2 and gets the installer.
std::string Advice(std::int32_t newer) {
    return newer - kMyVersion < kPatchGapBelow
               ? "You are only one version behind, so we recommend you just apply the most recent PATCH."
               : "You are more than one version behind, so we recommend you take the full INSTALLER.";
}

// The format must take one %X first and one %s second, in that order. The 32 spare chars cover the
// hex digits and the final null.
std::string Format(const char* format, std::int32_t a, const std::string& s) {
    std::vector<char> out(std::char_traits<char>::length(format) + s.size() + 32);
    std::snprintf(out.data(), out.size(), format, unsigned(a), s.c_str());
    return out.data();
}

}  // namespace

ServerRules& TheServerRules() {
    static ServerRules rules;
    return rules;
}
ServerFacts& TheServerFacts() {
    static ServerFacts facts;
    return facts;
}
PkRules& ServerPkRules() {
    static PkRules rules;
    return rules;
}
bool& SessionGagFlag() {
    static bool gagged = false;
    return gagged;
}
std::int32_t& MyRights() {
    static std::int32_t rights = 0;
    return rights;
}

// Rules, version policy and rights all go through this one object, so replacing its two functions
// redirects every library read made here.
PolicySource& ThePolicySource() {
    static PolicySource source{LibraryServerInfo, LibraryMasterString};
    return source;
}

// The PK switches are a separate copy of three rules, so both objects must be reset together. Of
// the facts only population is zeroed; the others stay until the next read.
void ClearServerRules() {
    TheServerRules() = ServerRules{};
    ServerPkRules() = PkRules{};
    TheServerFacts().population = 0;
    SessionGagFlag() = false;
    PeerVersionFloor() = 0;  // the last open's floor would ignore the next session's peers
}

// Returns a view into the caller's characters, valid only as long as they are. Only the space
// character is cut; tabs stay.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

std::vector<std::string> ParseRulesText(std::string_view text) {
    ServerRules& rules = TheServerRules();
    // The loop below walks views into this stored copy, so rules.text must not change until it
    // ends. Only the text is replaced here: a numeric rule the new text doesn't mention keeps its
    // value until ClearServerRules.
    rules.text.assign(text.substr(0, kServerRulesMaxChars));
    std::vector<std::string> explanations;
    std::string_view rest = rules.text;
    while (!rest.empty()) {
        std::size_t comma = rest.find(',');
        std::string_view entry = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        std::size_t eq = entry.find('=');
        std::string_view key = TrimBlanks(entry.substr(0, eq));
        // A bare key counts as switched on. In "noPK, maxP = 8" the first entry has no '=' and
        // stores 1; the second is trimmed to "maxP" and "8" and stores 8. "noPK=" has an empty
        // value and stores 0.
        std::string value =
            eq == std::string_view::npos ? "1" : std::string(TrimBlanks(entry.substr(eq + 1)));
        if (key.empty()) continue;
        for (const RuleRow& row : kRules) {
            if (!PrefixMatches(key, row)) continue;
            if (row.kind == RuleKind::kText) {
                (std::string_view(row.key) == "world" ? rules.world : rules.url) = value;
            } else {
                *NumberSlot(rules, row.key) = ReadNumber(value, row.kind == RuleKind::kHex ? 16 : 10);
            }
            // The explanation shows the value as written, not as stored: "maxP=-3" stores 0 but
            // prints -3. Format length plus value length plus the null is enough, because the
            // value takes the place of %s.
            std::vector<char> line(std::char_traits<char>::length(row.explanation) + value.size() + 1);
            std::snprintf(line.data(), line.size(), row.explanation, value.c_str());
            explanations.emplace_back(line.data());
            break;
        }
    }
    // Built after the whole text is read, so a later duplicate entry wins here as it does in
    // rules. Any nonzero number switches a flag on.
    ServerPkRules() = PkRules{rules.noPK != 0, rules.arenaPK != 0, rules.allPK != 0};
    return explanations;
}

std::vector<std::string> ParseServerRules(int verbose) {
    ServerFacts& facts = TheServerFacts();
    std::string text;
    // The source fills the other facts through the reference; the browser flag comes back as the
    // result. Parsing below happens whatever verbose says, which governs printing alone.
    facts.throughBrowser = ThePolicySource().serverInfo(facts, text);
    std::uint32_t system = ChatColour(kSystemChatColourSlot);
    if (facts.throughBrowser && verbose) {
        PrintChat("--- Connecting to KEP Server: " + facts.name + " ---", system);
        PrintChat(platform::clock::CalendarText(platform::clock::SecondsSince1970()), system);
    }
    std::vector<std::string> lines = ParseRulesText(text);
    if (verbose)
        for (const std::string& line : lines) PrintChat(line, system);
    return lines;
}

// Checks run from strictest to mildest and the first that applies decides the verdict. message
// stays empty only for kVerdictWelcome; the other verdicts returned here come with a question for
// the player.
int CheckVersionPolicy(std::string& message) {
    message.clear();
    std::string prompt = ThePolicySource().masterString("", "alwaysPrompt");
    AlwaysPromptSetting() = prompt.empty() ? kAlwaysPromptDefault : std::atoi(prompt.c_str());
    std::int32_t minVersion = 0;
    if (ReadMasterHex("minVersion", minVersion)) {
        // Stored before the comparison, so peers are held to the master's minimum whether or not
        // this client passes it. Calling ClearServerRules afterwards would drop it back to 0.
        PeerVersionFloor() = minVersion;
        // Not tied to the notice flag: a client below the minimum is refused at every call.
        if (minVersion > kMyVersion) {
            message = Format(
                "Sorry, but you MUST upgrade in order to continue playing on-line. \r\nYou currently have "
                "version %X.\r\n%s\r\n\r\nWould you like to start your browser on the download page?",
                kMyVersion, Advice(minVersion));
            return kVerdictMustUpgrade;
        }
    }
    std::int32_t current = 0;
    if (ReadMasterHex("currVersion", current) && current > kMyVersion && !UpgradeNoticeShown()) {
        UpgradeNoticeShown() = true;
        message = Format(
            "A newer version of this program is available, but you have the option to keep playing with your "
            "current version.\r\nYou currently have version %X.\r\n%s\r\n\r\nWould you like to quit the game "
            "and download the new version?",
            kMyVersion, Advice(current));
        return kVerdictOptionalUpgrade;
    }
    std::int32_t demanded = TheServerRules().minVersion;
    // The rule was read as hex too, so "minV=A98" is 2712 and triggers this, while "minV=A97"
    // equals the running 2711 and passes.
    if (demanded >= kNewestVersionAllowedByRule && !UpgradeNoticeShown()) {
        UpgradeNoticeShown() = true;
        char text[640];
        std::snprintf(
            text, sizeof text,
            "The administrator of this server has set the rule 'minVersion' to a value which is higher "
            "than your version. You won't be able to play on THIS SERVER unless you upgrade to the "
            "version it is asking for. \r\n\r\nYou currently have version %X and the server is "
            "demanding version %X\r\n\r\nWould you like to quit the game and download the new "
            "version (assuming it exists)?",
            unsigned(kMyVersion), unsigned(demanded));
        message = text;
        return kVerdictServerDemandsNewer;
    }
    return kVerdictWelcome;
}

void ResetUpgradeNotice() {
    UpgradeNoticeShown() = false;
    PeerVersionFloor() = 0;
}

std::int32_t GetRights(std::uint32_t serial) {
    char key[16];
    // The key is the serial as eight uppercase hex digits with leading zeros: 255 looks up
    // "000000FF". An absent setting means no rights.
    std::snprintf(key, sizeof key, "%08X", unsigned(serial));
    std::string value = ThePolicySource().masterString(kRightsSuffix, key);
    return value.empty() ? 0 : std::int32_t(std::strtoul(value.c_str(), nullptr, 16));
}

std::int32_t& AlwaysPromptSetting() {
    static std::int32_t prompt = kAlwaysPromptDefault;
    return prompt;
}

// The world becomes a folder name; one that could leave the worlds folder names none.
std::string ServerRuleWorld() {
    // An empty result means either that no world rule was given or that its name was refused. Code
    // building a path should call this rather than read the raw field.
    const std::string& world = TheServerRules().world;
    return platform::path::IsSafeComponent(world) ? world : std::string();
}
std::int32_t MinimumPeerVersion() {
    return PeerVersionFloor();
}
