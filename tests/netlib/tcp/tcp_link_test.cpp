// The TCP transport over real loopback sockets: dialling, the telnet negotiation against a
// separate peer, incoming calls, and peers that close or send garbage.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../terminal_text.h"
#include "dialogs/terminal_dialog.h"
#include "library_state.h"
#include "loopback.h"
#include "platform/null_backend.h"
#include "platform/socket.h"
#include "terminal_play.h"
#include "transports/link_box.h"
#include "transports/telnet_negotiation.h"

using namespace tcp_test;

namespace {

constexpr std::uint32_t kEnterKey = 0x0D;

class TcpLinkTest : public LoopbackFixture {};

// Takes what has already arrived, in pieces of up to 512 bytes, and does not wait for more. Zero
// and negative results both end the loop, so an error looks the same as nothing to read.
std::string ReadTelnetAll() {
    std::string got;
    char buffer[512];
    std::int32_t n;
    while ((n = ReadTelnet(buffer, sizeof buffer)) > 0) got.append(buffer, std::size_t(n));
    return got;
}

TEST_F(TcpLinkTest, NegotiatesWithATelnetHostThenPassesLobbyLines) {
    // The line ends in a carriage return; the single quotes in the command carry it through the
    // shell as part of the argument.
    const std::string line = SealedLine("QF102hello");
    std::string command =
        "python3 " + test_support::SourceDir() + "/tests/netlib/tcp/telnet_peer.py '" + line + "'";
    FILE* peer = popen(command.c_str(), "r");
    ASSERT_NE(peer, nullptr);
    char text[256] = {};
    // The peer reports on its standard output, one line per step, and the first line is its port.
    // atoi gives 0 for text that is no number, which the check below rejects.
    ASSERT_NE(fgets(text, sizeof text, peer), nullptr);
    int port = std::atoi(text);
    ASSERT_GT(port, 0);

    // In the terminal the player watches the negotiation and the host's prompt, types a login
    // and presses Play Game before the host answers it.
    QFNSetTraceLevel(1);
    std::string shown;
    // The script has to be set up before QFNOpenNetwork, because the terminal runs inside that
    // call and the test gets control back only after Play Game. The first function says when to
    // act, the second what to do.
    test_support::ModalScript script;
    script.When(
        [&](platform::Window& w) {
            return w.GetWindowText().rfind(test_support::kTerminalCaption, 0) == 0 &&
                   netlib_test::ShownOnTerminal().find("\nlogin:\n") != std::string::npos;
        },
        [&](platform::Window& terminal) {
            // The screen text is saved while the terminal is up, for the checks after the call
            // returns.
            shown = netlib_test::ShownOnTerminal();
            platform::null_backend::InjectText("wren");
            platform::null_backend::InjectKey(kEnterKey, true);
            platform::null_backend::InjectKey(kEnterKey, false);
            test_support::ModalScript::Click(*terminal.GetDlgItem(platform::IDOK));
        });
    ASSERT_EQ(QFNOpenNetwork(1, ("/connect 127.0.0.1:" + std::to_string(port)).c_str(), nullptr), 1);
    EXPECT_NE(shown.find("Connection established."), std::string::npos) << shown;
    EXPECT_NE(shown.find("[fd] [03]  DO\nWe WILL"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Sent TERMTYPE "), std::string::npos) << shown;

    ASSERT_NE(fgets(text, sizeof text, peer), nullptr);
    // WILL suppress-go-ahead, DO echo, WON'T terminal type, then the terminal type anyway.
    std::string answered = text;
    // Strips the line ending that fgets keeps. If the line held nothing else, find_last_not_of
    // gives npos, npos + 1 wraps to 0 and the whole string is erased.
    answered.erase(answered.find_last_not_of("\r\n") + 1);
    // ff opens each telnet command, so the string splits into fffb03, fffd01 and fffc18, then one
    // block that runs from fffa18 to the closing fff0.
    EXPECT_EQ(answered, "fffb03fffd01fffc18fffa18004445432d5654313030fff0");
    ASSERT_NE(fgets(text, sizeof text, peer), nullptr);
    EXPECT_STREQ(text, "wren\n") << "the typed login went down the link";

    std::string delivered;
    // The line may arrive in pieces, so each round adds to what came before until the carriage
    // return is in. The exact comparison that follows also shows that no negotiation bytes or
    // prompt text leak through to the game.
    EXPECT_TRUE(PumpUntil([&] {
        delivered += ReadTelnetAll();
        return delivered.find('\r') != std::string::npos;
    }));
    EXPECT_EQ(delivered, line) << "after Play Game the lobby line is the game's";

    // pclose waits for the peer process to exit, so our end of the link is closed first.
    QFNCloseNetwork(0);
    pclose(peer);
}

TEST_F(TcpLinkTest, LinesBothWaysAndAPeerThatClosesMidLine) {
    int port = 0;
    int listener = ListenLoopback(port);
    ASSERT_GE(listener, 0);
    test_support::ModalScript play;  // the player presses Play Game in the terminal
    test_support::PlayGameInTheTerminal(play);
    // Here the port follows a slash, where the test above used a colon; both forms must dial.
    ASSERT_EQ(QFNOpenNetwork(1, ("/connect 127.0.0.1/" + std::to_string(port)).c_str(), nullptr), 1);
    // The call has already connected by now: the system completes it from the listener's backlog,
    // so accepting afterwards on the same thread does not deadlock.
    int server = AcceptWithin(listener, 5000);
    ASSERT_GE(server, 0);
    // The write is repeated until it is taken. Attempts that were turned down must leave nothing
    // behind, since the server expects exactly one line.
    ASSERT_TRUE(PumpUntil([] { return QFNWriteChannel(1, 0, "up", 2) == 2; }));
    EXPECT_EQ(ReceiveFor(server, 200), SealedLine("QF100up"));

    // The own address is the server's binding for the own serial when it differs.
    char own[kSocAddressTextSize] = {};
    std::int32_t ownPort = 0;
    ASSERT_EQ(QFNGetMySocInfo(own, &ownPort), 1);
    EXPECT_STREQ(own, "127.0.0.1");
    EXPECT_GT(ownPort, 0);
    qfnet::Lib().numbering.ownSerial = 5;
    // The value reads the same from either end, 0a 00 00 0a, so this check does not depend on byte
    // order.
    qfnet::Lib().bindings.Store(5, 0x0A00000A);  // 10.0.0.10 as it travels
    ASSERT_EQ(QFNGetMySocInfo(own, &ownPort), 1);
    EXPECT_STREQ(own, "10.0.0.10");

    // One burst with junk bytes, a line broken off at ":Q", a good line, a stray CR LF and a line
    // that lacks its ending. Reading must start over at the newer colon and deliver only "down".
    // The escape \x01 ends where it does because "g" is not a hex digit.
    SendAll(server, "\xff\x01garbage:Q:" + SealedLine("QF107down") + "\r\n:QF107unfinish");
    char buffer[64];
    std::int32_t index = -1;
    // Each round pumps the sockets, runs QFNStepper and then tries the channel. A successful read
    // sets index to a slot in players_, and the check below ties the 07 of "QF107" to that slot's
    // tladdr of 7.
    ASSERT_TRUE(PumpUntil([&] {
        QFNStepper();
        return QFNReadChannel(1, &index, buffer, sizeof buffer) > 0;
    }));
    EXPECT_STREQ(buffer, "down");
    EXPECT_EQ(players_[std::size_t(index)].tladdr, 7);

    CloseFd(server);
    // The close is noticed only through pumping, so writes may still succeed for a few rounds
    // before they return 0.
    EXPECT_TRUE(PumpUntil([] {
        QFNStepper();
        return QFNWriteChannel(1, 0, "x", 1) == 0;
    })) << "writes fail once the peer has gone";
    EXPECT_EQ(QFNReadChannel(1, &index, buffer, sizeof buffer), 0)
        << "the unfinished line is never delivered";

    // Nor does it spoil the first line of the next link.
    ASSERT_EQ(DialTelnet(("127.0.0.1:" + std::to_string(port)).c_str(), 0), 0);
    server = AcceptWithin(listener, 5000);
    ASSERT_GE(server, 0);
    SendAll(server, SealedLine("QF104again"));
    EXPECT_TRUE(PumpUntil([&] {
        QFNStepper();
        return QFNReadChannel(1, &index, buffer, sizeof buffer) > 0;
    }));
    EXPECT_STREQ(buffer, "again");
    CloseFd(server);
    CloseFd(listener);
}

TEST_F(TcpLinkTest, RefusedDialIsAClosedLink) {
    // The port has just been released and nobody listens on it, so the connection is refused.
    int port = FreeLoopbackPort();
    ASSERT_EQ(OpenTelnet(), 0);
    qfnet::CTerminalDlg terminal(nullptr, "", false);
    ASSERT_TRUE(terminal.CreateModeless());
    // The dial returns 0 although it is bound to fail: the refusal arrives later as a socket
    // message, so the test has to pump until the terminal reports it.
    ASSERT_EQ(DialTelnet(("127.0.0.1:" + std::to_string(port)).c_str(), 0), 0);
    EXPECT_TRUE(PumpUntil(
        [] { return netlib_test::ShownOnTerminal().find("Connection Failed.") != std::string::npos; }));
    EXPECT_EQ(WriteTelnet("x", 1), 0);
    platform::null_backend::InjectKey(kEnterKey, true);  // answers the box
    platform::null_backend::InjectKey(kEnterKey, false);
    // A name that cannot be resolved fails within the call itself, with -2. The ending .invalid is
    // reserved and never resolves. The box shows host and port with a slash, although they were
    // dialled with a colon.
    EXPECT_EQ(DialTelnet("no.such.host.invalid:1", 0), -2);
    EXPECT_EQ(qfnet::LastLinkBoxCaption(), "Connect() failed");
    EXPECT_EQ(qfnet::LastLinkBoxText().rfind("Connect(no.such.host.invalid/1) returned err:", 0), 0u)
        << qfnet::LastLinkBoxText();
    EXPECT_NE(netlib_test::ShownOnTerminal().find("Connection aborted.\n"), std::string::npos);
    CloseTelnet();
    EXPECT_EQ(DialTelnet("127.0.0.1:1", 0), -1) << "not open";
}

TEST_F(TcpLinkTest, SecondIncomingCallIsRefusedAndTheFirstStays) {
    const int port = FreeLoopbackPort();
    // Replaces the fixture's settings, where the port is 0, and must come before the transport is
    // opened, so that the callers below know where to connect.
    WriteLibrarySettings(config_.Path(), "Telnet Port=" + std::to_string(port) + "\r\n");
    ASSERT_EQ(OpenTelnet(), 0);
    ASSERT_EQ(ListenTelnet(), 0);
    EXPECT_NE(qfnet::Lib().terminalBanner.find("Waiting for an incoming tcp/ip connection."),
              std::string::npos);
    // A friend is told the machine's own address; loopback only when it has no other.
    const platform::InterfaceAddress own = platform::PrimaryInterfaceAddress();
    EXPECT_NE(qfnet::Lib().terminalBanner.find("Your friend should try connecting to:\r\n       " +
                                               platform::DottedIp(own.ip) + "/"),
              std::string::npos)
        << qfnet::Lib().terminalBanner;
    // On a machine with nothing but loopback the banner has to show a 127 address, so its absence
    // is checked only when there is another.
    if (!own.loopback) {
        EXPECT_EQ(qfnet::Lib().terminalBanner.find("127.0."), std::string::npos);
    }
    // Set by hand because this test opens the transport directly and not through QFNOpenNetwork.
    qfnet::Lib().networkType = kNetworkTcp;
    qfnet::CTerminalDlg terminal(nullptr, "", false);
    ASSERT_TRUE(terminal.CreateModeless());

    int first = ConnectLoopback(port);
    ASSERT_GE(first, 0);
    // Waiting until the first call is accepted settles which of the two is the second.
    ASSERT_TRUE(PumpUntil([] {
        return netlib_test::ShownOnTerminal().find("Incoming connection accepted.") != std::string::npos;
    }));
    // Connecting succeeds even for the caller who will be refused, because the system completes
    // the connection before the library sees it. The refusal shows only as a close, which is why
    // eof is checked and the received text is ignored.
    int second = ConnectLoopback(port);
    ASSERT_GE(second, 0);
    ASSERT_TRUE(PumpUntil(
        [] { return netlib_test::ShownOnTerminal().find("Rejecting incoming call") != std::string::npos; }));
    bool eof = false;
    ReceiveFor(second, 2000, &eof);
    EXPECT_TRUE(eof) << "the second caller is hung up on";
    terminal.SendMessage(platform::WM_COMMAND, platform::IDOK);  // Play Game: the game reads the link

    char peer[kSocAddressTextSize] = {};
    std::int32_t peerPort = 0;
    ASSERT_EQ(QFNGetPeerSocInfo(peer, &peerPort), 1);
    EXPECT_STREQ(peer, "127.0.0.1");
    // The first link must still carry a line after the refusal, not merely look open.
    SendAll(first, SealedLine("QF103still here"));
    char buffer[64];
    std::int32_t index = -1;
    EXPECT_TRUE(PumpUntil([&] {
        QFNStepper();
        return QFNReadChannel(1, &index, buffer, sizeof buffer) > 0;
    }));
    EXPECT_STREQ(buffer, "still here");
    CloseFd(first);
    CloseFd(second);
}

TEST_F(TcpLinkTest, LargeWritesArriveWhole) {
    int port = 0;
    int listener = ListenLoopback(port);
    test_support::ModalScript play;  // the player presses Play Game in the terminal
    test_support::PlayGameInTheTerminal(play);
    ASSERT_EQ(QFNOpenNetwork(1, ("/connect 127.0.0.1:" + std::to_string(port)).c_str(), nullptr), 1);
    int server = AcceptWithin(listener, 5000);
    ASSERT_GE(server, 0);
    // Repeated until the link takes a write; that one-letter line therefore comes first in the
    // expected text.
    ASSERT_TRUE(PumpUntil([] { return QFNWriteChannel(1, 0, "a", 1) == 1; }));
    // More than the socket takes at once, so part of it waits for room.
    std::string payload(4000, 'p');
    std::string expected = SealedLine("QF100a");
    // 60 writes of 4,000 bytes make 240,000 bytes of payload, plus the framing of each line.
    // Nothing is pumped or read in between, yet each write must report its full length.
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(QFNWriteChannel(1, 0, payload.data(), std::int32_t(payload.size())), 4000);
        expected += SealedLine("QF100" + payload);
    }
    std::string got;
    // Reading at the server makes room and pumping sends more of what is waiting, so the two must
    // alternate on this one thread. The short wait keeps the rounds moving.
    EXPECT_TRUE(PumpUntil([&] {
        got += ReceiveFor(server, 1);
        return got.size() >= expected.size();
    }));
    // Compared inside EXPECT_TRUE so that a failure prints two sizes and not two texts of over
    // 240,000 characters. Full equality also catches lines that are repeated or out of order.
    EXPECT_TRUE(got == expected) << got.size() << " of " << expected.size();
    CloseFd(server);
    CloseFd(listener);
}

}  // namespace
