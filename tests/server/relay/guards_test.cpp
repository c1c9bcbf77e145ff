// What the server refuses, as the refused peer meets it: muted addresses at connect, game info
// from strangers, ping floods, banned sites and words in
// a ping, and a flood of check-ins from one address at the master.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "kep_fixture.h"

namespace kep_test {
namespace {

// The muted-address file with one record: 127.0.0.9 (network byte order read little-endian).
std::string MutedFile() {
    std::string bytes(1024 * 264, '\0');
    const std::uint32_t a = 0x7Fu | (9u << 24);
    for (int b = 0; b < 4; ++b) bytes[std::size_t(b)] = char((a >> (8 * b)) & 0xFF);
    bytes.replace(4, 4, "test");
    return bytes;
}

// Waits (bounded) until the server's log file holds text; "/fudge" makes the server write its logs.
bool FileHolds(const KepProcess& kep, const std::string& name, const std::string& text) {
    for (int i = 0; i < kHangMs / 50; ++i) {
        if (test_support::ReadWholeFile(kep.Folder() + "/" + name).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::string Ping(const std::string& info) {
    return "P" + info + std::string(1, '\0');
}

// A public server: its UDP socket opens with the first check-in.
class GuardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(kep.Port(), 0) << kep.Output();
        ASSERT_NE(master.Receive(), "") << kep.Output();
    }
    UdpPeer master{"127.0.0.1"};
    KepProcess kep{
        {"/listen=0", "/fudge", "/master=127.0.0.1:" + std::to_string(master.Port())},
        {{"mutants.dat", MutedFile()}, {"sites.dat", "0000BEEF\r\n"}, {"drives.dat", "0BADD15C\r\n"}}};
};

TEST_F(GuardsTest, AMutedAddressIsDisconnectedBeforeItLearnsAnything) {
    TcpPeer muted("127.0.0.9", kep.Port());
    ASSERT_TRUE(muted.Connected());
    EXPECT_TRUE(muted.ClosedWithin(kHangMs));
    EXPECT_EQ(muted.Drain(), "") << "not even the address bindings";
    EXPECT_TRUE(kep.WaitFor("Disconnecting mutant: 127.0.0.9")) << kep.Output();

    auto other = Join(kep, "127.0.0.2");
    EXPECT_FALSE(other->ClosedWithin(300));
}

TEST_F(GuardsTest, GameInfoIsTakenOnlyFromConnectedPlayers) {
    UdpPeer stranger("127.0.0.4");
    stranger.SendTo(kep.Port(), "Gstranger's game" + std::string(1, '\0'));
    EXPECT_TRUE(FileHolds(kep, "ignored.txt", "Ignoring game info from 127.0.0.4"));
    UdpPeer asker("127.0.0.6");
    asker.SendTo(kep.Port(), Ping(PlayerInfo("0000C006")));
    EXPECT_EQ(asker.Receive().find("stranger"), std::string::npos);

    auto player = Join(kep, "127.0.0.5");
    UdpPeer own("127.0.0.5");
    own.SendTo(kep.Port(), "Gworld=evergreen" + std::string(1, '\0'));
    // A ping answer after it names the game.
    std::string answer;
    for (int i = 0; i < 8 && answer.find("[world=evergreen]") == std::string::npos; ++i) {
        UdpPeer again("127.0.0.7");
        again.SendTo(kep.Port(), Ping(PlayerInfo("0000C007")));
        answer = again.Receive();
    }
    EXPECT_NE(answer.find(" [world=evergreen]"), std::string::npos) << answer;
}

TEST_F(GuardsTest, TenPingsASecondFromOneAddressAreAnswered) {
    UdpPeer pinger("127.0.0.8");
    for (int i = 0; i < 15; ++i) pinger.SendTo(kep.Port(), Ping(PlayerInfo("0000C008")));
    int answers = 0;
    while (pinger.Receive(500) != "") ++answers;
    // Fifteen pings may straddle a second's edge; never more than two seconds' worth.
    EXPECT_GE(answers, 10);
    EXPECT_LT(answers, 15);
}

TEST_F(GuardsTest, PingsFromBannedSitesPcsOrWithOffensiveWordsGetNoAnswer) {
    struct Case {
        std::string info;
        const char* logged;
    };
    const std::string base = "alias=Tester,name=,email=,loc=,sernum=0000C00A,HHMM=12:34,";
    const Case cases[] = {
        {base + "d=0000BEEF,v=00000124,w=12345678", "banned site"},
        {base + "d=0000ABCD,v=00000124,w=0BADD15C", "banned PC"},
        {"alias=FuCkEr,name=,email=,loc=,sernum=0000C00A,HHMM=12:34,d=0000ABCD,v=00000124,w=12345678",
         "banned BIO"},
    };
    int source = 20;
    for (const Case& c : cases) {
        UdpPeer pinger("127.0.0." + std::to_string(source++));
        pinger.SendTo(kep.Port(), Ping(c.info));
        EXPECT_EQ(pinger.Receive(500), "") << c.logged;
        EXPECT_TRUE(FileHolds(kep, "ignored.txt", c.logged)) << c.logged;
    }
    UdpPeer fine("127.0.0.30");
    fine.SendTo(kep.Port(), Ping(PlayerInfo("0000C00A")));
    EXPECT_NE(fine.Receive(), "");
}

std::string CheckIn(int port) {
    return "!version=41252,nump=1,gameid=0,game=demo,host=h,id=00000001,port=" + std::to_string(port) +
           ",info=,name=test" + std::string(1, '\0');
}

TEST(MasterGuards, MoreThanTwentyServersFromOneAddressMuteIt) {
    Master started = StartMaster({"/fudge"});
    const int masterPort = started.port;
    KepProcess& master = *started.kep;
    ASSERT_GT(master.Port(), 0) << master.Output();
    std::vector<std::unique_ptr<UdpPeer>> servers;
    for (int i = 0; i < 21; ++i) {
        servers.push_back(std::make_unique<UdpPeer>("127.0.0.2"));
        servers.back()->SendTo(masterPort, CheckIn(0));
        ASSERT_EQ(servers.back()->Receive().size(), 16u) << "server " << i;
    }
    // The 22nd finds 21 listed and is not answered; the address is muted for good.
    UdpPeer extra("127.0.0.2");
    extra.SendTo(masterPort, CheckIn(0));
    EXPECT_EQ(extra.Receive(500), "");
    EXPECT_TRUE(FileHolds(master, "KepBanishLog.txt", "Too many servers from same IP"));
    UdpPeer lister("127.0.0.2");
    lister.SendTo(masterPort, "?" + PlayerInfo("0000C003") + std::string(1, '\0'));
    std::string refusal = lister.Receive();
    ASSERT_EQ(refusal.size(), 24u) << "a muted address's list request gets the refusal";
}

}  // namespace
}  // namespace kep_test
