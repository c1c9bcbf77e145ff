// The library's links that need no game server, as two players use them: on one local network
// (both start with "/ipx") or at the two ends of a null-modem cable picked in the network chooser.
// Each presses Play Game in the terminal, both number themselves by what the other sends, the
// first one's world reaches the second, whose chat line then reaches the first. A modem at the far
// end of the cable that never answers is dialled, then hung up when the player disconnects; waiting
// for a call sets it to answer, and it is hung up again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "../netlib/links/pty_cable.h"
#include "library_dialog_steps.h"
#include "scenario_clients.h"
#include "shared_udp_port.h"
#include "test_support.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;

constexpr char kLearnedWorld[] = "Saw new world name:  -> evergreen";
constexpr char kSaid[] = "well met across the hall";

void WriteLibrarySettings(const Client& c, const std::string& settings) {
    fs::create_directories(c.configHome / "Quill Fen");
    std::ofstream(c.configHome / "Quill Fen/QFNET.ini") << "[Network Settings]\nUDP Port=0\n" << settings;
}

// The way from the title to the world list; `waits` come once the main menu shows.
using WayIn = std::function<std::string(const std::string& waits)>;

// Where each player's end of the link is, when the link has ends: an environment name and the
// value for each.
struct LinkEnds {
    std::string name, forA, forB;
};

// A is on the world list first, so it chooses; it picks once B waits for the choice. B speaks
// once it has the world (lines before it are not taken).
void PlayAcrossTheLink(Client& a, Client& b, const WayIn& wayIn, const LinkEnds& ends = {}) {
    const auto launch = [&](Client& c, std::uint32_t serial, const std::string& end,
                            const std::string& script) {
        std::optional<test_support::ScopedEnv> device;
        if (!ends.name.empty()) device.emplace(ends.name, end);
        Launch(c, serial, script, 0, kTraceDispatch, kChatLogOn);
    };
    launch(a, kSerialA, ends.forA,
           wayIn("") + WaitInFile(TraceFile(b), kWaitingForWorld) + PickWorldScript() + PassStoryScript());
    launch(b, kSerialB, ends.forB,
           wayIn(WaitInFile(TraceFile(a), Screen(kWorldListScreen))) + WaitInTrace(kLearnedWorld) +
               Say(kMenuSettleMs, kSaid));
    ASSERT_TRUE(a.child.Valid() && b.child.Valid());
    const bool learned = WaitForFileText(TraceFile(b), kLearnedWorld);
    const bool heard = learned && WaitForFileText(a.programFolder / ChatLogName(), kSaid);
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);
    ASSERT_TRUE(learned) << TraceOf(a) << "\n----\n" << TraceOf(b);
    ASSERT_TRUE(heard) << TraceOf(a);
    // The line came once, as said: a library never reads its own line back.
    const std::string chatA = Read(a, ChatLogName()), chatB = Read(b, ChatLogName());
    EXPECT_EQ(Count(chatA, std::string(":  ") + kSaid), 1) << chatA;
    EXPECT_EQ(Count(chatB, kSaid), 1) << chatB;
}

TEST(LibraryTransports, TwoPlayersOnTheIpxLanNumberThemselvesAndTheFirstOnesWorldAndWordsReachTheOther) {
    // The carrier of this test's network alone, kept on this machine.
    test_support::SharedUdpPort carrier;
    ASSERT_GT(carrier.Port(), 0);
    test_support::ScopedEnv port("PLATFORM_IPX_PORT", std::to_string(carrier.Port()));
    test_support::ScopedEnv broadcast("PLATFORM_IPX_BROADCAST", "127.255.255.255");
    Client a, b;
    a.switches = b.switches = {"/ipx"};
    for (const Client* c : {&a, &b}) WriteLibrarySettings(*c, "IPX Port=4\n");
    PlayAcrossTheLink(a, b, [](const std::string& waits) { return PlayNowScript(waits); });
}

// "Null Modem Cable to another PC": five rows below the public servers.
constexpr int kNullModemRowsDown = 5;

std::string NullModemScript(const std::string& waits) {
    std::string s = WaitInTrace(Screen(kTitleScreen)) + At(kPaintMs, "click 400 300") +
                    WaitInTrace(Screen(kMainMenuScreen)) + waits + At(kMenuSettleMs, "click 250 185") +
                    WaitForWindow(kChooserTitle) +
                    At(kMenuSettleMs, std::string("click \"") + kMultiplayerChoice + "\"") +
                    At(kMenuSettleMs + 500, std::string("click ") + kNetworkList);
    for (int i = 1; i <= kNullModemRowsDown; ++i) s += At(kMenuSettleMs + 800 + 200 * i, "key down");
    // Enter on the open list takes the row and plays, as the chooser's default button.
    return s + At(kMenuSettleMs + 900 + 200 * kNullModemRowsDown, "key enter") +
           WaitForWindow("Terminal Emulator") + At(kMenuSettleMs, "click \"Play Game\"");
}

TEST(LibraryTransports, TwoPlayersAtTheEndsOfANullModemCableNumberThemselvesAndTalk) {
    test_support::TempDir cableFolder;
    links_test::PtyCable cable(cableFolder.Path());
    ASSERT_TRUE(cable.Ready()) << "socat did not make the cable";
    Client a, b;
    // Nothing on the command line: each player picks the cable in the chooser, on its own COM1.
    a.switches = b.switches = {"/nothing"};
    for (const Client* c : {&a, &b}) WriteLibrarySettings(*c, "Com Port=1\nBaud Rate=19200\n");
    PlayAcrossTheLink(a, b, NullModemScript, {"PLATFORM_COM1", cableFolder / "com1", cableFolder / "com2"});
}

}  // namespace

// The far end of the cable as a modem that never answers: what the library sends it, read as it
// comes (bounded only to catch a hang).
class SilentModem {
public:
    explicit SilentModem(const std::string& device)
        : fd_(open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}
    ~SilentModem() {
        if (fd_ >= 0) close(fd_);
    }
    SilentModem(const SilentModem&) = delete;
    SilentModem& operator=(const SilentModem&) = delete;
    bool Open() const { return fd_ >= 0; }
    bool Heard(const std::string& text) {
        return Eventually([&] {
            char buffer[256];
            for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;)
                heard_.append(buffer, std::size_t(got));
            return Holds(heard_, text);
        });
    }
    const std::string& All() const { return heard_; }

private:
    int fd_;
    std::string heard_;
};

// "Modem -- Direct dial a friend, or a BBS": two rows below the public servers.
constexpr int kModemRowsDown = 2;

TEST(LibraryTransports, AModemThatNeverAnswersIsDialledHungUpThenSetToAnswerAndHungUpAgain) {
    test_support::TempDir cableFolder;
    links_test::PtyCable cable(cableFolder.Path());
    ASSERT_TRUE(cable.Ready()) << "socat did not make the cable";
    SilentModem modem(cableFolder / "com2");
    ASSERT_TRUE(modem.Open());
    Client c;
    c.switches = {"/nothing"};
    WriteLibrarySettings(c, "Com Port=1\nBaud Rate=19200\n");
    std::string script = UpToChooserScript() +
                         At(kMenuSettleMs, std::string("click \"") + kMultiplayerChoice + "\"") +
                         At(kMenuSettleMs + 500, std::string("click ") + kNetworkList);
    for (int i = 1; i <= kModemRowsDown; ++i) script += At(kMenuSettleMs + 800 + 200 * i, "key down");
    script += At(kMenuSettleMs + 900 + 200 * kModemRowsDown, "key enter") + WaitForWindow("Address Book") +
              At(kMenuSettleMs, "click \"Add Entry\"") + WaitForWindow("Add Entry to Address Book") +
              At(kMenuSettleMs, "text \"Aunt Sela\"") + At(kMenuSettleMs + 200, "key tab") +
              At(kMenuSettleMs + 400, "text \"5551234\"") + At(kMenuSettleMs + 700, "click \"OK\"") +
              At(kMenuSettleMs, "click \"Connect\"") +
              WaitForWindow("Terminal Emulator -- connected to: Aunt Sela") + WaitForCue(c, "unanswered") +
              At(kPaintMs, "click \"Disconnect\"") + WaitForWindow(kChooserTitle) +
              // The modem again, kept picked in the list: this time the player waits for a call.
              At(kMenuSettleMs, std::string("click ") + kNetworkList) + At(kMenuSettleMs + 500, "key enter") +
              WaitForWindow("Address Book") + At(kMenuSettleMs, "click \"Wait For Call\"") +
              WaitForWindow("Terminal Emulator") + WaitForCue(c, "answering") +
              At(kPaintMs, "click \"Disconnect\"") + WaitForWindow(kChooserTitle);
    const test_support::ScopedEnv device("PLATFORM_COM1", cable.LibraryEnd());
    Launch(c, kSerialA, script, 0);
    ASSERT_TRUE(c.child.Valid());
    const bool dialled = modem.Heard("ATDT5551234\r");
    if (dialled) Cue(c, "unanswered");
    // Disconnect hangs the line up: the escape to command mode, then the hang-up command.
    const bool hungUp = dialled && modem.Heard("+++ATH\r");
    // Waiting for a call sets the modem to answer by itself, with the answer command of the options.
    const bool answeredEarly = Holds(modem.All(), "ATS0=1");
    const bool answering = hungUp && modem.Heard("ATS0=1\r");
    if (answering) Cue(c, "answering");
    const bool hungUpAgain =
        answering && Eventually([&] { return modem.Heard("") && Count(modem.All(), "+++ATH\r") == 2; });
    EXPECT_EQ(Finish(c), 0);
    EXPECT_FALSE(answeredEarly) << modem.All();
    EXPECT_TRUE(answering) << modem.All() << TraceOf(c);
    EXPECT_TRUE(hungUpAgain) << modem.All();
    ASSERT_TRUE(dialled) << modem.All() << TraceOf(c);
    EXPECT_TRUE(hungUp) << modem.All();
    EXPECT_EQ(Count(modem.All(), "ATDT"), 1) << modem.All();
    const std::string book = AddressBookText(c);
    EXPECT_TRUE(Holds(book, "Aunt Sela") && Holds(book, "5551234")) << book.size();
}
