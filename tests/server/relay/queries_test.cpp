// Check-in, pings and player queries on the server's own UDP socket, and what a ping's PlayerInfo
// means for the connection that follows: greeting, password gate, bindings, rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "../../../netlib/wire_constants.h"
#include "kep_fixture.h"

namespace kep_test {
namespace {

// MOTD returns in the greeting, and RULES both in the ping answer and in the ":QF$" line, so the
// texts expected below depend on these values.
constexpr char kPrefs[] =
    "[options]\nrequirePassword=1\nmyPassword=OpenSesame\n[General]\nMOTD=Welcome\nRULES=maxPlayers=8,pk\n";

// The address as the bindings carry it: network byte order read little-endian, masked.
std::string BindingPair(std::uint32_t serial, int lastOctet) {
    std::uint32_t stored = 0x7Fu | (std::uint32_t(lastOctet) << 24);
    char text[32];
    // %X prints no leading zeros, so serial 0000A001 appears as "A001". Two numbers of eight
    // digits with "=", "," and the terminator need 19 bytes.
    std::snprintf(text, sizeof text, "%X=%X,", serial, stored ^ qfwire::kAddressMask);
    return text;
}

// The test plays the master itself. Its socket is declared before the server because the server's
// arguments need its port, and because the first check-in must find it open.
class QueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(kep.Port(), 0) << kep.Output();
        // Takes the first check-in off the socket, so a later Receive on master gets a newer one.
        // The sender's port is kept for comparison with the TCP port.
        checkIn = master.Receive(5000, &kepUdpPort);
        // rfind with position 0 matches only at the start, which makes it a prefix test.
        ASSERT_EQ(checkIn.rfind("!version=41252,", 0), 0u) << kep.Output();
    }
    // Pings from source with the serial and returns the answer.
    std::string Ping(const std::string& source, const std::string& serial) {
        // Each ping uses a new socket, closed on return. A later connection is matched to the ping
        // by address, so its port does not matter.
        UdpPeer pinger(source);
        pinger.SendTo(kep.Port(), "P" + PlayerInfo(serial) + std::string(1, '\0'));
        return pinger.Receive();
    }

    UdpPeer master{"127.0.0.1"};
    KepProcess kep{{"/listen=0", "/master=127.0.0.1:" + std::to_string(master.Port())},
                   {{"preferences.ini", kPrefs}}};
    std::string checkIn;
    int kepUdpPort = 0;
};

TEST_F(QueriesTest, CheckInNamesThePortAndAnswersComeOnlyFromTheMaster) {
    EXPECT_EQ(kepUdpPort, kep.Port());
    // The commas on both sides keep a longer number that contains this one from matching.
    EXPECT_NE(checkIn.find(",port=" + std::to_string(kep.Port()) + ","), std::string::npos);
    EXPECT_NE(checkIn.find(",name=KEP Server"), std::string::npos);
    EXPECT_EQ(checkIn.back(), '\0');

    // The length is given because the text has zero bytes in it. The port is at offset 8, low byte
    // first: 70 17 is 0x1770, or 6000.
    std::string forged("M\0\0\0\x7F\0\0\x09\x70\x17\0\0\0\0\0\0", 16);  // 127.0.0.9, port 6000
    std::string answer("M\0\0\0\x7F\0\0\x01\x88\x13\0\0\0\0\0\0", 16);  // 127.0.0.1, port 5000
    UdpPeer stranger("127.0.0.9");
    // The forged answer goes first. Once the log shows the genuine one, the other has had its
    // chance, so its absence means something.
    stranger.SendTo(kep.Port(), forged);
    master.SendTo(kep.Port(), answer);
    EXPECT_TRUE(kep.WaitFor("it thinks we are 127.0.0.1: 5000"));
    EXPECT_EQ(kep.Output().find("it thinks we are 127.0.0.9"), std::string::npos);
}

TEST_F(QueriesTest, PingAnswerCarriesNameRulesAndId) {
    std::string reply = Ping("127.0.0.2", "0000A001");
    EXPECT_EQ(reply.rfind("#name=KEP Server //Rules: maxPlayers=8,pk //ID:", 0), 0u) << reply;
    // Only the labels are checked here, not the values after them.
    EXPECT_NE(reply.find(" //TM:"), std::string::npos);
    EXPECT_NE(reply.find(" //US:"), std::string::npos);
}

TEST_F(QueriesTest, MalformedPlayerInfoGetsNoAnswer) {
    const std::string cases[] = {
        "alias=x,sernum=0000A001,d=000ABCD,v=00000124,w=12345678",  // "d=" of 7 characters
        "alias=x,sernum=0000A001,d=0000ABCD,v=00000124",            // no "w="
        "alias=x,sernum=A01,d=0000ABCD,v=00000124,w=12345678",      // short serial
    };
    UdpPeer pinger("127.0.0.2");
    for (const auto& info : cases) {
        pinger.SendTo(kep.Port(), "P" + info + std::string(1, '\0'));
        EXPECT_EQ(pinger.Receive(500), "") << info;
    }
}

TEST_F(QueriesTest, PasswordGateGreetingBindingsAndRules) {
    // The ping must come before the connection, as it gives the server the PlayerInfo that the
    // greeting and the binding are made from.
    ASSERT_NE(Ping("127.0.0.2", "0000A001"), "");
    auto a = Join(kep, "127.0.0.2");
    EXPECT_EQ(a->ReadLine(), ":QF@MWelcome///PASSWORD REQUIRED NOW: \r");
    EXPECT_EQ(a->ReadUntil(":QF@I"), ":QF@I" + BindingPair(0xA001, 2) + "\r");
    // The same pair is sent twice to the first player. Both lines have to be read here, or the
    // later wait for the newcomer's pair would find the second one.
    EXPECT_EQ(a->ReadUntil(":QF@I"), ":QF@I" + BindingPair(0xA001, 2) + "\r");
    EXPECT_EQ(a->ReadUntil(":QF$"), ":QF$maxPlayers=8,pk\r");

    ASSERT_NE(Ping("127.0.0.3", "0000B002"), "");
    auto b = Join(kep, "127.0.0.3");
    // The newcomer learns every address; the others learn the newcomer's.
    std::string bindings = b->ReadUntil(":QF@I");
    // Looks for each pair by itself, so their order in the line is left open.
    EXPECT_NE(bindings.find(BindingPair(0xA001, 2)), std::string::npos);
    EXPECT_NE(bindings.find(BindingPair(0xB002, 3)), std::string::npos);
    EXPECT_EQ(a->ReadUntil(":QF@I"), ":QF@I" + BindingPair(0xB002, 3) + "\r");

    auto c = Join(kep, "127.0.0.4");  // never pinged: no greeting, never admitted
    // This is the very first line c gets, which shows that no greeting or binding came before it.
    EXPECT_EQ(c->ReadLine(), ":QF$maxPlayers=8,pk\r");

    // The password is sent in lower case although the settings have capitals, so the comparison
    // must ignore case.
    a->Send(KepLine('5', 0xA001, "password: opensesame"));
    EXPECT_EQ(a->ReadUntil(":QF@M"), ":QF@MCorrect password, welcome.\r");
    b->Send(KepLine('5', 0xB002, "password: guess"));
    EXPECT_EQ(b->ReadUntil(":QF@M"), ":QF@MIncorrect password, please go away.\r");
    // No reply is read for this one; that it changed nothing shows below, where b is still cut
    // off.
    b->Send(KepLine('5', 0xB002, "password: OpenSesame"));  // no second attempt

    b->Send(":QF102from-b00\r");
    c->Send(KepLine('9', 0, "f,c,n,v,") + ":QF103from-c00\r");
    a->Send(":QF101from-a00\r");
    // All three have sent a line by now, each beginning with ":QF10". None may arrive anywhere,
    // since only a has passed the gate.
    EXPECT_EQ(a->Drain(500).find(":QF10"), std::string::npos);
    EXPECT_EQ(b->Drain().find(":QF10"), std::string::npos);
    EXPECT_EQ(c->Drain().find(":QF"), std::string::npos);

    // Stopping first lets the server finish writing, so the search sees the files in their final
    // state.
    EXPECT_EQ(kep.Stop(), 0);
    for (const auto& entry : std::filesystem::directory_iterator(kep.Folder())) {
        // The settings file holds the password by design and the binary is no output of the run,
        // so both are left out.
        if (entry.path().filename() == "preferences.ini" || entry.path().filename() == "kep") continue;
        std::string text = test_support::ReadWholeFile(entry.path().string());
        // Lower-casing finds the password in whatever case it was written. The cast is needed
        // because tolower is undefined for negative values.
        for (char& ch : text) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(text.find("opensesame"), std::string::npos) << entry.path();
    }
}

TEST_F(QueriesTest, PlayerAddressesGoOnlyToPlayersOnTheServer) {
    ASSERT_NE(Ping("127.0.0.2", "0000A001"), "");
    auto a = Join(kep, "127.0.0.2");
    // Read straight after the join, so the ping's PlayerInfo has to be on disk by then.
    std::string data = test_support::ReadWholeFile(kep.Folder() + "/kepData.ini");
    EXPECT_NE(data.find("[0000A001]"), std::string::npos) << data;
    EXPECT_NE(data.find("info=" + PlayerInfo("0000A001")), std::string::npos) << data;
    UdpPeer outsider("127.0.0.7");
    outsider.SendTo(kep.Port(), std::string("Q\0", 2));
    // "Q" gives serials to anyone, while "R", which adds addresses, gives this outsider an empty
    // list.
    EXPECT_EQ(outsider.Receive(), std::string("QA001,\0", 7));
    outsider.SendTo(kep.Port(), std::string("R\0", 2));
    EXPECT_EQ(outsider.Receive(), std::string("R\0", 2));
    // A new socket, but with the address of a connected player; that address is what earns the
    // full answer.
    UdpPeer player("127.0.0.2");
    player.SendTo(kep.Port(), std::string("R\0", 2));
    // The address is unmasked here: 0x0200007F without its leading zero. The 15 bytes include the
    // final zero byte.
    EXPECT_EQ(player.Receive(), std::string("RA001|200007F,\0", 15));
}

}  // namespace
}  // namespace kep_test

namespace kep_test {
namespace {

TEST_F(QueriesTest, PortChangesSeenByTheMasterShortenTheCheckInInterval) {
    auto answer = [](int port) {
        std::string a("M\0\0\0\x7F\0\0\x01\0\0\0\0\0\0\0\0", 16);
        // The port is written low byte first, so 5001, or 0x1389, becomes 89 13.
        a[8] = char(port & 0xFF);
        a[9] = char((port >> 8) & 0xFF);
        return a;
    };
    // Each step keeps three fifths, rounded down: 300, 180, 108, 64. The next would be 38, but 60
    // is the least allowed.
    const char* expected[] = {"from 300 to 180 sec", "from 180 to 108 sec", "from 108 to 64 sec",
                              "from 64 to 60 sec"};
    // The first answer only tells the server its port. The four that follow each differ from the
    // one before and each shorten the interval.
    master.SendTo(kep.Port(), answer(5000));
    for (int i = 0; i < 4; ++i) {
        master.SendTo(kep.Port(), answer(5001 + i));
        EXPECT_TRUE(kep.WaitFor(std::string("Reduced check-in ") + expected[i])) << i;
    }
    // A fifth change is still logged but has nothing left to shorten, so the count below stays at
    // four.
    master.SendTo(kep.Port(), answer(6000));
    EXPECT_TRUE(kep.WaitFor("port number changed from 5004 to 6000"));
    std::string out = kep.Output();
    std::size_t reductions = 0;
    // Stepping one character past each match keeps find from returning the same one again.
    for (std::size_t at = 0; (at = out.find("Reduced check-in", at)) != std::string::npos; ++at) ++reductions;
    EXPECT_EQ(reductions, 4u);
}

}  // namespace
}  // namespace kep_test

namespace kep_test {
namespace {

TEST_F(QueriesTest, ConnectBringsTheNextCheckInForward) {
    auto a = Join(kep, "127.0.0.2");
    // SetUp took the first check-in. The usual interval is 300 seconds and this waits 60 at most,
    // so only a check-in brought forward can arrive in time.
    std::string next = master.Receive();
    EXPECT_EQ(next.rfind("!version=41252,nump=1,", 0), 0u) << next;
}

// Without a password: whispers by group, and the group a player may not take.
class OpenServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(kep.Port(), 0) << kep.Output();
        // Waiting for the first check-in shows that the server's UDP side is running before a test
        // sends pings.
        ASSERT_NE(master.Receive(), "");
    }
    UdpPeer master{"127.0.0.1"};
    KepProcess kep{{"/listen=0", "/master=127.0.0.1:" + std::to_string(master.Port())}};
};

TEST_F(OpenServerTest, NobodyTakesAnotherPlayersSerialAsGroup) {
    UdpPeer pinger("127.0.0.2");
    // Only the first player pings, which ties the serial to 127.0.0.2. The server can then tell
    // the owner's claim from b's.
    pinger.SendTo(kep.Port(), "P" + PlayerInfo("0000A001") + std::string(1, '\0'));
    ASSERT_NE(pinger.Receive(), "");
    auto a = Join(kep, "127.0.0.2");
    auto b = Join(kep, "127.0.0.3");
    auto c = Join(kep, "127.0.0.4");
    a->Send(KepLine('3', 0xA001) + ":QF101sync-a00\r");
    b->Send(KepLine('3', 0xA001) + ":QF102sync-b00\r");  // A's serial: refused
    // Control lines travel ahead of the sync lines on the same connections, so once c has these,
    // both group claims have been handled.
    ASSERT_NE(c->ReadUntil(":QF101sync-a"), "");
    ASSERT_NE(c->ReadUntil(":QF102sync-b"), "");
    c->Send(KepLine('4', 0xA001) + ":QF103whisper00\r:QF103open00\r");
    EXPECT_EQ(a->ReadUntil(":QF103"), ":QF103whisper00\r");
    // The first matching line b gets is the open one, which proves that the whisper passed it by.
    EXPECT_EQ(b->ReadUntil(":QF103"), ":QF103open00\r");
}

}  // namespace
}  // namespace kep_test

namespace kep_test {
namespace {

TEST(ServerName, PingAnswerMasksOffensiveWordsInTheName) {
    UdpPeer master("127.0.0.1");
    // The name is given as two arguments, and the check-in shows them joined by a space.
    KepProcess kep(
        {"/listen=0", "/master=127.0.0.1:" + std::to_string(master.Port()), "/name=Shithead", "Hall"});
    ASSERT_GT(kep.Port(), 0);
    std::string checkIn = master.Receive();
    EXPECT_NE(checkIn.find(",name=Shithead Hall"), std::string::npos) << checkIn;
    UdpPeer pinger("127.0.0.2");
    pinger.SendTo(kep.Port(), "P" + PlayerInfo("0000A001") + std::string(1, '\0'));
    // The check-in above carries the name as given; only the ping answer masks it. No rules are
    // set, so the ID follows the name directly.
    EXPECT_EQ(pinger.Receive().rfind("#name=****head Hall //ID:", 0), 0u);
}

}  // namespace
}  // namespace kep_test
