// The terminal window's link side on a fake link: what its timer reads goes to the screen, rules
// lines are stored up to their end, lobby lines kept for the session; the cursor report and the
// keys go down.
#include <deque>
#include <memory>

#include "dialogs/terminal_dialog.h"
#include "library_state.h"
#include "links_fixture.h"
#include "platform/message_ids.h"
#include "transport.h"

namespace links_test {
namespace {

// Puts a fake transport in the TCP slot, with a queue of incoming pieces and a string of written
// bytes, and drives the terminal window by calling its read step directly. Each step takes one
// piece from the queue; plain text goes to the shared screen, a rules line into the library state,
// and other lobby lines are held back. ReadNetwork hands out the held lines after the window is
// gone. The queue, the written bytes, the screen and the library state are shared between tests,
// so the fixture clears or restores what it touches.
std::deque<std::string>& Inbound() {
    static std::deque<std::string> inbound;
    return inbound;
}
std::string& Written() {
    static std::string written;
    return written;
}
std::int32_t FakeRead(char* buffer, std::int32_t size) {
    if (Inbound().empty()) return 0;
    std::string next = Inbound().front();
    Inbound().pop_front();
    std::size_t n = std::min(next.size(), std::size_t(size));
    next.copy(buffer, n);
    // The part that did not fit goes back to the front, so the next read continues where this one
    // stopped and the order of the bytes is kept. Two queued pieces are never joined in one read.
    if (n < next.size()) Inbound().push_front(next.substr(n));
    return std::int32_t(n);
}
std::int32_t FakeWrite(const char* data, std::int32_t length) {
    Written().append(data, std::size_t(length));
    return length;
}
std::int32_t Zero() {
    return 0;
}
std::int32_t ZeroDial(const char*, std::int32_t) {
    return 0;
}
// The entries are matched by position, so they must follow the order of the fields in
// TransportOps. Dialling takes arguments and therefore needs its own zero function.
constexpr qfnet::TransportOps kFake = {Zero,     Zero,      Zero,     Zero, Zero,
                                       FakeRead, FakeWrite, ZeroDial, Zero, Zero};

class TerminalLinkTest : public LinksFixture {
protected:
    void SetUp() override {
        LinksFixture::SetUp();
        // The table replaced here is kept so that TearDown can put it back; otherwise later TCP
        // tests would run on the fake.
        previous_ = qfnet::SetTransport(kNetworkTcp, &kFake);
        qfnet::Lib().networkType = kNetworkTcp;
        Inbound().clear();
        Written().clear();
        terminal_ = std::make_unique<qfnet::CTerminalDlg>(nullptr, "", false);
        ASSERT_TRUE(terminal_->CreateModeless());
    }
    void TearDown() override {
        qfnet::SetTransport(kNetworkTcp, previous_);
        terminal_.reset();
        // The screen outlives the window, so echo switched on by one test would carry into the
        // next.
        qfnet::TerminalScreen().localEcho = false;
        LinksFixture::TearDown();
    }
    const qfnet::TransportOps* previous_ = nullptr;
    std::unique_ptr<qfnet::CTerminalDlg> terminal_;
};

TEST_F(TerminalLinkTest, ReadsGoToTheScreenExceptLobbyLines) {
    auto& screen = qfnet::TerminalScreen();
    Inbound().push_back("\r\nCONNECT 9600\r\n");
    // The count covers all bytes taken from the link: twelve letters and two line ends of two
    // bytes make 16.
    EXPECT_EQ(qfnet::TerminalReadStep(), 16);
    EXPECT_EQ(screen.RowText(1).substr(0, 13), "CONNECT 9600 ");

    Inbound().push_back(":QF$max=4  \r\n:QF102second line");
    qfnet::TerminalReadStep();
    // The two spaces before the line end are trimmed, and the lobby line after it does not become
    // part of the rules.
    EXPECT_EQ(qfnet::Lib().storedRules, "max=4") << "the rules end at the line's end";
    Inbound().push_back(":QF102abc");
    qfnet::TerminalReadStep();
    // Row 2 is where the CONNECT line left the cursor, so neither the rules line nor the lobby
    // lines moved it.
    EXPECT_EQ(screen.Row(), 2);
    EXPECT_EQ(screen.Column(), 0) << "lobby lines never reach the screen";
    // The lobby line is still unfinished, so its held bytes are thrown away before the plain text
    // that follows.
    qfnet::Lib().heldLobbyBytes.clear();

    // One piece longer than two full reads shows that a step stops at the limit and that the rest
    // is still there for the next one.
    Inbound().push_back(std::string(2000, 'x'));
    EXPECT_EQ(qfnet::TerminalReadStep(), qfnet::kTerminalReadMax);
    EXPECT_EQ(qfnet::TerminalReadStep(), qfnet::kTerminalReadMax);
}

// A server greets at once (its message of the day, a password prompt, its address list), before
// the player presses Play Game: the session reads those lines once the terminal is gone.
TEST_F(TerminalLinkTest, LobbyLinesReadBeforePlayReachTheSessionAfterwards) {
    Inbound().push_back(":QF$max=4\r\n:QF@Mgreeting\r\n");
    Inbound().push_back(":QF@MPASSWORD REQUIRED NOW: \r\n");
    Inbound().push_back("Welcome\r\n");
    // Three pieces are queued and a step reads one, so three steps empty the link while the window
    // is still open.
    for (int i = 0; i < 3; ++i) qfnet::TerminalReadStep();
    char buffer[256];
    EXPECT_EQ(ReadNetwork(buffer, sizeof buffer), 0) << "nothing while the terminal is open";
    terminal_->DestroyWindow();
    std::string session;
    // Reading ten bytes at a time splits the held lines, which checks that the remainder is kept
    // and comes out in order.
    for (std::int32_t n; (n = ReadNetwork(buffer, 10)) > 0;) session.append(buffer, std::size_t(n));
    // The text starts with the line end of the rules line, whose content went to storedRules.
    // "Welcome" is plain text, went to the screen and is not repeated to the session.
    EXPECT_EQ(session, "\r\n:QF@Mgreeting\r\n:QF@MPASSWORD REQUIRED NOW: \r\n");
    EXPECT_EQ(qfnet::Lib().storedRules, "max=4");
}

TEST_F(TerminalLinkTest, CursorReportAndKeysGoDownTheLink) {
    Inbound().push_back("\x1b[5;9H\x1b[6n");
    qfnet::TerminalReadStep();
    // The cursor stands at row 4, column 8, and the report counts from one, hence 5 and 9.
    EXPECT_EQ(Written(), "\x1b[5;9R");
    Written().clear();

    auto& screen = qfnet::TerminalScreen();
    qfnet::TerminalTyped("ab");
    EXPECT_EQ(Written(), "ab");
    EXPECT_EQ(screen.At(4, 8).ch, ' ') << "no echo unless asked";
    screen.localEcho = true;
    qfnet::TerminalTyped("c\r");
    // "ab" was sent without echo and did not move the cursor, so the echoed "c" lands on the same
    // cell that was blank before.
    EXPECT_EQ(screen.At(4, 8).ch, 'c');
    EXPECT_EQ(screen.Row(), 5) << "with echo a CR also moves to the next line";
}

TEST_F(TerminalLinkTest, SendToTerminalNeedsAnOpenWindow) {
    // With a length of -1 the text is taken up to its terminating null. The result is 0 while a
    // window is open and -1 after it has closed.
    EXPECT_EQ(SendToTerminal("\r\nRING\r\n", -1), 0);
    EXPECT_EQ(qfnet::TerminalScreen().RowText(1).substr(0, 4), "RING");
    terminal_->SendMessage(platform::WM_CLOSE);
    EXPECT_EQ(SendToTerminal("lost", -1), -1);
}

}  // namespace
}  // namespace links_test
