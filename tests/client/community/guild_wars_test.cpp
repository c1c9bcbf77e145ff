// Guild wars against the scripted guild peer: the script's addresses, the target and war tables
// read from its replies, the war dialog's texts, the points credited and sent every minute (kept
// when a post fails), a cheater left out, and a declaration ending in "warOk".
#include "community/guild_wars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "box_answers.h"
#include "community/guild_script.h"
#include "community/guild_war_dlg.h"
#include "community_fixture.h"
#include "core/main_frame.h"
#include "hero/hero_table.h"
#include "platform/controls_list_view.h"
#include "platform/null_backend.h"
#include "play/scene_block.h"
#include "resources/client_resources.h"
#include "session/packet_scene.h"
#include "session/session_start.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/world_config.h"
#include "world/world_state.h"

namespace community_test {
namespace {

// Plays a guild's wars through against the scripted peer, from loading the tables to sending
// points and declaring a new war. A refresh posts two requests, for targets and for wars; their
// replies fill TheGuildWarTables, which the dialog's list shows. AddWarPoints collects points in
// the loaded wars, and GuildWarTick or the next refresh sends them. Posts finish later, so Settle
// must run before a test looks at tables, boxes or requests. The tables, world settings and
// session link are shared, so SetUp or the tests themselves put them back.
constexpr std::int32_t kMyGuild = 7;

// Each line reads number=guild id,uniform,guild name,leader serial.leader name. For i = 3 that is
// "3=103,U3,Guild 3,00B0B0B0.Bran".
std::string ManyTargets(int n) {
    std::string text = "[targets]\r\nnum=" + std::to_string(n) + "\r\n";
    for (int i = 0; i < n; ++i)
        text += std::to_string(i) + "=" + std::to_string(100 + i) + ",U" + std::to_string(i) + ",Guild " +
                std::to_string(i) + ",00B0B0B0.Bran\r\n";
    return text;
}

// A war line holds the two guild ids joined by a dot, the seconds left, the two scores and the two
// uniforms. My guild 7 is on the left in the first war and on the right in the second, so both
// sides are covered.
constexpr char kWarList[] =
    "[warNames]\r\nnum=3\r\n0=7.101,7199,5,9,Reds,Blues\r\n1=102.7,172799,4,4,Greens,Reds\r\n2=no dot "
    "here,1,2,3,4,5\r\n";

class GuildWarsTest : public CommunityTest {
protected:
    void SetUp() override {
        // Starts with no wars loaded, which the first check on AddWarPoints relies on.
        TheGuildWarTables() = GuildWarTables{};
        Hero& me = *LocalHero();
        me.guildNumber = kMyGuild;
        CopyFixedText(me.guildName, "Reds");
        SetReply("targets", ManyTargets(150));
        SetReply("warlist", kWarList);
    }
    CGuildWarDlg& Dialog() { return MainFrame()->GuildWars(); }
    platform::ListView& List() { return *Dialog().Item<platform::ListView>(1246); }
    void Refresh() {
        RefreshGuildWarDialog();
        Settle();
    }
};

TEST(FormatTimeLeft, ChoosesTheUnitByTheTimeLeft) {
    // A unit is used from two of it upwards, so no text ever says "1 day". One second below
    // 172800, two days, the text falls to 172799 / 3600 = 47 hours; the same happens at 7200 and
    // 120. Time already run out stays in seconds with its sign.
    struct Case {
        std::int64_t seconds;
        const char* text;
    } cases[] = {{172800, "2 days left"},    {172799, "47 hours left"}, {7200, "2 hours left"},
                 {7199, "119 minutes left"}, {120, "2 minutes left"},   {119, "119 seconds left"},
                 {-5, "-5 seconds left"}};
    for (const Case& c : cases) EXPECT_EQ(FormatTimeLeft(c.seconds), c.text) << c.seconds;
}

TEST_F(GuildWarsTest, RefreshReadsBothRepliesAndShowsEachWar) {
    Refresh();
    std::vector<std::string> requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const std::string& r : requests) {
        EXPECT_EQ(BodyOf(r), "world=sunken+mire&gid=7");
        EXPECT_NE(r.find("/cgi-bin/myCGI/qf-guilds.cgi/MVN/"), std::string::npos);
        EXPECT_NE(RequestLine(r).find("/7/00A1B2C3.Ysolde/"), std::string::npos) << RequestLine(r);
    }
    ASSERT_EQ(TheGuildWarTables().targets.size(), 100u) << "a reply of 150 lines fills 100 rows";
    EXPECT_EQ(TheGuildWarTables().wars.size(), 2u) << "a line without a dot is skipped";
    const WarTarget& t = TheGuildWarTables().targets[3];
    EXPECT_EQ(t.guildId, 103);
    EXPECT_EQ(t.uniform, "U3");
    EXPECT_EQ(t.leaderSerial, 0x00B0B0B0u);
    EXPECT_EQ(t.leaderName, "Bran");
    ASSERT_EQ(List().GetItemCount(), 100);
    // Row 1 is guild 101, the opponent in war 7.101, and 7199 seconds are 119 whole minutes. Row 0
    // is guild 100, with which there is no war, so its text stays empty.
    EXPECT_EQ(List().GetItemText(1, 3), "We are losing, 5 to 9, 119 minutes left")
        << "mine is the first score";
    EXPECT_EQ(List().GetItemText(2, 3), "We are tied, w/4 pts, 47 hours left");
    EXPECT_EQ(List().GetItemText(0, 3), "");
    EXPECT_EQ(Dialog().GetDlgItemText(1038), "War info updated for your guild, 'Reds.' ");
}

TEST_F(GuildWarsTest, PointsGoOutEveryMinuteAndAFailedPostKeepsThem) {
    EXPECT_EQ(AddWarPoints(101, 30), 0) << "nothing is credited before the first load";
    Refresh();
    // The return value is the number of wars credited. Guild 101 matches one war; guild 0 stands
    // for all of them, so both get the 5 points. The first war then holds 30 + 5 = 35.
    EXPECT_EQ(AddWarPoints(101, 30), 1);
    EXPECT_EQ(AddWarPoints(0, 5), 2);
    std::size_t before = Requests().size();
    // One millisecond past the interval, so that the tick finds the points due.
    platform::null_backend::AdvanceTime(kWarPointsFlushMs + 1);
    GuildWarTick();
    Settle();
    std::vector<std::string> requests = Requests();
    ASSERT_EQ(requests.size(), before + 2);
    // Posts to one reply file take turns in no fixed order.
    std::vector<std::string> bodies{BodyOf(requests[before]), BodyOf(requests[before + 1])};
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(bodies, (std::vector<std::string>{"world=sunken+mire&gid=7&p=35&war=7.101",
                                                "world=sunken+mire&gid=7&p=5&war=102.7"}));
    EXPECT_EQ(TheGuildWarTables().wars[0].pendingPoints, 35) << "the script refused: points kept";

    // With an accepting reply the same two posts go out again, and only now are the pending points
    // cleared.
    SetReply("wp", "[ok]\r\n");
    platform::null_backend::AdvanceTime(kWarPointsFlushMs + 1);
    GuildWarTick();
    Settle();
    EXPECT_EQ(Requests().size(), before + 4);
    EXPECT_EQ(TheGuildWarTables().wars[0].pendingPoints, 0);
    EXPECT_EQ(TheGuildWarTables().wars[1].pendingPoints, 0);
}

// Bran hosts the fight; his client reports that I killed the wolf. Its experience counts against
// every guild mine is at war with.
TEST_F(GuildWarsTest, AMonsterIKillCreditsEveryWarOfMyGuild) {
    constexpr int kWolf = 9;
    Refresh();
    // Experience is divided by this setting: 48 / 4 = 12 points for each war.
    TheWorldConfig().monsterXPAreAlsoWarPoints = 4;
    MonsterRecord& wolf = MonsterTable()[kWolf];
    // The monster table is shared, so the record is kept here and put back at the end.
    const MonsterRecord kept = wolf;
    wolf.inUse = 1;
    wolf.xp = 48;
    AddPlayer(kBran, "Bran");
    // Puts me in Bran's scene, so that the kill he reports counts as news from its host.
    LocalHero()->sceneHostSerial = kBran;
    Actor& victim = PacketScene()->actors[1];
    victim.state = 1;
    victim.serial = kMonsterSerial;
    victim.monsterId = kWolf;
    victim.hitPoints = 0;
    char kill[32];
    // The text is D, the victim's slot 0001, my serial in eight hexadecimal digits and the monster
    // id in four.
    std::snprintf(kill, sizeof kill, "D0001%08X%04X", unsigned(kMe), unsigned(kWolf));
    ReceivePacket(kBran, 'A', kill);

    // The next refresh sends what was credited before it reloads the wars.
    std::size_t before = Requests().size();
    Refresh();
    std::vector<std::string> bodies;
    // The refresh also posts for targets and wars, so only the requests that carry points are
    // picked out. They are then sorted, since their order is not fixed.
    for (std::size_t i = before; i < Requests().size(); ++i)
        if (RequestLine(Requests()[i]).find("/MVN/wp/") != std::string::npos)
            bodies.push_back(BodyOf(Requests()[i]));
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(bodies, (std::vector<std::string>{"world=sunken+mire&gid=7&p=12&war=102.7",
                                                "world=sunken+mire&gid=7&p=12&war=7.101"}));
    TheWorldConfig().monsterXPAreAlsoWarPoints = 0;
    wolf = kept;
    LocalHero()->sceneHostSerial = 0;
    victim = Actor{};
}

TEST_F(GuildWarsTest, ACheaterTakesNoPart) {
    TypeCheat();
    // Even an explicit refresh must send nothing. No wars are loaded then, and the credit for all
    // wars below finds none.
    Refresh();
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_EQ(AddWarPoints(0, 10), 0);
}

TEST_F(GuildWarsTest, NamesReachTheScriptIntact) {
    CopyFixedText(LocalHero()->name, "Bo & Jo/#1");
    SetCurrentWorldName("Mire & Moor");
    Refresh();
    ASSERT_FALSE(Requests().empty());
    std::string r = Requests()[0];
    // Left as they are, a slash would split the path, # would cut the address off, and & would
    // start a new field in the body. The world name also goes out in lower case.
    EXPECT_NE(RequestLine(r).find("/00A1B2C3.Bo+%26+Jo%2F%231/"), std::string::npos) << RequestLine(r);
    EXPECT_EQ(BodyOf(r), "world=mire+%26+moor&gid=7");
}

TEST_F(GuildWarsTest, ADeclarationEndingInWarOkRefreshesTheDialog) {
    struct Case {
        const char* session;
        int networkType;
    } cases[] = {{"a game server", 4}, {"a LAN", 3}};
    for (const Case& c : cases) {
        TheSessionLink().networkType = c.networkType;
        ShowGuildWarDialog();  // the frame's command opens and fills it on any session
        // Lets the requests of the opening dialog finish, so that they are part of the count taken
        // below and not mistaken for the declaration's.
        Settle();
        SetReply("addWar", "[MESSAGEBOX]\r\ntitle=War!\r\nmsg=Your guild is now at war.\r\naction=warOk\r\n");
        // Row 3 is guild 103, which gives 'Guild 3' (U3) in the question and gid1=103 in the
        // request.
        List().SetItemState(3, platform::LVIS_SELECTED, platform::LVIS_SELECTED);
        std::size_t before = Requests().size();
        // The first answer confirms the declaration; the second closes the box that the script's
        // reply asks for.
        BoxAnswers boxes({kIdcYes, platform::IDOK});
        Dialog().OnDeclareWar();
        Settle();  // the script's answer and its box
        Settle();  // the refresh it asked for
        ASSERT_EQ(boxes.seen.size(), 2u) << c.session;
        EXPECT_EQ(
            boxes.seen[0].text,
            "Are you sure you want to declare war on 'Guild 3' (U3), in the name of your guild, 'reds'?");
        EXPECT_EQ(boxes.seen[1].caption, "War!");
        std::vector<std::string> requests = Requests();
        ASSERT_EQ(requests.size(), before + 3)
            << c.session << ": the declaration, then targets and war list again";
        EXPECT_EQ(BodyOf(requests[before]), "world=sunken+mire&gid0=7&gid1=103");
    }
    TheSessionLink().networkType = 4;
}

TEST_F(GuildWarsTest, DeclaringWithoutASelectionOrUniformExplains) {
    Refresh();
    BoxAnswers boxes({platform::IDOK, platform::IDOK});
    // No row has been selected yet. In the second call both the selection and the uniform are
    // missing, and the box about the uniform appears, so the uniform is checked first.
    Dialog().OnDeclareWar();
    LocalHero()->guildNumber = 0;
    Dialog().OnDeclareWar();
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[0].caption, "Select Enemy Guild");
    EXPECT_EQ(boxes.seen[1].caption, "Put on a Uniform First");
}

}  // namespace
}  // namespace community_test
