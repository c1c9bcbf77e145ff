// The relay against a real kep on loopback: who gets a line, filters, refused lines, limits.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "kep_fixture.h"

namespace kep_test {
namespace {

// Each test starts a server of its own, so peer numbers, filters and line counts never carry over.
class RelayTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GT(kep.Port(), 0) << kep.Output(); }
    KepProcess kep{{"/listen=0"}};
};

TEST_F(RelayTest, LineReachesEveryOtherClientByteForByte) {
    auto a = Join(kep, "127.0.0.2");
    auto b = Join(kep, "127.0.0.3");
    auto c = Join(kep, "127.0.0.4");
    // The literal is split because "\x01" followed directly by "7F" would be read as one longer
    // hex escape.
    a->Send(
        ":QF101hello there\x01"
        "7F\r");
    // The byte 0x01 ends a line for ReadLine, so the one line sent is read in two pieces.
    EXPECT_EQ(b->ReadLine(), ":QF101hello there\x01");
    EXPECT_EQ(b->ReadLine(), "7F\r");
    EXPECT_EQ(c->ReadUntil("7F"), "7F\r");
    // The sender must not get its own line back.
    EXPECT_EQ(a->Drain(), "");
}

TEST_F(RelayTest, KeyFilterHoldsForTheNextLineOnly) {
    auto a = Join(kep, "127.0.0.2");
    auto b = Join(kep, "127.0.0.3");
    auto c = Join(kep, "127.0.0.4");
    b->Send(KepLine('1', 0x55) + ":QF102sync-b00\r");
    c->Send(KepLine('1', 0x66) + ":QF103sync-c00\r");
    // Seeing both sync lines proves that the key settings sent ahead of them are in force.
    ASSERT_NE(a->ReadUntil(":QF102sync-b"), "");
    ASSERT_NE(a->ReadUntil(":QF103sync-c"), "");
    // The filter covers "only-b" and is used up by it, so "everyone" goes to both.
    a->Send(KepLine('0', 0x55) + ":QF101only-b00\r:QF101everyone00\r");
    EXPECT_EQ(b->ReadUntil(":QF101"), ":QF101only-b00\r");
    EXPECT_EQ(b->ReadUntil(":QF101"), ":QF101everyone00\r");
    EXPECT_EQ(c->ReadUntil(":QF101"), ":QF101everyone00\r");
}

TEST_F(RelayTest, GroupIsTestedBeforeKey) {
    auto a = Join(kep, "127.0.0.2");
    auto b = Join(kep, "127.0.0.3");  // group 7, key 9
    auto c = Join(kep, "127.0.0.4");  // group 8, key 9
    b->Send(KepLine('3', 7) + KepLine('1', 9) + ":QF102sync-b00\r");
    c->Send(KepLine('3', 8) + KepLine('1', 9) + ":QF103sync-c00\r");
    ASSERT_NE(a->ReadUntil(":QF102sync-b"), "");
    ASSERT_NE(a->ReadUntil(":QF103sync-c"), "");
    // The first line fits c's key but not its group, the second its group but not its key, so c
    // gets neither. Only b matches both conditions of the first line.
    a->Send(KepLine('4', 7) + KepLine('0', 9) + ":QF101group7key900\r" + KepLine('4', 8) + KepLine('0', 5) +
            ":QF101group8key500\r:QF101after00\r");
    EXPECT_EQ(b->ReadUntil(":QF101"), ":QF101group7key900\r");
    EXPECT_EQ(b->ReadUntil(":QF101"), ":QF101after00\r");
    EXPECT_EQ(c->ReadUntil(":QF101"), ":QF101after00\r");
}

TEST_F(RelayTest, ServerAndControlLinesAreNeverRelayed) {
    auto a = Join(kep, "127.0.0.2");
    auto b = Join(kep, "127.0.0.3");
    a->Send(":QF@Mfake server message\r:qf@Ilower case too\r:QF$fakeRules\rxx" + KepLine('7', 1) +
            KepLine('5', 1, "a comment") + ":QF101marker00\r");
    // The marker is sent last, so if it is the first line with a colon that b sees, none of the
    // others that begin with one came through.
    EXPECT_EQ(b->ReadUntil(":"), ":QF101marker00\r");
}

TEST_F(RelayTest, LinesOf4080BytesOrMoreAreDropped) {
    auto a = Join(kep, "127.0.0.2");
    auto b = Join(kep, "127.0.0.3");
    // The prefix has 6 characters and the CR adds one, hence 4079 - 7 fillers.
    std::string fits = ":QF101" + std::string(4079 - 7, 'x') + "\r";  // 4,079 with its CR
    std::string tooLong = ":QF101" + std::string(4080 - 7, 'y') + "\r";
    ASSERT_EQ(fits.size(), 4079u);
    // The long line goes first: had it been relayed, b would read it before the one that fits.
    a->Send(tooLong + fits);
    EXPECT_EQ(b->ReadLine(), fits);
}

TEST_F(RelayTest, PeerNumberIsBoundByTheFirstDataLine) {
    auto a = Join(kep, "127.0.0.2");
    auto b = Join(kep, "127.0.0.3");
    // The first line ties this connection to number 02, so the one with 05 is dropped. The ":QF?"
    // request passes, while the ":QF!" answer does not, as this peer is not number 1.
    a->Send(":QF102mine00\r:QF105forged00\r:QF?0000ABCD\r:QF!0000ABCD030000AAAA\r:QF102again00\r");
    EXPECT_EQ(b->ReadLine(), ":QF102mine00\r");
    EXPECT_EQ(b->ReadLine(), ":QF?0000ABCD\r");
    // Only the host (peer 1) answers numbering requests.
    EXPECT_EQ(b->ReadLine(), ":QF102again00\r");
}

TEST_F(RelayTest, APeerNumberHeldByAnotherConnectionCannotBeTaken) {
    auto a = Join(kep, "127.0.0.2");
    auto b = Join(kep, "127.0.0.3");
    auto c = Join(kep, "127.0.0.4");
    a->Send(":QF101host00\r");
    // Reading the line at b makes sure that a holds number 01 before c tries to claim it.
    ASSERT_EQ(b->ReadLine(), ":QF101host00\r");
    // c claims the host's number first, then its own.
    c->Send(":QF101forged00\r:QF103mine00\r");
    // The refused claim neither closes the connection nor uses up its choice of number, as c can
    // still take 03.
    EXPECT_EQ(b->ReadLine(), ":QF103mine00\r");
    // Destroying the peer closes its socket, which is how the server learns that it left.
    a.reset();
    // Once the server has seen the holder go, its number is free again for a newcomer.
    ASSERT_TRUE(kep.WaitFor("Disconnect from client: 127.0.0.2")) << kep.Output();
    auto d = Join(kep, "127.0.0.5");
    d->Send(":QF101newhost00\r");
    EXPECT_EQ(b->ReadUntil(":QF101"), ":QF101newhost00\r");
}

TEST_F(RelayTest, HeartbeatMayBeSetOnceButNotChanged) {
    auto a = Join(kep, "127.0.0.2");
    auto b = Join(kep, "127.0.0.3");
    // Sending the same value twice is accepted; the data line behind it proves that the connection
    // survived.
    a->Send(KepLine('7', 0x1234) + KepLine('7', 0x1234) + ":QF101still here00\r");
    EXPECT_EQ(b->ReadUntil(":QF101"), ":QF101still here00\r");
    a->Send(KepLine('7', 0x9999));
    EXPECT_TRUE(a->ClosedWithin(kHangMs));
}

TEST_F(RelayTest, FloodEndsAtThe101stLineWithinTwoSeconds) {
    auto a = Join(kep, "127.0.0.2");
    std::string burst;
    for (int i = 0; i < 101; ++i) burst += ":QF101flood00\r";
    // The lines go out as one string, so they reach the server well within the two seconds.
    a->Send(burst);
    EXPECT_TRUE(a->ClosedWithin(kHangMs));
    EXPECT_TRUE(kep.WaitFor("sent 101 packets in"));
    EXPECT_NE(kep.Output().find("he is dust!"), std::string::npos);
}

TEST_F(RelayTest, HundredAndOneLinesOverTwoAndAHalfSecondsAreAllRelayed) {
    auto a = Join(kep, "127.0.0.2");
    auto b = Join(kep, "127.0.0.3");
    for (int i = 0; i < 101; ++i) {
        a->Send(":QF101steady00\r");
        // The pauses add up to at least 101 x 25 = 2,525 ms, so no two-second span holds more than
        // about 80 lines, though the total equals that of the flood test.
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    int received = 0;
    while (received < 101 && b->ReadLine() == ":QF101steady00\r") ++received;
    EXPECT_EQ(received, 101);
    EXPECT_EQ(kep.Output().find("he is dust"), std::string::npos);
}

TEST_F(RelayTest, ShutsDownCleanlyOnSigterm) {
    auto a = Join(kep, "127.0.0.2");
    EXPECT_EQ(kep.Stop(), 0) << kep.Output();
    // The server has exited, but what it sent before closing can still be read from the socket.
    EXPECT_NE(a->Drain(500).find(":QF@MThe admin is taking this server down...\r\n"), std::string::npos);
}

struct DuplicateCase {
    const char* name;  // of the test, which would otherwise show the case's bytes
    const char* prefs;
    int connections;
    bool allClosed;
};

// Test listings show the parameter; its bytes would hold addresses that change on every run.
void PrintTo(const DuplicateCase& c, std::ostream* out) {
    *out << c.name;
}

class DuplicateTest : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(DuplicateTest, ConnectionsFromOneAddress) {
    const DuplicateCase& c = GetParam();
    // Each case needs its own settings, so the server is started here instead of in a shared
    // fixture.
    KepProcess kep({"/listen=0"}, {{"preferences.ini", c.prefs}});
    ASSERT_GT(kep.Port(), 0);
    std::vector<std::unique_ptr<TcpPeer>> peers;
    // Connects directly, without Join, whose wait for the log line could last its full limit for a
    // connection the server turns away.
    for (int i = 0; i < c.connections; ++i)
        peers.push_back(std::make_unique<TcpPeer>("127.0.0.5", kep.Port()));
    int closed = 0;
    // Expected closings get up to 3 seconds each. Connections that should stay open cost the full
    // 300 ms each, about 1.5 seconds for five.
    for (auto& p : peers) closed += p->ClosedWithin(c.allClosed ? 3000 : 300) ? 1 : 0;
    // The rule is all or nothing: going over the limit also ends the connections that were there
    // before.
    EXPECT_EQ(closed, c.allClosed ? c.connections : 0);
}

// Five and six connections stand on either side of the limit with dupeOK=1. The names appear in
// the test listing and must be plain identifiers.
INSTANTIATE_TEST_SUITE_P(
    Rules, DuplicateTest,
    ::testing::Values(DuplicateCase{"RefusedTwoAllClosed", "[options]\ndupeOK=0\n", 2, true},
                      DuplicateCase{"AllowedFiveAllKept", "[options]\ndupeOK=1\n", 5, false},
                      DuplicateCase{"AllowedSixAllClosed", "[options]\ndupeOK=1\n", 6, true}),
    [](const ::testing::TestParamInfo<DuplicateCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kep_test

namespace kep_test {
namespace {

TEST(FullServer, RefusesTheConnectionBeyond128Slots) {
    KepProcess kep({"/listen=0"});
    ASSERT_GT(kep.Port(), 0);
    std::vector<std::unique_ptr<TcpPeer>> peers;
    for (int i = 0; i < 128; ++i) {
        peers.push_back(std::make_unique<TcpPeer>("127.0.1." + std::to_string(1 + i / 4), kep.Port()));
        ASSERT_TRUE(peers.back()->Connected());
    }
    // Connecting succeeds before the server accepts, so the last log line is awaited to be sure
    // that all 128 slots are taken.
    ASSERT_TRUE(kep.WaitFor("Connect from client: " + peers.back()->LocalText() + "\n"));
    TcpPeer extra("127.0.2.1", kep.Port());
    EXPECT_TRUE(extra.ClosedWithin(kHangMs));
    EXPECT_TRUE(kep.WaitFor("All 128 slots are in use"));
    // The oldest connection sends and the newest receives, which shows that the refusal disturbed
    // neither.
    peers.front()->Send(":QF101still served00\r");
    EXPECT_EQ(peers.back()->ReadUntil(":QF101"), ":QF101still served00\r");
}

}  // namespace
}  // namespace kep_test

namespace kep_test {
namespace {

TEST(AcceptCalls, APortInUseIsReportedAndNotListenedOn) {
    // The first server must stay alive for the whole test, as it is what holds the port.
    KepProcess first({"/listen=0"});
    ASSERT_GT(first.Port(), 0);
    KepProcess second({"/listen=" + std::to_string(first.Port())});
    // Port() stays 0 because no "Listening" line was printed. The constructor does not wait out
    // its limit, since "Check Port Number" ends the wait too.
    EXPECT_EQ(second.Port(), 0);
    std::string out = second.Output();
    EXPECT_NE(out.find("Check Port Number"), std::string::npos) << out;
    EXPECT_EQ(out.find("Listening for incoming calls"), std::string::npos) << out;
}

}  // namespace
}  // namespace kep_test
