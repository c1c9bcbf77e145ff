/*
 * Builds the battle log's text and passes it line by line to PrintBattleLog. BattleLogLines
 * decides what is written from the kind and a logging flag that WriteBattleLog keeps in the scene
 * session, so ordinary lines are dropped until a battle header has switched it on.
 * WriteBattleOutcome goes round that flag. Arrivals pass from AnnouncementLine through
 * WriteBattleLog, so they too need a begun battle.
 */
#include "play/scene/battle_log.h"

#include <cstdio>

#include "hero/hero_table.h"
#include "platform/clock.h"
#include "play/play_rules.h"
#include "play/scene/scene_actors.h"
#include "play/scene/scene_session.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "session/server_rules.h"
#include "session/session_leave.h"
#include "world/fixed_text.h"
#include "world/world_state.h"

namespace {

constexpr std::size_t kLineBytes = 256;

// The result is cut at 255 characters, so long names shorten the line rather than overrun it. The
// arguments go straight to snprintf: they must match the pattern, and strings go in as c_str().
template <typename... Args>
std::string Format(const char* pattern, Args... args) {
    char line[kLineBytes];
    std::snprintf(line, sizeof line, pattern, args...);
    return line;
}

std::string Text(const char* field, std::size_t size) {
    return std::string(FixedText(field, size));
}

}  // namespace

std::vector<std::string> BattleLogLines(int kind, std::string_view text, bool& loggingOn,
                                        std::string_view dateText, std::string_view serverName,
                                        std::string_view worldName) {
    std::vector<std::string> lines;
    // The header ignores the text argument and may be written when logging is already on, which
    // simply begins a new block.
    if (kind == kLogBattleBegins) {
        lines.push_back("--------");
        lines.emplace_back(dateText);
        lines.push_back("Server: " + std::string(serverName));
        lines.push_back("World: " + std::string(worldName));
        lines.emplace_back();
        loggingOn = true;
        return lines;
    }
    if (!loggingOn) return lines;
    if (kind == kLogDashed) lines.push_back("--");
    lines.push_back(std::string(BattleLogPrefix(kind)) + std::string(text));
    // Switched off after the line has been added, so the last line itself is still logged and what
    // follows it is dropped.
    if (kind == kLogLast) loggingOn = false;
    return lines;
}

std::string_view BattleLogPrefix(int kind) {
    return kind == kLogIndented ? "   " : kind == kLogStarred ? "   *** " : "";
}

void WriteBattleOutcome(int kind, std::string_view text) {
    PrintBattleLog(std::string(BattleLogPrefix(kind)) + std::string(text));
}

void WriteBattleLog(int kind, std::string_view text) {
    std::string date = platform::clock::CalendarText(platform::clock::SecondsSince1970());
    for (const std::string& line : BattleLogLines(kind, text, TheSceneSession().loggingOn, date,
                                                  TheServerFacts().name, CurrentWorldName()))
        PrintBattleLog(line);
}

// The tests run from the narrowest case to the widest: owned monster, monster, prop, and whatever
// is left is announced as a player. For an empty slot kind is 0 and the text empty, which
// AnnounceSceneActors takes as nothing to log.
std::string AnnouncementLine(const Actor& a, int& kind) {
    kind = 0;
    if (a.state < 1) return {};
    std::string name = Text(a.name, sizeof a.name);
    if (IsMonster(&a) && a.ownerSerial != 0) {
        int slot = FindHeroBySerNum(std::uint32_t(a.ownerSerial));
        // An owner who is not in the hero table still gives a complete sentence, with "Someone" as
        // the name.
        std::string owner =
            slot >= 0 ? Text(HeroTable()[slot].name, sizeof HeroTable()[slot].name) : "Someone";
        kind = kLogMonsterArrives;
        return Format("* %s's pet %s (%s) is here. (Level: %d)", owner.c_str(), name.c_str(),
                      Text(a.skinName, sizeof a.skinName).c_str(), a.level);
    }
    if (IsMonster(&a)) {
        kind = kLogMonsterArrives;
        return Format("* %s threatens you. (Level: %d)", name.c_str(), a.level);
    }
    if (IsProp(&a)) {
        kind = kLogPropArrives;
        return Format("* %s is here.", name.c_str());
    }
    SceneBlock* scene = PacketScene();
    // A host serial of 0 means no host is known, so it must not match an actor whose serial is 0.
    bool hosts = scene && scene->hostSerial != 0 && scene->hostSerial == std::uint32_t(a.serial);
    kind = kLogPlayerArrives;
    return Format("* %s (%s) is %s. (Level: %d, A:%d, D:%d, HP: %d)", name.c_str(),
                  FormatVessaId(std::uint32_t(a.serial)).c_str(), hosts ? "host" : "here", a.level, a.attack,
                  a.defence, a.hitPoints);
}

void AnnounceSceneActors(const Actor& actor) {
    int kind = 0;
    std::string line = AnnouncementLine(actor, kind);
    if (!line.empty()) WriteBattleLog(kind, line);
}
