// Every road out of the network chooser on real carriers: real kep servers, a loopback IPX
// carrier, a socat pty pair for the cable and the modem, the matching service's stand-in library.
// The terminal window before play is answered by its "Play Game" wherever it shows.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../../server/relay/kep_fixture.h"
#include "../links/pty_cable.h"
#include "../terminal_text.h"
#include "dialogs/address_book.h"
#include "dialogs/net_chooser.h"
#include "dialogs/server_list_dialog.h"
#include "dialogs/terminal.h"
#include "library_settings.h"
#include "library_state.h"
#include "modal_script.h"
#include "platform/controls_list_view.h"
#include "platform/controls_lists.h"
#include "platform/ipx_socket.h"
#include "platform/profile.h"
#include "platform/serial_port.h"
#include "platform/socket_blocking.h"
#include "qfnet_exports.h"
#include "services/address_book.h"
#include "services/chosen_server.h"
#include "services/master_settings.h"
#include "services/player_bio.h"
#include "test_support.h"
#include "transports/direct_links.h"
#include "transports/sock_ipx.h"

namespace {

using test_support::ModalScript;
constexpr char kChooserCaption[] = "Where would you like to play today? (tm)";
constexpr char kTerminalCaption[] = "Terminal Emulator";
const std::string kMplayerLibrary = std::string(TEST_MPLAYER_DIR) + "/libtest_mplayer.so";

// Checks the condition about every 10 ms and before looking at the clock, so a condition that is
// already true passes even with no time left. The condition runs on the calling thread and may do
// work of its own, as the one in FarReads does.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// rfind with position 0 can match at the very start only, so a caption may go on after the text,
// as when a window adds a name to its title.
bool CaptionStarts(platform::Window& w, const std::string& text) {
    return w.GetWindowText().rfind(text, 0) == 0;
}

// The control of a dialog that shows the text, or 0.
int ButtonWithText(platform::Window& dialog, const std::string& text) {
    // Tries the whole range of control ids and returns the first match. Id 0 is left out because
    // it stands for not found.
    for (int id = 1; id < 0x10000; ++id)
        if (platform::Window* item = dialog.GetDlgItem(id); item && item->GetWindowText() == text) return id;
    return 0;
}

// Gives each test its own settings folder, common folder and clean library state. A test queues
// its steps first and then calls QFNOpenNetwork, which returns once the windows have been
// answered: 1 for a connection, 2 when the player gave up.
class ChooserRoads : public ::testing::Test {
protected:
    void SetUp() override {
        Settings("Telnet Port=0\r\nUDP Port=0\r\n");
        // The library state is shared by the whole process, so whatever the test before left in it
        // is dropped before QFNInit.
        qfnet::Lib() = qfnet::LibraryState{};
        // The library receives a bare pointer to the player table. It is a member, so it is still
        // there when TearDown closes the transports.
        QFNInit(platform::kNoWindow, players_.data(), std::int32_t(players_.size()));
        // A player who filled in the bio goes straight to the server list.
        qfnet::WriteBio({"Wren", "Wren Tally", "unknown", "Harbour"});
        qfnet::ForgetTerminal();
    }
    void TearDown() override {
        // Closes each carrier whether or not the test opened it, because a failed ASSERT can end a
        // test halfway. The library state is reset after that, since the closing calls may still
        // need it.
        QFNCloseNetwork(0);
        CloseTelnet();
        CloseIPX();
        CloseComm();
        CloseMplayer();
        qfnet::SetMplayerLibraryName("");
        // Port 0 with no address takes away the IPX carrier a test has set.
        platform::SetIpxCarrier(0, {});
        qfnet::Lib() = qfnet::LibraryState{};
        qfnet::Chosen() = {};
        platform::profile::ForgetCache();
    }
    // Replaces the whole file, so a fixture that calls this again has to repeat the port lines,
    // and settings stored in the file before are gone. Forgetting the cache makes the library read
    // the new text.
    void Settings(const std::string& lines) {
        std::filesystem::create_directories(config_ / "Quill Fen");
        test_support::WriteWholeFile(config_ / "Quill Fen/QFNET.ini", "[Network Settings]\r\n" + lines);
        platform::profile::ForgetCache();
    }
    // The player's hand on the chooser: multiplayer, the entry, Play Game.
    static ModalScript::Step Choose(int entry) {
        // Posts IDOK instead of sending it, so the step returns before the chooser opens the next
        // modal window. A window that is not the chooser makes the cast throw.
        return [entry](platform::Window& dialog) {
            auto& chooser = dynamic_cast<qfnet::CNetChooserDlg&>(dialog);
            chooser.CheckRadioButton(qfnet::kChooserSoloId, qfnet::kChooserMultiId, qfnet::kChooserMultiId);
            chooser.Item<platform::ComboBox>(qfnet::kChooserListId)->SetCurSel(entry);
            chooser.PostMessage(platform::WM_COMMAND, platform::IDOK);
        };
    }
    // Presses the terminal's Play Game once it shows.
    void PlayInTerminal(ModalScript& script) {
        // Waits for the terminal by its caption and not by its turn, so it can be combined with
        // steps for windows that come earlier. The button is found by its text, and a missing one
        // fails the test.
        script.When([](platform::Window& w) { return CaptionStarts(w, kTerminalCaption); },
                    [this](platform::Window& terminal) {
                        seen_.push_back(terminal.GetWindowText());
                        int play = ButtonWithText(terminal, "Play Game");
                        ASSERT_NE(play, 0);
                        terminal.SendMessage(platform::WM_COMMAND, std::uintptr_t(play));
                    });
    }
    // Notes the window with the caption once it is active, then closes it as its close box would.
    void CloseWhenShown(ModalScript& script, const std::string& caption) {
        script.When([caption](platform::Window& w) { return CaptionStarts(w, caption); },
                    [this](platform::Window& w) {
                        seen_.push_back(w.GetWindowText());
                        // The chosen entry has to be read before WM_CLOSE, since the list goes
                        // away with the window.
                        if (auto* chooser = dynamic_cast<qfnet::CNetChooserDlg*>(&w))
                            chooserEntry_ =
                                chooser->Item<platform::ComboBox>(qfnet::kChooserListId)->GetCurSel();
                        w.SendMessage(platform::WM_CLOSE);
                    });
    }
    // Picks the entry by hand; the window of that caption shows and is closed, then the chooser,
    // still open, is closed too. What QFNOpenNetwork answered.
    int ChooseAndGiveUp(int entry, const std::string& shown) {
        // The steps are queued in the order the windows appear. seen_ is compared as a whole, so
        // an extra window or a second use in the same test would fail here.
        ModalScript script;
        script.Then(Choose(entry));
        CloseWhenShown(script, shown);
        CloseWhenShown(script, kChooserCaption);
        int result = QFNOpenNetwork(platform::kNoWindow, "", nullptr);
        EXPECT_EQ(seen_, (std::vector<std::string>{shown, kChooserCaption}));
        return result;
    }
    // Stores the contact in the first slot and keeps the rest of the file. A failed ASSERT leaves
    // just this helper, and the test itself goes on.
    void Book(std::int32_t kind, const std::string& name, const std::string& number) {
        qfnet::BookFile book = qfnet::LoadBook();
        qfnet::SetEntry(book.entries[0], kind, name, number);
        ASSERT_TRUE(qfnet::SaveBook(book));
    }
    // Selects the book's row of that name and presses Connect.
    static ModalScript::Step ConnectTo(const std::string& name) {
        // Setting the row from code sends no notice to the dialog, so LBN_SELCHANGE is sent by
        // hand before Connect, as a click would do. If no row has the name, the selection stays as
        // it was.
        return [name](platform::Window& book) {
            auto* list =
                dynamic_cast<qfnet::CAddressBookDlg&>(book).Item<platform::ListBox>(qfnet::kBookListId);
            for (int row = 0; row < list->GetCount(); ++row)
                if (list->GetText(row) == name) list->SetCurSel(row);
            book.SendMessage(platform::WM_COMMAND,
                             platform::MakeWParam(qfnet::kBookListId, platform::LBN_SELCHANGE));
            book.SendMessage(platform::WM_COMMAND, qfnet::kBookConnectId);
        };
    }

    // The folders are declared before the variables that point to them. Members are destroyed in
    // reverse, so the environment is restored before the folders are removed.
    test_support::TempDir config_;
    test_support::TempDir common_;
    test_support::ScopedEnv configEnv_{"XDG_CONFIG_HOME", config_.Path()};
    test_support::ScopedEnv commonEnv_{"ProgramData", common_.Path()};
    std::vector<NetPlayer> players_ = std::vector<NetPlayer>(64);
    std::vector<std::string> seen_;
    // Stays -1 until CloseWhenShown closes a chooser, so a test can tell that the chooser was
    // really seen.
    int chooserEntry_ = -1;
};

// Two servers register with a master, the library lists them through that master, and the test
// picks one and plays. The second server is there to show that the choice counts: a connection to
// the wrong row would give another name and port.
TEST_F(ChooserRoads, KepModeWordListsRealServersAndConnectsToThePickedOne) {
    kep_test::Master started = kep_test::StartMaster();
    const int masterPort = started.port;
    kep_test::KepProcess& master = *started.kep;
    ASSERT_GT(master.Port(), 0);
    std::string at = "/master=127.0.0.1:" + std::to_string(masterPort);
    kep_test::KepProcess hall({"/listen=0", at, "/name=Hall One"});
    kep_test::KepProcess other({"/listen=0", at, "/name=Hall Two"});
    // Both servers must have heard from the master before the browser asks it for the list, or a
    // row could be missing.
    ASSERT_TRUE(hall.WaitFor("Got UDP Response from Master Server")) << hall.Output();
    ASSERT_TRUE(other.WaitFor("Got UDP Response from Master Server")) << other.Output();
    // The web site is down: the browser falls back on the player's own master.
    qfnet::Lib().productId = "MvnRoads";
    qfnet::WriteNetSettingText(qfnet::kMasterSettingsUrlKey, "http://127.0.0.1:1/quilFen.ini");
    qfnet::WriteNetSettingText(qfnet::kKepMasterServerKey, "127.0.0.1:" + std::to_string(masterPort));

    ModalScript script;
    // Finds the row of "Hall One" once its ping is known, and gives -1 for other windows and for a
    // list that is still filling. Waiting for the ping means the server itself has answered and
    // not just the master.
    auto hallRow = [](platform::Window& w) {
        auto* browser = dynamic_cast<qfnet::CServerListDlg*>(&w);
        if (!browser) return -1;
        const auto& rows = browser->Browser().Rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].cells[qfnet::kColName] == "Hall One" && rows[i].cells[qfnet::kColPing] != "?")
                return int(i);
        return -1;
    };
    script.When([&](platform::Window& w) { return hallRow(w) >= 0; },
                [&](platform::Window& w) {
                    seen_.push_back(w.GetWindowText());
                    auto* list = dynamic_cast<qfnet::CServerListDlg&>(w).Item<platform::ListView>(
                        qfnet::kServerListId);
                    // The row is looked up again at the moment of selection, because its place in
                    // the list may have changed since the condition was met.
                    list->SetItemState(hallRow(w), platform::LVIS_SELECTED, platform::LVIS_SELECTED);
                    w.SendMessage(platform::WM_COMMAND, qfnet::kConnectButtonId);
                });
    PlayInTerminal(script);
    ASSERT_EQ(QFNOpenNetwork(platform::kNoWindow, "/kep", nullptr), 1);
    ASSERT_FALSE(seen_.empty());
    EXPECT_EQ(seen_[0], "Public KEP Servers");
    auto& lib = qfnet::Lib();
    EXPECT_EQ(lib.networkType, kNetworkTcp);
    EXPECT_EQ(lib.connectMode, qfnet::kConnectBrowser);
    EXPECT_TRUE(lib.browserConnected);
    EXPECT_EQ(qfnet::Chosen().name, "Hall One");
    // The servers took free ports of their own, so the address proves which one was chosen; the
    // server's output then confirms that the call arrived.
    EXPECT_EQ(qfnet::Chosen().address, "127.0.0.1:" + std::to_string(hall.Port()));
    EXPECT_TRUE(hall.WaitFor("Connect from client: 127.0.0.1:")) << hall.Output();
    EXPECT_EQ(qfnet::ReadNetSetting("Network Type", 9), qfnet::kEntryPublicServers);
}

class IpxRoads : public ChooserRoads {
protected:
    void SetUp() override {
        ChooserRoads::SetUp();
        // Writes all the settings again with IPX Port=7 added, the same number the test gives its
        // peer.
        Settings("Telnet Port=0\r\nUDP Port=0\r\nIPX Port=7\r\n");
    }
};

TEST_F(IpxRoads, IpxModeWordPlaysOnTheCarrier) {
    platform::SetIpxCarrier(std::uint16_t(kep_test::FreeUdpPort()), "127.255.255.255");
    platform::IpxSocket peer;
    ASSERT_TRUE(peer.Open(qfnet::IpxWireSocket(7)));
    ModalScript script;
    PlayInTerminal(script);
    ASSERT_EQ(QFNOpenNetwork(platform::kNoWindow, "/ipx", nullptr), 1);
    EXPECT_EQ(qfnet::Lib().networkType, kNetworkIpx);
    EXPECT_EQ(IsIPXOpen(), 1);
    ASSERT_EQ(WriteIPX("hello", 5), 5);
    char buffer[64];
    int got = 0;
    // Receive gives nothing until a packet has come, so the condition keeps asking and leaves the
    // length in got for the comparison.
    ASSERT_TRUE(WaitUntil([&] { return (got = peer.Receive(buffer, sizeof buffer)) > 0; }));
    EXPECT_EQ(std::string(buffer, std::size_t(got)), "hello");
    EXPECT_EQ(qfnet::ReadNetSetting("Network Type", 9), qfnet::kEntryIpx);
}

TEST_F(IpxRoads, AnUnusableCarrierSaysSoAndKeepsTheChooserOnIpx) {
    platform::BlockingSocket squatter;
    // Port 0 lets the system pick a free port, and GetSockName tells which one it was. The socket
    // stays open, so the carrier set to that port cannot be opened by the library.
    ASSERT_TRUE(squatter.Create(platform::SocketKind::kDatagram, 0));
    platform::SocketAddress held;
    squatter.GetSockName(held);
    platform::SetIpxCarrier(held.port, "127.255.255.255");
    ModalScript script;
    CloseWhenShown(script, "OpenIPX Error");
    CloseWhenShown(script, kChooserCaption);
    // The failure raises its own box first. The chooser then shows with IPX still selected, and
    // closing it gives 2 with no transport left open.
    EXPECT_EQ(QFNOpenNetwork(platform::kNoWindow, "/ipx", nullptr), 2);
    EXPECT_EQ(seen_, (std::vector<std::string>{"OpenIPX Error", kChooserCaption}));
    EXPECT_EQ(chooserEntry_, qfnet::kEntryIpx);
    EXPECT_EQ(IsIPXOpen(), 0);
}

class TelnetRoads : public ChooserRoads {
protected:
    // The server listens on a free port, which Address reads back from the process. Each test that
    // connects checks first that the port is above 0, so a server that failed to start is reported
    // as such.
    kep_test::KepProcess kep_{{"/listen=0"}};
    std::string Address() const { return "127.0.0.1:" + std::to_string(kep_.Port()); }
};

// The address comes with the mode word, so neither the chooser nor the book is answered here; the
// terminal is the one window the script expects. With no entry to name the call, a fixed text
// becomes the terminal name.
TEST_F(TelnetRoads, ConnectModeWordCallsTheServerByItself) {
    ASSERT_GT(kep_.Port(), 0);
    ModalScript script;
    PlayInTerminal(script);
    ASSERT_EQ(QFNOpenNetwork(platform::kNoWindow, ("/connect " + Address()).c_str(), nullptr), 1);
    EXPECT_EQ(qfnet::Lib().networkType, kNetworkTcp);
    EXPECT_EQ(qfnet::Lib().terminalName, "Address from command line");
    EXPECT_EQ(IsTelnetOpen(), 1);
    EXPECT_TRUE(kep_.WaitFor("Connect from client: 127.0.0.1:")) << kep_.Output();
}

// A call by address introduces the player first, so the server's list can show who called: its
// serial, play time ("Age") and alias, kept with the details in the server's kepData.ini.
TEST_F(TelnetRoads, TheServerLearnsWhoCallsByAddress) {
    ASSERT_GT(kep_.Port(), 0);
    qfnet::WriteBio({"Rowan", "Rowan Ash", "rowan@example.org", "Vale"});
    PlayerBio& bio = *QFNGetPlayerBio();
    // Changes the library's record in memory without storing it, so what the server receives comes
    // from that record. 125 minutes are two hours and five, sent as "2:05" with the minutes padded
    // to two digits.
    std::snprintf(bio.serialText, sizeof bio.serialText, "VESSA 4242");
    bio.minutesPlayed = 125;
    ModalScript script;
    PlayInTerminal(script);
    ASSERT_EQ(QFNOpenNetwork(platform::kNoWindow, ("/connect " + Address()).c_str(), nullptr), 1);
    // The file is read once, so the test first waits until the server reports the caller.
    ASSERT_TRUE(kep_.WaitFor("Connect from client: 127.0.0.1:")) << kep_.Output();
    const std::string data = test_support::ReadWholeFile(kep_.Folder() + "/kepData.ini");
    EXPECT_NE(data.find("[VESSA 4242]"), std::string::npos) << data;
    for (const char* field : {"alias=Rowan", "sernum=VESSA 4242", "HHMM=2:05"})
        EXPECT_NE(data.find(field), std::string::npos) << field << "\n" << data;
}

// Goes the whole way by hand: the chooser's telnet entry opens the address book, Connect calls the
// stored address, and the terminal follows. The name of the entry becomes the terminal name, and
// the chooser's choice is kept in the settings.
TEST_F(TelnetRoads, AnAddressFromTheBookReachesTheServer) {
    ASSERT_GT(kep_.Port(), 0);
    Book(qfnet::kBookInternet, "Evergreen Hall", Address());
    ModalScript script;
    script.Then(Choose(qfnet::kEntryTelnet));
    script.When([](platform::Window& w) { return CaptionStarts(w, "Address Book"); },
                ConnectTo("Evergreen Hall"));
    PlayInTerminal(script);
    ASSERT_EQ(QFNOpenNetwork(platform::kNoWindow, "", nullptr), 1);
    EXPECT_EQ(qfnet::Lib().terminalName, "Evergreen Hall");
    EXPECT_TRUE(kep_.WaitFor("Connect from client: 127.0.0.1:")) << kep_.Output();
    EXPECT_EQ(qfnet::ReadNetSetting("Network Type", 9), qfnet::kEntryTelnet);
}

// The terminal tells the player the call is through and what to press, and its own lines break
// between words: a name of this length once left "ple" and "ase" on two rows.
TEST_F(TelnetRoads, TheTerminalSaysWhenItIsReadyAndBreaksItsLinesBetweenWords) {
    ASSERT_GT(kep_.Port(), 0);
    // Up to the comma the line has 32 characters of text, 25 of name, 15 of address and 4 of
    // brackets, space and comma, 76 in all. A space and "ple" would fill an 80-column row, so
    // "please" has to move down whole.
    ASSERT_EQ(Address().size(), 15u) << "the line below is measured for a five-digit port";
    Book(qfnet::kBookInternet, "Evergreen Hall North Gate", Address());
    ModalScript script;
    script.Then(Choose(qfnet::kEntryTelnet));
    script.When([](platform::Window& w) { return CaptionStarts(w, "Address Book"); },
                ConnectTo("Evergreen Hall North Gate"));
    std::string shown;
    // Waits for the ready line and not just for the window, which may show while the call is still
    // being set up. The text is copied before Play Game is pressed, as the terminal may be gone
    // afterwards.
    script.When(
        [](platform::Window& w) {
            return CaptionStarts(w, kTerminalCaption) &&
                   netlib_test::ShownOnTerminal().find("press Play Game") != std::string::npos;
        },
        [&shown](platform::Window& terminal) {
            shown = netlib_test::ShownOnTerminal();
            terminal.SendMessage(platform::WM_COMMAND, std::uintptr_t(ButtonWithText(terminal, "Play Game")));
        });
    ASSERT_EQ(QFNOpenNetwork(platform::kNoWindow, "", nullptr), 1);
    EXPECT_NE(shown.find("Initiating TCP/IP connection to Evergreen Hall North Gate (" + Address() +
                         "),\nplease wait...\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Connection established. negotiating with host...\nConnected and ready: press Play "
                         "Game to play.\n"),
              std::string::npos)
        << shown;
}

// Choosing the entry opens no call by itself: after the book is cancelled the transport is closed,
// and the server has seen no connection.
TEST_F(TelnetRoads, CancelFromTheBookClosesTcpAndTheChooserAnswersTwo) {
    EXPECT_EQ(ChooseAndGiveUp(qfnet::kEntryTelnet, "Address Book"), 2);
    EXPECT_EQ(IsTelnetOpen(), 0);
    EXPECT_EQ(kep_.Output().find("Connect from client"), std::string::npos);
}

// A socat pty pair: the library's COM1 and the far end, where the test plays the other computer.
class SerialRoads : public ChooserRoads {
protected:
    void SetUp() override {
        ChooserRoads::SetUp();
        // Com Port=1 gives the library one end of the cable, while the test opens COM2 as the
        // other. The cable has to be ready before a port is opened, and a failure here skips the
        // body of the test.
        Settings("Telnet Port=0\r\nUDP Port=0\r\nCom Port=1\r\n");
        cable_ = std::make_unique<links_test::PtyCable>(config_.Path());
        ASSERT_TRUE(cable_->Ready());
        ASSERT_TRUE(far_.Open("COM2", platform::SerialConfig{}));
    }
    void TearDown() override {
        // The modem thread reads far_, so it is stopped and joined before the port is closed. The
        // base then closes the library's end, and the cable goes last because both ends hang on
        // it.
        stop_ = true;
        if (modem_.joinable()) modem_.join();
        far_.Close();
        ChooserRoads::TearDown();
        cable_.reset();
    }
    // A Hayes modem on the far end: it answers the dial command with RING and CONNECT.
    void StartModem() {
        modem_ = std::thread([this] {
            std::string heard;
            char buffer[256];
            while (!stop_) {
                int n = far_.Read(buffer, sizeof buffer);
                if (n > 0) {
                    // The test reads heard_ from its own thread through Heard, so both sides take
                    // the lock.
                    std::lock_guard<std::mutex> lock(heardLock_);
                    heard_.append(buffer, std::size_t(n));
                    // The command may arrive in pieces, so the search runs over all that was
                    // heard. That text is never cleared and would match again at the next read;
                    // answered_ keeps the modem from connecting twice.
                    if (heard_.find("ATDT5551234\r") != std::string::npos && !answered_) {
                        static const char kAnswers[] = "\r\nRING\r\nCONNECT 9600\r\n";
                        // The size without the closing zero keeps a stray zero byte off the line.
                        far_.Write(kAnswers, int(sizeof kAnswers - 1));
                        answered_ = true;
                    }
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            }
        });
    }
    std::string Heard() {
        std::lock_guard<std::mutex> lock(heardLock_);
        return heard_;
    }
    // Collects what reaches the far end until the expected number of bytes is there or the time is
    // up, and returns what it has in either case. It reads the same port as the modem thread, so a
    // test should use one or the other.
    std::string FarReads(std::size_t expected) {
        std::string got;
        char buffer[256];
        WaitUntil([&] {
            int n;
            while ((n = far_.Read(buffer, sizeof buffer)) > 0) got.append(buffer, std::size_t(n));
            char scratch[1];
            ReadComm(scratch, 1);  // moves the library's send queue along
            return got.size() >= expected;
        });
        return got;
    }

    std::unique_ptr<links_test::PtyCable> cable_;
    platform::SerialPort far_;
    std::thread modem_;
    // Atomic, because TearDown sets it while the modem thread is reading it.
    std::atomic<bool> stop_{false};
    std::mutex heardLock_;
    std::string heard_;
    bool answered_ = false;
};

// The number in the book becomes the dial command "ATDT5551234" and a carriage return, which the
// modem thread answers with RING and CONNECT. nullModem has to stay false, as it is what separates
// this road from the cable on the same serial transport.
TEST_F(SerialRoads, ModemDialsTheBooksNumberAndTheModemAnswers) {
    Book(qfnet::kBookTelephone, "Wren", "5551234");
    StartModem();
    ModalScript script;
    script.Then(Choose(qfnet::kEntryModem));
    script.When([](platform::Window& w) { return CaptionStarts(w, "Address Book"); }, ConnectTo("Wren"));
    PlayInTerminal(script);
    ASSERT_EQ(QFNOpenNetwork(platform::kNoWindow, "", nullptr), 1);
    EXPECT_EQ(qfnet::Lib().networkType, kNetworkSerial);
    EXPECT_FALSE(qfnet::Lib().nullModem);
    EXPECT_EQ(qfnet::Lib().terminalName, "Wren");
    EXPECT_EQ(IsCommOpen(), 1);
    // The modem thread keeps its own pace, so the test waits for the command instead of looking
    // once.
    EXPECT_TRUE(WaitUntil([&] { return Heard().find("ATDT5551234\r") != std::string::npos; })) << Heard();
    EXPECT_EQ(qfnet::ReadNetSetting("Network Type", 9), qfnet::kEntryModem);
}

TEST_F(SerialRoads, NullModemPlaysOverTheCableWithoutModemCommands) {
    ModalScript script;
    script.Then(Choose(qfnet::kEntryNullModem));
    PlayInTerminal(script);
    ASSERT_EQ(QFNOpenNetwork(platform::kNoWindow, "", nullptr), 1);
    auto& lib = qfnet::Lib();
    EXPECT_EQ(lib.networkType, kNetworkSerial);
    EXPECT_TRUE(lib.nullModem);
    EXPECT_EQ(lib.terminalName, "Null-modem cable");
    EXPECT_EQ(IsCommOpen(), 1);
    // The far end must read exactly these three bytes. A modem command sent while opening would
    // stand in front of them and fail the comparison.
    ASSERT_EQ(WriteComm("hi\r", 3), 3);
    EXPECT_EQ(FarReads(3), "hi\r") << "the first bytes on the cable are the game's";
    EXPECT_EQ(qfnet::ReadNetSetting("Network Type", 9), qfnet::kEntryNullModem);
}

class MplayerRoads : public ChooserRoads {
protected:
    bool Loaded() const {
        // RTLD_NOLOAD gives a handle only if the library is already in the process, so asking does
        // not load it. The handle counts as a use and has to be given back, or the question itself
        // would keep the library loaded.
        void* handle = dlopen(kMplayerLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle) dlclose(handle);
        return handle != nullptr;
    }
};

// Choosing the entry by hand shows a refusal and leads back to the chooser. The library was named
// but not loaded, and the network type set before must survive, so the refused choice is not
// remembered.
TEST_F(MplayerRoads, ByHandAtTraceLevelZeroNothingIsLoaded) {
    qfnet::SetMplayerLibraryName(kMplayerLibrary);
    qfnet::WriteNetSetting("Network Type", qfnet::kEntryIpx);
    EXPECT_EQ(ChooseAndGiveUp(qfnet::kEntryMplayer, "Sorry, wrong path..."), 2);
    EXPECT_FALSE(Loaded());
    EXPECT_EQ(IsMplayerOpen(), 0);
    EXPECT_EQ(qfnet::ReadNetSetting("Network Type", 9), qfnet::kEntryIpx);
}

// No window is answered here: the mode word alone leads to an open transport, without chooser or
// terminal. The modem entry stored beforehand shows that this road leaves the remembered choice
// alone.
TEST_F(MplayerRoads, ModeWordJoinsTheServicesGameAndKeepsTheNetworkType) {
    qfnet::SetMplayerLibraryName(kMplayerLibrary);
    qfnet::WriteNetSetting("Network Type", qfnet::kEntryModem);
    ASSERT_EQ(QFNOpenNetwork(platform::kNoWindow, "/mplayer", nullptr), 1);
    EXPECT_EQ(qfnet::Lib().networkType, kNetworkMplayer);
    EXPECT_EQ(IsMplayerOpen(), 1);
    // Takes the copy the transport has already loaded, so the functions looked up below report on
    // the same state the chooser worked with.
    void* standIn = dlopen(kMplayerLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(standIn, nullptr);
    auto openGulps = reinterpret_cast<int (*)()>(dlsym(standIn, "TestMplayerOpenGulps"));
    auto gulp = reinterpret_cast<const char* (*)()>(dlsym(standIn, "TestMplayerLastGulpName"));
    EXPECT_EQ(openGulps(), 1) << "the chooser opened the service's channel 0";
    EXPECT_STREQ(gulp(), "default-multicast-gulp");
    dlclose(standIn);
    EXPECT_EQ(qfnet::ReadNetSetting("Network Type", 9), qfnet::kEntryModem);
}

// The service's game stays joined when its channel 0 is refused: the next try only opens the channel.
TEST_F(MplayerRoads, ARefusedChannelLeavesTheServicesGameJoined) {
    qfnet::SetMplayerLibraryName(kMplayerLibrary);
    // Loaded here before the transport opens it, so the refusal can be set in advance. The
    // transport then gets the same copy, since a library is loaded once per process.
    void* standIn = dlopen(kMplayerLibrary.c_str(), RTLD_NOW);
    ASSERT_NE(standIn, nullptr);
    // Clears the counts, as the library may have stayed loaded since an earlier test.
    reinterpret_cast<void (*)()>(dlsym(standIn, "TestMplayerReset"))();
    auto refuse = reinterpret_cast<void (*)(int)>(dlsym(standIn, "TestMplayerRefuseGulps"));
    auto destroys = reinterpret_cast<int (*)()>(dlsym(standIn, "TestMplayerDestroyCalls"));
    refuse(1);
    ModalScript script;
    CloseWhenShown(script, "Can't Open Mplayer");
    CloseWhenShown(script, kChooserCaption);
    // The refused channel raises a box and the chooser stays, so closing it gives 2. The game has
    // been joined all the same: it was never destroyed, and the transport still counts as open.
    EXPECT_EQ(QFNOpenNetwork(platform::kNoWindow, "/mplayer", nullptr), 2);
    EXPECT_EQ(destroys(), 0) << "the chooser kept what the transport kept";
    EXPECT_EQ(IsMplayerOpen(), 1);
    // Lifts the refusal while the handle is still held, so that it cannot carry over to a later
    // test if the library stays loaded.
    refuse(0);
    dlclose(standIn);
}

}  // namespace
