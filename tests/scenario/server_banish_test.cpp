// The host's own window on kep banishes a connected player's serial from the list's menu for a
// week: the player reads the reason and is cut off, and the ban is kept in banData.ini; the Sernum
// window lists it with the days left, and its forgive button takes it out again.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../server/relay/kep_fixture.h"
#include "scenario_clients.h"
#include "server_admin_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;

// Places on kep's window on the headless desktop: the list's first player, the banish window's
// reason field and its "Ban for 1 Week" line, the Sernum window's first row.
constexpr char kClientRow[] = "100 205";
constexpr char kReasonField[] = "350 210";
constexpr char kWeekLine[] = "185 264";
constexpr char kSernumRow[] = "80 135";
constexpr int kMenuBanishSerial = 4;
constexpr char kReason[] = "camping on the well";
// The ban is kept under the serial as the list shows it.
constexpr char kSection[] = "[00000111]";

std::string BanData(const kep_test::KepProcess& kep) {
    return test_support::ReadWholeFile(kep.Folder() + "/banData.ini");
}

TEST(ServerBanish, AHostBanishesAPlayersSerialFromTheListAndForgivesItInTheSernumWindow) {
    test_support::TempDir host;
    const std::string cue = host / "cue";
    std::string menu = At(kPaintMs, std::string("click ") + kClientRow) +
                       At(kMenuSettleMs, std::string("rclick ") + kClientRow);
    for (int i = 1; i <= kMenuBanishSerial; ++i) menu += At(kMenuSettleMs + 300 + 100 * i, "key down");
    menu += At(kMenuSettleMs + 400 + 100 * kMenuBanishSerial, "key enter");
    const std::string banish = WaitForWindow("Dump this SERIAL NUMBER?") + At(kPaintMs, "click \"Yes\"") +
                               WaitForWindow("Banish this player: serial number 00000111") +
                               At(kPaintMs, std::string("click ") + kReasonField) +
                               At(kPaintMs + 300, std::string("text \"") + kReason + "\"") +
                               At(kPaintMs + 800, std::string("click ") + kWeekLine) +
                               At(kPaintMs + 1200, "click \"OK\"");
    // Days and tenths left (a week, as the program's clock stands), not "expired".
    const std::string forgive = WaitInFile(cue, "banned") + At(kPaintMs, "click \"Sernum\"") +
                                WaitForWindow("Banished Serial Numbers") + WaitForRow(" days") +
                                WaitForRow(kReason) + At(kPaintMs, std::string("click ") + kSernumRow) +
                                At(kPaintMs + 500, "click \"Forgive Selected Serial Number\"") +
                                WaitForWindow("Forgive this user?") + At(kPaintMs, "click \"Yes\"");
    test_support::WriteWholeFile(host / "input.txt",
                                 WaitInFile(cue, "in") + menu + banish + forgive + WaitInFile(cue, "done"));
    std::optional<kep_test::KepProcess> kep;
    {
        test_support::ScopedEnv input("PLATFORM_NULL_INPUT", host / "input.txt");
        kep.emplace(std::vector<std::string>{"/listen=0"});
    }
    ASSERT_GT(kep->Port(), 0) << kep->Output();
    // kep learns the player's serial from the browser's ping.
    ASSERT_TRUE(PingAs(*kep, kSerialA));
    Client c;
    Launch(c, kSerialA, PlayNowScript() + WaitInTrace(Screen(kWorldListScreen)), kep->Port(), kTraceDispatch,
           kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    if (WaitForFileText(TraceFile(c), Screen(kWorldListScreen))) test_support::WriteWholeFile(cue, "in\n");
    const bool told = WaitForFileText(c.programFolder / ChatLogName(), kReason);
    const bool kept = Eventually([&] { return Holds(BanData(*kep), kReason); });
    const std::string banned = BanData(*kep);
    test_support::WriteWholeFile(cue, "in\nbanned\n");
    const bool forgiven = kept && Eventually([&] { return !Holds(BanData(*kep), kSection); });
    test_support::WriteWholeFile(cue, "in\nbanned\ndone\n");
    EXPECT_EQ(Finish(c), 0);
    const std::string chat = Read(c, ChatLogName());
    EXPECT_TRUE(told) << chat << kep->Output();
    ASSERT_TRUE(kept) << banned << kep->Output();
    EXPECT_TRUE(Holds(banned, kSection)) << banned;
    EXPECT_TRUE(Holds(banned, "banCount=1")) << banned;
    EXPECT_TRUE(Holds(kep->Output(), std::string("Banishing Player Serial Number 00000111 from 127.0.0.1")))
        << kep->Output();
    EXPECT_TRUE(Holds(kep->Output(), "Disconnect from client: 127.0.0.1")) << kep->Output();
    EXPECT_TRUE(forgiven) << BanData(*kep);
}

}  // namespace
