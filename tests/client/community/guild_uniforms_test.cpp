// The uniform dialog on the guild peer's uni.ini, the relations it leaves, and the fetch dialog's
// progress, cancel and an immediate second fetch.
#include <gtest/gtest.h>

#include <string>

#include "box_answers.h"
#include "chat/chat_colours.h"
#include "community/browser_services.h"
#include "community/fetch_file_dlg.h"
#include "community/guild_results.h"
#include "community/guild_script.h"
#include "community/guild_uniforms_dlg.h"
#include "community_fixture.h"
#include "core/main_frame.h"
#include "hero/hero_table.h"
#include "hero/saved_heroes_path.h"
#include "modal_script.h"
#include "platform/clock.h"
#include "platform/controls_list_view.h"
#include "platform/files.h"
#include "platform/null_backend.h"
#include "platform/profile.h"
#include "play/play_rules.h"
#include "play/scene_block.h"
#include "resources/menu_ids.h"
#include "session/packet_scene.h"
#include "session/server_rules.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

namespace community_test {
namespace {

// Runs the uniform dialog, the file fetch dialog and the results upload against replies that the
// scripted peer hands out. This list is the peer's answer to the uniform request: one group of
// numbered keys per uniform, with its guild number, names, rank, and enemy and ally lists. A modal
// dialog blocks its caller, so each test queues a ModalScript step first, and the step acts on the
// dialog from inside its message loop. Putting on a uniform changes the local hero and the stored
// guild lists, which the relation, war page and upload tests then build on.
constexpr char kUniforms[] =
    "[00A1B2C3.Ysolde]\r\nnum=4\r\n"
    "w1=0\r\ni1=11\r\nu1=Reds\r\nn1=The Red Hand\r\nr1=Member\r\ne1=Blues, Greens\r\na1=Golds\r\n"
    "w2=0\r\ni2=12\r\nu2=Blues\r\nn2=Blue Order\r\nr2=Petitioner\r\ne2=\r\na2=\r\n"
    "w3=0\r\ni3=13\r\nu3=Greys\r\nn3=Grey Watch\r\nr3=Reject\r\ne3=\r\na3=\r\n"
    "w4=1\r\ni4=14\r\nu4=Golds\r\nn4=Gold Oath\r\nr4=Member\r\ne4=\r\na4=\r\n";

class UniformsTest : public CommunityTest {
protected:
    void SetUp() override { SetReply("uniform", kUniforms); }
    // Runs the dialog; once the list is filled, selects the row and presses the button.
    int RunAndPress(int row, int button) {
        // The step captures itself and the locals by reference. That holds because the dialog runs
        // and ends before this method returns.
        test_support::ModalScript script;
        std::function<void(platform::Window&)> step = [&](platform::Window& w) {
            auto* d = dynamic_cast<CGuildUniformsDlg*>(&w);
            auto* list = d ? d->Item<platform::ListView>(1090) : nullptr;
            if (list == nullptr || list->GetItemCount() == 0) {
                // The step may meet another window, or the dialog before its list has arrived. It
                // then queues itself again instead of pressing a button with no row to act on.
                script.Then(step);
                return;
            }
            rows = list->GetItemCount();
            // Reads the fourth row, the only uniform with w set to 1, so the tests can expect
            // "yes" there.
            exclusive = list->GetItemText(3, 4);
            list->SetItemState(row, platform::LVIS_SELECTED, platform::LVIS_SELECTED);
            // A button click travels as WM_COMMAND with the control id in the low 16 bits of
            // wParam and the notification code in the high 16.
            d->SendMessage(platform::WM_COMMAND,
                           std::uintptr_t(button) | (std::uintptr_t(platform::BN_CLICKED) << 16));
            // A refused uniform leaves the dialog open, and without this cancel the modal loop
            // would not end. So IDOK from RunAndPress means put on, and IDCANCEL means refused.
            if (d->IsWindow() && d->IsWindowVisible())
                d->PostMessage(platform::WM_COMMAND, platform::IDCANCEL);
        };
        script.Then(step);
        return RunGuildUniformsDialog(MainFrame());
    }
    int rows = 0;
    std::string exclusive;
};

TEST_F(UniformsTest, PuttingOnAUniformSendsItAndStoresTheGuildLists) {
    EXPECT_EQ(RunAndPress(0, 1182), platform::IDOK);
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(exclusive, "yes");
    // The first group of the list is expected here: i1 becomes the guild number and u1, not the
    // longer n1, the guild name. The enemy and ally lists are stored under that same uniform name.
    const Hero& me = *LocalHero();
    EXPECT_EQ(me.guildNumber, 11);
    EXPECT_EQ(FixedText(me.guildName), "Reds");
    EXPECT_EQ(SentOf('U').size(), 1u);
    EXPECT_EQ(GuildListOfUniform("enemies", "Reds"), "Blues, Greens");
    EXPECT_EQ(GuildListOfUniform("allies", "Reds"), "Golds");
    // Other requests of the session may be noted after it, so the list's fetch is looked for among all.
    const std::string wanted = "GET /cgi-bin/myCGI/qf-guilds.cgi/MVN/uniform/0/00A1B2C3.Ysolde/";
    // The 0 in the wanted address stands where the war pages carry 11: the list is fetched while
    // the hero still has no guild.
    const auto fetched = [&] {
        for (const std::string& request : Requests())
            if (RequestLine(request).find(wanted) != std::string::npos) return true;
        return false;
    };
    // Waits at most 6,000 times 10 ms, one minute in all, and stops as soon as the request has
    // been noted.
    for (int i = 0; i < 6000 && !fetched(); ++i) platform::clock::Sleep(10);
    EXPECT_TRUE(fetched()) << (Requests().empty() ? std::string("no request")
                                                  : RequestLine(Requests().back()));
}

// The war pages name the guild of the uniform worn and the world, as the guild script reads them.
TEST_F(UniformsTest, TheWarPagesCarryTheWornGuildAndTheWorld) {
    // An assertion that stops the test, since without a worn uniform the addresses below would
    // have no guild to name.
    ASSERT_EQ(RunAndPress(0, 1182), platform::IDOK);
    MainFrame()->SendMessage(platform::WM_COMMAND, kCmdMyWars);
    // The page opens some time after the command, so messages are pumped until its address shows
    // up, with a bound so that a missing page fails the test instead of hanging it.
    for (int i = 0; i < 3000 && BrowserLastAddress().find("myWars") == std::string::npos; ++i) Pump();
    const std::string address = BrowserLastAddress();
    EXPECT_NE(address.find("/MVN/myWars/11/00A1B2C3.Ysolde/"), std::string::npos) << address;
    EXPECT_NE(address.find("?world=sunken+mire&gid=11"), std::string::npos) << address;
}

TEST_F(UniformsTest, PetitionsRejectionsAndLoyaltyOathsRefuse) {
    struct Case {
        // The rows follow the list above: r2 is Petitioner, r3 is Reject, and the fourth is a
        // Member whose w4 is 1, which brings up the oath.
        int row;
        const char* caption;
    } cases[] = {{1, "Petition Pending"}, {2, "Petition Rejected"}, {3, "Loyalty Oath Required"}};
    for (const Case& c : cases) {
        // Cleared for each case, so that a value other than 0 below can only come from this run.
        GuildResultsDueTick() = 0;
        BoxAnswers boxes({platform::IDOK});
        EXPECT_EQ(RunAndPress(c.row, 1182), platform::IDCANCEL) << c.caption;
        ASSERT_EQ(boxes.seen.size(), 1u) << c.caption;
        EXPECT_EQ(boxes.seen[0].caption, c.caption);
        EXPECT_EQ(LocalHero()->guildNumber, 0);
        EXPECT_NE(GuildResultsDueTick(), 0u) << "the results clock restarts all the same";
    }
    // Checked after the loop, so it covers all the refusals: none of them may announce a uniform
    // to the other players.
    EXPECT_TRUE(SentOf('U').empty());
}

TEST_F(UniformsTest, RelationsFollowTheWornUniformsLists) {
    EXPECT_EQ(RunAndPress(0, 1182), platform::IDOK);
    // Only the number is set, so a fellow member is recognised by guild number, not by name. The
    // references stay in use while more players are added, so the hero table must not move its
    // entries.
    Hero& same = AddPlayer(kBran, "Bran");
    same.guildNumber = 11;
    Hero& ally = AddPlayer(kCora, "Cora");
    ally.guildNumber = 14;
    // Lower case on purpose: the stored list says "Golds", and the match must ignore case.
    CopyFixedText(ally.guildName, "golds");
    Hero& enemy = AddPlayer(0x00D0D0D0, "Dara");
    enemy.guildNumber = 12;
    CopyFixedText(enemy.guildName, "Blues");
    Hero& loner = AddPlayer(0x00E0E0E0, "Enno");
    // Starts as an enemy, so the neutral 3 expected below shows that the update overwrites an old
    // relation.
    loner.guildRelation = 2;
    UpdateGuildRelations();
    EXPECT_EQ(same.guildRelation, 0);
    EXPECT_EQ(ally.guildRelation, 1);
    EXPECT_EQ(enemy.guildRelation, 2);
    EXPECT_EQ(loner.guildRelation, 3) << "a player without a guild is neutral";
}

// Players already present are judged by the new uniform at once, not only when their next guild
// news arrives.
TEST_F(UniformsTest, PuttingOnJudgesThosePresentByTheNewUniform) {
    Hero& enemy = AddPlayer(0x00D0D0D0, "Dara");
    enemy.guildNumber = 12;
    CopyFixedText(enemy.guildName, "Blues");
    // Both players start as neutral, and this test never calls UpdateGuildRelations itself. The 2
    // and the 1 below must therefore come from putting on the uniform.
    enemy.guildRelation = 3;
    Hero& ally = AddPlayer(kCora, "Cora");
    ally.guildNumber = 14;
    CopyFixedText(ally.guildName, "Golds");
    ally.guildRelation = 3;
    EXPECT_EQ(RunAndPress(0, 1182), platform::IDOK);
    EXPECT_EQ(enemy.guildRelation, 2);
    EXPECT_EQ(ally.guildRelation, 1);
}

TEST_F(UniformsTest, AFailedFetchSaysSo) {
    // Takes away the reply that SetUp provided, so the peer has no list to give.
    test_support::WriteWholeFile(peerDir / "reply-uniform", "");
    std::remove((peerDir / "reply-uniform").c_str());
    std::string status;
    test_support::ModalScript script;
    std::function<void(platform::Window&)> step = [&](platform::Window& w) {
        auto* d = dynamic_cast<CGuildUniformsDlg*>(&w);
        if (d == nullptr) {
            script.Then(step);
            return;
        }
        // Read while the dialog is still open, since its controls are out of reach once it has
        // closed. This step does not wait for rows, because after a failed fetch none will come.
        status = d->GetDlgItemText(1153);
        d->PostMessage(platform::WM_COMMAND, platform::IDCANCEL);
    };
    script.Then(step);
    RunGuildUniformsDialog(MainFrame());
    EXPECT_EQ(status, "Something went horribly wrong fetching your uniforms...");
}

TEST(FetchProgress, ScalesByTheLengthOrByTwoHundredThousand) {
    // With a known length this is 50 * 100 / 200 = 25. A length of 0 or below counts as unknown
    // and 200,000 stands in for it, so 100,000 bytes give 50. In the last case the product with
    // 100 exceeds 32 bits and needs wider arithmetic.
    EXPECT_EQ(FetchProgressPosition(50, 200), 25);
    EXPECT_EQ(FetchProgressPosition(100000, 0), 50);
    EXPECT_EQ(FetchProgressPosition(900000, -1), 100) << "past 200,000 unknown bytes the bar stays full";
    EXPECT_EQ(FetchProgressPosition(2000000000, 2000000000), 100);
}

TEST_F(UniformsTest, CancelThenASecondFetchAtOnce) {
    test_support::ModalScript script;
    std::function<void(platform::Window&)> cancel = [&](platform::Window& w) {
        auto* d = dynamic_cast<CFetchFileDlg*>(&w);
        if (d == nullptr) {
            script.Then(cancel);
            return;
        }
        // The step does not queue itself again after this, so only the first fetch is cancelled
        // and the later ones run undisturbed.
        d->PostMessage(platform::WM_COMMAND, platform::IDCANCEL);
    };
    script.Then(cancel);
    std::string file = programDir / "fetched.bin";
    EXPECT_EQ(FetchFileWithDialog(MainFrame(), "Slow", Url("/stall"), file, 1), 0);
    // Starts on the same file while the stalled fetch may still be pending. The cancelled one must
    // neither block this fetch nor write into its file.
    EXPECT_EQ(FetchFileWithDialog(MainFrame(), "Big", Url("/big/b"), file, 1), 1);
    EXPECT_EQ(FetchFileWithDialog(MainFrame(), "Refused", "ftp://127.0.0.1/x", file, 1), 0) << "never starts";
    EXPECT_EQ(test_support::ReadWholeFile(file), std::string(300000, 'b'));
    // The cancelled fetch ends on its own; its late report finds no window.
    for (int i = 0; i < 1200 && PendingFetchCount() > 0; ++i) platform::clock::Sleep(50);
    EXPECT_EQ(PendingFetchCount(), 0);
    // Delivers any message the late fetch has left, so that a report to the closed window would
    // show up here.
    Pump();
}

}  // namespace
}  // namespace community_test

namespace community_test {
namespace {

TEST_F(UniformsTest, ResultsAfterTwentyMinutesAndLadderScores) {
    Hero& me = *LocalHero();
    me.guildNumber = 11;
    me.kills = 4;
    TheServerRules().ladder = 3;
    // In Bran's scene on a rated map that scores for the guilds, I kill Cora, then Cora kills me.
    SmallTables().maps[me.map].flags = 16;
    Hero& cora = AddPlayer(kCora, "Cora");
    // Bran hosts the scene that the other two are in, and so both kill reports below are sent in
    // his name.
    AddPlayer(kBran, "Bran").sceneHostSerial = kBran;
    me.sceneHostSerial = cora.sceneHostSerial = kBran;
    me.rating = cora.rating = 800000;
    SceneBlock& scene = *PacketScene();
    for (auto [slot, serial] : {std::pair{1, kMe}, std::pair{2, kCora}}) {
        scene.actors[slot].state = 1;
        scene.actors[slot].serial = std::int32_t(serial);
    }
    // 'A' 3 for a slot: the killer's serial and the monster id (none).
    ReceivePacket(kBran, 'A', "D000200A1B2C30000");
    ReceivePacket(kBran, 'A', "D000100C0C0C00000");
    const int points = me.rating - 800000;
    // With a net change of 0 the comparison of the m field below would prove nothing.
    ASSERT_NE(points, 0);
    SetReply("results", "[MESSAGEBOX]\r\n");
    SetReply("score", "[MESSAGEBOX]\r\n");
    GuildResultsDueTick() = platform::clock::TickCount();
    platform::null_backend::AdvanceTime(kGuildResultsDueMs + 1);
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds; the age shows hours and minutes and drops
    // the rest.
    me.secondsPlayed = 3725;
    EXPECT_NE(DescribeHeroForGuild(me).find(" age 1:02 (Sunken Mire)"), std::string::npos)
        << DescribeHeroForGuild(me);
    // Built before the upload from the same describing functions, so the comparison checks how the
    // body is put together and encoded, not the wording of the descriptions.
    const std::string head = "desc=" + GuildEncode(DescribeHeroForGuild(me)) +
                             "&stat=" + GuildEncode(DescribeKillStats(me)) + "&name=00A1B2C3.Ysolde";
    UploadGuildResults();
    Settle();
    std::vector<std::string> requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The two posts go to different reply files and may arrive in either order.
    if (RequestLine(requests[0]).find("/MVN/score/") != std::string::npos)
        std::swap(requests[0], requests[1]);
    EXPECT_NE(RequestLine(requests[0]).find("/MVN/results/11/00A1B2C3.Ysolde/"), std::string::npos);
    EXPECT_NE(RequestLine(requests[1]).find("/MVN/score/11/00A1B2C3.Ysolde/"), std::string::npos);
    EXPECT_EQ(BodyOf(requests[0]), head);
    // The score post repeats the results body and adds the ladder number, the net points, and the
    // one kill and one death from the packets.
    EXPECT_EQ(BodyOf(requests[1]), head + "&l=3&m=" + std::to_string(points) + "&k=1&d=1");
    EXPECT_NE(ChatLog().find("Reporting score to ladder."), std::string::npos);
    EXPECT_EQ(ChatColourOf("Reporting score to ladder."), ChatColour(kSystemChatColourSlot))
        << "not black on the black log";
    EXPECT_EQ(GuildResultsDueTick(), 0u);
    // The counters go back to 0 with the upload, so the next one does not report the same points
    // again.
    EXPECT_EQ(TheGuildScoreCounters().points, 0);
    TheServerRules() = ServerRules{};
}

TEST_F(UniformsTest, ACheaterIsDescribedAsOneAndScoresNothing) {
    TheServerRules().ladder = 3;
    SmallTables().maps[0].flags = 16;  // a map that scores for the guilds
    // Checked before the cheat as well, so that the change to false can only come from TypeCheat.
    EXPECT_TRUE(IsGuildScoringActive(*LocalHero()));
    // Gives the hero halo points, so their absence from the description is due to the cheat and
    // not to having none.
    LocalHero()->haloPoints = 5000;
    TypeCheat();
    EXPECT_FALSE(IsGuildScoringActive(*LocalHero()));
    const std::string text = DescribeHeroForGuild(*LocalHero());
    EXPECT_NE(text.find(" (cheater)"), std::string::npos) << text;
    EXPECT_EQ(text.find("Halos"), std::string::npos) << text;
    TheServerRules() = ServerRules{};
}

TEST_F(UniformsTest, NamesInACommaList) {
    // The match ignores case and extra blanks after a comma, but takes whole names only: "Gree" is
    // not "Greens". An empty name or an empty list matches nothing.
    EXPECT_TRUE(IsNameInCommaList("greens", "Blues,  Greens"));
    EXPECT_FALSE(IsNameInCommaList("Gree", "Blues, Greens"));
    EXPECT_FALSE(IsNameInCommaList("", "Blues"));
    EXPECT_FALSE(IsNameInCommaList("Blues", ""));
}

}  // namespace
}  // namespace community_test
