/*
 * Exercises the hero table through a fixture that writes slots directly and then calls lookup,
 * insert, clear, ghost and silence functions on them. Lookups scan from slot 0 and take the first
 * slot in use that matches, so the tests place duplicates and free slots on purpose. The silence
 * tests move the fixture's tick by hand after MarkHeroHeard, so the order of marking and advancing
 * decides who is dropped. Removals are also checked through the roster calls the fixture records.
 */
#include "hero/hero_table.h"

#include <cstring>

#include "hero_fixture.h"
#include "world/fixed_text.h"

namespace {

class HeroTableTest : public HeroFixture {
protected:
    Hero& Slot(int i) { return HeroTable()[i]; }
    // Writes these three fields and leaves the others alone, so a test can combine it with
    // leftovers or extra fields set before or after.
    void Fill(int slot, std::uint32_t serial, const char* name = "", std::int32_t state = kHeroPresent) {
        Slot(slot).state = state;
        Slot(slot).serial = serial;
        CopyFixedText(Slot(slot).name, name);
    }
};

TEST_F(HeroTableTest, LookupsFindTheFirstSlotInUse) {
    Fill(2, 500, "Bob");
    Fill(5, 500, "Other");
    Fill(1, 600, "Bob", kHeroFree);  // a free slot never matches
    EXPECT_EQ(FindHeroBySerNum(500), 2);
    EXPECT_EQ(FindHeroBySerNum(600), -1);
    EXPECT_EQ(FindHeroByName("BOB"), 2);
    EXPECT_EQ(FindHeroByName("bob"), 2);
    EXPECT_EQ(FindHeroByName("Bo"), -1);
    // Slots 2 and 5 share serial 500, so asking with slot 5 gives back slot 2, not the hero passed
    // in.
    EXPECT_EQ(GetHeroOfSameSerial(&Slot(5)), &Slot(2));
    Hero noSerial{};
    EXPECT_EQ(GetHeroOfSameSerial(&noSerial), nullptr);
}

TEST_F(HeroTableTest, FindOrAddHeroTakesTheFirstFreeSlotCleared) {
    Fill(0, kSerial);
    Fill(1, 42);
    Slot(2).gold = 77;  // left over in a free slot
    Slot(2).nameAsked = 1;
    int isNew = -1;
    int slot = -1;
    // Serial 42 already sits in slot 1, so that slot comes back and isNew is 0.
    EXPECT_EQ(FindOrAddHero(42, &isNew, &slot), &Slot(1));
    EXPECT_EQ(isNew, 0);
    EXPECT_EQ(slot, 1);
    Hero* added = FindOrAddHero(43, &isNew, &slot);
    ASSERT_EQ(added, &Slot(2));
    EXPECT_EQ(isNew, 1);
    EXPECT_EQ(added->state, kHeroPresent);
    EXPECT_EQ(added->serial, 43u);
    EXPECT_EQ(added->gold, 0);
    EXPECT_EQ(added->nameAsked, 0);

    // Slots 0 to 2 are taken by now; this fills the rest, with serial 1005 in slot 5.
    for (int i = 3; i < kHeroSlots; ++i) Fill(i, 1000 + i);
    EXPECT_EQ(FindOrAddHero(44, &isNew, &slot), nullptr);
    EXPECT_EQ(slot, -1);
    // A known serial is still found in a full table, and both output pointers may be null.
    EXPECT_EQ(FindOrAddHero(1005, nullptr, nullptr), &Slot(5));
}

TEST_F(HeroTableTest, ClearHeroZeroesOnlyASlotInRange) {
    Fill(3, 9, "Kip");
    Slot(3).skinImage = 12;
    EXPECT_EQ(ClearHero(3), 0);
    Hero zero{};
    EXPECT_EQ(std::memcmp(&Slot(3), &zero, sizeof zero), 0);
    // The result is 0 for a bad index as well, so it does not tell whether a slot was cleared.
    EXPECT_EQ(ClearHero(-1), 0);
    EXPECT_EQ(ClearHero(kHeroSlots), 0);
}

TEST_F(HeroTableTest, GhostsBlessAndCurse) {
    Fill(1, 11, "", kHeroGhost);
    Slot(1).blessSerial = 500;
    Fill(2, 12, "", kHeroGhost);
    Slot(2).blessSerial = 500;
    Fill(3, 13, "", kHeroGhost);
    Slot(3).curseSerial = 500;
    Fill(4, 14);  // not a ghost: does not count
    Slot(4).blessSerial = 500;
    // Two blessing ghosts minus one cursing ghost gives 1.
    EXPECT_EQ(GetBlessBalance(500), 1);
    Fill(5, 15, "", kHeroGhost);  // blesses and curses at once
    Slot(5).blessSerial = 600;
    Slot(5).curseSerial = 600;
    EXPECT_EQ(GetBlessBalance(600), 0);
    EXPECT_EQ(GetBlessBalance(0), 0);

    EXPECT_EQ(IsGhostHero(nullptr), 0);
    EXPECT_EQ(IsGhostHero(&Slot(1)), 1);
    Hero copyOfGhost = Slot(1);
    copyOfGhost.state = kHeroPresent;
    // The copy is no ghost itself; the answer comes from the table entry with its serial, slot 1.
    EXPECT_EQ(IsSerNumGhost(&copyOfGhost), 1);
}

TEST_F(HeroTableTest, SceneLeaderIsTheLocalSceneHost) {
    Fill(0, kSerial);
    EXPECT_EQ(IsSceneLeader(0), 0);
    Slot(0).sceneHostSerial = 321;
    EXPECT_EQ(IsSceneLeader(321), 1);
    EXPECT_EQ(IsSceneLeader(322), 0);
}

TEST_F(HeroTableTest, PlayersSilentForMoreThanTwoMinutesAreDropped) {
    Fill(0, kSerial);
    MarkHeroHeard(Slot(0));
    Fill(1, 21);
    MarkHeroHeard(Slot(1));
    Fill(2, kSerial);  // the own serial in another slot stays
    MarkHeroHeard(Slot(2));
    tick_ += 60000;
    Fill(3, 23);
    MarkHeroHeard(Slot(3));

    tick_ += 60000;  // slot 1 silent for exactly the limit
    EXPECT_TRUE(FindSilentHeroes(kSerial).empty());
    EXPECT_EQ(DropSilentHeroes(kSerial), 0);
    tick_ += 1;
    // Slot 1 is now silent for 120,001 ms and slot 3 for 60,001, so only serial 21 is over the
    // limit.
    EXPECT_EQ(FindSilentHeroes(kSerial), std::vector<std::uint32_t>{21});
    EXPECT_EQ(DropSilentHeroes(kSerial), 1);
    EXPECT_EQ(FindHeroBySerNum(21), -1);
    EXPECT_EQ(FindHeroBySerNum(23), 3);
    EXPECT_EQ(Slot(0).state, kHeroPresent);
    EXPECT_EQ(Slot(2).state, kHeroPresent);
    EXPECT_EQ(rosterCalls, (std::vector<RosterCall>{{kRosterDeleteRow, 21}}));
}

TEST_F(HeroTableTest, SilenceIsMeasuredAcrossTheTickWrap) {
    tick_ = 0xFFFFF000u;
    Fill(1, 31);
    MarkHeroHeard(Slot(1));
    // The unsigned difference 0x00001000 - 0xFFFFF000 wraps to 0x2000, so a smaller tick still
    // counts as later.
    tick_ = 0x00001000u;  // 8,192 ms later
    EXPECT_EQ(DropSilentHeroes(kSerial), 0);
    tick_ += kHeroSilenceLimitMs;
    EXPECT_EQ(DropSilentHeroes(kSerial), 1);
}

TEST_F(HeroTableTest, NoArenaFindsNothing) {
    // Without an arena each function gives its own empty answer: -1, null or 0.
    BindGameArena(nullptr);
    EXPECT_EQ(FindHeroBySerNum(1), -1);
    EXPECT_EQ(FindOrAddHero(1, nullptr, nullptr), nullptr);
    EXPECT_EQ(LocalHero(), nullptr);
    EXPECT_EQ(SaveCurrentHero(), -1);
    EXPECT_EQ(DropSilentHeroes(kSerial), 0);
}

}  // namespace
