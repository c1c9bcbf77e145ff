// Three library processes on one loopback IPX carrier, each opened with "/ipx": they number
// themselves, then every one reads the other two's lines and never its own.
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "library_state.h"
#include "links_fixture.h"
#include "platform/clock.h"
#include "platform/ipx_socket.h"
#include "shared_udp_port.h"
#include "terminal_play.h"

namespace links_test {
namespace {

constexpr int kPlayers = 3;
// Only a hang takes this long: the players stop together once each has heard the others.
constexpr std::uint32_t kHangMs = 240000;
constexpr std::uint32_t kNumberingWaitMs = 1500;
constexpr std::uint32_t kLineIntervalMs = 300;

// Exit codes of a player process, which tell the test at which stage a player failed.
enum ChildResult { kAllHeard = 0, kOpenFailed = 2, kNotNumbered = 3, kHeardOwn = 4, kMissedOthers = 5 };

// One player's whole life, run in a forked process: open the network, get a number, then send and
// read lines until told to stop. The result becomes the exit code.
int PlayOne(int player, PlayersTogether& together) {
    std::vector<NetPlayer> table(64);
    // The fork copied the library state the fixture had set up. A fresh one with its own table
    // lets this player start as a separate program would.
    qfnet::Lib() = qfnet::LibraryState{};
    QFNInit(1, table.data(), std::int32_t(table.size()));
    test_support::ModalScript play;  // the player presses Play Game in the terminal
    test_support::PlayGameInTheTerminal(play);
    if (QFNOpenNetwork(1, "/ipx", nullptr) != 1 || QFNGetNetworkType() != kNetworkIpx) return kOpenFailed;
    // Differs for each player: 0x100, 0x101 and 0x102.
    const std::int32_t serial = 0x100 + player;
    std::int32_t index = -1, tladdr = 0, host = 0;
    bool numbered = false, reported = false;
    std::set<std::string> heard;
    bool heardOwn = false;
    std::uint32_t start = platform::clock::TickCount(), lastLine = 0;
    while (!together.StopSaid() && platform::clock::TickCount() - start < kHangMs) {
        QFNStepper();
        // Asked again on each round until it gives 1, and not after that. The channel opens only
        // then, so no line goes out before the player has its number.
        if (!numbered && QFNGetMyNetworkInfo(&index, &tladdr, &host, serial, kNumberingWaitMs) == 1) {
            numbered = true;
            QFNOpenChannel(1, 0);
        }
        // The line is repeated because a broadcast sent before another player was listening is
        // lost to it.
        if (numbered && platform::clock::TickCount() - lastLine > kLineIntervalMs) {
            lastLine = platform::clock::TickCount();
            std::string text = "player " + std::to_string(player);
            QFNWriteChannel(1, 0, text.data(), std::int32_t(text.size()));
        }
        char buffer[128];
        std::int32_t from = -1;
        while (QFNReadChannel(1, &from, buffer, sizeof buffer) > 0) {
            std::string text(buffer);
            if (text == "player " + std::to_string(player)) heardOwn = true;
            // A set, so the repeated lines count once: two different texts mean two players heard.
            heard.insert(text);
        }
        // Said only once, since the test counts one byte for each player. The loop then goes on,
        // as the others may still need this player's lines.
        if (!reported && heard.size() >= kPlayers - 1) {
            together.SayHeard();
            reported = true;
        }
        platform::clock::Sleep(10);
    }
    QFNCloseNetwork(0);
    if (!numbered) return kNotNumbered;
    // Comes before the count because the player's own line is in the set too and could stand in
    // for one that was missed.
    if (heardOwn) return kHeardOwn;
    return heard.size() == kPlayers - 1 ? kAllHeard : kMissedOthers;
}

class IpxPlayersTest : public LinksFixture {};

TEST_F(IpxPlayersTest, ThreePlayersNumberThemselvesAndHearEachOther) {
    test_support::SharedUdpPort carrier;
    ASSERT_GT(carrier.Port(), 0);
    // The carrier and the settings are in place before the forks, so the children inherit both.
    platform::SetIpxCarrier(carrier.Port(), "127.255.255.255");
    Settings("IPX Port=4\r\n");

    PlayersTogether together;
    std::vector<pid_t> children;
    for (int player = 0; player < kPlayers; ++player) {
        pid_t child = fork();
        if (child == 0) {
            // Ends the player if the test process dies, so none is left playing.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            std::fflush(nullptr);
            together.EnterPlayer();
            // _exit leaves without running the test program's own cleanup in the child.
            _exit(PlayOne(player, together));
        }
        ASSERT_GT(child, 0);
        children.push_back(child);
    }
    // Must come before waitpid: the players go on until told to stop, so waiting for their exit
    // first would last until their own time limit.
    const int said = together.WaitThenStop(kPlayers);
    for (int player = 0; player < kPlayers; ++player) {
        int status = 0;
        ASSERT_EQ(waitpid(children[std::size_t(player)], &status, 0), children[std::size_t(player)]);
        ASSERT_TRUE(WIFEXITED(status)) << player;
        EXPECT_EQ(WEXITSTATUS(status), kAllHeard) << "player " << player;
    }
    EXPECT_EQ(said, kPlayers);
    platform::SetIpxCarrier(0, {});
}

}  // namespace
}  // namespace links_test
