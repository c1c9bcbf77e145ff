// The program-wide values of Play and the small rules that have no folder of their own.
#include "play/play_rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hero/hero.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "play/items/art_strips.h"
#include "play/map/placement_images.h"
#include "play/play_windows.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "world/fixed_text.h"
#include "world/world_state.h"

void MarkMonsterSeen(int monsterId) {
    RecordMonsterSeen(monsterId, TheWorldState().mapNumber);
}

GuildScoreCounters& TheGuildScoreCounters() {
    static GuildScoreCounters counters;
    return counters;
}

// With n of 3 the number is 1, 2 or 3. For n of 0 or less it is 1 and no random number is drawn.
std::string MakeRandomVariantName(std::string_view prefix, std::string_view suffix, int n) {
    const int number = n > 0 ? 1 + platform::GameRand().Next() % n : 1;
    std::string name(prefix);
    name += std::to_string(number);
    name += suffix;
    return name;
}
// The texts are emptied before the null check, so a caller may read all n of them even when 0
// comes back. Neighbouring dots give empty parts: "a..b" with room for four fills "a", "" and "b"
// and returns 3. An empty text counts as one empty part. Whatever follows the nth part is dropped.
int ParseDottedStrings(const char* text, char (*out)[kDottedStringBytes], int n) {
    for (int i = 0; i < n; ++i) out[i][0] = '\0';
    if (text == nullptr || n <= 0) return 0;
    // The length is bounded, so at most 999 characters are looked at, even in a text with no
    // terminator within that range.
    const std::string_view all(text, strnlen(text, kDottedTextRead));
    int count = 0;
    std::size_t start = 0;
    while (count < n) {
        const std::size_t dot = all.find('.', start);
        const std::string_view part =
            all.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // The kept length stays below the 128 bytes of an entry, which leaves room for the
        // terminator.
        const std::size_t kept = std::min(part.size(), kDottedStringKept);
        std::memcpy(out[count], part.data(), kept);
        out[count][kept] = '\0';
        ++count;
        if (dot == std::string_view::npos) break;
        // After a dot at the very end, start equals the text's length; find then reports no dot
        // and substr yields a last empty part.
        start = dot + 1;
    }
    return count;
}

std::string& LastAskAnswer() {
    static std::string answer;
    return answer;
}

MapTickFlags& TheMapTickFlags() {
    static MapTickFlags flags;
    return flags;
}
MapNearbyMarks& TheMapNearbyMarks() {
    static MapNearbyMarks marks;
    return marks;
}

SceneFightState& TheSceneFightState() {
    static SceneFightState state;
    return state;
}
bool& SceneWorldFlag() {
    static bool flag = false;
    return flag;
}
std::int32_t& DamageVarianceOn() {
    static std::int32_t on = 1;
    return on;
}
int& LastSpeakingActor() {
    static int slot = -1;
    return slot;
}

void MarkLinkUnderVessaTaken() {
    TheMapTickFlags().arrivalArmed = true;
}
void ClearLinkLatch() {
    TheMapTickFlags().arrivalArmed = false;
}

MapLinkFacts MapLinkFactsAt(int i) {
    const std::span<MapLink> links = TheMapLinks();
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
    if (i < 0 || std::size_t(i) >= links.size()) return {};
    const MapLink& link = links[std::size_t(i)];
    MapLinkFacts facts;
    facts.inUse = link.inUse != 0;
    facts.x = link.x;
    facts.y = link.y;
    facts.type = link.kind;
    facts.name = FixedText(link.locationName, sizeof link.locationName);
    // A link the vessa has been through keeps its name on the mini-map.
    facts.alwaysNamed = link.used != 0;
    facts.requiredToken = link.requiredToken;
    return facts;
}
