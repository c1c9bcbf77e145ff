// Quadris played with injected keys on the virtual clock: scoring four rows, the level's speed-up,
// the one exchange, rotations undone at the wall, a long stall, and the open flag.
#include <gtest/gtest.h>

#include "minigames/minigame_services.h"
#include "minigames/quadris_wnd.h"
#include "minigames_fixture.h"
#include "platform/clock.h"
#include "platform/game_random.h"
#include "platform/message_ids.h"
#include "platform/null_backend.h"

namespace {

constexpr std::uint32_t kStepMs = 20;
constexpr int kLongBar = 2;                         // kind 2: rotation 1 stands in column 1 of its grid
constexpr int kOpenColumn = 4;                      // the bar's column with x at 3 cells
constexpr int kReferenceQueue[] = {4, 6, 1, 6, 5};  // lcg_reference.py: seed 12345, rand() % 7 + 1

class Quadris : public MiniGameTest {
protected:
    // The seed is set after the art is loaded and before Space is pressed, so the queue of the
    // first game follows the reference.
    void SetUp() override {
        game.LoadArt();
        platform::GameRand().Seed(12345);
    }
    // Pump runs before the timer step, so a key injected by the caller has been delivered when the
    // game takes its step.
    void Step(std::uint32_t ms = kStepMs) {
        platform::null_backend::AdvanceTime(ms);
        Pump();
        game.OnTimerStep();
    }
    // Key down and key up get a step each, so every press costs 40 ms of game time, during which
    // the piece may also fall. Hides the fixture's Press for buttons.
    void Press(std::uint32_t vk) {
        platform::null_backend::InjectKey(vk, true);
        Step();
        platform::null_backend::InjectKey(vk, false);
        Step();
    }
    void Start() {
        Press(platform::VK_SPACE);
        ASSERT_EQ(game.State(), kQuadrisPlaying);
    }
    // Rows from the bottom full but for the bar's column, and the bar standing over the gap.
    void ReadyRows(int rows) {
        // Empties the whole well first, so ReadyRows(0) gives an empty well with just the bar in
        // it.
        for (auto& row : game.TheWell()) row.fill(0);
        for (int r = kWellRows - rows; r < kWellRows; ++r)
            for (int c = 0; c < kWellColumns; ++c) game.TheWell()[r][c] = c == kOpenColumn ? 0 : 5;
        // Changes the falling piece in place. With x at 3 cells and the bar in column 1 of its
        // grid, it stands in column 3 + 1 = 4, the open one.
        QuadrisPiece& p = game.Falling();
        p.kind = kLongBar;
        p.rotation = 1;
        p.x = 3 * kQuadrisCell;
        p.y = 0;
    }
    // Follows the piece through both phases: falling until it locks, then the pause until play
    // resumes. Each loop stops after 400 steps, eight seconds of virtual time, and the assertion
    // behind it reports a phase that did not end.
    void DropAndClear() {
        Press(platform::VK_DOWN);
        for (int i = 0; i < 400 && game.State() == kQuadrisPlaying; ++i) Step();
        ASSERT_EQ(game.State(), kQuadrisClearing);
        for (int i = 0; i < 400 && game.State() == kQuadrisClearing; ++i) Step();
        ASSERT_EQ(game.State(), kQuadrisPlaying);
    }
    CQuadrisWnd game;
};

TEST_F(Quadris, SpaceStartsAGameWithTheSeededQueue) {
    EXPECT_TRUE(game.IsWindowVisible());
    EXPECT_EQ(game.State(), kQuadrisOver);
    Start();
    for (int i = 0; i < kQuadrisQueue; ++i) EXPECT_EQ(game.Queue()[i], kReferenceQueue[i]) << i;
    EXPECT_EQ(game.Falling().kind, 1);
    EXPECT_EQ(game.Level(), 1);
}

TEST_F(Quadris, FourRowsAtLevelOneScore800) {
    Start();
    ReadyRows(4);
    DropAndClear();
    EXPECT_EQ(game.Score(), 800);
    EXPECT_EQ(game.Lines(), 4);
    EXPECT_EQ(game.HighScore(), 800);
    for (const auto& row : game.TheWell())
        for (int c : row) EXPECT_EQ(c, 0) << "every cleared row is gone";
}

TEST_F(Quadris, TheEleventhLineRaisesTheLevelAndTheSpeed) {
    Start();
    ReadyRows(4);
    DropAndClear();
    ReadyRows(4);
    DropAndClear();
    EXPECT_EQ(game.Level(), 1) << "ten lines are not yet more than ten";
    // Four and four lines make eight; three more make eleven and pass the limit of ten in one
    // clear.
    ReadyRows(3);
    DropAndClear();
    EXPECT_EQ(game.Lines(), 11);
    EXPECT_EQ(game.Level(), 2);
    EXPECT_EQ(game.BaseSpeed(), 38);
    // The two clears of four rows gave 800 each and the three rows give 600, so 2200 in all.
    EXPECT_EQ(game.Score(), 800 + 800 + 2 * 3 * 100);
}

TEST_F(Quadris, OneExchangePerPieceAndTheStoredRotationComesBack) {
    Start();
    // Read before the exchange, which puts the falling piece in this place of the queue.
    int waiting = game.Queue()[0];
    // Turned first, so that the 0 expected after the exchange can only be the stored rotation and
    // not the one the piece had.
    Press(platform::VK_RIGHT);  // rotation 1
    Press(platform::VK_UP);
    EXPECT_EQ(game.Falling().kind, waiting);
    EXPECT_EQ(game.Falling().rotation, 0) << "the stored rotation of a new game";
    EXPECT_EQ(game.Queue()[0], 1);
    Press(platform::VK_UP);
    EXPECT_EQ(game.Falling().kind, waiting) << "a second exchange of the same piece is ignored";
    EXPECT_EQ(game.Queue()[0], 1);
}

TEST_F(Quadris, ARotationOutOfTheWellIsUndone) {
    Start();
    ReadyRows(0);
    // The bar is in column 1 of its grid, so a grid starting one cell left of the well puts it in
    // column 0.
    game.Falling().x = -kQuadrisCell;  // the standing bar in column 0
    Press(platform::VK_RIGHT);         // lying, it would reach column -1
    EXPECT_EQ(game.Falling().rotation, 1);
    EXPECT_EQ(game.Falling().x, -kQuadrisCell);
    Press('A');
    EXPECT_EQ(game.Falling().x, -kQuadrisCell) << "nor does it move through the wall";
}

TEST_F(Quadris, AFiveSecondStallLeavesTheWellConsistent) {
    Start();
    ReadyRows(0);
    // ReadyRows moves the piece but not the start of its fall, so the fall is restarted at the
    // current time and the stall is measured from here.
    game.Falling().fallStart = platform::clock::TickCount();
    Step(5000);
    // The bar is four cells tall, so its top row on the floor is kWellRows - 4.
    EXPECT_EQ(game.Falling().y / kQuadrisCell, kWellRows - 4) << "stopped on the floor, not beyond";
    // The piece is written into the well on the step after it has landed, so the cells are counted
    // only now.
    Step();
    int filled = 0;
    for (int r = 0; r < kWellRows; ++r)
        for (int c = 0; c < kWellColumns; ++c)
            if (game.TheWell()[r][c]) {
                ++filled;
                EXPECT_EQ(c, kOpenColumn);
                EXPECT_GE(r, kWellRows - 4);
            }
    EXPECT_EQ(filled, 4);
    EXPECT_EQ(game.State(), kQuadrisClearing) << "a locked piece pauses the fall, also without a full row";
    // The pause lasts 1000 ms from the lock: one millisecond short of that it still holds, and the
    // next one ends it.
    Step(999);
    EXPECT_EQ(game.State(), kQuadrisClearing);
    Step(1);
    EXPECT_EQ(game.State(), kQuadrisPlaying);
}

TEST_F(Quadris, BTogglesTheBackgroundAndStoppingClearsTheOpenFlag) {
    // Sent straight to the window as a character, without the key queue; a single one turns the
    // background off.
    game.SendMessage(platform::WM_CHAR, 'b', 0);
    EXPECT_FALSE(game.ShowsBackground());
    // Set by hand because no game was started here; otherwise the check after StopGame could pass
    // without the flag ever having been set.
    SetFallingBlockOpen(true);
    game.StopGame();
    EXPECT_FALSE(IsFallingBlockOpen());
}

}  // namespace
