// A player who met another in the world finds the server again in the public browser: the
// browser's player menu on its row opens the player-info window of the one still playing there.
// Having come in through the browser, the client knows the game site's list of administrators'
// rights; an administrator's sanction reaches it and only what its rights allow is applied: the
// chat gag and the lost player-killer switch are kept in the profile, the vessa is renamed on
// disk, the game is frozen, and the boot it had no right to leaves the player in the world.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "evening_steps.h"
#include "game_site.h"
#include "golden_shot.h"
#include "library_dialog_steps.h"
#include "raw_peer_steps.h"
#include "roster_steps.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;
using packet_test::Hex8;

constexpr const char* kDiaryClose = "692 12";
// The player-info window opens at the top left of the desktop; it is closed once the browser, which
// holds the game's windows while it shows, is gone, as it lies over the world list.
constexpr const char* kInfoClose = "447 12";
// Its character part: name, level and class (its birth date below differs from run to run).
constexpr platform::Rect kInfoCharacterArea{15, 180, 445, 245};
// The administrator's rights: gag, freeze, rename and "Lose PK"; not the boot.
constexpr int kRights = 1 | 4 | 8 | 64;
constexpr int kAsked = kRights | 2;
constexpr int kGagSeconds = 600;
constexpr char kNewName[] = "Alden";
constexpr char kFrozen[] = "An administrator has frozen your game; nothing more is sent from it.";

std::string ValueOf(const std::string& text, const std::string& key) {
    const std::size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return {};
    const std::size_t from = at + key.size() + 2;
    return text.substr(from, text.find_first_of("\r\n", from) - from);
}

// The chooser keeps the TELNET line of the last start's "/connect": the public servers are four
// rows above it in its list of networks, and Enter on the open list plays them.
std::string PublicServersScript() {
    std::string s = At(kMenuSettleMs, std::string("click \"") + kMultiplayerChoice + "\"") +
                    At(kMenuSettleMs + 500, std::string("click ") + kNetworkList);
    for (int i = 1; i <= kTelnetRowsDown; ++i) s += At(kMenuSettleMs + 700 + 200 * i, "key up");
    return s + At(kMenuSettleMs + 800 + 200 * kTelnetRowsDown, "key enter");
}

TEST(AdminSanctions, TheBrowsersPlayerMenuShowsAMetPlayerAndAnAdminsRightsBoundItsSanction) {
    kep_test::Master master = kep_test::StartMaster();
    ASSERT_GT(master.kep->Port(), 0) << master.kep->Output();
    const std::string masterAddress = "127.0.0.1:" + std::to_string(master.port);
    kep_test::KepProcess kep{{"/listen=0", "/master=" + masterAddress, "/name=Hall One"}};
    ASSERT_TRUE(kep.WaitFor("Got UDP Response from Master Server", kRunLimitMs)) << kep.Output();
    // The game site's settings name the master and the administrator's rights; the player reaches
    // the site through its proxy setting (the site's own name resolves nowhere).
    GameSite site;
    ASSERT_GT(site.Port(), 0);
    site.Put("kep/quilFen.ini", "[Mvn]\r\nmaster=" + masterAddress + "\r\n[Mvn-G1]\r\n" +
                                    Hex8(kRawPeerSerial) + "=" + Hex8(kRights) + "\r\n");
    Client a, b;
    fs::create_directories(a.configHome / "Quill Fen");
    std::ofstream(a.configHome / "Quill Fen/QFNET.ini")
        << "[Network Settings]\nUDP Port=0\nUseProxy=1\nProxyIp=127.0.0.1\nProxyPort=" << site.Port() << "\n";

    // First evening: both in the world; Alder opens Bryn's diary page from the roster (a double
    // click on its row), which asks for Bryn's bio, and leaves.
    Launch(a, kSerialA,
           PlayNowScript() + PickWorldScript() + IncarnateScript("Alder") +
               WaitInTrace(IncarnatedLine("Bryn")) + RosterByName(kMenuSettleMs) +
               At(kMenuSettleMs + 1500, "click " + RosterRow(1)) +
               At(kMenuSettleMs + 1650, "click " + RosterRow(1)) +
               WaitInFile("bio/00000222-Bryn.ini", "serNum=") +
               At(kMenuSettleMs, std::string("click ") + kDiaryClose) + ExitScript(kMenuSettleMs),
           kep.Port(), kTraceDispatch, kChatLogOn);
    Launch(b, kSerialB,
           PlayNowScript(WaitInFile(TraceFile(a), Screen(kStoryScreen))) + PickWorldScript() +
               IncarnateScript("Bryn"),
           kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(a.child.Valid() && b.child.Valid());
    const bool left = WaitForLeaving(a);
    EXPECT_EQ(Finish(a), 0);
    ASSERT_TRUE(left) << TraceOf(a) << "\n----\n" << TraceOf(b) << kep.Output();
    const std::string pageOfBryn = Read(a, "bio/00000222-Bryn.ini");
    EXPECT_EQ(ValueOf(pageOfBryn, "serNum"), "00000222") << pageOfBryn;

    // Second start, with no way to play given: the browser lists the server; the player menu of
    // its row, asked of the server, holds Bryn, whose info window opens; then the player connects
    // and plays its saved vessa.
    fs::remove(TraceFile(a));
    fs::remove(CueFile(a));
    a.switches = {"/nothing"};
    const std::string infoShot = a.programFolder / "info.png";
    const std::string browse =
        UpToChooserScript() + PublicServersScript() + WaitForWindow("Public KEP Servers") +
        WaitForWindow("There is one server available.") +
        At(kMenuSettleMs, std::string("click ") + kBrowserFirstRow) +
        At(kMenuSettleMs + 500, std::string("rclick ") + kBrowserFirstRow) +
        At(kMenuSettleMs + 2500, "key down") + At(kMenuSettleMs + 2700, "key down") +
        At(kMenuSettleMs + 3000, "key enter") + WaitForWindow("Bryn [Vessa 546]") +
        At(2 * kMenuSettleMs, "screenshot " + infoShot) + At(2 * kMenuSettleMs + 500, "click \"CONNECT\"") +
        WaitInTrace(Screen(kWorldListScreen)) + At(kMenuSettleMs, std::string("click ") + kInfoClose) +
        At(kMenuSettleMs + 1000, "click 230 198") + IncarnateSavedScript();
    StartScripted(a, browse, kep.Port());
    ASSERT_TRUE(a.child.Valid());
    const bool shown = WaitForFileText(infoShot, "PNG");
    const bool inWorld = shown && WaitForFileText(TraceFile(a), Screen(kWorldMapScreen)) &&
                         WaitForFileText(b.programFolder / ChatLogName(), IncarnatedLine("Alder"));

    // The administrator, a peer of its own, comes in and sanctions Alder.
    const int choicesBefore = Count(TraceOf(a), Screen(kNetworkChoiceScreen));
    auto admin = kep_test::Join(kep, "127.0.0.9");
    ASSERT_NE(admin, nullptr);
    bool frozen = false;
    if (inWorld) {
        admin->Send(RawPeerLine('0', ""));
        admin->Send(RawPeerLine('3', PeerNamePayload("Warden")));
        const bool known = WaitForFileText(a.programFolder / ChatLogName(), IncarnatedLine("Warden"));
        if (known)
            admin->Send(
                RawPeerLine('y', Hex8(kSerialA) + Hex8(kAsked) + Hex8(kGagSeconds) + Hex8(0) + kNewName));
        frozen = known && WaitForFileText(a.programFolder / ChatLogName(), kFrozen);
    }
    const std::string trace = TraceOf(a);
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);
    const std::string chatA = Read(a, ChatLogName());
    ASSERT_TRUE(shown) << trace << master.kep->Output();
    ASSERT_TRUE(inWorld) << trace << kep.Output();
    ASSERT_TRUE(frozen) << chatA << "\n----\n" << trace;
    EXPECT_EQ(ShotAgainstGolden(infoShot, "player_info_character.png", kInfoCharacterArea), 0);

    // The gag lasts its ten minutes and the player-killer switch is off, both kept in the profile.
    const std::string profile = test_support::ReadWholeFile(a.configHome / "Quill Fen/vessas.ini");
    const long gagEnd = std::atol(ValueOf(profile, "g").c_str());
    EXPECT_GT(gagEnd, 0) << profile;
    EXPECT_EQ(ValueOf(profile, "k"), "1") << profile;
    // The vessa goes by its new name on disk; its old files are gone.
    EXPECT_TRUE(fs::exists(a.programFolder / SavedHeroFile(kNewName))) << profile;
    EXPECT_FALSE(fs::exists(a.programFolder / SavedHeroFile("Alder")));
    EXPECT_FALSE(fs::exists(a.programFolder / SavedHeroFile("Alder", ".ini")));
    // The boot was not the administrator's to give: the player was frozen in the world, not sent out.
    EXPECT_EQ(Count(chatA, kFrozen), 1) << chatA;
    // Read before the program ended: ending it leaves the world as a quit does.
    EXPECT_EQ(Count(trace, Screen(kNetworkChoiceScreen)), choicesBefore) << trace;
}

}  // namespace
