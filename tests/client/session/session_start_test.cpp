// "Play now" against a real kep on loopback: the verdicts at the open (rules and master settings
// through the policy seam where a direct link has none), numbering and the hello, and the
// password gate.
#include "session/session_start.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../server/relay/kep_fixture.h"
#include "chat/chat_print.h"
#include "chat/private_chats.h"
#include "chat/server_messages_dlg.h"
#include "core/app_state.h"
#include "dialogs/scope_dialog.h"
#include "library_state.h"
#include "packet_fixture.h"
#include "platform/clock.h"
#include "platform/common_dialogs.h"
#include "platform/controls_lists.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/socket_async.h"
#include "session/network_pump.h"
#include "session/server_rules.h"
#include "session/session_services.h"
#include "session/udp_file_socket.h"
#include "terminal_play.h"
#include "trace.h"

namespace packet_test {
namespace {

constexpr int kWaitMs = 10;
// Rounds of at most 10 ms waiting each bound a wait at about 60 seconds.
constexpr int kRounds = 6000;
constexpr char kPassword[] = "OpenSesame";
constexpr int kPingTries = 120;  // a minute of tries: only a hang uses them all
constexpr int kPingWaitMs = 500;
// 100 ms are added to the server's two seconds, so that a line sent right after the wait is not
// too early.
constexpr std::uint32_t kServerLineGapMs = 2100;  // a slot's lines for the administrator, at most one per 2 s

// Starts a real server process for each test and points the client's seams at it: the connect
// words, the message box and the terminal. Tests differ only in server arguments, files and the
// policy answers. OnOpenNetwork returns 1 for refusals too, so the outcome is read from
// sessionOpen, the captions and the link.
class PlayNowTest : public PacketTest {
protected:
    explicit PlayNowTest(const std::vector<std::string>& args = {"/listen=0"},
                         const std::vector<kep_test::KepProcess::File>& files = {})
        : kep(args, files) {
        // An empty source brings back the real clock, which a conversation with another process
        // needs.
        platform::clock::SetTickSource({});
        std::string folder = configDir / "Quill Fen";
        std::filesystem::create_directories(folder);
        // The ini has to be on disk and the cached profile dropped before QFNInit, or the library
        // could work with earlier values.
        std::ofstream(folder + "/QFNET.ini") << "[Network Settings]\r\nTelnet Port=0\r\nUDP Port=0\r\n";
        platform::profile::ForgetCache();
        // The library works on the fixture's own table of 64 peers, which is why the destructor
        // has to reset the library's state before the table is gone.
        QFNInit(1, peers, 64);
        // The port is asked for when the words are needed, so the string fits the server of this
        // test.
        SessionModeWords() = [this] { return "/connect 127.0.0.1:" + std::to_string(kep.Port()); };
        savedBox = SessionBox();
        SessionBox() = [this](std::string_view, std::string_view caption, std::uint32_t) {
            captions.emplace_back(caption);
            return platform::IDNO;
        };
        TheSessionLink() = SessionLink{};
        TheStoredSanctions() = StoredSanctions{};
        ResetUpgradeNotice();
        App().startTime = platform::clock::SecondsSince1970();
        // The packet fixture starts as if already in a session. These two values take that back,
        // so that OnOpenNetwork has a session to open.
        frame->nameState = -1;
        frame->sessionOpen = 0;
        test_support::PlayGameInTheTerminal(play);
    }
    // The sockets close first and the library state is reset after them; then the seams, link,
    // sanctions and rules go back, since they are global and several functions capture this
    // object.
    ~PlayNowTest() override {
        CloseUdpFileSocket();  // a welcome opened it; the game's leave would close it
        QFNCloseNetwork(0);
        qfnet::Lib() = qfnet::LibraryState{};  // as a fresh process has it: no network, no peer table
        SessionModeWords() = nullptr;
        SessionModeWords() = [] { return std::string(); };
        SessionBox() = savedBox;
        ThePolicySource() = savedPolicy;
        TheSessionLink() = SessionLink{};
        TheStoredSanctions() = StoredSanctions{};
        ResetUpgradeNotice();
        ClearServerRules();
    }

    // One turn of the client: wait up to 10 ms, hand over the pending socket messages, and then
    // run the network pump, but only while a session is open.
    void Pump() {
        auto& loop = platform::EventLoop::Instance();
        loop.Wait(kWaitMs);
        platform::Message m;
        while (loop.Peek(m, true)) platform::DispatchSocketMessage(m);
        if (frame->sessionOpen) PumpNetwork();
    }
    // The condition is tested before each turn and once more after the last, so one that already
    // holds costs no waiting and one met in the final turn still counts.
    bool PumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < kRounds && !done(); ++i) Pump();
        return done();
    }
    // The server's population and rules as the browser would report them.
    void ReportServer(std::int32_t population, std::string rules) {
        // Captured by value, because the function is called after ReportServer has returned. Only
        // serverInfo is replaced; the master settings stay as they are.
        ThePolicySource().serverInfo = [population, rules](ServerFacts& facts, std::string& text) {
            facts.population = population;
            text = rules;
            return false;
        };
    }

    kep_test::KepProcess kep;
    // Initialised before the constructor's body runs, so it holds the policy from before any test
    // replaced it.
    PolicySource savedPolicy = ThePolicySource();
    std::function<int(std::string_view, std::string_view, std::uint32_t)> savedBox;
    std::vector<std::string> captions;
    test_support::ModalScript play;  // the player presses Play Game in the terminal
};

TEST_F(PlayNowTest, AWelcomeOpensTheSessionNumbersAndGreets) {
    EXPECT_EQ(frame->OnOpenNetwork(), 1);
    EXPECT_TRUE(captions.empty());
    EXPECT_EQ(frame->sessionOpen, 1);
    EXPECT_TRUE(IsServerSession());
    EXPECT_EQ(TheServerFacts().name, "127.0.0.1:" + std::to_string(kep.Port()))
        << "a direct link names its address";
    // The title's clock counts from here, whatever scene comes and goes.
    EXPECT_LT(platform::clock::TickCount() - TheSessionLink().openedTick, 60000u);
    // The hello goes out only after the server has numbered the client, so this takes some turns
    // of the pump.
    ASSERT_TRUE(PumpUntil([&] { return frame->nameState == kNameHelloSent; }));
    bool hello = false;
    // Character 3 of a line is the packet type, and '1' is the hello. The length is checked first,
    // so a short line is skipped.
    for (const Sent& s : sent) hello |= s.line.size() > 3 && s.line[3] == '1';
    EXPECT_TRUE(hello);
}

// Ten players of ten are already too many. The name state still at -1 shows that numbering never
// began.
TEST_F(PlayNowTest, AFullServerRefusesWithItsBox) {
    ReportServer(10, "maxPlayers=10");
    EXPECT_EQ(frame->OnOpenNetwork(), 1);
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0], "Server is FULL");
    EXPECT_EQ(frame->sessionOpen, 0);
    EXPECT_FALSE(TheSessionLink().networkOpen);
    EXPECT_EQ(frame->nameState, -1);
}

// Nine of ten leaves one place, the highest population that gets in.
TEST_F(PlayNowTest, ARoomyServerLetsIn) {
    ReportServer(9, "maxPlayers=10");
    EXPECT_EQ(frame->OnOpenNetwork(), 1);
    EXPECT_TRUE(captions.empty());
    EXPECT_EQ(frame->sessionOpen, 1);
}

TEST_F(PlayNowTest, ATimeBanEndsTheOpenWithoutABox) {
    // The ban ends an hour after the start of the run, so it still holds at the open.
    TheStoredSanctions().banEnd = App().startTime + 3600;
    EXPECT_EQ(frame->OnOpenNetwork(), 1);
    EXPECT_TRUE(captions.empty());
    EXPECT_EQ(frame->sessionOpen, 0);
    EXPECT_FALSE(TheSessionLink().networkOpen);
}

// The file socket is the session's: only the verdicts that let the player in open it.
struct VerdictCase {
    // Names the case in the test's name. Empty version texts stand for absent master settings.
    const char* verdict;
    const char* minVersion;
    const char* currVersion;
    std::int32_t population;
    bool opens;
};

class VerdictTest : public PlayNowTest, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(VerdictTest, OnlyTheVerdictsThatLetThePlayerInOpenTheFileSocket) {
    const VerdictCase c = GetParam();
    ReportServer(c.population, "maxPlayers=10");
    // The suffix is ignored and any other key reads as empty, so the version texts alone make the
    // difference between the rows.
    ThePolicySource().masterString = [c](std::string_view, std::string_view key) {
        return std::string(key == "minVersion" ? c.minVersion : key == "currVersion" ? c.currVersion : "");
    };
    EXPECT_EQ(frame->OnOpenNetwork(), 1);
    EXPECT_EQ(IsFileSocketOpen(), c.opens);
    EXPECT_EQ(frame->sessionOpen, c.opens ? 1 : 0);
    CloseUdpFileSocket();
}

// 7FFFFFFF is the largest signed 32-bit number, so the client's version is below it in whichever
// setting it stands. The last row is refused for its population, 10 of 10.
INSTANTIATE_TEST_SUITE_P(Verdicts, VerdictTest,
                         ::testing::Values(VerdictCase{"welcome", "", "", 0, true},
                                           VerdictCase{"optional upgrade", "", "7FFFFFFF", 0, true},
                                           VerdictCase{"must upgrade", "7FFFFFFF", "", 0, false},
                                           VerdictCase{"full", "", "", 10, false}),
                         [](const ::testing::TestParamInfo<VerdictCase>& i) {
                             // googletest does not accept blanks in a parameter name, so they
                             // become underscores.
                             std::string name = i.param.verdict;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

// The server answers pings once it runs its UDP side, which a master address starts.
struct MasterPeer {
    kep_test::UdpPeer master{"127.0.0.1"};
};

// Bases are built in the order they are listed, so the master's socket has its port before
// PlayNowTest starts the server with that port among its arguments. As a member it would be built
// too late.
class GatedPlayNowTest : private MasterPeer, public PlayNowTest {
protected:
    GatedPlayNowTest()
        : PlayNowTest({"/listen=0", "/master=127.0.0.1:" + std::to_string(master.Port()), "/fudge"},
                      {{"preferences.ini", std::string("[options]\nrequirePassword=1\nmyPassword=") +
                                               kPassword + "\n[General]\nMOTD=Hello\n"}}) {
        // "/fudge": the server logs the players' comments to its file too.
        // The server greets (and asks for its password) only players whose info it has from a
        // browser's ping; a direct link sends none, so the test pings as the browser would.
        kep_test::UdpPeer pinger("127.0.0.1");
        // The ping has to carry the same serial that the client will connect with, or the server
        // would not know the player.
        char serial[16];
        std::snprintf(serial, sizeof serial, "%08X", unsigned(kMe));
        bool answered = false;
        // A datagram can be lost or arrive before the server listens, so the ping is repeated
        // until something comes back.
        for (int i = 0; i < kPingTries && !answered; ++i) {
            pinger.SendTo(kep.Port(), "P" + kep_test::PlayerInfo(serial) + std::string(1, '\0'));
            answered = !pinger.Receive(kPingWaitMs).empty();
        }
        EXPECT_TRUE(answered) << "the ping is answered";
    }
};

// The chat windows are made before the open, so the prompt has a window to raise. Pressing OK
// sends the input and empties it. The hello is awaited only after that, and the pending flag must
// be off by then.
TEST_F(GatedPlayNowTest, ThePlayerAnswersInTheAdministratorsWindowAndNumberingRunsAfterTheWelcome) {
    CreateChatWindows(frame.get());
    CServerMessagesDlg* admin = AdminWindow();
    ASSERT_TRUE(admin && admin->IsWindow());
    EXPECT_EQ(frame->OnOpenNetwork(), 1);
    ASSERT_TRUE(PumpUntil([&] { return TheSessionLink().passwordPending; }))
        << "the prompt arrives: " << AdminMessages() << kep.Output();
    EXPECT_TRUE(admin->IsWindowVisible()) << "the prompt raises the window";
    EXPECT_NE(admin->Log().GetText().find("Admin:  "), std::string::npos);
    admin->Input()->SetWindowText(kPassword);
    admin->OnOK();
    EXPECT_EQ(admin->Input()->GetWindowText(), "");
    ASSERT_TRUE(PumpUntil([&] { return frame->nameState == kNameHelloSent; }));
    EXPECT_FALSE(TheSessionLink().passwordPending);
    EXPECT_NE(AdminMessages().find("Correct password, welcome."), std::string::npos);
}

TEST_F(GatedPlayNowTest, AnAliasWithAColonPassesTheGateAndTheWindowTalksToTheServer) {
    // This replaces the whole ini from the constructor, so the network section has to be written
    // again along with the alias.
    std::ofstream(configDir / "Quill Fen/QFNET.ini")
        << "[Network Settings]\r\nTelnet Port=0\r\nUDP Port=0\r\n[Biographical Data]\r\nAlias=Al:ias\r\n";
    platform::profile::ForgetCache();
    // The window's five-second gap runs on a clock the test can move; the server's own gap of two
    // seconds between a slot's lines is real time.
    std::uint32_t skipped = 0;
    // A steady clock, since a change of the system time must not bend the measured gaps.
    const auto start = std::chrono::steady_clock::now();
    auto realMs = [start] {
        return std::uint32_t(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
    };
    // The tick source below refers to locals of this test. A destructor restores the real clock
    // even when an ASSERT leaves the test early, and it runs before those locals are gone.
    struct RealTicksAfter {
        ~RealTicksAfter() { platform::clock::SetTickSource({}); }
    } realTicksAfter;
    // Ticks are real time plus whatever the test has skipped, so they can jump ahead but never
    // fall back.
    platform::clock::SetTickSource([&] { return realMs() + skipped; });
    play.SetTimer(test_support::ModalScript::kTimerId,
                  test_support::ModalScript::kStepMs);  // on the new clock
    // Two gaps are kept in two ways: the server's is waited out in real time while pumping, and
    // the window's is passed by moving the test clock.
    auto nextSend = [&](std::uint32_t sentAt) {
        while (realMs() < sentAt + kServerLineGapMs) Pump();
        skipped += kAdminSendGapMs;
    };

    CreateChatWindows(frame.get());
    CServerMessagesDlg* admin = AdminWindow();
    ASSERT_TRUE(admin && admin->IsWindow());
    // The trace window dumps every line both ways, and must show no password.
    qfnet::Lib().traceIncoming = qfnet::Lib().traceOutgoing = true;
    // The scope has to be open before the connection starts, so that its list also receives the
    // line with the password.
    QFNShowScope(1);
    EXPECT_EQ(frame->OnOpenNetwork(), 1);
    ASSERT_TRUE(PumpUntil([&] { return TheSessionLink().passwordPending; })) << kep.Output();
    // Minimised before the answer, so that the server's reply has something to restore.
    admin->ShowWindow(platform::SW_MINIMIZE);
    admin->Input()->SetWindowText(kPassword);
    admin->OnOK();
    std::uint32_t sentAt = realMs();
    ASSERT_TRUE(PumpUntil([&] {
        return AdminMessages().find("Correct password, welcome.") != std::string::npos;
    })) << "the name's colon became '_', so the answer is the text after the right one";
    EXPECT_FALSE(admin->IsIconic()) << "the server's message restores the window";

    nextSend(sentAt);
    admin->Input()->SetWindowText("hello");
    admin->OnOK();
    sentAt = realMs();
    // Sent at once after "hello", so the window's own gap holds it back and the text must not be
    // lost.
    admin->Input()->SetWindowText("/cmd kick 3");
    admin->OnOK();
    EXPECT_EQ(admin->Input()->GetWindowText(), "/cmd kick 3") << "within five seconds: stays in the input";
    const std::string comments = kep.Folder() + "/kepComments.txt";
    // The server logs the name with the alias in brackets, and the alias shows '_' for its colon.
    const std::string expected = LocalDisplayName() + "(Al_ias): hello";
    ASSERT_TRUE(PumpUntil([&] {
        return platform::fs::ReadAll(comments).value_or("").find(expected) != std::string::npos;
    })) << platform::fs::ReadAll(comments).value_or("(no comments)");
    EXPECT_EQ(platform::fs::ReadAll(comments).value_or("").find(kPassword), std::string::npos)
        << "the password answer is never logged";

    nextSend(sentAt);
    // The input still holds the command from the refused attempt, so OK alone sends it now.
    admin->OnOK();
    EXPECT_EQ(admin->Input()->GetWindowText(), "");
    ASSERT_TRUE(PumpUntil([&] {
        return kep.Output().find("Remote admin command from") != std::string::npos;
    })) << kep.Output();
    const std::string adminLog = platform::fs::ReadAll(kep.Folder() + "/remoteAdminLog.txt").value_or("");
    // Of "/cmd kick 3" the server takes "kick" as the password and logs only the rest, "3".
    EXPECT_NE(adminLog.find("\r\n3\r\n"), std::string::npos) << adminLog;
    EXPECT_EQ(adminLog.find("kick"), std::string::npos) << "its first word is a password and stays out";

    // A traced line is kept in two places, the store and the scope's list. Both are gathered, so a
    // password left in either one is found.
    std::vector<std::string> traced = qfnet::RecentStampedTraceLines();
    ASSERT_NE(qfnet::TheScope(), nullptr);
    auto* list = qfnet::TheScope()->Item<platform::ListBox>(qfnet::kIdcScopeList);
    for (int i = 0; i < list->GetCount(); ++i) traced.push_back(list->GetText(i));
    int masked = 0;
    for (const std::string& line : traced) {
        EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
        EXPECT_EQ(line.find("kick"), std::string::npos) << line;
        masked += line.find("****") != std::string::npos;
    }
    // Two secret lines in two places make 2 * 2 = 4. More are allowed, since other lines may be
    // masked too.
    EXPECT_GE(masked, 4) << "the answer and the command, each in the store and in the window";
    qfnet::Lib().traceIncoming = qfnet::Lib().traceOutgoing = false;
    qfnet::DestroyScope();
}

}  // namespace
}  // namespace packet_test
