// Monster Racer: the seeded line-up against the reference, bets on a quarter, the finish order the
// speeds give and what each place pays, and the world's racers.txt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hero/hero.h"
#include "minigames/monster_racer_dlg.h"
#include "minigames_fixture.h"
#include "platform/game_random.h"
#include "platform/null_backend.h"
#include "play/items/possessions.h"
#include "world/game_tables.h"

namespace {

// Expected outcome for one seed. Racers are numbered from 0, and first and second hold those
// numbers, not monster ids.
struct LineUp {
    std::uint32_t seed;
    int monsters[kRacers];
    int speeds[kRacers];
    int first, second;
    int pays;  // on racer 3, the lower right
};

class MonsterRacer : public MiniGameTest {
protected:
    // Seeds right before the line-up is drawn, and clears the codes afterwards so that only the
    // bet and its payout are recorded.
    void Line(std::uint32_t seed) {
        platform::GameRand().Seed(seed);
        race.StartRace();
        RecordedGiftCodes().clear();
    }
    void ClickLowerRight() {
        platform::Rect c = race.GetClientRect();
        race.OnClick(platform::Point{c.right - 5, c.bottom - 5});
    }
    void RunToTheEnd() {
        // The cap is 2000 steps of 20 ms, 40 seconds of virtual time, so a race that does not
        // finish cannot hang the run. Nothing is asserted here; the caller checks the outcome.
        for (int i = 0; i < 2000 && race.State() == kRaceRunning; ++i) {
            platform::null_backend::AdvanceTime(20);
            race.RedrawIfRacing();
            Pump();
        }
    }
    CMonsterRacerDlg race;
};

TEST_F(MonsterRacer, TheSeededSpeedsDecideTheOrderAndThePayOnTheLowerRight) {
    // lcg_reference.py racers(seed).
    for (const LineUp& l : std::vector<LineUp>{{1, {10, 156, 153, 124}, {35, 36, 44, 46}, 3, 2, 500},
                                               {5, {101, 57, 8, 4}, {53, 33, 38, 49}, 0, 3, 100},
                                               {12345, {124, 106, 100, 101}, {60, 45, 45, 37}, 0, 1, 0}}) {
        // Each seed gets its own window, so no state of an earlier race reaches the next one.
        CMonsterRacerDlg fresh;
        platform::GameRand().Seed(l.seed);
        fresh.StartRace();
        for (int i = 0; i < kRacers; ++i) {
            EXPECT_EQ(fresh.RacerAt(i).monster, l.monsters[i]) << l.seed;
            EXPECT_EQ(fresh.RacerAt(i).speed, l.speeds[i]) << l.seed;
        }
        // Also removes the codes of the previous seed's race.
        RecordedGiftCodes().clear();
        platform::Rect c = fresh.GetClientRect();
        fresh.OnClick(platform::Point{c.right - 5, c.bottom - 5});
        EXPECT_EQ(fresh.BetOn(), 3);
        ASSERT_EQ(fresh.State(), kRaceRunning);
        for (int i = 0; i < 2000 && fresh.State() == kRaceRunning; ++i) {
            platform::null_backend::AdvanceTime(20);
            fresh.RedrawIfRacing();
            Pump();
        }
        ASSERT_EQ(fresh.State(), kRaceOver) << l.seed;
        EXPECT_EQ(fresh.First(), l.first) << l.seed;
        EXPECT_EQ(fresh.Second(), l.second) << l.seed;
        // The bet is on racer 3 each time. With seed 1 its speed of 46 beats 44 and pays 500; with
        // seed 5 its 49 comes second to 53 and pays 100; with seed 12345 its 37 is last and pays
        // nothing.
        EXPECT_EQ(fresh.Payout(), l.pays) << l.seed;
        std::vector<std::string> codes{"-G100"};
        // A lost bet records the stake alone, with no code for a payout of 0.
        if (l.pays) codes.push_back("G" + std::to_string(l.pays));
        EXPECT_EQ(RecordedGiftCodes(), codes) << l.seed;
        fresh.DestroyWindow();
    }
}

TEST_F(MonsterRacer, EqualSpeedsFinishTogetherAndTheLowerNumberTakesFirst) {
    Line(12345);  // racers 1 and 2 both run 45 pixels a second
    // The upper left quarter belongs to racer 0, the fastest here at 60.
    race.OnClick(platform::Point{5, 5});
    RunToTheEnd();
    EXPECT_EQ(race.First(), 0);
    // Racers 1 and 2 tie for second place, and the lower number gets it.
    EXPECT_EQ(race.Second(), 1);
    EXPECT_EQ(race.Result(), "Your beast won! You win 500 GP");
    // A click after the race lines up a new one.
    race.OnClick(platform::Point{5, 5});
    EXPECT_EQ(race.State(), kRaceBetting);
}

TEST_F(MonsterRacer, NinetyNineGoldOnlyGivesTheMessage) {
    Line(1);
    // One gold short of the stake of 100, so the click must neither start the race nor take
    // anything.
    Vessa().gold = 99;
    ClickLowerRight();
    EXPECT_EQ(race.State(), kRaceBetting);
    EXPECT_TRUE(RecordedGiftCodes().empty());
}

TEST_F(MonsterRacer, RacersTxtReplacesThePoolAndAPoolOfNoneKeepsTheBuiltIn) {
    // Marks the three ids the file may use; 77 is left unmarked and has to be skipped. The text
    // after the 9 in the file is ignored.
    for (int id : {5, 9, 60}) MonsterTable()[id].inUse = 1;
    WriteWorldFile("racers.txt", "5\n9 the slug\n0\n-4\n5000\n77\n60\n");
    RacerPool pool = LoadRacerPool(programDir / "worlds/evergreen/racers.txt");
    ASSERT_EQ(pool.count, 3) << "0, negative, too large and unused ids are skipped";
    EXPECT_EQ(pool.ids[0], 5);
    EXPECT_EQ(pool.ids[1], 9);
    EXPECT_EQ(pool.ids[2], 60);
    // The file has to be written before the line-up is drawn. Four racers from a pool of three
    // means a monster can appear twice, as 5 does here.
    Line(12345);
    for (int i = 0; i < kRacers; ++i)
        EXPECT_TRUE(race.RacerAt(i).monster == 5 || race.RacerAt(i).monster == 9 ||
                    race.RacerAt(i).monster == 60);
    EXPECT_EQ(race.RacerAt(0).monster, 5);  // lcg_reference.py racers(12345, [5, 9, 60])
    EXPECT_EQ(race.RacerAt(3).monster, 5);

    // Neither line gives a usable id, so the pool falls back to the built-in one, whose first id
    // is 1.
    WriteWorldFile("racers.txt", "0\nnothing\n");
    pool = LoadRacerPool(programDir / "worlds/evergreen/racers.txt");
    EXPECT_EQ(pool.count, kRacerPoolSize);
    EXPECT_EQ(pool.ids[0], 1);
}

}  // namespace
