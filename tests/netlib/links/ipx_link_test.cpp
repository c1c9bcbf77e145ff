// The IPX link against plain IPX sockets on a loopback carrier: the socket number's byte order,
// lines both ways through the stepper, the own broadcast dropped, a cut datagram failing its sum.
#include <chrono>
#include <cstring>
#include <thread>

#include "library_state.h"
#include "links_fixture.h"
#include "platform/ipx_socket.h"
#include "platform/socket_blocking.h"
#include "shared_udp_port.h"
#include "transports/link_box.h"
#include "transports/sock_ipx.h"

namespace links_test {
namespace {

// Polls until one datagram arrives. If none does, the result is empty, and the caller's comparison
// reports the failure.
std::string ReceiveOne(platform::IpxSocket& peer) {
    char buffer[2048];
    std::string got;
    WaitUntil([&] {
        int n = peer.Receive(buffer, sizeof buffer);
        if (n > 0) got.assign(buffer, std::size_t(n));
        return n > 0;
    });
    return got;
}

class IpxLinkTest : public LinksFixture {
protected:
    void SetUp() override {
        LinksFixture::SetUp();
        // The carrier is a member, so it already has its port here. It has to be set before a test
        // calls OpenIPX.
        ASSERT_GT(carrier_.Port(), 0);
        platform::SetIpxCarrier(carrier_.Port(), "127.255.255.255");
    }
    void TearDown() override {
        // The base class closes the library's IPX link first, while the carrier is still set.
        LinksFixture::TearDown();
        platform::SetIpxCarrier(0, {});
    }
    test_support::SharedUdpPort carrier_;
};

TEST_F(IpxLinkTest, PortSettingTravelsLowByteFirst) {
    // The two bytes change places: 4 is 0x0004 and becomes 0x0400.
    EXPECT_EQ(qfnet::IpxWireSocket(4), 0x0400);
    EXPECT_EQ(qfnet::IpxWireSocket(0x1234), 0x3412);
    Settings("IPX Port=4\r\n");
    ASSERT_EQ(OpenIPX(), 1);
    EXPECT_EQ(IsIPXOpen(), 1);
    EXPECT_EQ(DialIPX(nullptr, 0), 0);
    // One peer listens on the swapped number and one on the plain 4, so the test shows which of
    // them the library really uses.
    platform::IpxSocket asWire, asNumber;
    ASSERT_TRUE(asWire.Open(0x0400));
    ASSERT_TRUE(asNumber.Open(4));
    EXPECT_EQ(WriteIPX("hello", 5), 5);
    EXPECT_EQ(ReceiveOne(asWire), "hello");
    char buffer[16];
    // Gives a wrongly addressed datagram time to arrive; without the pause the check below could
    // pass merely by being early.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LT(asNumber.Receive(buffer, sizeof buffer), 0) << "a socket of the other byte order never meets";
    EXPECT_EQ(ReadIPX(buffer, sizeof buffer), 0) << "the own broadcast is dropped";
    EXPECT_EQ(CloseIPX(), 0);
    EXPECT_EQ(IsIPXOpen(), 0);
    EXPECT_EQ(WriteIPX("x", 1), 0);
    EXPECT_EQ(DialIPX(nullptr, 0), -1);
}

TEST_F(IpxLinkTest, LinesBothWaysThroughTheStepper) {
    Settings("IPX Port=7\r\n");
    ASSERT_EQ(OpenIPX(), 1);
    auto& lib = qfnet::Lib();
    lib.networkType = kNetworkIpx;
    // This number goes out as the two digits after the channel: channel 1 and address 2 give the
    // "QF102" expected below.
    lib.numbering.ownTladdr = 2;
    QFNOpenChannel(1, 0);
    platform::IpxSocket peer;
    ASSERT_TRUE(peer.Open(qfnet::IpxWireSocket(7)));

    EXPECT_EQ(QFNWriteChannel(1, 0, "from lib", 8), 8);
    EXPECT_EQ(ReceiveOne(peer), SealedLine("QF102from lib"));

    std::string line = SealedLine("QF105from peer");
    ASSERT_EQ(peer.SendBroadcast(line.data(), int(line.size())), int(line.size()));
    char buffer[64];
    std::int32_t index = -1;
    // The stepper takes in what has arrived, so it must run before each read.
    ASSERT_TRUE(WaitUntil([&] {
        QFNStepper();
        return QFNReadChannel(1, &index, buffer, sizeof buffer) > 0;
    }));
    EXPECT_STREQ(buffer, "from peer");
    ASSERT_GE(index, 0);
    // The index points into the table given to QFNInit, and the "05" in the peer's line became
    // that entry's address.
    EXPECT_EQ(players_[std::size_t(index)].tladdr, 5);
}

TEST_F(IpxLinkTest, DatagramCutByASmallBufferFailsItsSum) {
    Settings("IPX Port=9\r\n");
    ASSERT_EQ(OpenIPX(), 1);
    platform::IpxSocket peer;
    ASSERT_TRUE(peer.Open(qfnet::IpxWireSocket(9)));
    std::string line = SealedLine("QF105" + std::string(100, 'z'));
    peer.SendBroadcast(line.data(), int(line.size()));
    char small[20];
    std::int32_t got = 0;
    // The datagram is over 100 bytes long, but the read gives only the 20 that fit the buffer.
    ASSERT_TRUE(WaitUntil([&] { return (got = ReadIPX(small, sizeof small)) > 0; }));
    EXPECT_EQ(got, 20);

    auto& lib = qfnet::Lib();
    lib.networkType = kNetworkIpx;
    QFNOpenChannel(1, 0);
    // Forty characters are the colon, "QF105" and 34 of the z's. With the CR it looks like a
    // finished line, but "zz" stands where the sum belongs.
    std::string cut = line.substr(0, 40) + "\r";
    peer.SendBroadcast(cut.data(), int(cut.size()));
    NetCounters counters{};
    ASSERT_TRUE(WaitUntil([&] {
        QFNStepper();
        QFNGetNetCounters(&counters);
        return counters.checksumErrors > 0;
    }));
    char buffer[256];
    std::int32_t index = -1;
    // The damaged line is counted as an error and must not reach the channel's reader.
    EXPECT_EQ(QFNReadChannel(1, &index, buffer, sizeof buffer), 0);
}

TEST_F(IpxLinkTest, CarrierInUseFailsWithItsBox) {
    // Holds a UDP port that is then named as the carrier, so OpenIPX finds it taken.
    platform::BlockingSocket squatter;
    ASSERT_TRUE(squatter.Create(platform::SocketKind::kDatagram, 0));
    platform::SocketAddress held;
    squatter.GetSockName(held);
    platform::SetIpxCarrier(held.port, "127.255.255.255");
    // The key has to be waiting before the call, because OpenIPX does not return until its error
    // box is answered.
    AnswerNextBox();
    EXPECT_EQ(OpenIPX(), 0);
    EXPECT_EQ(IsIPXOpen(), 0);
    EXPECT_EQ(qfnet::LastLinkBoxCaption(), "OpenIPX Error");
    EXPECT_EQ(
        qfnet::LastLinkBoxText(),
        "Unable to access IPX protocol.  Are you\r\nsure you have it installed?  You will also\r\nget this "
        "error if it the game's IPX socket\r\nis already in use.");
    char buffer[8];
    EXPECT_EQ(ReadIPX(buffer, sizeof buffer), 0);
}

TEST_F(IpxLinkTest, SettingsRoundTrip) {
    Settings("IPX Port=12\r\nUDP Port=9100\r\n");
    GetIPXSettings();
    GetUDPSettings();
    EXPECT_EQ(qfnet::Lib().udpPort, 9100);
    // With no UDP line in the settings, the port goes back to 8000 instead of keeping the 9100
    // read before.
    Settings("");
    GetUDPSettings();
    EXPECT_EQ(qfnet::Lib().udpPort, 8000);
}

}  // namespace
}  // namespace links_test
