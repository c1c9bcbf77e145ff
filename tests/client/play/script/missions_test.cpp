// Missions: listing an offer, every status move, rewards collected once, abandoning.
#include "play/script/missions.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/controls_common.h"
#include "platform/controls_list_view.h"
#include "platform/controls_rich_edit.h"
#include "play/combat/progression.h"
#include "play/items/trophy_bag.h"
#include "play/map/quest_tokens.h"
#include "play/play_rules.h"
#include "play/script/script_variables.h"
#include "script_fixture.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

namespace script_test {
namespace {

// Thirty trophies of one each: a description longer than its window.
std::string LongTrophyList() {
    // Gives "1x1,2x1," and so on up to "30x1,".
    std::string list;
    for (int t = 1; t <= 30; ++t) list += std::to_string(t) + "x1,";
    return list;
}

class Missions : public ScriptTest {
protected:
    // The section number is the mission's id. Mission 10 needs trophies, 255 has rewards and needs
    // none, and 20 has a long description. Missions 3 and 4 are there to be left out of an offer:
    // one asks for token 99, the other has no name.
    Missions() {
        WriteWorldFile("missions.ini",
                       "[10]\r\nName=Wolf Pelts\r\nDesc=Bring pelts.\r\nTrophies=12x3, -5x1, 7\r\n"
                       "AcceptMsg=Off you go\r\n\r\n"
                       "[255]\r\nName=Errand for #<str.name>\r\nRewardGold=50\r\nRewardLevel=0.5\r\n"
                       "FootNote=Well done.\r\nRewardToken=-4\r\n\r\n"
                       "[3]\r\nName=Secret\r\nQualify=T99\r\n\r\n[4]\r\nDesc=nameless\r\n\r\n"
                       "[20]\r\nName=Long Hunt\r\nDesc=Many.\r\nTrophies=" +
                           LongTrophyList() + "\r\n");
    }
    CMissionsDlg window;
};

TEST(MissionTrophies, ItemsWithCounts) {
    // The sign is dropped, so -5x1 asks for trophy 5. The 7 without a count and the entry for
    // trophy 0 are both left out.
    const auto list = ParseMissionTrophies("12x3, -5x1, 7, 0x4");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].trophy, 12);
    EXPECT_EQ(list[0].count, 3);
    EXPECT_EQ(list[1].trophy, 5);
    EXPECT_EQ(list[1].count, 1);
}

TEST_F(Missions, OfferListsOnlyNamedQualifyingMissions) {
    // An offer is a run of four-digit hex ids: 000A is 10, 00FF is 255, then 3 and 4. List 2 shows
    // an offer, list 1 the open missions and list 3 the finished ones.
    window.FillList(2, "000A00FF0003000400");
    ASSERT_EQ(window.Rows().size(), 2u);
    EXPECT_EQ(window.Rows()[0].mission, 10);
    EXPECT_EQ(window.Rows()[1].name, "Errand for Ysolde");
    EXPECT_EQ(window.Rows()[1].status, "Available");
    EXPECT_EQ(window.Selected(), 10);
    EXPECT_EQ(window.ButtonText(), "Accept Mission");
    EXPECT_NE(window.Description().find("   * : 3"), std::string::npos) << window.Description();
    // Token 99 is what mission 3 asks for, so the same id is now listed.
    SetToken(99, 1);
    window.FillList(2, "0003");
    EXPECT_EQ(window.Rows().size(), 1u);
    window.FillList(1, "");
    EXPECT_EQ(window.Title(), "Open Missions");
    EXPECT_TRUE(window.Rows().empty());
    EXPECT_EQ(window.Description(), "No Mission Selected");
}

TEST_F(Missions, AcceptCompleteCollectOnce) {
    // The reward token of -4 takes token 4 away, so the vessa must hold it first for the check
    // below to mean anything.
    SetToken(4, 1);
    window.FillList(2, "00FF");
    window.OnActionButton();
    // No trophies are needed, so the mission is complete as soon as it is shown in progress.
    EXPECT_EQ(GetMissionStatus(255), kMissionComplete);
    EXPECT_EQ(window.ButtonText(), "Collect Reward");
    const int xpBefore = Me().experience;
    window.OnActionButton();
    EXPECT_EQ(GetMissionStatus(255), kMissionDone);
    EXPECT_EQ(Me().gold, 50);
    // RewardLevel 0.5 is paid as five tenths of a level.
    EXPECT_EQ(Me().experience, xpBefore + XPForLevelTenths(0, 5));
    EXPECT_EQ(HasToken(4), 0);
    EXPECT_EQ(window.Action(), kActionNone) << "the button hides after the reward";
    EXPECT_NE(window.Description().find("Footnote: Well done."), std::string::npos);
    CollectMissionReward(255);
    EXPECT_EQ(Me().gold, 50) << "a done mission is never collected again";
    EXPECT_EQ(GetMissionStatus(255), kMissionDone);
    window.FillList(3, "");
    EXPECT_EQ(window.Rows().size(), 1u);
    EXPECT_EQ(Var("event.missionId"), "255");
}

TEST_F(Missions, MissingTrophyMakesItAvailableAgain) {
    window.FillList(2, "000A");
    window.OnActionButton();
    EXPECT_EQ(GetMissionStatus(10), kMissionInProgress);
    EXPECT_EQ(window.ButtonText(), "Abandon Mission");
    EXPECT_NE(window.Description().find("(have 0)"), std::string::npos);
    // Without the pelts, collecting changes nothing while the mission is in progress.
    CollectMissionReward(10);
    EXPECT_EQ(GetMissionStatus(10), kMissionInProgress) << "in progress stays without its trophies";
    // Forces the complete status without the trophies. Collecting then finds them missing and
    // clears the stored status, which makes the mission available again.
    SetMissionStatus(10, kMissionComplete);
    CollectMissionReward(10);
    EXPECT_EQ(ReadVessaMission(10, "Status"), "");
    EXPECT_EQ(GetMissionStatus(10), kMissionAvailable);
}

TEST_F(Missions, AbandonAsksFirst) {
    window.FillList(2, "000A");
    window.OnActionButton();
    // The accepted mission has moved to the open list, where the button abandons it.
    window.FillList(1, "");
    ASSERT_EQ(window.Rows().size(), 1u);
    // The confirmation is a shared function that the test replaces, first with one that records
    // the question and answers no, then with one that answers yes. It is put back at the end.
    const auto saved = MissionConfirm();
    std::string asked;
    MissionConfirm() = [&](std::string_view text, std::string_view) {
        asked = std::string(text);
        return false;
    };
    window.OnActionButton();
    EXPECT_EQ(asked,
              "Do you no longer plan on fulfilling your commitment to complete the mission: Wolf Pelts");
    // Answering no leaves the mission as it was.
    EXPECT_EQ(GetMissionStatus(10), kMissionInProgress);
    MissionConfirm() = [](std::string_view, std::string_view) { return true; };
    window.OnActionButton();
    EXPECT_TRUE(window.Rows().empty());
    EXPECT_TRUE(ListVessaMissions().empty());
    EXPECT_EQ(MissionTermHolds('A', 10), 0);
    MissionConfirm() = saved;
}

}  // namespace
}  // namespace script_test

namespace script_test {
namespace {

TEST_F(Missions, AMissionTrophyDropsOnlyWhileAMissionNeedsItAndCompletesIt) {
    TrophyRecord& pelt = TrophyTable()[12];
    pelt = {};
    pelt.inUse = 1;
    pelt.stackSize = 10;
    // With this chance and monster 7 as its source, the pelt must drop whenever a mission asks for
    // it, so the picks below do not hang on luck.
    pelt.dropChance = 100;
    pelt.flags = kTrophyMissionOnly;
    CopyFixedText(pelt.droppedBy[0], "7");
    SetTrophyBagSize(4, 2);
    int ids[20];
    EXPECT_EQ(PickTrophyDrops(7, ids, 20), 0) << "no mission asks for it yet";
    window.FillList(2, "000A");
    window.OnActionButton();  // accepted
    ASSERT_EQ(GetMissionStatus(10), kMissionInProgress);
    ASSERT_EQ(PickTrophyDrops(7, ids, 20), 1);
    EXPECT_EQ(ids[0], 12);
    TrophyRecord& hide = TrophyTable()[5];
    // Trophy 5 needs a record in use as well before it can be added to the bag.
    hide = pelt;
    // Mission 10 asks for 12x3 and -5x1, so three pelts are not enough until one trophy 5 joins
    // them. The 7 in its list has no count and is not required.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(AddTrophy(12));
    EXPECT_EQ(GetMissionStatus(10), kMissionInProgress) << "trophy 5 is still missing";
    EXPECT_EQ(TheTrophyNote().trophy, 12);
    EXPECT_TRUE(AddTrophy(5));
    EXPECT_EQ(GetMissionStatus(10), kMissionComplete);
    // The bag size and the trophy table are shared, so both are put back to empty for other tests.
    SetTrophyBagSize(0, 0);
    pelt = {};
    hide = {};
}

}  // namespace
}  // namespace script_test

namespace script_test {
namespace {

TEST_F(Missions, WindowShowsRowsDescriptionAndTheOneButton) {
    ASSERT_TRUE(window.CreateModeless(nullptr));
    window.FillList(2, "000A00FF");
    auto* list = window.Item<platform::ListView>(kMissionsListId);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(1, 0), "Errand for Ysolde");
    EXPECT_EQ(list->GetItemText(0, 1), "Available");
    platform::Window* button = window.GetDlgItem(kMissionsActionId);
    EXPECT_EQ(button->GetWindowText(), "Accept Mission");
    // Selecting the second row moves the description and the button to mission 255.
    list->SetItemState(1, platform::LVIS_SELECTED, platform::LVIS_SELECTED);
    EXPECT_EQ(window.Selected(), 255);
    EXPECT_NE(window.Item<platform::RichEdit>(kMissionsTextId)->GetText().find("Rewards:"), std::string::npos);
    // The one button accepts on the first click and collects on the second. Mission 255 needs no
    // trophies, so it is complete right after being accepted.
    button->SendMessage(platform::BM_CLICK);
    EXPECT_EQ(GetMissionStatus(255), kMissionComplete);
    EXPECT_EQ(button->GetWindowText(), "Collect Reward");
    button->SendMessage(platform::BM_CLICK);
    EXPECT_EQ(GetMissionStatus(255), kMissionDone);
    EXPECT_EQ(button->GetStyle() & platform::WS_VISIBLE, 0u) << "a done mission has no action";
    window.DestroyWindow();
}

// The description is set as a text of its own: the name heads it in bold, and a long one opens at
// its top rather than following its end as the chat does.
TEST_F(Missions, TheDescriptionHeadsWithTheNameAndOpensAtItsTop) {
    ASSERT_TRUE(window.CreateModeless(nullptr));
    // 0014 is hex for mission 20, the long one.
    window.FillList(2, "0014");
    auto* text = window.Item<platform::RichEdit>(kMissionsTextId);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GetText().rfind("Long Hunt\r\nMany.\r\n", 0), 0u) << text->GetText();
    EXPECT_NE(text->GetCharFormatAt(0).effects & platform::CFE_BOLD, 0u) << "the name is the heading";
    // "Long Hunt" is 9 characters and the line break 2 more, so position 11 is past the heading.
    EXPECT_EQ(text->GetCharFormatAt(11).effects & platform::CFE_BOLD, 0u) << "the rest is plain";
    // The text has to overflow the window, or the check for the first visible line would hold
    // wherever it opened.
    EXPECT_GT(text->GetLineCount(), text->VisibleLineCount());
    EXPECT_EQ(text->GetFirstVisibleLine(), 0);
    window.FillList(1, "");
    EXPECT_EQ(text->GetText(), "No Mission Selected");
    // The bold of the previous heading must not stay on the text that replaces it.
    EXPECT_EQ(text->GetCharFormatAt(0).effects & platform::CFE_BOLD, 0u);
    window.DestroyWindow();
}

}  // namespace
}  // namespace script_test
