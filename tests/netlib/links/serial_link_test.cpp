// The serial transport over a socat pty pair standing for a null-modem cable: the line's frame,
// lines and bursts both ways, the Hayes commands as bytes, the hang-up's guard time.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "../terminal_text.h"
#include "dialogs/terminal_dialog.h"
#include "library_state.h"
#include "links_fixture.h"
#include "platform/clock.h"
#include "platform/serial_port.h"
#include "pty_cable.h"
#include "qfnet_exports.h"
#include "trace.h"
#include "transport.h"
#include "transports/link_box.h"

namespace links_test {
namespace {

// Runs the library's serial code on one end of a pty cable and reads or answers on the other,
// either with a plain port inside the test or with a second library process. Most tests open the
// line, act through the exported calls or the transport table, and compare the exact bytes that
// reach the far end. Since the bytes cross another process, the tests poll until enough has
// arrived instead of reading once. Command output from stty is captured to check the line's
// settings from outside the library.
std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

class SerialLinkTest : public LinksFixture {
protected:
    void SetUp() override {
        LinksFixture::SetUp();
        // The cable comes first because it maps COM1 and COM2 to the pty ends; the peer's open of
        // COM2 below depends on that mapping.
        cable_ = std::make_unique<PtyCable>(config_.Path());
        ASSERT_TRUE(cable_->Ready());
        libraryEnd_ = cable_->LibraryEnd();
        ASSERT_TRUE(peer_.Open("COM2", platform::SerialConfig{}));
    }
    void TearDown() override {
        peer_.Close();
        LinksFixture::TearDown();
        // The cable goes last, so both ends are closed before socat is stopped and the device
        // names are cleared.
        cable_.reset();
    }
    // What reaches the peer's end until `expected` bytes came or the wait ends; the library's
    // end keeps draining its queue meanwhile.
    std::string PeerReads(std::size_t expected) {
        // On a timeout the part that did arrive is returned, so a failed comparison shows how far
        // the transfer got. More than expected can come back too, as a read takes whatever is
        // there.
        std::string got;
        char buffer[4096];
        WaitUntil([&] {
            int n;
            while ((n = peer_.Read(buffer, sizeof buffer)) > 0) got.append(buffer, std::size_t(n));
            // A long write leaves bytes in the library's send queue. Without this call they would
            // stay there and the wait would run out.
            DrainByRead();
            return got.size() >= expected;
        });
        return got;
    }
    // If the peer's bytes are still waiting on the library's end, a call takes one of them away
    // and discards it.
    void DrainByRead() {
        char scratch[1];
        // A read of the library's end also moves its send queue along; nothing waits to be read.
        ReadComm(scratch, 1);
    }

    std::unique_ptr<PtyCable> cable_;
    std::string libraryEnd_;
    platform::SerialPort peer_;
};

TEST_F(SerialLinkTest, LineRunsWithoutParityWhateverTheSetting) {
    Settings("Com Port=1\r\nParity=1\r\nFlow Control=0\r\n");
    auto* ops = qfnet::TransportFor(kNetworkSerial);
    ASSERT_EQ(ops->open(), 0);
    EXPECT_EQ(IsCommOpen(), 1);
    // stty looks at the device from outside while the library has it open, so this shows the state
    // really in force and not what the library believes it set.
    std::string modes = CommandOutput("stty -a -F " + libraryEnd_);
    EXPECT_NE(modes.find("-parenb"), std::string::npos) << modes;
    EXPECT_NE(modes.find("cs8"), std::string::npos) << modes;
    // The leading space matters: stty prints "-cstopb" when the flag is off, and a search without
    // the space would match that as well. The flag on means two stop bits.
    EXPECT_NE(modes.find(" cstopb"), std::string::npos) << modes;
    auto trace = qfnet::RecentTraceLines();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "Setting Comm Settings:Port: COM1, Baud 9600, Flow: 0"),
              trace.end());
    EXPECT_EQ(CloseComm(), 0);
    EXPECT_EQ(IsCommOpen(), 0);
}

TEST_F(SerialLinkTest, ALineStateTheDeviceRefusesIsLoggedWithItsReason) {
    // 12345 is not a standard baud rate, so the setting is refused after the port itself has
    // opened.
    ASSERT_EQ(OpenComm(1, 12345, 0, 0), 0) << "the port stays open with its old state";
    auto trace = qfnet::RecentTraceLines();
    const std::string expected =
        std::string("SetCommState Failed: ") + platform::SerialErrorText(platform::SerialError::kBadSetting);
    EXPECT_NE(std::find(trace.begin(), trace.end(), expected), trace.end());
    EXPECT_EQ(CloseComm(), 0);
}

TEST_F(SerialLinkTest, BytesBothWaysIncludingALongLineAndABurst) {
    ASSERT_EQ(OpenComm(1, 9600, 0, 0), 0);
    // Five header characters and 4070 letters make 4075; sealing adds four more, which gives the
    // 4079 checked next.
    std::string line = SealedLine("QF103" + std::string(4070, 'q'));
    ASSERT_EQ(line.size(), 4079u);
    std::string buffer = line;
    EXPECT_EQ(WriteComm(buffer.data(), std::int32_t(buffer.size())), 4079);
    buffer.assign(buffer.size(), '#');  // the caller may reuse its buffer at once
    EXPECT_EQ(PeerReads(line.size()), line);

    std::string burst;
    // Forty lines of 999 letters and a CR make 40000 bytes. Neighbouring lines use different
    // letters, so a lost, repeated or swapped line shows in the comparison.
    for (int i = 0; i < 40; ++i) burst += std::string(999, char('a' + i % 26)) + "\r";
    // The peer reads nothing during this loop, so every write must be accepted in full and
    // whatever the device cannot take yet has to be queued.
    for (std::size_t at = 0; at < burst.size(); at += 1000)
        ASSERT_EQ(WriteComm(burst.data() + at, 1000), 1000) << at;
    EXPECT_EQ(PeerReads(burst.size()), burst);

    // Twelve bytes go in, one of them null, so eleven are expected on the library's side.
    ASSERT_EQ(peer_.Write("back\0 at you", 12), 12);
    std::string got;
    ASSERT_TRUE(WaitUntil([&] {
        char in[64];
        std::int32_t n = ReadComm(in, sizeof in);
        // One line may arrive in several pieces, so they are joined until the full length is
        // there.
        if (n > 0) got.append(in, std::size_t(n));
        return got.size() >= 11;
    }));
    EXPECT_EQ(got, "back at you") << "null bytes are dropped";
}

TEST_F(SerialLinkTest, ModemCommandsAsBytes) {
    Settings("Dial Command=ATDP\r\n");
    // The port is opened directly with explicit arguments here, so the dial command has to be
    // loaded from the settings by hand.
    GetCommSettings();
    ASSERT_EQ(OpenComm(1, 9600, 0, 0), 0);
    EXPECT_EQ(DialModem("5551234", 0), 0);
    EXPECT_EQ(PeerReads(12), "ATDP5551234\r");
    EXPECT_EQ(DialModem(std::string(300, '9').c_str(), 0), 0);
    // ATDP and the closing CR take five of the 127 characters, which leaves room for 122 of the
    // 300 digits. The CR must survive the cut, or the modem would never act on the command.
    std::string longDial = PeerReads(127);
    EXPECT_EQ(longDial.size(), 127u) << "the whole command is at most 127 characters";
    EXPECT_EQ(longDial.back(), '\r');

    EXPECT_EQ(ListenModem(), 0);
    // In the Hayes command set this makes the modem answer by itself after one ring.
    EXPECT_EQ(PeerReads(7), "ATS0=1\r");
    EXPECT_EQ(qfnet::Lib().terminalBanner, "\r\nWaiting for incoming call\r\n");

    // The hang-up writes its notice to the terminal, so a window has to be open for the last
    // check.
    qfnet::CTerminalDlg terminal(nullptr, "", false);
    ASSERT_TRUE(terminal.CreateModeless());
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(HangupModem(), 0);
    // A Hayes modem takes +++ as an escape only when the line is silent around it, so the call has
    // to wait and not just send the bytes.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_EQ(PeerReads(7), "+++ATH\r");
    EXPECT_EQ(IsCommOpen(), 1) << "hanging up leaves the port open";
    EXPECT_NE(netlib_test::ShownOnTerminal().find("\nHanging up modem\n"), std::string::npos);
}

// The test plays a Hayes modem on the far end: it answers the dial, and the answers show in the
// terminal while it is open; after CONNECT the line carries lobby lines.
TEST_F(SerialLinkTest, ModemAnswersShowInTheTerminalThenLinesFlow) {
    // No dial command is given, so the default ATDT is expected where the previous test had ATDP.
    Settings("Com Port=1\r\n");
    auto& lib = qfnet::Lib();
    lib.networkType = kNetworkSerial;
    auto* ops = qfnet::TransportFor(kNetworkSerial);
    ASSERT_EQ(ops->open(), 0);
    qfnet::CTerminalDlg terminal(nullptr, "", false);
    ASSERT_TRUE(terminal.CreateModeless());
    ASSERT_EQ(ops->dial("5551234", 0), 0);
    EXPECT_EQ(PeerReads(12), "ATDT5551234\r");
    const std::string answers = "\r\nRING\r\nCONNECT 9600\r\n";
    ASSERT_EQ(peer_.Write(answers.data(), int(answers.size())), int(answers.size()));
    auto& screen = qfnet::TerminalScreen();
    ASSERT_TRUE(WaitUntil([&] {
        qfnet::TerminalReadStep();
        // The opening CR LF moves to row 1, RING stands there, and the next line end puts CONNECT
        // on row 2.
        return screen.RowText(2).substr(0, 12) == "CONNECT 9600";
    }));
    EXPECT_EQ(screen.RowText(1).substr(0, 4), "RING");

    // A line that comes while the terminal is open waits for the game, which gets it after Play Game.
    lib.numbering.ownTladdr = 1;
    QFNOpenChannel(2, 0);
    EXPECT_EQ(QFNWriteChannel(2, 0, "over the wire", 13), 13);
    // Channel 2 and own address 1 give the header QF201. With 13 letters and the four sealing
    // bytes that makes 22.
    EXPECT_EQ(PeerReads(22), SealedLine("QF201over the wire"));
    std::string line = SealedLine("QF202and back");
    ASSERT_EQ(peer_.Write(line.data(), int(line.size())), int(line.size()));
    EXPECT_EQ(QFNStepper(), 0) << "the game reads nothing while the terminal is open";
    terminal.SendMessage(platform::WM_COMMAND, platform::IDOK);  // Play Game
    char buffer[64];
    std::int32_t index = -1;
    // The line crosses socat in its own time, so stepping and reading repeat until it has come
    // through.
    ASSERT_TRUE(WaitUntil([&] {
        QFNStepper();
        return QFNReadChannel(2, &index, buffer, sizeof buffer) > 0;
    }));
    EXPECT_STREQ(buffer, "and back");

    const std::string dropped = "\r\nNO CARRIER\r\n";
    ASSERT_EQ(peer_.Write(dropped.data(), int(dropped.size())), int(dropped.size()));
    // The modem's last answer is still unread at this point; the hang-up must send its command all
    // the same and leave the port open.
    ASSERT_EQ(ops->hangup(), 0);
    EXPECT_EQ(PeerReads(7), "+++ATH\r");
    EXPECT_EQ(ops->isOpen(), 1);
}

TEST_F(SerialLinkTest, NullModemSendsNoModemCommands) {
    Settings("Com Port=1\r\n");
    qfnet::Lib().nullModem = true;
    auto* ops = qfnet::TransportFor(kNetworkSerial);
    ASSERT_EQ(ops->open(), 0);
    EXPECT_EQ(ops->dial("5551234", 0), 0);
    EXPECT_EQ(ops->listen(), 0);
    EXPECT_EQ(ops->hangup(), 0);
    EXPECT_EQ(qfnet::Lib().terminalBanner,
              "\r\nIf your null-modem cable works, you should be connected now.\r\n");
    // Stray bytes need time to cross the cable; an immediate read could find nothing even if some
    // had been sent.
    platform::clock::Sleep(200);
    char buffer[16];
    EXPECT_EQ(peer_.Read(buffer, sizeof buffer), 0) << "nothing reached the far end";
}

// Two library processes on the two ends of the cable: numbering, then long lines both ways.
int PlayOverCable(int port, std::int32_t serial, PlayersTogether& together) {
    // The library gets a pointer to this table, so it has to stay in place until the loop and the
    // close are done.
    std::vector<NetPlayer> table(64);
    // The forked child starts with a copy of the parent's library state, which is replaced before
    // QFNInit.
    qfnet::Lib() = qfnet::LibraryState{};
    QFNInit(1, table.data(), std::int32_t(table.size()));
    auto& lib = qfnet::Lib();
    lib.networkType = kNetworkSerial;
    lib.nullModem = true;
    if (OpenComm(port, 9600, 0, 0) != 0) return 2;
    constexpr std::uint32_t kHangMs = 240000;
    // Port 1 sends 'b' and expects 'c'; port 2 sends 'c' and expects 'b'. A line echoed back to
    // its own sender therefore never counts as heard.
    const std::string mine(4070, char('a' + port));
    const std::string theirs(4070, char('a' + 3 - port));
    std::int32_t index = -1, tladdr = 0, host = 0;
    bool numbered = false, heard = false, said = false;
    std::uint32_t start = platform::clock::TickCount(), lastLine = 0;
    while (!together.StopSaid() && platform::clock::TickCount() - start < kHangMs) {
        QFNStepper();
        // Numbering needs traffic from both sides, so the question is asked again on every round
        // until it answers 1. The channel is opened just once, after that.
        if (!numbered && QFNGetMyNetworkInfo(&index, &tladdr, &host, serial, 1500) == 1) {
            numbered = true;
            QFNOpenChannel(1, 0);
        }
        // A line sent before the other side has opened its channel may go unheard, so it is
        // repeated about every half second.
        if (numbered && platform::clock::TickCount() - lastLine > 500) {
            lastLine = platform::clock::TickCount();
            QFNWriteChannel(1, 0, mine.data(), std::int32_t(mine.size()));
        }
        static char buffer[8192];
        std::int32_t from = -1;
        while (QFNReadChannel(1, &from, buffer, sizeof buffer) > 0)
            if (buffer == theirs) heard = true;
        // Having heard the peer is reported once, but the loop goes on sending, because the other
        // player may still be waiting for a line.
        if (heard && !said) {
            together.SayHeard();
            said = true;
        }
        platform::clock::Sleep(10);
    }
    CloseComm();
    // The exit code tells the parent which stage failed: 2 the port, 3 the numbering, 4 the peer's
    // line.
    if (!numbered) return 3;
    return heard ? 0 : 4;
}

TEST_F(SerialLinkTest, TwoPlayersOverTheCable) {
    // The second child needs COM2 for itself, so the fixture's own port has to let go of it first.
    peer_.Close();
    PlayersTogether together;
    std::vector<pid_t> children;
    for (int port = 1; port <= 2; ++port) {
        pid_t child = fork();
        if (child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            together.EnterPlayer();
            // _exit skips the destructors and exit handlers inherited from the parent; run in the
            // child, the cable's destructor would stop socat for both players.
            _exit(PlayOverCable(port, 0x200 + port, together));
        }
        ASSERT_GT(child, 0);
        children.push_back(child);
    }
    // Both players must report before the stop is given, so neither leaves while the other still
    // needs its lines.
    EXPECT_EQ(together.WaitThenStop(2), 2);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

TEST_F(SerialLinkTest, MissingPortFailsWithItsBox) {
    // The failing open shows a message box and would wait for an answer, so the answer is arranged
    // beforehand.
    AnswerNextBox();
    EXPECT_EQ(OpenComm(9, 9600, 0, 0), -1);
    EXPECT_EQ(qfnet::LastLinkBoxText(), "Unable to Open COM Port");
    EXPECT_EQ(qfnet::LastLinkBoxCaption(), "COM9");
    EXPECT_EQ(IsCommOpen(), 0);
    EXPECT_EQ(DialModem("1", 0), -1);
    EXPECT_EQ(ListenModem(), -1);
    EXPECT_EQ(HangupModem(), -1);
    // Writing returns a byte count, so failure is 0 here where the modem commands above give -1.
    EXPECT_EQ(WriteComm("x", 1), 0);
}

}  // namespace
}  // namespace links_test
