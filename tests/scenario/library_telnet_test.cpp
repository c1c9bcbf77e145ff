// A player reaches a text board through TELNET and the address book: the terminal answers the
// board's option negotiation as a telnet client does, reports its cursor when asked, sends what
// the player types and the arrow keys, and Disconnect hangs the line up and brings the chooser
// back. Judged from what the board hears.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "evening_steps.h"
#include "library_dialog_steps.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;

// The board's end: a listening socket bound before the client starts, one caller, read as it
// comes (bounded only to catch a hang).
class TelnetBoard {
public:
    TelnetBoard() : listener_(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(listener_, 1) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    ~TelnetBoard() {
        for (int fd : {caller_, listener_})
            if (fd >= 0) close(fd);
    }
    TelnetBoard(const TelnetBoard&) = delete;
    TelnetBoard& operator=(const TelnetBoard&) = delete;

    int Port() const { return port_; }
    bool Answered() {
        return Eventually([&] {
            caller_ = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            return caller_ >= 0;
        });
    }
    bool Send(const std::string& bytes) const {
        return caller_ >= 0 &&
               send(caller_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // Met once everything heard since the last Take ends with `bytes`, which it then hands over.
    bool Heard(const std::string& bytes) {
        return Eventually([&] {
            Drain();
            return heard_.size() >= bytes.size() &&
                   heard_.compare(heard_.size() - bytes.size(), bytes.size(), bytes) == 0;
        });
    }
    std::string Take() {
        std::string all;
        all.swap(heard_);
        return all;
    }
    bool HungUp() {
        return Eventually([&] {
            Drain();
            return closed_;
        });
    }

private:
    void Drain() {
        char buffer[256];
        ssize_t got = 0;
        while (caller_ >= 0 && (got = recv(caller_, buffer, sizeof buffer, 0)) > 0)
            heard_.append(buffer, std::size_t(got));
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) closed_ = true;
    }

    int listener_;
    int caller_ = -1;
    int port_ = 0;
    std::string heard_;
    bool closed_ = false;
};

constexpr char kIac = '\xff', kSb = '\xfa', kSe = '\xf0', kGa = '\xf9';
constexpr char kWill = '\xfb', kWont = '\xfc', kDo = '\xfd', kDont = '\xfe';
constexpr char kEcho = 1, kSuppressGoAhead = 3, kTerminalType = 24;

std::string Command(char command, char option) {
    return {kIac, command, option};
}

TEST(LibraryTelnet, ABoardsNegotiationIsAnsweredItHearsThePlayerAndIsHungUpOnDisconnect) {
    TelnetBoard board;
    ASSERT_GT(board.Port(), 0);
    const std::string address = "127.0.0.1:" + std::to_string(board.Port());
    Client c;
    c.switches = {"/nothing"};
    std::string script = UpToChooserScript() +
                         At(kMenuSettleMs, std::string("click \"") + kMultiplayerChoice + "\"") +
                         At(kMenuSettleMs + 500, std::string("click ") + kNetworkList);
    for (int i = 1; i <= kTelnetRowsDown; ++i) script += At(kMenuSettleMs + 800 + 200 * i, "key down");
    script += At(kMenuSettleMs + 900 + 200 * kTelnetRowsDown, "key enter") + WaitForWindow("Address Book") +
              At(kMenuSettleMs, "click \"Add Entry\"") + WaitForWindow("Add Entry to Address Book") +
              At(kMenuSettleMs, "text \"Wren Board\"") + At(kMenuSettleMs + 200, "key tab") +
              At(kMenuSettleMs + 400, "text \"" + address + "\"") + At(kMenuSettleMs + 700, "click \"OK\"") +
              At(kMenuSettleMs, "click \"Connect\"") +
              WaitForWindow("Terminal Emulator -- connected to: Wren Board") + Shot(kPaintMs, "up.png") +
              WaitForCue(c, "login") + At(kPaintMs, "text \"guest\"") + At(kPaintMs + 300, "key enter") +
              WaitForCue(c, "arrows") + At(kPaintMs, "key up") + At(kPaintMs + 200, "key left") +
              WaitForCue(c, "bye") + At(kPaintMs, "click \"Disconnect\"") + WaitForWindow(kChooserTitle);
    Launch(c, kSerialA, script, 0);
    ASSERT_TRUE(c.child.Valid());
    if (!board.Answered()) {
        Finish(c);
        FAIL() << TraceOf(c);
    }
    // Everything a board may ask at once, then its greeting; the answers come in the same order.
    // WON'T terminal type, yet the terminal type is told when asked for it.
    const std::string ask = Command(kDo, kSuppressGoAhead) + Command(kDo, kTerminalType) +
                            Command(kWill, kEcho) + Command(kWill, 5) + Command(kDont, 31) +
                            Command(kWont, kSuppressGoAhead) +
                            std::string{kIac, kSb, kTerminalType, 1, kIac, kSe} + std::string{kIac, kGa} +
                            "Welcome to Wren Board\r\nlogin: ";
    const std::string answers = Command(kWill, kSuppressGoAhead) + Command(kWont, kTerminalType) +
                                Command(kDo, kEcho) + Command(kDont, 5) + Command(kWont, 31) +
                                Command(kDont, kSuppressGoAhead) + std::string{kIac, kSb, kTerminalType, 0} +
                                "DEC-VT100" + std::string{kIac, kSe};
    // The board speaks once the terminal is up: before that nobody negotiates.
    const bool up = Eventually([&] { return fs::exists(c.programFolder / "up.png"); });
    if (!up) {
        Finish(c);
        FAIL() << TraceOf(c);
    }
    ASSERT_TRUE(board.Send(ask));
    const bool answered = board.Heard(answers);
    EXPECT_TRUE(answered);
    EXPECT_EQ(board.Take(), answers);

    Cue(c, "login");
    const bool typed = board.Heard("guest\r");
    EXPECT_EQ(board.Take(), "guest\r");
    // Asked where its cursor is, the terminal tells: row 5, column 10 after the move.
    ASSERT_TRUE(board.Send("\x1b[5;10H\x1b[6n"));
    const bool reported = board.Heard("\x1b[5;10R");
    EXPECT_EQ(board.Take(), "\x1b[5;10R");
    Cue(c, "arrows");
    const bool arrows = board.Heard("\x1b[A\x1b[D");
    EXPECT_EQ(board.Take(), "\x1b[A\x1b[D");
    Cue(c, "bye");
    const bool hungUp = board.HungUp();
    EXPECT_EQ(Finish(c), 0);
    EXPECT_TRUE(typed && reported && arrows) << TraceOf(c);
    EXPECT_TRUE(hungUp);
    const std::string book = AddressBookText(c);
    EXPECT_TRUE(Holds(book, "Wren Board") && Holds(book, address)) << book.size();
}

}  // namespace
