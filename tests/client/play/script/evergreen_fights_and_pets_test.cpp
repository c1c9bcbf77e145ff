// Evergreen's pets and fights as a new player meets them: the market's pets land in the pen, a
// Seer starts with charm and tame and can use them on a practice toad, and the Thornring arena
// puts in its fixed monsters, whose spells they can cast.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "frontend/view_panels.h"
#include "hero/hero_setup.h"
#include "play/combat/action_effect.h"
#include "play/combat/fight_rules.h"
#include "play/combat/spell_conditions.h"
#include "play/items/shop_rules.h"
#include "play/items/spell_book.h"
#include "play/pets/pet_pen.h"
#include "play/scene/actor_sprites.h"
#include "play/scene_block.h"
#include "play/script/script_state.h"
#include "script_fixture.h"
#include "world/game_tables.h"
#include "world/quest_reader.h"
#include "world/world_state.h"

namespace script_test {
namespace {

constexpr int kSeerClass = 1;  // table index of class 2
constexpr int kCharm = 9;
constexpr int kTame = 10;
constexpr int kInflicted = 32763;

class EvergreenPlay : public ScriptTest {
protected:
    void SetUp() override {
        SetProgramFolder(test_support::GameDir());
        SetCurrentWorldName("evergreen");
        ASSERT_GT(LoadQuestFile(test_support::GameDir() + "/worlds/evergreen/quest.txt"), 0);
        InitPetPen();  // a frame that is never created leaves pets off
    }

    void TearDown() override {
        for (Actor& a : Scene().actors) FreeActorSprite(a);
        ShutdownPetPen();
    }

    std::vector<int> MonstersInScene() {
        std::vector<int> ids;
        for (const Actor& a : Scene().actors)
            if (a.state > 0 && a.monsterId > 0) ids.push_back(a.monsterId);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // The slot of a monster in the scene; id 0 asks for the first empty slot.
    int SlotOfMonster(int id) {
        for (int i = 0; i < kSceneActors; ++i) {
            const Actor& a = Scene().actors[i];
            if (id == 0 ? a.state == 0 : a.state > 0 && a.monsterId == id) return i;
        }
        return -1;
    }

    std::vector<int> PennedMonsters() {
        std::vector<int> ids;
        for (const PetRecord& p : ThePetPen()->pets)
            if (p.state == kPetInPen) ids.push_back(p.monster);
        return ids;
    }
};

TEST_F(EvergreenPlay, TheMarketSellsPetsThatArriveInThePen) {
    RunScene(20);
    const ViewPanelState& shop = ThePanelState();
    const std::vector<int> offered(shop.shopItems.begin(), shop.shopItems.begin() + shop.shopCount);
    for (int item : {21, 23}) {
        ASSERT_NE(std::find(offered.begin(), offered.end(), item), offered.end()) << item;
        EXPECT_EQ(ItemTable()[item].kind, kPetItemKind);
    }
    Me().gold = 1000;
    Me().level = 10;
    ASSERT_EQ(PurchaseItem(nullptr, 21), 1);
    ASSERT_EQ(PurchaseItem(nullptr, 23), 1);
    EXPECT_EQ(Me().gold, 1000 - 300 - 450);
    EXPECT_EQ(PennedMonsters(), (std::vector<int>{1, 7}));  // the Moss Toad and the Ember Newt
}

TEST_F(EvergreenPlay, ANewSeerCharmsAndTamesAPracticeToad) {
    CopyClassDataToHero(Me(), ClassTable()[kSeerClass]);
    const SpellRecord* spells = SpellTable();
    for (int spell : {kCharm, kTame}) {
        EXPECT_TRUE(HasSpell(spell)) << spell;
        EXPECT_TRUE(CanCastSpell(spells[spell].level, spells[spell].element)) << spell;
    }
    // The practice ring's toads; a seasoned Seer's charm and tame cannot miss.
    ASSERT_EQ(RunScene(7), kFightStateBattle);
    ASSERT_EQ(MonstersInScene(), (std::vector<int>{1, 7}));
    const int toad = SlotOfMonster(1);
    const int meSlot = SlotOfMonster(0);  // the first free slot takes the Seer's actor
    ASSERT_GE(meSlot, 0);
    Actor& me = Scene().actors[meSlot];
    me = Actor{};
    me.state = 1;
    me.serial = std::int32_t(kMe);
    me.hitPoints = me.maxHitPoints = 100;
    me.level = Me().level = 30;
    int spellOut = 0;
    std::string text;
    ASSERT_EQ(ComputeActionEffect(kCharm, meSlot, toad, 1, spellOut, text), kInflicted) << text;
    ApplySpellCondition(Scene().actors[toad], kCharm, true, me);
    ASSERT_EQ(ComputeActionEffect(kTame, meSlot, toad, 1, spellOut, text), kInflicted) << text;
    ApplySpellCondition(Scene().actors[toad], kTame, true, me);
    EXPECT_EQ(Scene().actors[toad].ownerSerial, std::int32_t(kMe));
    EXPECT_EQ(PennedMonsters(), (std::vector<int>{1}));
}

TEST_F(EvergreenPlay, TheArenaFightsWithMonstersOfEveryHabit) {
    ASSERT_EQ(RunScene(6), kFightStateBattle);
    const std::vector<int> arena = MonstersInScene();
    EXPECT_EQ(arena, (std::vector<int>{7, 8, 9, 10, 11, 12, 13}));
    const MonsterRecord* monsters = MonsterTable();
    const SpellRecord* spells = SpellTable();
    int habits = 0, wisdomless = 0;
    for (int id : arena) {
        const MonsterRecord& m = monsters[id];
        habits |= m.flags;
        EXPECT_STRNE(m.alignment, "") << id;
        wisdomless += m.wisdom == 0;
        if ((m.flags & 16) || m.wisdom == 0) continue;  // never picks a spell, or cannot learn one
        bool casts = false;
        for (int s = 1; s < kSpellCount && !casts; ++s)
            casts = spells[s].inUse && spells[s].element != 0 &&
                    CanMonsterCastSpell(spells[s].element, spells[s].level, m.element, m.wisdom,
                                        (m.flags & 2) != 0);
        EXPECT_TRUE(casts) << m.name;
    }
    EXPECT_EQ(habits & 0x3E, 0x3E);  // own element only, summons, no hand, no spells, no flight
    EXPECT_EQ(habits & 1, 0);        // every one of them can be tamed
    EXPECT_GE(wisdomless, 1);
}

TEST_F(EvergreenPlay, SpellsOfEveryPowerAndMapsOfEveryFightRule) {
    std::set<int> kinds;
    for (int s = 1; s < kSpellCount; ++s) {
        const SpellRecord& sp = SpellTable()[s];
        if (!sp.inUse) continue;
        const int p = sp.damage;
        kinds.insert(p > 0       ? (sp.element == 0 ? 1 : 2)
                     : p <= -200 ? p
                     : p <= -100 ? -100
                     : p == -1   ? -1
                                 : -2);
    }
    EXPECT_EQ(kinds, (std::set<int>{-300, -203, -202, -201, -200, -100, -2, -1, 1, 2}));
    std::uint32_t flags = 0;
    for (const MapRecord& m : SmallTables().maps)
        if (m.inUse) flags |= m.flags;
    for (std::uint32_t rule : {16u, 128u, 2048u, 4096u, 32768u, 65536u, 131072u})
        EXPECT_EQ(flags & rule, rule) << rule;
}

}  // namespace
}  // namespace script_test
