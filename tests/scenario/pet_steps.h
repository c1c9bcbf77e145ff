#pragma once
// Steps of a pet's evening: the Vale Market beside the Crossroads, where a new vessa's Acorns buy a
// Toadling, the pen shown from the equipment window, and its pet button in a fight.
#include <string>

#include "fight_steps.h"
#include "hero/hero.h"
#include "hero/hero_checksum.h"
#include "play/combat/progression.h"
#include "scenario_clients.h"
#include "shared_scene_steps.h"
#include "test_support.h"
#include "world/game_tables.h"
#include "world/quest_reader.h"

namespace scenario {

// The market's link lies 28 map units west and 10 north of where new vessas appear.
constexpr int kMarketDx = -28, kMarketDy = -10;
constexpr const char* kShopButton = "458 540";
// The shop lists its wares by name: the Toadling is the last but one.
constexpr const char* kShopFirstRow = "470 198";
constexpr const char* kPurchaseButton = "\"Purchase\"";
constexpr const char* kSureYes = "\"Yes\"";
constexpr const char* kShopClose = "\"X\"";
// The equipment window's buttons, on the right pane once it is shown.
constexpr const char* kTrainPetButton = "556 132";
constexpr const char* kPetBattleButton = "556 160";
constexpr const char* kAcquiredToad = "You have acquired a pet Moss Toad.";
constexpr const char* kPenTitle = "DuduRovove Pen";
constexpr const char* kPenClose = "562 12";
// The first of the pen's buttons along its bottom.
constexpr const char* kChristenButton = "27 345";

// From the Crossroads into the market, the Toadling bought (a level-4 ware, which the shop asks
// about), and back out on the map at the market's link.
inline std::string BuyToadlingScript(int at) {
    return WalkBy(at, kMarketDx, kMarketDy) + WaitInTrace(Screen(kSceneScreen)) +
           At(kMenuSettleMs, std::string("click ") + kShopButton) + WaitForWindow("Purchase") +
           At(kPaintMs, std::string("click ") + kShopFirstRow) + At(kPaintMs + 300, "key end") +
           At(kPaintMs + 500, "key up") + At(kPaintMs + 900, std::string("click ") + kPurchaseButton) +
           WaitForWindow("Are you sure?") + At(kPaintMs, std::string("click ") + kSureYes) +
           WaitInFile(ChatLogName(), kAcquiredToad) + At(kPaintMs, std::string("click ") + kShopClose) +
           At(500, std::string("click ") + kExitSceneButton);
}
// Where the script's clock stands after BuyToadlingScript once the map is back.
constexpr int kBackFromMarketMs = kPaintMs + 500 + 3000;

// The window is up once its list holds the blade every new vessa of evergreen's first class
// carries: on a busy machine a button clicked at a fixed delay can come before the window.
constexpr const char* kStartingBlade = "Hazel Blade";
inline std::string ShowEquipment(int at) {
    return At(at, std::string("click ") + kEquipButton) + WaitForRow(kStartingBlade);
}

// The equipment window's pet button: calls the current pet into the fight, or recalls it.
inline std::string PressPetButton(int at) {
    return At(at, std::string("click ") + kPetBattleButton);
}

// A vessa that has fought before: its saved record raised to the start of a level, with that
// level's maxima, under the same save counter so that its pen stays its own. False when the
// record or its world's class levels cannot be read.
inline bool RaiseSavedVessa(const Client& c, const std::string& name, int level,
                            const std::string& world = "evergreen") {
    const std::string path = c.programFolder / SavedHeroFile(name, ".her", world);
    std::optional<Hero> hero = SavedHero(c, name, world);
    if (!hero) return false;
    auto arena = AllocateGameArena();
    BindGameArena(arena.get());
    const bool loaded = LoadQuestFile(test_support::GameDir() + "/worlds/" + world + "/quest.txt") > 0;
    const int cls = ClassIndexOf(*hero);
    if (loaded && cls >= 0) {
        hero->level = level;
        hero->experience = XPForLevelTenths(cls, level * kTenthsPerLevel);
        hero->hitPoints = hero->maxHitPoints = MaxHPForLevel(cls, level);
        hero->magicPoints = hero->maxMagicPoints = MaxMPForLevel(cls, level);
        hero->checksum = HeroChecksum(*hero);
    }
    BindGameArena(nullptr);
    FreeQuestText();
    if (!loaded || cls < 0) return false;
    test_support::WriteWholeFile(path, std::string(reinterpret_cast<const char*>(&*hero), sizeof(Hero)));
    return true;
}

}  // namespace scenario
