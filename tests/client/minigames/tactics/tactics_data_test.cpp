// Loading a tactics map, placing armies, and the army and formation texts.
#include "minigames/tactics/tactics_data.h"

#include <gtest/gtest.h>

#include "minigames/tactics/tactics_files.h"
#include "minigames/tactics/tactics_rules.h"
#include "tactics_fixture.h"

namespace {

// Runs the tactics data layer against a small standard world and a battle held in shared state.
// Loading fills the Tactics() tables, ResetBattle opens a phase, and SetArmy then turns a
// formation text into pieces on the map, so the cases that place armies keep that order. Formation
// and army texts use two hex digits per value and are checked in both directions; the last case
// works on stored settings, statistics and formations without loading a map.
TEST_F(TacticsTest, LoadsTheMapAndItsTables) {
    WriteStandardWorld();
    ASSERT_EQ(LoadTacticsMap(1), 1);
    const TacticsMap& m = Tactics().map;
    EXPECT_EQ(m.side, kSide);
    EXPECT_EQ(m.centreRow, kSide / 2);
    EXPECT_STREQ(m.name, "Meadow");
    ASSERT_NE(TileType(1), nullptr);
    EXPECT_EQ(TileType(1)->flags, kTerrainEarth);
    EXPECT_EQ(GetTileType(1, 1), 249);
    EXPECT_EQ(GetTileFlags(0, 0), kTerrainEarth);
    EXPECT_EQ(GetTileElevation(3, 3), 0) << "no elevation picture and no seed: flat";

    ASSERT_NE(PieceType(1), nullptr);
    EXPECT_EQ(PieceType(1)->weapon, 1);
    EXPECT_EQ(PieceType(2)->weapon, 0) << "a 13-value line leaves the optional groups 0";
    EXPECT_EQ(PieceType(3), nullptr) << "a missing picture leaves the type empty";
    EXPECT_EQ(PieceType(4), nullptr) << "fewer than 13 values";
    ASSERT_NE(PieceType(5), nullptr);
    EXPECT_EQ(PieceType(5)->hp, 300) << "the base is kept as written";
    EXPECT_EQ(PieceType(5)->mp, 400);
    ResetBattle(kPhaseGathering);
    SetArmy(0, 0x22, "05", 0, 0);
    ASSERT_EQ(Battle().slots[0].pieces[0].type, 5);
    // Each value takes two digits, so hp starts at digit 10, after inUse, type, x, y and level.
    // 300 is 0x12C and keeps 2C; 400 is 0x190 and keeps 90.
    EXPECT_EQ(ArmyText(0).substr(10, 4), "2C90") << "the army text carries hp and mp modulo 256";
    ASSERT_NE(Weapon(1), nullptr);
    EXPECT_EQ(Weapon(1)->damageFactor, 3);

    // A failed load also drops the map that was loaded before it.
    EXPECT_EQ(LoadTacticsMap(2), 0) << "no such map section";
    EXPECT_FALSE(Tactics().map.loaded);
}

TEST_F(TacticsTest, PlacesArmiesAroundTheirStartMarkers) {
    WriteStandardWorld();
    ASSERT_EQ(LoadTacticsMap(1), 1);
    ResetBattle(kPhaseGathering);
    SetArmy(0, kMySerial, "010101010101010101", 7, 800);
    const ArmySlot& a = Battle().slots[0];
    for (int i = 0; i < kArmyPieces; ++i) {
        const TacticsPiece& p = a.pieces[i];
        ASSERT_EQ(p.inUse, 1) << i;
        // Slot 0 starts from the marker tile 249 at (1, 1), and each position adds its own offset
        // to it.
        EXPECT_EQ(p.x, 1 + kFormationOffsets[i][0]);
        EXPECT_EQ(p.y, 1 + kFormationOffsets[i][1]);
        EXPECT_EQ(p.hp, 12);
        EXPECT_EQ(p.rest, 2);
        EXPECT_EQ(p.level, 1);
        EXPECT_EQ(p.owner, kMySerial);
    }
    EXPECT_EQ(SlotOfSerial(kMySerial), 0);
    EXPECT_EQ(MySlot(), 0);
    EXPECT_EQ(FirstEmptySlot(), 1);
    EXPECT_EQ(SlotName(0), "Tester");
    int slot = -1;
    EXPECT_EQ(PieceAt(2, 2, &slot), &a.pieces[5]);
    EXPECT_EQ(slot, 0);

    // Outside the gathering phase armies stay as they are.
    Battle().phase = kPhaseMove;
    SetArmy(1, 5, "010101010101010101", 0, 0);
    EXPECT_EQ(Battle().slots[1].serial, 0u);
    EXPECT_EQ(SlotName(2), "");
    // Written straight into the slot, because SetArmy refuses an army outside the gathering phase.
    Battle().slots[2].serial = BotSerial(2);
    EXPECT_EQ(SlotName(2), "Bot Yeller");
}

TEST_F(TacticsTest, FormationLimitsKeepTheLastPositions) {
    WriteStandardWorld();
    ASSERT_EQ(LoadTacticsMap(1), 1);
    std::int32_t f[kArmyPieces];
    ParseFormationText("050505050505050505", f);
    // Nine pieces of type 5 shrink to two; positions 7 and 8 keep theirs and the earlier ones
    // become 0.
    EnforceFormationLimits(f);
    EXPECT_EQ(FormationText(f), "000000000000000505");
    // f still ends in two 5s here, so the zeros show that a short text clears the positions it
    // does not reach. The text after it has eleven values, and the last two are dropped.
    ParseFormationText("0102", f);
    EXPECT_EQ(FormationText(f), "010200000000000000");
    ParseFormationText("0102030405060708090A0B", f);
    EXPECT_EQ(FormationText(f), "010203040506070809");
}

TEST_F(TacticsTest, ArmyTextCarriesEachPieceAsBytes) {
    ResetBattle(kPhaseGathering);
    // The serial is set first because the text carries no owner: the parsed pieces take it from
    // their slot.
    Battle().slots[1].serial = 0x22;
    std::string block = "0105020300080000000002.";
    ParseArmyText(1, block);
    const TacticsPiece& p = Battle().slots[1].pieces[0];
    EXPECT_EQ(p.inUse, 1);
    EXPECT_EQ(p.type, 5);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 3);
    EXPECT_EQ(p.level, 0);
    EXPECT_EQ(p.hp, 8);
    EXPECT_EQ(p.mp, 0);
    EXPECT_EQ(p.rest, 0);
    EXPECT_EQ(p.xp, 2);
    EXPECT_EQ(p.owner, 0x22u);
    EXPECT_EQ(p.pose, kPoseStanding);
    // The text is shorter than a second block: pieces 1..8 stay unchanged.
    Battle().slots[1].pieces[1].hp = 77;
    ParseArmyText(1, block + "01020304");
    EXPECT_EQ(Battle().slots[1].pieces[1].hp, 77);
    // Round trip, values taken modulo 256.
    Battle().slots[1].pieces[8].xp = 300;
    std::string text = ArmyText(1);
    // Nine pieces of eleven hex bytes and a full stop make 9 * 23 = 207 characters. xp is the last
    // byte of a block, so piece 8 has it at 8 * 23 + 20, and 300 comes out as 2C.
    ASSERT_EQ(text.size(), 9u * 23u);
    EXPECT_EQ(text.substr(0, 23), block);
    EXPECT_EQ(text.substr(8 * 23 + 20, 3), "2C.");
}

TEST_F(TacticsTest, StatisticsAndRatingLiveInTheVessasFile) {
    EXPECT_EQ(GetStat(5, "w"), 0);
    AddStat(5, "w", 2);
    AddStat(5, "w", 1);
    EXPECT_EQ(GetStat(5, "w"), 3);
    int rating = GetTacticsRating(9);
    EXPECT_GE(rating, 800);
    EXPECT_LT(rating, 900);
    EXPECT_EQ(GetTacticsRating(9), rating) << "stored once made";
    EXPECT_EQ(ReadFormationBox(0), "010203040506070809");
    // Position 4 is digits 8 and 9 of the text; its neighbours must stay as they are.
    WriteFormationEntry(0, 4, 0x1A);
    EXPECT_EQ(ReadFormationBox(0), "010203041A06070809");
    WriteTacticsSetting("general", "version", 1.25);
    EXPECT_DOUBLE_EQ(ReadTacticsSetting("general", "version", 0), 1.25);
    EXPECT_FALSE(TacticsLocked());
    WriteTacticsSetting("general", "locked", 1);
    EXPECT_TRUE(TacticsLocked());
}

}  // namespace
