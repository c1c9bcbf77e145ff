// The terminal window as the player uses it: its size, place and title, the banner (not on a
// reopen), keys down the link, "Local Echo", Play Game, Disconnect and the close box, and the
// coloured screen with its caret, pixel for pixel.
#include "dialogs/terminal_dialog.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "../terminal_text.h"
#include "golden_image.h"
#include "library_dialog_fixture.h"
#include "library_settings.h"
#include "library_state.h"
#include "modal_script.h"
#include "platform/caret.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "qfnet_exports.h"
#include "transport.h"

namespace {

using test_support::ModalScript;

// Stands for the far end of the connection. Tests queue what the library will read in inbound, one
// entry per chunk, and look at what it wrote and how often it hung up or closed.
struct FakeLink {
    std::deque<std::string> inbound;
    std::string written;
    int hangups = 0, closes = 0;
};
// The transport is a table of plain functions with no object passed to them, so the link they
// share is one static instance. SetUp clears it for each test.
FakeLink& Link() {
    static FakeLink link;
    return link;
}
// Hands out at most one chunk per call, and 0 when nothing waits. A chunk longer than the buffer
// is split and its rest goes back to the front, which keeps the order: 12 bytes read through a
// 5-byte buffer arrive as 5, 5 and 2.
std::int32_t Read(char* buffer, std::int32_t size) {
    if (Link().inbound.empty()) return 0;
    std::string next = Link().inbound.front();
    Link().inbound.pop_front();
    std::size_t n = std::min(next.size(), std::size_t(size));
    next.copy(buffer, n);
    if (n < next.size()) Link().inbound.push_front(next.substr(n));
    return std::int32_t(n);
}
std::int32_t Write(const char* data, std::int32_t length) {
    Link().written.append(data, std::size_t(length));
    return length;
}
std::int32_t Zero() {
    return 0;
}
std::int32_t Hangup() {
    return ++Link().hangups, 0;
}
std::int32_t Close() {
    return ++Link().closes, 0;
}
std::int32_t Dial(const char*, std::int32_t) {
    return 0;
}
// The entries are matched by position, so their order must follow the members of TransportOps.
// Slots with nothing to record get Zero.
constexpr qfnet::TransportOps kFake = {Zero, Close, Zero, Zero, Zero, Read, Write, Dial, Hangup, Zero};

class TerminalDialogTest : public LibraryDialogTest {
protected:
    // Puts the fake in the place of the TCP transport and makes TCP the current network, keeping
    // the replaced table so that TearDown can put it back before the base fixture ends.
    void SetUp() override {
        LibraryDialogTest::SetUp();
        Link() = {};
        previous_ = qfnet::SetTransport(kNetworkTcp, &kFake);
        qfnet::Lib().networkType = kNetworkTcp;
    }
    void TearDown() override {
        qfnet::SetTransport(kNetworkTcp, previous_);
        LibraryDialogTest::TearDown();
    }
    // Empties the message queue without waiting. Each message is offered to the windows'
    // pre-translation first and is translated and dispatched only if none of them took it.
    static void Pump() {
        platform::Message m;
        while (platform::PeekMessage(m)) {
            if (!platform::WalkPreTranslate(m)) {
                platform::TranslateMessage(m);
                platform::DispatchMessage(m);
            }
        }
    }
    static void Key(std::uint32_t vk) {
        platform::null_backend::InjectKey(vk, true);
        platform::null_backend::InjectKey(vk, false);
    }
    const qfnet::TransportOps* previous_ = nullptr;
};

TEST_F(TerminalDialogTest, FitsTheScreenCentredWithItsTitleBannerAndCaret) {
    qfnet::Lib().terminalBanner = "\r\nPlacing phone call to Aunt (555-0100), please wait...\r\n";
    qfnet::CTerminalDlg terminal(nullptr, "Aunt", true);
    ASSERT_TRUE(terminal.CreateModeless());
    EXPECT_EQ(terminal.GetWindowText(), "Terminal Emulator -- connected to: Aunt");
    EXPECT_EQ(qfnet::Lib().terminalName, "Aunt");
    const platform::Rect client = terminal.GetClientRect();
    // 80 columns of 8 pixels and a margin of 8 on each side make 656. The 384 pixels of height
    // below are 24 rows of 16.
    EXPECT_EQ(client.Width(), 80 * 8 + 16);
    const platform::Rect screen = qfnet::CTerminalDlg::ScreenRect();
    EXPECT_EQ(screen, (platform::Rect{8, 8, 8 + 640, 8 + 384}));
    for (int id : {qfnet::kTerminalPlayId, qfnet::kTerminalDisconnectId, qfnet::kTerminalEchoId,
                   qfnet::kTerminalHelpId}) {
        platform::Rect r = terminal.ScreenToClient(terminal.GetDlgItem(id)->GetWindowRect());
        EXPECT_GE(r.top, screen.bottom + 2) << "under the screen: " << id;
        EXPECT_LE(r.bottom, client.bottom) << id;
    }
    const platform::Rect window = terminal.GetWindowRect();
    const platform::Size desktop = platform::GetDesktopSize();
    // The sum of both edges is twice the window's centre, so comparing it with the desktop size
    // needs no halving. One pixel is allowed for an odd remainder.
    EXPECT_LE(std::abs(window.left + window.right - desktop.cx), 1);
    EXPECT_LE(std::abs(window.top + window.bottom - desktop.cy), 1);

    // The banner begins with a line break, so its text is on row 1, and the break at its end
    // leaves the cursor at the start of row 2.
    EXPECT_EQ(qfnet::TerminalScreen().RowText(1).substr(0, 22), "Placing phone call to ");
    EXPECT_EQ(platform::GetCaretPos(), (platform::Point{8, 8 + 2 * 16})) << "the caret at the cursor";
    EXPECT_EQ(SendToTerminal("RING", -1), 0);
    // Length -1 takes the text up to its terminator: four characters of 8 pixels move the caret
    // from x 8 to 40.
    EXPECT_EQ(platform::GetCaretPos(), (platform::Point{8 + 4 * 8, 8 + 2 * 16}));
    terminal.DestroyWindow();
    EXPECT_EQ(SendToTerminal("lost", -1), -1);

    // The banner text is still set in the library state, so the clear screen here comes from the
    // false argument.
    qfnet::CTerminalDlg unnamed(nullptr, "", false);
    ASSERT_TRUE(unnamed.CreateModeless());
    EXPECT_EQ(unnamed.GetWindowText(), "Terminal Emulator");
    EXPECT_EQ(netlib_test::ShownOnTerminal(), std::string(24, '\n')) << "opened clear, no banner";
}

TEST_F(TerminalDialogTest, KeysGoDownTheLinkAndOnlyPlayGameOrDisconnectClose) {
    // The steps are queued first and run while RunTerminalWindow is in its modal loop. Keys are
    // injected in one step and checked in the next, which leaves the loop time to handle them.
    ModalScript script;
    script.Then([](platform::Window&) {
        platform::null_backend::InjectText("hi");
        for (std::uint32_t vk : {platform::VK_LEFT, platform::VK_UP, platform::VK_RIGHT, platform::VK_DOWN,
                                 platform::VK_RETURN, platform::VK_ESCAPE, platform::VK_BACK})
            Key(vk);
    });
    script.Then([](platform::Window& terminal) {
        EXPECT_EQ(terminal.GetWindowText(), "Terminal Emulator -- connected to: BBS")
            << "Enter and Esc do not close it";
        // The arrows are sent as escape sequences ending in D, A, C and B, in the order pressed.
        // Enter sends a lone CR, and Esc and Backspace send their single control characters.
        EXPECT_EQ(Link().written, "hi\x1b[D\x1b[A\x1b[C\x1b[B\r\x1b\b");
        EXPECT_EQ(qfnet::TerminalScreen().RowText(0).substr(0, 2), "  ") << "no echo by default";
        ModalScript::Click(*terminal.GetDlgItem(qfnet::kTerminalEchoId));
    });
    script.Then([](platform::Window&) {
        platform::null_backend::InjectText("ok");
        Key(platform::VK_RETURN);
    });
    script.Then([](platform::Window& terminal) {
        EXPECT_EQ(qfnet::TerminalScreen().RowText(0).substr(0, 2), "ok") << "echoed";
        // Only a CR was typed, which by itself would leave the cursor on row 0, so the echo has to
        // add the line feed.
        EXPECT_EQ(qfnet::TerminalScreen().Row(), 1) << "an echoed CR moves to the next line";
        ModalScript::Click(*terminal.GetDlgItem(qfnet::kTerminalPlayId));
    });
    EXPECT_EQ(qfnet::RunTerminalWindow(platform::kNoWindow, "BBS", true), 1);
    EXPECT_EQ(qfnet::ReadNetSetting("Local Echo", 0), 1) << "stored on leaving";
    EXPECT_FALSE(qfnet::IsTerminalOpen());

    // The next window starts with the stored echo; Disconnect leaves with 2 and stores it off.
    script.Then([](platform::Window& terminal) {
        auto& dialog = dynamic_cast<platform::Dialog&>(terminal);
        EXPECT_EQ(dialog.IsDlgButtonChecked(qfnet::kTerminalEchoId), 1);
        ModalScript::Click(*terminal.GetDlgItem(qfnet::kTerminalEchoId));
    });
    script.Then([](platform::Window& terminal) {
        ModalScript::Click(*terminal.GetDlgItem(qfnet::kTerminalDisconnectId));
    });
    EXPECT_EQ(qfnet::RunTerminalWindow(platform::kNoWindow, "BBS", true), 2);
    // The fallback is 1, so the result 0 proves that the cleared box was stored.
    EXPECT_EQ(qfnet::ReadNetSetting("Local Echo", 1), 0);
}

TEST_F(TerminalDialogTest, ReopenShowsNoBannerReadsTheLinkAndItsCloseBoxHangsUp) {
    qfnet::Lib().terminalBanner = "\r\nIncoming connection accepted.\r\n";
    qfnet::Lib().terminalName = "Friend";
    // Both chunks wait on the link before the window opens: one is text for the screen, the other
    // a line that must end up in storedRules.
    Link().inbound.push_back("\r\nWelcome back\r\n");
    Link().inbound.push_back(":QF$maxPlayers=8\r\n");
    std::string shown;
    // Starts at a value the check would refuse, so the expected 0 can only come from the stepper
    // call.
    std::int32_t stepped = -1;
    ModalScript script;
    // Waits for the text to arrive instead of counting steps. Input is then queued right before
    // the stepper runs, so there is something it could have read.
    script.When(
        [](platform::Window&) {
            return netlib_test::ShownOnTerminal().find("Welcome back") != std::string::npos;
        },
        [&](platform::Window& terminal) {
            Link().inbound.push_back(":QF102early");
            stepped = QFNStepper();
            shown = terminal.GetWindowText() + "\n" + netlib_test::ShownOnTerminal();
        });
    script.When([](platform::Window&) { return !qfnet::Lib().storedRules.empty(); },
                [](platform::Window& terminal) { terminal.SendMessage(platform::WM_CLOSE); });
    // The close box gives 2, the result that the Disconnect button also gives.
    EXPECT_EQ(QFNReOpenTerminal(platform::kNoWindow), 2);
    EXPECT_EQ(shown.find("Incoming connection accepted."), std::string::npos) << "no banner on a reopen";
    EXPECT_EQ(shown.rfind("Terminal Emulator -- connected to: Friend\n", 0), 0u) << shown;
    EXPECT_EQ(stepped, 0) << "the game's stepper reads nothing while the window is open";
    EXPECT_EQ(qfnet::Lib().storedRules, "maxPlayers=8");
    EXPECT_EQ(Link().hangups, 1) << "the close box is Disconnect";
    EXPECT_EQ(Link().closes, 1);
    EXPECT_FALSE(qfnet::IsTerminalOpen());
}

TEST_F(TerminalDialogTest, ColouredScreenGolden) {
    // Restores the tick source from a destructor, so it happens even if a failed ASSERT leaves the
    // test early. Being declared before the terminal, it runs after the terminal is gone.
    struct RealClockAfter {
        ~RealClockAfter() { platform::clock::SetTickSource({}); }
    } realClockAfter;
    platform::null_backend::UseVirtualClock();
    qfnet::CTerminalDlg terminal(nullptr, "Harbour BBS", false);
    ASSERT_TRUE(terminal.CreateModeless());
    std::string screen =
        "\x1b[1;37;44m\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\x1b[0m\r\n"
        "\x1b[1;37;44m\xBA  Harbour  BBS  \xBA\x1b[0m  \x1b[1;33mWelcome, traveller!\x1b[0m\r\n"
        "\x1b[1;37;44m\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC\x1b["
        "0m\r\n\r\n";
    // Codes 30 to 37 set the text colour and 40 to 47 the background. Each row shows one colour
    // plain, bright and as a two-cell block, with a reset after it so that nothing runs into the
    // next row.
    for (int i = 0; i < 8; ++i) {
        screen += "\x1b[3" + std::to_string(i) + "mcolour " + std::to_string(i) + " \x1b[1mbright\x1b[0m ";
        screen += "\x1b[4" + std::to_string(i) + "m  \x1b[0m\r\n";
    }
    screen +=
        "\r\n\x1b[7m reverse \x1b[0m \xB0\xB1\xB2\xDB \x80\x81\x82 \xE0\xE1\xE3 "
        "\x1b[32m\xDA\xC4\xC2\xC4\xBF\x1b[0m\r\n";
    // Jumps to row 20, column 5, counted from 1, well below the text so far, which ends on row 14.
    // The caret then stands after the login prompt on row 21.
    screen += "\x1b[20;5HCONNECT 9600\r\n\x1b[1;36mlogin: \x1b[0m";
    ASSERT_EQ(SendToTerminal(screen.data(), std::int32_t(screen.size())), 0);
    terminal.ShowWindow(platform::SW_SHOW);
    // Showing the window only leads to paint messages, so they have to be handled before the
    // picture is compared.
    Pump();
    // The caret is part of the picture, so it must be in its drawn phase when the comparison is
    // made.
    EXPECT_TRUE(platform::IsCaretDrawn());
    EXPECT_EQ(test_support::CompareWithGolden("data/netlib/terminal.png", terminal.GetWindowRect()), 0);
    terminal.DestroyWindow();
}

}  // namespace
