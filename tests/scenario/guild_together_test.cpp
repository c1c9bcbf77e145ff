// Two real clients on one real kep, their guild settings pointing at the scripted guild peer: a
// uniform one puts on shows in the other's roster and player menu; a war one declares on the
// other's guild is what the other's war window then knows.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "guild_steps.h"
#include "platform/png_file.h"
#include "roster_steps.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;

constexpr int kReds = 11, kBlues = 12;
const std::vector<GuildRow> kAlderGuilds = {{kReds, "Reds", "The Red Hand", "Blues"}};
const std::vector<GuildRow> kBrynGuilds = {{kBlues, "Blues", "Blue Order", "Reds"}};

// The roster's rows (sorted by name: Alder, Bryn) and its guild column.
constexpr int kGuildColumnLeft = 707, kGuildColumnRight = 762;
// An enemy's uniform is drawn in this colour in the guild column.
constexpr std::uint32_t kEnemyColour = 0xFF8080;
// The player menu opened on the roster's first row: "Read About Guild ..." follows the diary page.
constexpr const char* kReadAboutGuildItem = "640 450";

// The pixels of the enemy colour in a roster row's guild column of a screenshot (-1: none taken).
int EnemyPixelsInRow(const std::string& png, int row) {
    platform::Surface shot;
    if (!platform::ReadPng(png, shot)) return -1;
    int count = 0;
    const int top = kRosterFirstRowY + row * kRosterRowPitch - kRosterRowPitch / 2;
    for (int y = top; y < top + kRosterRowPitch && y < shot.Height(); ++y)
        for (int x = kGuildColumnLeft; x < kGuildColumnRight && x < shot.Width(); ++x)
            if ((shot.Row32(y)[x] & 0xFFFFFF) == kEnemyColour) ++count;
    return count;
}

// Each incarnates beside the other (the second once the first's story shows) and stands still.
std::string IncarnateBeside(const Client* first, const std::string& name, const std::string& other) {
    const std::string waits = first ? WaitInFile(TraceFile(*first), Screen(kStoryScreen)) : std::string();
    return PlayNowScript(waits) + PickWorldScript() + IncarnateScript(name) + WalkBy(kPaintMs, 0, 0) +
           WaitInTrace(IncarnatedLine(other));
}

// A kep and the guild script, which lists Alder in the Reds and Bryn in the Blues.
class GuildTogether : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(kep.Port(), 0);
        ASSERT_GT(peer.Port(), 0);
        peer.SetReply("uniform", UniformSection(kSerialA, "Alder", kAlderGuilds) +
                                     UniformSection(kSerialB, "Bryn", kBrynGuilds));
    }
    kep_test::KepProcess kep{{"/listen=0"}};
    GuildPeer peer;
};

TEST_F(GuildTogether, AUniformPutOnShowsAsAnEnemyInTheOthersRosterAndMenu) {
    peer.SetReply("guild", "<html><head><title>The Red Hand</title></head><body>Reds</body></html>");
    const std::string settings = std::string(kChatLogOn) + peer.Settings();
    Client a, b;
    const std::string before = b.programFolder / "before.png", after = b.programFolder / "after.png",
                      menu = b.programFolder / "menu.png", worn = a.programFolder / "worn.png";
    // Bryn wears the Blues, whose enemies are the Reds, and looks at the roster before and after
    // Alder puts on the Reds' uniform.
    Launch(b, kSerialB,
           IncarnateBeside(nullptr, "Bryn", "Alder") + PutOnUniformScript("Bryn", 0) + RosterByName(kMenuSettleMs) +
               Screenshot(kMenuSettleMs + 1200, before) + WaitInFile(worn, "PNG") + RosterByName(kMenuSettleMs) +
               Screenshot(kMenuSettleMs + 1200, after) + At(kMenuSettleMs + 1500, "rclick " + RosterRow(0)) +
               Screenshot(kMenuSettleMs + 3000, menu) + Click(kMenuSettleMs + 3300, kReadAboutGuildItem),
           kep.Port(), kTraceDispatch, settings);
    Launch(a, kSerialA,
           IncarnateBeside(&b, "Alder", "Bryn") + WaitInFile(before, "PNG") + PutOnUniformScript("Alder", 0) +
               Screenshot(kMenuSettleMs, worn),
           kep.Port(), kTraceDispatch, settings);
    ASSERT_TRUE(a.child.Valid() && b.child.Valid());
    const std::string readAbout =
        "GET /cgi-bin/myCGI/qf-guilds.cgi/MVN/guild/" + std::to_string(kReds) + "/00000222.Bryn/";
    const bool asked = WaitForFileText(peer.RequestsFile(), readAbout);
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);
    ASSERT_TRUE(asked) << peer.Requests() << "\n----\n" << TraceOf(a) << "\n----\n" << TraceOf(b);

    // Before, Alder wore nothing; after, Bryn's roster shows Alder's uniform as an enemy's.
    EXPECT_EQ(EnemyPixelsInRow(before, 0), 0);
    EXPECT_GT(EnemyPixelsInRow(after, 0), 0);
    EXPECT_EQ(EnemyPixelsInRow(after, 1), 0) << "Bryn's own row is no enemy";
}

// The war window: its rows (the script's targets in their order) and its button.
constexpr int kWarRowX = 40, kWarFirstRowY = 96, kWarRowPitch = 15;
constexpr const char* kDeclareWarButton = "\"Declare War!\"";
std::string WarRow(int row) {
    return std::to_string(kWarRowX) + " " + std::to_string(kWarFirstRowY + row * kWarRowPitch);
}

TEST_F(GuildTogether, AWarDeclaredByOneIsKnownToTheOthersWarWindow) {
    peer.SetReply("targets", "[targets]\r\nnum=2\r\n0=11,Reds,The Red Hand,00000111.Alder\r\n"
                             "1=12,Blues,Blue Order,00000222.Bryn\r\n");
    peer.SetReply("warlist", "[warNames]\r\nnum=0\r\n");
    peer.SetReply("addWar", "[MESSAGEBOX]\r\ntitle=War Declared\r\nmsg=The Red Hand is at war with Blue Order."
                            "\r\naction=warOk\r\n");
    const std::string settings = std::string(kChatLogOn) + peer.Settings();
    Client a, b;
    const std::string asking = a.programFolder / "asking.png", declared = a.programFolder / "declared.png",
                      wars = b.programFolder / "wars.png", already = b.programFolder / "already.png",
                      worn = b.programFolder / "worn.png";
    // Alder declares on the Blues; the script's answer is shown until the test has the war listed.
    Launch(a, kSerialA,
           IncarnateBeside(nullptr, "Alder", "Bryn") + PutOnUniformScript("Alder", 0) +
               OpenWarWindowScript(kPutOnMs + kMenuSettleMs) +
               WaitForWindow("War info updated for your guild, 'Reds.' ") + Click(kMenuSettleMs, WarRow(1)) +
               Click(kMenuSettleMs + 400, kDeclareWarButton) + WaitForWindow("Declare War?") +
               Screenshot(kPaintMs, asking) + At(kPaintMs + 300, "key enter") + WaitForWindow("War Declared") +
               WaitForCue(a, "listed") + At(kPaintMs, "key enter") + Screenshot(kMenuSettleMs * 2, declared),
           kep.Port(), kTraceDispatch, settings);
    // Bryn puts on the Blues once Alder wears the Reds (its war window asks the script about the
    // Reds), and opens its war window once the war is listed, to declare on the Reds in turn.
    Launch(b, kSerialB,
           IncarnateBeside(&a, "Bryn", "Alder") + WaitInFile(peer.RequestsFile(), "/MVN/warlist/11/00000111.Alder/") +
               PutOnUniformScript("Bryn", 0) +
               Screenshot(kPutOnMs + kMenuSettleMs, worn) + WaitForCue(b, "war") +
               OpenWarWindowScript(kPaintMs) + WaitForWindow("War info updated for your guild, 'Blues.' ") +
               Screenshot(kMenuSettleMs, wars) + Click(kMenuSettleMs + 300, WarRow(0)) +
               Click(kMenuSettleMs + 700, kDeclareWarButton) + WaitForWindow("Already at War") +
               Screenshot(kPaintMs, already) + At(kPaintMs + 300, "key enter"),
           kep.Port(), kTraceDispatch, settings);
    ASSERT_TRUE(a.child.Valid() && b.child.Valid());
    const std::string declaration = "/MVN/addWar/11/00000111.Alder/";
    bool listed = WaitForFileText(peer.RequestsFile(), declaration);
    if (listed) {
        peer.SetReply("warlist", "[warNames]\r\nnum=1\r\n0=11.12,259200,0,0,Reds,Blues\r\n");
        Cue(a, "listed");
        Cue(b, "war");
    }
    const bool refused = listed && WaitForFileText(already, "PNG");
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);
    const std::string requests = peer.Requests();
    ASSERT_TRUE(refused) << requests << "\n----\n" << TraceOf(a) << "\n----\n" << TraceOf(b);
    EXPECT_NE(requests.find("\r\n\r\nworld=evergreen&gid0=11&gid1=12\n"), std::string::npos) << requests;
    // Alder wore the Reds before Bryn put on the Blues: on Bryn's roster Alder is an enemy at once.
    EXPECT_GT(EnemyPixelsInRow(worn, 0) + EnemyPixelsInRow(worn, 1), 0);
}

}  // namespace
