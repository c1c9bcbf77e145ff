// Space Rocks on the virtual clock with injected keys: the drifting wave before any game, the new
// game's shields, torpedo hits by rock size, the restart guard and the efficiency line.
#include <gtest/gtest.h>

#include "minigames/space_rocks_dlg.h"
#include "minigames_fixture.h"
#include "platform/game_random.h"
#include "platform/message_ids.h"
#include "platform/null_backend.h"

namespace {

class SpaceRocks : public MiniGameTest {
protected:
    void SetUp() override { game.NewGame(); }
    void Step(std::uint32_t ms = 20) {
        platform::null_backend::AdvanceTime(ms);
        Pump();
        game.Tick();
    }
    void Press(std::uint32_t vk) {
        platform::null_backend::InjectKey(vk, true);
        Step();
        platform::null_backend::InjectKey(vk, false);
        Step();
    }
    // One rock, still, of a size at a place; the others gone.
    SpaceRock& OnlyRock(int size, double x, double y) {
        for (SpaceRock& r : game.Rocks()) r = SpaceRock{};
        SpaceRock& r = game.Rocks()[0];
        r.size = size;
        r.x = x;
        r.y = y;
        r.reach.fill(size);
        return r;
    }
    CSpaceRocksDlg game;
};

TEST_F(SpaceRocks, OpeningShowsADriftingWaveBeforeAnyGame) {
    EXPECT_TRUE(game.IsWindowVisible());
    EXPECT_FALSE(game.Playing());
    EXPECT_EQ(game.RockCount(), 10);
    double x = game.Rocks()[0].x, y = game.Rocks()[0].y;
    Step();
    EXPECT_TRUE(game.Rocks()[0].x != x || game.Rocks()[0].y != y) << "the rocks drift";
    EXPECT_EQ(game.StatusText(), "level: 1 score: 0  eff: 0%");
}

TEST_F(SpaceRocks, ANewGameHasFourShieldsAndThreeSecondsOfThemUp) {
    Press(platform::VK_SPACE);
    ASSERT_TRUE(game.Playing());
    EXPECT_EQ(game.Shields(), 4);
    EXPECT_EQ(game.Ships(), 3);
    EXPECT_TRUE(game.ShieldsUp());
    Step(kShieldMs);
    EXPECT_FALSE(game.ShieldsUp());
    Press(platform::VK_INSERT);
    EXPECT_TRUE(game.ShieldsUp());
    EXPECT_EQ(game.Shields(), 3);
    EXPECT_EQ(game.Message(), "Shields Up!");
}

TEST_F(SpaceRocks, TorpedoHitsScoreBySizeAndOnlyLargeRocksSplit) {
    Press(platform::VK_SPACE);
    struct Case {
        int size;
        int points;
        bool splits;
    };
    for (const Case& c : {Case{30, 50, false}, Case{31, 25, true}}) {
        int before = game.Score();
        game.PlaceShip(100, 200);
        // Straight up from the ship, 60 pixels away: reached within a fifth of a second.
        OnlyRock(c.size, 100, 140);
        game.Rocks()[1].size = 5;  // a far rock keeps the wave from ending
        game.Rocks()[1].x = 400;
        game.Rocks()[1].y = 20;
        platform::GameRand().Seed(4);  // its first draw, 51 of 100, makes the 80 % piece
        Press(platform::VK_SPACE);
        for (int i = 0; i < 20 && game.Score() == before; ++i) Step();
        EXPECT_EQ(game.Score() - before, c.points) << c.size;
        EXPECT_EQ(game.RockCount() > 1, c.splits) << c.size;
    }
    EXPECT_EQ(game.StatusText(), "level: 1 score: 75  eff: 100%");
}

TEST_F(SpaceRocks, SpaceWithinFiveSecondsOfTheEndDoesNotRestart) {
    Press(platform::VK_SPACE);
    Step(kShieldMs + 10);
    // Three rocks over the ship, one touch at a time.
    for (int ship = 0; ship < 3; ++ship) {
        OnlyRock(40, 100, 100);
        game.PlaceShip(100, 100);
        Step();
        for (SpaceRock& r : game.Rocks()) r.x = 400;  // away, so the next touch counts anew
        Step(kShieldMs + 10);
    }
    ASSERT_FALSE(game.Playing());
    EXPECT_EQ(game.Ships(), 0);
    Press(platform::VK_SPACE);
    EXPECT_FALSE(game.Playing()) << "within 5 s of the end";
    Step(kRestartGuardMs);
    Press(platform::VK_SPACE);
    EXPECT_TRUE(game.Playing());
}

}  // namespace
