// The board rules: standing, path tie-breaks, elevation limits, reach, the generator and formulas.
#include "minigames/tactics/tactics_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "minigames/tactics/tactics_data.h"
#include "platform/game_random.h"
#include "tactics_fixture.h"

namespace {

// Adds short ways to build a board, place pieces and trace paths. Load comes first because it
// resets the battle; Put then fills the slots.
class TacticsRulesTest : public TacticsTest {
protected:
    // Loads the standard board with lakes (water) at the given tiles and the elevation picture.
    void Load(const std::vector<std::pair<int, int>>& lakes, const std::vector<std::uint8_t>& elevation = {},
              const std::vector<std::pair<int, int>>& reds = {}) {
        std::vector<std::uint8_t> board(kSide * kSide, 1);
        // x is the picture row and y the column, so a lake at (4, 5) is pixel 4 * 8 + 5 = 37.
        for (auto [x, y] : lakes) board[std::size_t(x * kSide + y)] = 2;
        WritePicture("maps\\meadow", kSide, kSide, board);
        WriteStandardWorld(elevation.empty() ? "" : "elevationBitmap=maps\\height\n");
        // WriteStandardWorld has just written its own meadow picture, so the board with the lakes
        // must be written after it. This board carries no start markers.
        WritePicture("maps\\meadow", kSide, kSide, board);
        if (!elevation.empty()) WritePicture("maps\\height", kSide, kSide, elevation, reds);
        ASSERT_EQ(LoadTacticsMap(1), 1);
        ResetBattle(kPhaseGathering);
    }
    // Places a fresh level 1 piece with 10 hp, replacing whatever held that index. The reference
    // points into the battle itself, so a test can change the piece afterwards, but after a change
    // to x, y or inUse it must call RebuildOccupancy.
    TacticsPiece& Put(int slot, int index, int x, int y, int type = 1) {
        ArmySlot& a = Battle().slots[slot];
        // An unused slot gets a serial of its own, such as 101 for slot 1, and the pieces take it
        // as their owner.
        if (a.serial == 0) a.serial = 100 + std::uint32_t(slot);
        TacticsPiece& p = a.pieces[index];
        p = TacticsPiece{};
        p.inUse = 1;
        p.owner = a.serial;
        p.type = type;
        p.index = index;
        p.mask = 1 << index;
        p.x = x;
        p.y = y;
        p.level = 1;
        p.hp = 10;
        RebuildOccupancy();
        return p;
    }
    // Returns the step count, 0 for the piece's own tile or -1 when there is no path. The defaults
    // are a move over earth only, at most 6 steps deep.
    int Path(const TacticsPiece& p, int tx, int ty, std::vector<int>& codes, bool attack = false,
             int mask = 1, int depth = 6) {
        std::uint8_t buffer[kPathBufferSize];
        int n = FindTacticsPath(p, p.x, p.y, tx, ty, depth, buffer, attack, mask);
        // With -1 or 0 the codes end up empty, so nothing unwritten in the buffer is read.
        codes.assign(buffer, buffer + (n > 0 ? n : 0));
        return n;
    }
};

TEST_F(TacticsRulesTest, PathTieBreaksFollowTheDirectionOrder) {
    Load({{4, 5}});
    TacticsPiece& p = Put(0, 0, 4, 4);
    std::vector<int> codes;
    // Around the lake: x-1 and x+1 give the same length; x-1 (code 0) wins.
    EXPECT_EQ(Path(p, 4, 6, codes), 4);
    // Code 0 goes to (3, 4), two codes 2 go through (3, 5) to (3, 6), and code 1 comes back to (4,
    // 6).
    EXPECT_EQ(codes, (std::vector<int>{0, 2, 2, 1}));
    // x+1 then y+1 against y+1 then x+1: code 1 first.
    EXPECT_EQ(Path(p, 5, 5, codes), 2);
    EXPECT_EQ(codes, (std::vector<int>{1, 2}));
    EXPECT_EQ(Path(p, 4, 4, codes), 0);
    EXPECT_EQ(Path(p, 4, 5, codes), -1) << "the lake is not in the mask";
    // (0, 0) is eight steps away and the depth is 3.
    EXPECT_EQ(Path(p, 0, 0, codes, false, 1, 3), -1) << "deeper than the depth";
    EXPECT_EQ(Path(p, 4, 5, codes, true, kAllTerrain), 1) << "an attack trace with a mask that crosses water";
}

TEST_F(TacticsRulesTest, FriendsLetPiecesPassAndEnemiesBlock) {
    Load({});
    TacticsPiece& p = Put(0, 0, 4, 4);
    Put(0, 1, 4, 5);
    std::vector<int> codes;
    EXPECT_EQ(Path(p, 4, 6, codes), 2) << "through the friend";
    EXPECT_EQ(Path(p, 4, 5, codes), -1) << "but not onto it";
    Put(1, 0, 4, 5);
    // The enemy was put on the friend's tile, so the friend is taken off the board. Fields changed
    // by hand show up in the occupancy only after the rebuild.
    Battle().slots[0].pieces[1].inUse = 0;
    RebuildOccupancy();
    EXPECT_EQ(Path(p, 4, 6, codes), 4) << "around the enemy";
    EXPECT_EQ(Path(p, 4, 5, codes, true, kAllTerrain), 1) << "attack traces ignore pieces";
    int index = -1;
    EXPECT_EQ(GetTileOccupant(4, 5, &index), 1);
    // GetTileOccupant returns the slot, here 1, and hands the piece's index back through the
    // pointer.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(GetTileOccupant(0, 0, &index), -1);
}

TEST_F(TacticsRulesTest, ElevationLimitsStepsByKind) {
    std::vector<std::uint8_t> height(kSide * kSide, 1);
    height[4 * kSide + 5] = 2;
    // The height of a tile is the red of its palette colour: index 1 gives 200 and index 2 gives
    // 136, a drop of 64.
    Load({}, height, {{1, 200}, {2, 136}});
    EXPECT_EQ(GetTileElevation(4, 4), 200);
    EXPECT_EQ(GetTileElevation(4, 5), 136);
    TacticsPiece& p = Put(0, 0, 4, 4);
    std::vector<int> codes;
    EXPECT_EQ(Path(p, 4, 5, codes), -1) << "a difference of 64 is refused for a move";
    EXPECT_EQ(Path(p, 4, 5, codes, true), 1) << "and allowed for an attack";
    EXPECT_EQ(Path(p, 4, 5, codes, false, kTerrainEarth | kTerrainAir), 1) << "the air bit lifts the limit";
}

TEST_F(TacticsRulesTest, ReachMarksMovesAndAttacks) {
    Load({});
    TacticsPiece& p = Put(0, 0, 4, 4);  // Knight: move 3, range 1
    Put(1, 0, 4, 6);
    MarkReachableTiles(0, 0, false);
    EXPECT_EQ(OverlayAt(4, 4), kOverlayOwnTile);
    // From (4, 4) to (1, 4) is three steps, exactly the Knight's move.
    EXPECT_EQ(OverlayAt(1, 4), kOverlayMove);
    EXPECT_EQ(OverlayAt(4, 6), 0) << "the enemy's tile";
    EXPECT_EQ(OverlayAt(0, 4), 0) << "four steps";
    // One step in x and two in y use up the move of 3, on a way that avoids the enemy at (4, 6).
    EXPECT_EQ(OverlayAt(5, 6), kOverlayMove);
    MarkReachableTiles(0, 0, true);
    EXPECT_EQ(OverlayAt(4, 5), kOverlayAttack);
    // The enemy is two tiles away and the range is 1, so its tile stays unmarked until the Knight
    // stands at (4, 5).
    EXPECT_EQ(OverlayAt(4, 6), 0);
    p.x = 4;
    p.y = 5;
    RebuildOccupancy();
    MarkReachableTiles(0, 0, true);
    EXPECT_EQ(OverlayAt(4, 6), kOverlayAttack);
    // A slot of -1 names no piece, and the marks are gone afterwards.
    MarkReachableTiles(-1, 0, false);
    EXPECT_EQ(OverlayAt(4, 5), 0);
}

TEST_F(TacticsRulesTest, RandomIntMatchesTheSinglePrecisionReference) {
    // Reference values from float32 arithmetic of the same generator, seed 1.
    platform::GameRand().Seed(1);
    // All rows are drawn one after another from a single seeding, so changing their order or
    // adding a draw between them shifts the values that follow.
    const std::vector<std::pair<int, std::vector<int>>> expected = {{100, {0, 56, 19, 81, 59, 48}},
                                                                    {7, {2, 6, 6, 5, 1, 6}},
                                                                    {256, {182, 131, 78, 4, 23, 93}},
                                                                    {4, {1, 1, 3, 2, 0, 0}}};
    for (const auto& [n, values] : expected)
        for (int v : values) EXPECT_EQ(RandomInt(n), v) << n;
    for (int i = 0; i < 100; ++i) EXPECT_EQ(RandomInt(1), 0);
    int ends[2] = {};
    for (int i = 0; i < 60000; ++i) {
        int v = RandomInt(100);
        if (v == 0) ++ends[0];
        if (v == 99) ++ends[1];
    }
    // Guards the division below.
    ASSERT_GT(ends[0], 0);
    // The ends are not equally likely: 99 has to come up about three times as often as 0, with 2.4
    // to 3.6 accepted.
    EXPECT_NEAR(double(ends[1]) / ends[0], 3.0, 0.6);
}

TEST_F(TacticsRulesTest, RandomElevationIsTheSameFromTheSameSeedAndRestoresTheGenerator) {
    WriteStandardWorld("seed=77\nroughness=200\n");
    platform::GameRand().Seed(99);
    // The copy starts from the same seed, so its first draw equals the number the map load takes
    // from the shared generator.
    platform::GameRandom copy(99);
    ASSERT_EQ(LoadTacticsMap(1), 1);
    ASSERT_TRUE(Tactics().map.elevationValid);
    std::vector<int> first;
    int raised = 0;
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y) {
            first.push_back(GetTileElevation(x, y));
            raised += first.back() > 0;
        }
    // Without some raised tile the comparison at the end could pass on two flat boards.
    EXPECT_GT(raised, 0);
    // The generator goes on from the number the map saved before seeding itself.
    platform::GameRandom after(std::uint32_t(copy.Next()));
    EXPECT_EQ(platform::GameRand().Next(), after.Next());
    // Another generator state before the second load shows that the heights depend on the map's
    // seed=77 alone.
    platform::GameRand().Seed(5);
    ASSERT_EQ(LoadTacticsMap(1), 1);
    std::vector<int> second;
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y) second.push_back(GetTileElevation(x, y));
    EXPECT_EQ(first, second);
}

TEST_F(TacticsRulesTest, AttackFormulas) {
    Load({});
    TacticsPiece& a = Put(0, 0, 4, 4, 1);  // Knight: attack 6, defense 3, agility 2, sword x3
    TacticsPiece& d = Put(1, 0, 4, 5, 2);  // Flyer: attack 4, defense 2, agility 5, no weapon
    EXPECT_EQ(PieceStrength(a), 6);
    EXPECT_EQ(PieceDefence(d), 2);
    EXPECT_EQ(MissChance(a, d), 40);
    EXPECT_EQ(MissChance(d, a), 0);
    // 6 / 2 * 3 + 0.5 gives 9.5; the other way round, the Flyer without a weapon has a factor of 2
    // and gets about 3.17.
    EXPECT_FLOAT_EQ(ExpectedDamage(a, d), 6.0f / 2.0f * 3.0f + 0.5f);
    EXPECT_FLOAT_EQ(ExpectedDamage(d, a), 4.0f / 3.0f * 2.0f + 0.5f);
    a.rest = 2;
    d.rest = 0;
    // 10 / 7 * 12.5 is about 17.86, and the cast cuts it to 17.
    EXPECT_EQ(CritChance(a, d), int(10.0 / 7.0 * 12.5));
    d.level = 5;
    // Four more levels on the defender raise the miss chance from 40 to 80; at level 30 it stands
    // at 100.
    EXPECT_EQ(MissChance(a, d), 80);
    EXPECT_EQ(CritChance(a, d), 0) << "Q above P";
    EXPECT_EQ(AttackXp(a, d), 7);
    d.level = 30;
    // 29 levels above the attacker bring 15, against 7 for four levels.
    EXPECT_EQ(AttackXp(a, d), 15);
    EXPECT_EQ(MissChance(a, d), 100);
    // With a miss chance of 100 the outcome does not hang on the draw, so flags, damage and both
    // lines can be compared exactly.
    AttackOutcome o = ResolveTacticsAttack(a, d, "Tester", "Bot", 1);
    EXPECT_EQ(o.flags & kAttackFlagMiss, kAttackFlagMiss);
    EXPECT_EQ(o.damage, 0);
    EXPECT_EQ(o.attackLine, "Tester's Knight attacks Bot's Flyer");
    EXPECT_EQ(o.resultLine, "   Knight misses!");
    d.level = 1;
    // The defender becomes a Knight too, which is why the result line below names Bot's Knight.
    d.type = 1;
    a.level = 3;
    o = ResolveTacticsAttack(a, d, "Tester", "Bot", 1);
    ASSERT_EQ(o.flags & kAttackFlagMiss, 0);
    EXPECT_GE(o.damage, 1);
    EXPECT_NE(o.resultLine.find("Bot's Knight loses"), std::string::npos);
    // 5 is 1 + 4, so the first and third letters show and the other two places hold dots.
    EXPECT_EQ(TerrainMaskText(5), "MOV: E.F.");

    TacticsPiece healed = a;
    healed.level = 2;
    healed.hp = 1;
    LevelUpHeal(healed);
    // The division is on whole numbers: 14 / 4 gives 3, and 3 + 1 + 2 makes 6 hp.
    EXPECT_EQ(healed.hp, (2 * 2 - 2 + 12) / 4 + 1 + 2);
    EXPECT_EQ(healed.rest, 2);
    AddRest(healed, 5);
    // Rest stays between 0 and 2: adding 5 leaves it at 2, and taking 9 away stops at 0.
    EXPECT_EQ(healed.rest, 2);
    AddRest(healed, -9);
    EXPECT_EQ(healed.rest, 0);
}

}  // namespace
