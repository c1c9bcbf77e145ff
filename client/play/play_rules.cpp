// stand-in definitions of Play's rules and scene operations, and the few that are whole already.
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

namespace {

// Clears the table, then copies as many whole records of the file as fit; -1 when unreadable.
template <typename Record>
int LoadRawRecords(std::string_view path, std::span<Record> table) {
    std::fill(table.begin(), table.end(), Record{});
    const auto bytes = platform::fs::ReadAll(path);
    if (!bytes) return -1;
    const std::size_t count = std::min(table.size(), bytes->size() / sizeof(Record));
    if (count > 0) std::memcpy(table.data(), bytes->data(), count * sizeof(Record));
    return int(count);
}


}  // namespace

std::string BattleLogServerName() {
    return {};
}
void CopyMonsterTexts(Actor&) {}
void MarkMonsterSeen(int monsterId) {
    RecordMonsterSeen(monsterId, TheWorldState().mapNumber);
}
void SetSoundTheme(int) {}

int SpawnMonster(int monsterId, int side, int, int, int, int flip) {
    const MonsterRecord* monsters = MonsterTable();
    if (!monsters || monsterId < 1 || monsterId >= kMonsterCount || !monsters[monsterId].inUse) return -1;
    const int slot = AddActor(kMonsterSerial);
    SceneBlock* scene = PacketScene();
    if (slot < 0 || !scene) return -1;
    const MonsterRecord& m = monsters[monsterId];
    Actor& a = scene->actors[slot];
    CopyFixedText(a.name, FixedText(m.name, sizeof m.name));
    CopyFixedText(a.skinName, FixedText(m.skin, sizeof m.skin));
    CopyFixedText(a.painSound, FixedText(m.painSound, sizeof m.painSound));
    CopyFixedText(a.growlSound, FixedText(m.growlSound, sizeof m.growlSound));
    a.monsterId = monsterId;
    a.level = m.level;
    a.element = m.element;
    a.hitPoints = a.maxHitPoints = m.maxHP;
    a.magicPoints = a.maxMagicPoints = m.maxMP;
    a.attack = m.attackPoints;
    a.defence = m.defensePoints;
    a.gold = a.goldWorth = m.gold;
    a.experience = m.xp;
    a.abilities[0] = m.strength;
    a.abilities[1] = m.wisdom;
    a.abilities[2] = m.stamina;
    a.abilities[3] = m.agility;
    a.abilities[4] = m.dexterity;
    a.scale = m.scale;
    a.colourTable = m.colorTable;
    a.transparency = m.transparency;
    if (side == 1) a.ownerSerial = kOwnerScriptPlayers;
    if (side == 2) a.ownerSerial = kOwnerOwnSide;
    if (flip) a.facing = 1 - a.facing;
    CopyMonsterTexts(a);
    LoadActorSprite(a, 0);
    AnnounceSceneActors(a);
    return slot;
}
std::int32_t& SelectedItemSlot() {
    static std::int32_t slot = -1;
    return slot;
}
GuildScoreCounters& TheGuildScoreCounters() {
    static GuildScoreCounters counters;
    return counters;
}

std::string MakeRandomVariantName(std::string_view prefix, std::string_view suffix, int n) {
    const int number = n > 0 ? 1 + platform::GameRand().Next() % n : 1;
    std::string name(prefix);
    name += std::to_string(number);
    name += suffix;
    return name;
}
int ParseDottedStrings(const char* text, char (*out)[kDottedStringBytes], int n) {
    for (int i = 0; i < n; ++i) out[i][0] = '\0';
    if (text == nullptr || n <= 0) return 0;
    const std::string_view all(text, strnlen(text, kDottedTextRead));
    int count = 0;
    std::size_t start = 0;
    while (count < n) {
        const std::size_t dot = all.find('.', start);
        const std::string_view part =
            all.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        const std::size_t kept = std::min(part.size(), kDottedStringKept);
        std::memcpy(out[count], part.data(), kept);
        out[count][kept] = '\0';
        ++count;
        if (dot == std::string_view::npos) break;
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



void MarkLinkUnderVessaTaken() {}

MapLinkFacts MapLinkFactsAt(int) {
    return {};
}
