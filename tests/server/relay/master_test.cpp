// The master-server role: check-ins, check-outs and list requests.
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "kep_fixture.h"

namespace kep_test {
namespace {

// Reads little-endian, so the bytes 24 A1 give 0xA124. Going through uint8_t stops a byte above
// 0x7F from spreading its sign. The string must hold at least at + 2 bytes.
std::uint32_t Word16(const std::string& d, std::size_t at) {
    return std::uint32_t(std::uint8_t(d[at])) | std::uint32_t(std::uint8_t(d[at + 1])) << 8;
}
std::uint32_t Word32(const std::string& d, std::size_t at) {
    return Word16(d, at) | Word16(d, at + 2) << 16;
}

// The master's stored form of 127.0.0.x: network byte order read little-endian.
std::uint32_t Loopback(int lastOctet) {
    // Loopback(2) is 0x0200007F, which is what Word32 makes of the bytes 7F 00 00 02.
    return 0x7Fu | (std::uint32_t(lastOctet) << 24);
}

// Port 0 asks the master to publish the port the datagram came from; any other value is published
// instead. The final zero byte is added by hand because a literal's own terminator is lost in the
// concatenation.
std::string CheckIn(int players, int port) {
    return "!version=41252,nump=" + std::to_string(players) +
           ",gameid=0,game=demo,host=h,id=00000001,port=" + std::to_string(port) + ",info=,name=test" +
           std::string(1, '\0');
}

std::string ListRequest() {
    return "?" + PlayerInfo("0000C003") + std::string(1, '\0');
}

// The muted-address file with one record: 127.0.0.9.
std::string MutedFile() {
    std::string bytes(1024 * 264, '\0');
    std::uint32_t a = Loopback(9);
    // Writes the address lowest byte first, 7F 00 00 09. The text after it replaces four bytes by
    // four, so the file keeps its full length.
    for (int b = 0; b < 4; ++b) bytes[std::size_t(b)] = char((a >> (8 * b)) & 0xFF);
    bytes.replace(4, 4, "test");
    return bytes;
}

// The order of the members matters: masterPort and kep are initialised from master, which owns the
// process. Each test gets a new fixture and so a master with an empty list.
class MasterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GT(kep.Port(), 0) << kep.Output(); }
    Master master = StartMaster({}, {{"mutants.dat", MutedFile()}});
    int masterPort = master.port;
    KepProcess& kep = *master.kep;
};

TEST_F(MasterTest, ListsCheckedInServersWithTheirPublishedPorts) {
    UdpPeer first("127.0.0.2");
    UdpPeer second("127.0.0.3");
    first.SendTo(masterPort, CheckIn(3, 0));
    std::string answer = first.Receive();
    // The size is asserted first because the reads below do no bounds check.
    ASSERT_EQ(answer.size(), 16u);
    EXPECT_EQ(answer[0], 'M');
    EXPECT_EQ(Word32(answer, 4), Loopback(2));
    EXPECT_EQ(Word32(answer, 8), std::uint32_t(first.Port()));
    second.SendTo(masterPort, CheckIn(5, 24000));
    ASSERT_EQ(second.Receive().size(), 16u);
    EXPECT_TRUE(kep.WaitFor("wants me to publish port 24000, even though I got checkin from port " +
                            std::to_string(second.Port())));

    UdpPeer client("127.0.0.5");
    client.SendTo(masterPort, ListRequest());
    std::string list = client.Receive();
    // The list is a 12-byte header and 12 bytes for each server, 36 in all. Records start at 12
    // and 24, with the address at +0, the port at +4 and the player count at +8.
    ASSERT_EQ(list.size(), 12u + 2 * 12u);
    EXPECT_EQ(Word16(list, 0), 0x0202u);
    EXPECT_EQ(Word16(list, 2), 0xA124u);
    EXPECT_EQ(Word16(list, 4), 2u);
    EXPECT_EQ(Word16(list, 6), 12u);
    // The header carries the address of the client that asked, as the master saw it.
    EXPECT_EQ(Word32(list, 8), Loopback(5));
    EXPECT_EQ(Word32(list, 12), Loopback(2));
    EXPECT_EQ(Word32(list, 16), std::uint32_t(first.Port()));
    EXPECT_EQ(std::uint8_t(list[20]), 3);
    EXPECT_EQ(Word32(list, 24), Loopback(3));
    EXPECT_EQ(Word32(list, 28), 24000u);
    EXPECT_EQ(std::uint8_t(list[32]), 5);

    // The length 2 keeps the zero byte. The check-out leaves from the socket that checked in, and
    // its log line is awaited so that the next list is asked for after the removal.
    first.SendTo(masterPort, std::string("X\0", 2));
    EXPECT_TRUE(kep.WaitFor("Disconnect from server["));
    UdpPeer later("127.0.0.6");
    later.SendTo(masterPort, ListRequest());
    EXPECT_EQ(Word16(later.Receive(), 4), 1u);
}

TEST_F(MasterTest, RefusesOrIgnoresBadListRequests) {
    struct Case {
        const char* source;
        std::string request;
        bool refusal;  // else no answer at all
    };
    // Every case has an address of its own, so that no earlier request can affect it, and the
    // first is the one in MutedFile.
    const Case cases[] = {
        {"127.0.0.9", ListRequest(), true},                     // muted
        {"127.0.0.10", std::string("?12345678\0", 10), false},  // no id info
        {"127.0.0.11", "?alias=x,sernum=0000C003,d=000ABCD,v=00000124,w=12345678" + std::string(1, '\0'),
         true},
    };
    for (const auto& c : cases) {
        UdpPeer client(c.source);
        client.SendTo(masterPort, c.request);
        // Silence can only be shown by waiting the whole time, so that wait is short; an expected
        // refusal returns as soon as it arrives.
        std::string reply = client.Receive(c.refusal ? 2000 : 500);
        if (c.refusal) {
            // A refusal is told from a list by its first word, 0x0303 where a list has 0x0202, and
            // it counts no servers.
            ASSERT_EQ(reply.size(), 24u) << c.source;
            EXPECT_EQ(Word16(reply, 0), 0x0303u);
            EXPECT_EQ(Word16(reply, 4), 0u);
        } else {
            EXPECT_EQ(reply, "") << c.source;
        }
    }
}

TEST_F(MasterTest, PlayersBehindOneAddressAllGetTheListAndOnlyAFloodIsThrottled) {
    // Players of one household share its address, each from a port of its own.
    std::vector<std::unique_ptr<UdpPeer>> household;
    // The sockets stay open in the vector, which gives each player a different port.
    for (int i = 0; i < 4; ++i) {
        household.push_back(std::make_unique<UdpPeer>("127.0.0.12"));
        household.back()->SendTo(masterPort, ListRequest());
    }
    // No server has checked in, so a full answer is the bare 12-byte header.
    for (auto& player : household) EXPECT_EQ(player->Receive().size(), 12u);
    // A flood from that address meets the limit within the same window.
    UdpPeer flooder("127.0.0.12");
    constexpr int kFlood = 200;
    for (int i = 0; i < kFlood; ++i) flooder.SendTo(masterPort, ListRequest());
    int answered = 0;
    while (flooder.Receive(1000).size() == 12u) ++answered;
    EXPECT_GT(answered, 0);
    // The four requests above came from the same address. At least five of the 200 must stay
    // unanswered.
    EXPECT_LT(answered, kFlood - 4);
}

// Hundreds of other senders between a flooder's bursts make the master forget nobody: the
// flooder's answers stay within the limit of the windows the run took.
TEST_F(MasterTest, AFloodStaysLimitedWhileManyOtherAddressesAsk) {
    // The last two constants mirror the master's own limit and window and must change with them.
    constexpr int kRounds = 6, kBurst = 100, kOthersPerRound = 300, kLimitPerWindow = 64, kWindowMs = 5000;
    UdpPeer flooder("127.0.0.13");
    const auto start = std::chrono::steady_clock::now();
    int answered = 0, others = 0, othersAnswered = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kBurst; ++i) flooder.SendTo(masterPort, ListRequest());
        while (flooder.Receive(1000).size() == 12u) ++answered;
        for (int i = 0; i < kOthersPerRound; ++i, ++others) {
            UdpPeer other("127.1." + std::to_string(others / 250) + "." + std::to_string(1 + others % 250));
            other.SendTo(masterPort, ListRequest());
            // Only every 50th sender waits for its answer, six in a round and 36 in all, which
            // keeps the run short.
            if (i % 50 == 0) othersAnswered += other.Receive().size() == 12u ? 1 : 0;
        }
    }
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // The run need not begin on a window's edge, so it can touch a part of a window at either end.
    // A run of 12,000 ms gives 1 + 2 + 1 = 4 windows and a bound of 256 answers, well under the
    // 600 requests sent.
    const int windows = 1 + int(took.count() / kWindowMs) + 1;
    EXPECT_GT(answered, 0);
    EXPECT_LE(answered, kLimitPerWindow * windows) << "in " << took.count() << " ms";
    // The others were each answered.
    EXPECT_EQ(othersAnswered, kRounds * kOthersPerRound / 50);
}

TEST(MasterWithServers, TwoRealServersCheckIn) {
    Master started = StartMaster();
    const int masterPort = started.port;
    KepProcess& master = *started.kep;
    ASSERT_GT(master.Port(), 0);
    std::string at = "/master=127.0.0.1:" + std::to_string(masterPort);
    KepProcess one({"/listen=0", at});
    KepProcess two({"/listen=0", at});
    ASSERT_GT(one.Port(), 0);
    ASSERT_GT(two.Port(), 0);
    // Both servers must have had their answer before the list is requested, or it could come up
    // short.
    EXPECT_TRUE(one.WaitFor("Got UDP Response from Master Server")) << one.Output();
    EXPECT_TRUE(two.WaitFor("Got UDP Response from Master Server")) << two.Output();
    UdpPeer client("127.0.0.5");
    client.SendTo(masterPort, ListRequest());
    std::string list = client.Receive();
    ASSERT_EQ(list.size(), 36u) << master.Output();
    // Either server may check in first, so the ports are compared as a set.
    std::set<std::uint32_t> ports{Word32(list, 16), Word32(list, 28)};
    EXPECT_EQ(ports, (std::set<std::uint32_t>{std::uint32_t(one.Port()), std::uint32_t(two.Port())}));
    // Leaving the public list checks out.
    EXPECT_EQ(one.Stop(), 0);
    // A normal stop makes the server check out by itself; the test sends no check-out here.
    EXPECT_TRUE(master.WaitFor("Disconnect from server[")) << master.Output();
}

}  // namespace
}  // namespace kep_test
