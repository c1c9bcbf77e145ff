/*
 * Moves the local hero to another class. The checks come first, so a refusal leaves the hero
 * untouched; after them the class number, ratios and full hit and magic points are set. A class
 * with hiddenClass set and a positive hiddenClassValue also limits level and abilities, resets
 * experience and announces the change in chat. Two packets go out at the end, once the hero's
 * values are final.
 */
#include "play/script/class_change.h"

#include <algorithm>
#include <cstdio>

#include "chat/chat_colours.h"
#include "chat/chat_print.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "play/combat/progression.h"
#include "play/items/possessions.h"
#include "play/play_windows.h"
#include "session/send_packet.h"
#include "session/session_services.h"
#include "sound/music.h"
#include "world/game_tables.h"
#include "world/world_state.h"

namespace {

constexpr int kRatioCap = 100;
constexpr int kAbilityLevelFactor = 2;
constexpr int kStatusFullState = 1;

void PlayLevelSong() {
    const int map = TheWorldState().mapNumber;
    const std::string section = map >= 0 && map < kMapCount ? SmallTables().maps[map].rootName : "";
    PlayMusicFromIni(section, "levelup", false, "end1.mid");
}

}  // namespace

bool ChangeHeroClass(int classNumber) {
    Hero* hero = LocalHero();
    if (!hero || classNumber < 1 || classNumber > kClassCount) return false;
    const ClassRecord* next = ClassAt(classNumber - 1);
    const ClassRecord* now = ClassAt(ClassIndexOf(*hero));
    if (!next || !now) return false;
    // noGifts is compared as yes or no, so two different nonzero values agree. The wallet test
    // looks at the class being left, not the new one.
    if ((next->noGifts != 0) != (now->noGifts != 0) || now->maxWallet == -1) return false;
    const int index = classNumber - 1;
    hero->classNumber = classNumber;
    hero->magicRatio = std::min(next->levelColumns[kColMagicRatio][0], kRatioCap);
    hero->handRatio = std::min(next->levelColumns[kColHandRatio][0], kRatioCap);
    hero->maxHitPoints = MaxHPForLevel(index, hero->level);
    hero->maxMagicPoints = MaxMPForLevel(index, hero->level);
    hero->hitPoints = hero->maxHitPoints;
    hero->magicPoints = hero->maxMagicPoints;
    if (next->hiddenClass != 0 && next->hiddenClassValue > 0) {
        // With a cap of 20, a level 30 hero drops to 20, experience becomes the threshold of level
        // 20, and an ability of 55 falls to 40, twice the level. The points set above used the old
        // level, so they are computed again.
        const int cap = next->hiddenClassValue;
        if (hero->level > cap) hero->level = cap;
        hero->experience = LevelThreshold(index, hero->level);
        hero->maxHitPoints = hero->hitPoints = MaxHPForLevel(index, hero->level);
        hero->maxMagicPoints = hero->magicPoints = MaxMPForLevel(index, hero->level);
        for (int& ability : hero->abilities) ability = std::min(ability, kAbilityLevelFactor * hero->level);
        RecalcEquipTotals(*hero);
        CopyProgressToActor(*hero);
        char line[512];
        std::snprintf(line, sizeof line, "*** %s is now a level %d %s ***", hero->name, hero->level,
                      HeroLevelTitle(*hero));
        const std::uint32_t colour = ChatColour(kActorTextSlot);
        PrintChat(line, colour);
        SendSceneChatLine(line, kActorTextSlot);
        PlayLevelSong();
        RefreshItemsWindow(-1);
    }
    SendPacket('3');
    SendPacket('s', kStatusFullState);
    return true;
}
