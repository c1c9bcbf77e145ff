// The party window: who is in the own party, joining through a follower, locked and cautious
// refusals, leaving, the list's menu, and the scene's fighters as rows.
#include "community/party_window.h"

#include <gtest/gtest.h>

#include <string>

#include "box_answers.h"
#include "community/community_services.h"
#include "community_fixture.h"
#include "golden_image.h"
#include "image/game_palette.h"
#include "platform/files.h"
#include "platform/font.h"
#include "hero/hero_table.h"
#include "core/vessas_view.h"
#include "image/cdib.h"
#include "platform/menu.h"
#include "play/map/map_paint.h"
#include "play/map/map_walk.h"
#include "play/play_rules.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "world/fixed_text.h"
#include "world/options.h"
#include "world/world_crc.h"

namespace community_test {
namespace {

// Players are put straight into the hero table, then joined, booted or drawn, and the outcome is
// read from each hero's partyLeaderSerial, the chat log and the recorded 'p' packets. The list
// follows the table when RefreshPartyList runs, so a test that changes heroes refreshes before it
// looks at rows. Rows are found by serial, since their position can change. Preferences, the
// packet scene and the map's nearby marks are shared state, which the tests set or clear around
// their own use.
constexpr std::uint32_t kDag = 0x00D0D0D0;

class PartyTest : public CommunityTest {
protected:
    // One test below leaves lockParty at 1 and another leaves avoidModifiedQuestFiles at 1, so
    // both are switched off here before each test.
    PartyTest() {
        Prefs().lockParty = 0;
        Prefs().avoidModifiedQuestFiles = 0;
        LocalHero()->maxMagicPoints = 4;
    }
    CWndStatus& Window() { return *StatusWindow(); }
    platform::ListView& List() { return Window().List(); }
    // The result is -1 when no row carries the serial, which the tests use to prove that a player
    // is not listed.
    int Row(std::uint32_t serial) { return List().FindItemByData(serial); }
    // Looks for the digits anywhere in any 'p' packet recorded so far, so an earlier packet can
    // satisfy it too. Clear sent first when the match has to come from one particular step.
    bool Sent(const std::string& fields) {
        for (const std::string& line : SentOf('p'))
            if (line.find(fields) != std::string::npos) return true;
        return false;
    }
    // Separators stay in the result as empty texts, so an index into the texts matches the same
    // index in states. The states are appended, so the caller passes an empty vector.
    std::vector<std::string> MenuTexts(std::uint32_t serial, std::vector<std::uint32_t>* states = nullptr) {
        platform::Menu menu;
        BuildPartyMenuItems(serial, menu);
        std::vector<std::string> out;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            out.push_back(menu.GetMenuString(i, platform::MF_BYPOSITION));
            if (states) states->push_back(menu.GetMenuState(i, platform::MF_BYPOSITION));
        }
        return out;
    }
};

TEST_F(PartyTest, AloneTheListHoldsTheOwnRowAndTheCardShowsIt) {
    ASSERT_NE(StatusWindow(), nullptr);
    AddPlayer(kBran, "Bran");  // not in the party
    EXPECT_EQ(RefreshPartyList(), 0);
    ASSERT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(List().GetItemText(0, 0), "Ysolde");
    EXPECT_EQ(List().GetItemText(0, 1), "5");
    EXPECT_EQ(List().GetItemImage(0), kPartyNone);
    EXPECT_EQ(Window().CardSerial(), kMe);
    EXPECT_EQ(Window().Card().Values().name, "Ysolde");
}

TEST_F(PartyTest, JoiningAFollowerJoinsItsLeaderAndMovesMyFollowers) {
    AddPlayer(kCora, "Cora");
    // Bran already follows Cora, so joining Bran has to resolve to Cora as the leader.
    AddPlayer(kBran, "Bran").partyLeaderSerial = kCora;
    AddPlayer(kDag, "Dag").partyLeaderSerial = kMe;
    JoinParty(kBran);
    EXPECT_EQ(LocalHero()->partyLeaderSerial, kCora);
    EXPECT_NE(ChatLog().find("You join Cora's party."), std::string::npos);
    EXPECT_EQ(HeroTable()[FindHeroBySerNum(kDag)].partyLeaderSerial, kCora) << "my follower follows along";
    // The first eight hex digits are the new leader and the next eight the old one: Cora, then 0
    // because there was no party before.
    EXPECT_TRUE(Sent("00C0C0C000000000"));
    RefreshPartyList();
    // The four rows are mine, Cora's, Bran's and Dag's; Dag came along when his leader changed.
    EXPECT_EQ(List().GetItemCount(), 4);
    EXPECT_EQ(List().GetItemImage(Row(kCora)), kPartyLeader);
    EXPECT_EQ(List().GetItemImage(Row(kBran)), kPartyFollower);

    // Emptied so that the check after leaving cannot be met by packets of the join.
    sent.clear();
    JoinParty(0);
    EXPECT_EQ(LocalHero()->partyLeaderSerial, 0u);
    EXPECT_NE(ChatLog().find("You leave the party."), std::string::npos);
    EXPECT_TRUE(Sent("0000000000C0C0C0")) << "leaving names the old leader";
}

TEST_F(PartyTest, LeavingWithoutALeaderPrintsNothingAndStillSends) {
    JoinParty(0);
    EXPECT_EQ(ChatLog().find("You leave"), std::string::npos);
    EXPECT_TRUE(Sent("0000000000000000"));
}

TEST_F(PartyTest, ALockedOrUnknownQuestFileRefusesTheJoin) {
    Hero& cora = AddPlayer(kCora, "Cora");
    cora.partyPreference = 1;
    {
        BoxAnswers boxes({platform::IDOK});
        JoinParty(kCora);
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].caption, "Party is Locked");
    }
    // The lock is lifted first, so that the quest file check is what refuses the next two joins.
    cora.partyPreference = 0;
    Prefs().avoidModifiedQuestFiles = 1;
    // One more than the own checksum stands for a different quest file; the 0 set before the
    // second join stands for one that is not known.
    cora.worldCrc = WorldCrc() + 1;
    {
        BoxAnswers boxes({platform::IDOK, platform::IDOK});
        JoinParty(kCora);
        cora.worldCrc = 0;
        JoinParty(kCora);
        ASSERT_EQ(boxes.seen.size(), 2u);
        EXPECT_EQ(boxes.seen[0].caption, "Modified Quest File Detected");
        EXPECT_EQ(boxes.seen[1].caption, WorldCrc() == 0 ? "" : "You are Cautious");
    }
    // After three refusals neither the leader nor the network has seen anything: a refused join
    // stops before it changes state or sends.
    EXPECT_EQ(LocalHero()->partyLeaderSerial, 0u);
    EXPECT_TRUE(SentOf('p').empty());
}

TEST_F(PartyTest, APlayerWhoLeavesDropsOutAndTheCardReturnsToMe) {
    Hero& bran = AddPlayer(kBran, "Bran");
    bran.partyLeaderSerial = kMe;
    RefreshPartyList();
    ASSERT_EQ(List().GetItemCount(), 2);
    EXPECT_EQ(List().GetItemImage(Row(kMe)), kPartyLeader) << "somebody follows me";
    // The card follows the selected row, but takes it over at the next refresh.
    List().SetItemState(Row(kBran), platform::LVIS_SELECTED, platform::LVIS_SELECTED);
    RefreshPartyList();
    EXPECT_EQ(Window().CardSerial(), kBran);
    // Freeing the hero's slot is how a player vanishes. The refresh drops the selected row, and
    // the card falls back to my own serial.
    bran.state = kHeroFree;
    RefreshPartyList();
    EXPECT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(Window().CardSerial(), kMe);
}

TEST_F(PartyTest, TheMenuOffersBootAndLockAndGreysJoiningMyLeader) {
    AddPlayer(kBran, "Bran").partyLeaderSerial = kMe;
    Hero& cora = AddPlayer(kCora, "Cora");
    cora.partyPreference = 1;
    EXPECT_EQ(MenuTexts(kBran),
              (std::vector<std::string>{"Join Party", "Leave Party", "", "Is willing to lead party.",
                                        "Boot Bran from Party", "", "Buy Halo Points"}));
    // The fourth item depends on whose menu it is: for another player it tells whether they will
    // lead, for my own row it is the lock command.
    EXPECT_EQ(MenuTexts(kMe)[3], "Lock Party (No New Followers)");
    LocalHero()->partyLeaderSerial = kCora;
    std::vector<std::uint32_t> states;
    auto texts = MenuTexts(kCora, &states);
    EXPECT_EQ(texts[3], "Doesn't want to lead more people.");
    EXPECT_NE(states[0] & platform::MF_GRAYED, 0u) << "already my leader";
    EXPECT_NE(states[3] & platform::MF_CHECKED, 0u);

    // A boot puts 0 in the leader field, as leaving does, but the second field names the player
    // who is put out.
    OnPartyCommand(kCmdBootFromParty, kBran);
    EXPECT_TRUE(Sent("0000000000B0B0B0"));
    // The command turns the preference from 0 to 1 and sends my state once.
    OnPartyCommand(kCmdLockParty, kMe);
    EXPECT_EQ(Prefs().lockParty, 1);
    EXPECT_EQ(SentOf('s').size(), 1u);
}

TEST_F(PartyTest, SceneActorsGetRowsButMonstersDoNot) {
    SceneBlock* scene = PacketScene();
    ASSERT_NE(scene, nullptr);
    Actor& rat = scene->actors[5];
    rat.serial = kMonsterSerial;
    CopyFixedText(rat.name, "Rat");
    // A monster's serial gets -1 and no row, even though the second argument asks for one.
    EXPECT_EQ(UpdateActorStatusRow(5, 1), -1);
    Actor& bran = scene->actors[6];
    bran.serial = std::int32_t(kBran);
    CopyFixedText(bran.name, "Bran");
    bran.level = 7;
    bran.hitPoints = 3;
    bran.maxHitPoints = 9;
    int row = UpdateActorStatusRow(6, 1);
    ASSERT_GE(row, 0);
    EXPECT_EQ(List().GetItemText(row, 2), "3/9");
    // With 0 as the second argument the row is removed, and the result is the index it had.
    EXPECT_EQ(UpdateActorStatusRow(6, 0), row);
    EXPECT_EQ(Row(kBran), -1);
    // The scene block is shared, so both slots are emptied again for the tests that follow.
    rat = Actor{};
    bran = Actor{};
}

TEST_F(PartyTest, GoldenPartyUnderMyCard) {
    // The art has to be in the program folder before LoadGamePalette reads from there.
    for (const char* art : {"vessas.pal", "createVessa.jpg", "partyMarks.png"})
        platform::fs::Copy(test_support::GameDir() + "/art/" + art, programDir / ("art/" + std::string(art)), false);
    platform::AddFontFile(test_support::GameDir() + "/tempsitc.ttf", "Tempus Sans ITC");
    LoadGamePalette(programDir.Path());
    // No skins: the card's figure steps with the wall clock, which a picture cannot pin.
    Hero& cora = AddPlayer(kCora, "Cora");
    cora.maxHitPoints = 30;
    cora.partyPreference = 1;
    LocalHero()->partyLeaderSerial = kCora;
    LocalHero()->maxHitPoints = 20;
    Hero& bran = AddPlayer(kBran, "Bran");
    bran.partyLeaderSerial = kCora;
    bran.level = 12;
    bran.hitPoints = 7;
    bran.maxHitPoints = 40;
    AddPlayer(kDag, "Dag").maxMagicPoints = 0;  // not in the party
    LocalHero()->haloPoints = 3000;
    // A window of its own, so no panel of the view lies over it.
    CWndStatus party;
    ASSERT_TRUE(party.CreateEx(0, "", platform::WS_POPUP | platform::WS_VISIBLE, {0, 0, 256, 400}, nullptr, 0));
    party.RefreshPartyList();
    party.Invalidate(true);
    party.UpdateWindow();
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("client/community/golden/party.png", party.GetWindowRect()), 0);
    party.DestroyWindow();
}

// Strangers count as near while they stand on the drawn part of the own map: so a player can pick
// one from the list to join.
TEST_F(PartyTest, PlayersDrawnOnTheOwnMapAreListedSoTheyCanBeJoined) {
    const platform::Rect shown{0, 0, 200, 200};
    // Bran stands at 50, 60 inside the 200 by 200 rectangle, Dag at 500 outside it, and Cora at
    // Bran's position but on the next map. So both the rectangle and the map decide who is listed.
    Hero& near = AddPlayer(kBran, "Bran", LocalHero()->map);
    near.x = 50 << kPositionShift;
    near.y = 60 << kPositionShift;
    Hero& away = AddPlayer(kDag, "Dag", LocalHero()->map);
    away.x = 500 << kPositionShift;
    Hero& elsewhere = AddPlayer(kCora, "Cora", LocalHero()->map + 1);
    elsewhere.x = near.x;
    elsewhere.y = near.y;
    CDIB target;
    ASSERT_NE(target.Create(64, 64, 0, nullptr), 0);
    // Drawing notes who is near, and the refresh reads those notes, so this has to come first.
    DrawMapLinksAndHeroes(target, shown, kModeWorldMap);
    RefreshPartyList();
    EXPECT_GE(Row(kBran), 0);
    EXPECT_EQ(Row(kDag), -1);
    EXPECT_EQ(Row(kCora), -1);
    JoinParty(kBran);
    EXPECT_EQ(LocalHero()->partyLeaderSerial, kBran);
    // Bran would otherwise still count as near in later tests.
    TheMapNearbyMarks() = MapNearbyMarks{};
}

}  // namespace
}  // namespace community_test
