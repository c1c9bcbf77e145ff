// The server's main window: its templates, the client list over real loopback connections, and
// the close question.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "admin_dialogs.h"
#include "kep_main_dlg.h"
#include "kep_resources.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/menu.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "platform/settings.h"
#include "platform/socket_async.h"
#include "platform/socket_blocking.h"
#include "test_support.h"

namespace {

using namespace platform;
using kep::CKepMainDlg;

// Runs the server's main window on a backend without a display and drives it with injected input,
// window messages and real loopback sockets. The server, the window and the test share one thread,
// so nothing the server does in answer to a socket or timer happens until the test pumps messages.
// Most checks are therefore conditions handed to a pump loop that ends when they hold or its
// rounds run out. The fixture owns the server and a dialog that refers to it, and the dialog has
// to go first. Settings are kept in a temporary folder.
constexpr int kPumpWaitMs = 10;
constexpr int kPumpRounds = 6000;  // a minute at most: only a hang takes it
constexpr int kReadTimeoutMs = 2000;
// Bounds the retries when another program takes a probed port before the master opens it.
constexpr int kPortAttempts = 20;

TEST(KepResourcesTest, EveryTemplateBuildsCleanly) {
    const ResourceModule& module = kep::RegisterKepResources();
    // Comparing with an empty list rather than testing for emptiness makes a failure print the
    // entries found.
    EXPECT_EQ(CheckModuleDialogs(module), std::vector<std::string>{});
    EXPECT_NE(FindResourceModule(kep::kResourceModuleName), nullptr);
    ASSERT_NE(FindDialogTemplate(kep::kMainDialogId, &module), nullptr);
    EXPECT_EQ(LoadStringResource(kep::kStringAboutKep, &module), "&About Kep...");
}

// Answers the close question as the test says and counts the questions; presses a popup menu's
// access key when one opens.
class TestDialog : public CKepMainDlg {
public:
    using CKepMainDlg::CKepMainDlg;
    bool answer = false;
    int asked = 0;
    // Zero leaves an opened menu alone; otherwise this key is pressed and released as the menu
    // opens.
    char menuKey = 0;
    // The item texts in menu order, added to at each opening; a separator appears as an empty
    // text.
    std::vector<std::string> menuSeen;

    // Looks at the message first and then hands it to the base class in each case, so the window
    // behaves as usual. The key has to be injected here, while the menu is opening, because the
    // test gets no turn of its own while a menu is waiting for input.
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
        if (message == WM_INITMENUPOPUP) {
            const Menu& menu = *reinterpret_cast<const Menu*>(wParam);
            for (int i = 0; i < menu.GetMenuItemCount(); ++i) menuSeen.push_back(menu.ItemAt(i)->text);
            if (menuKey) {
                null_backend::InjectKey(std::uint32_t(menuKey), true);
                null_backend::InjectKey(std::uint32_t(menuKey), false);
            }
        }
        return CKepMainDlg::WindowProc(message, wParam, lParam);
    }

protected:
    // Takes the place of the real question, so closing does not stop at a box that nobody answers.
    bool ConfirmClose() override {
        ++asked;
        return answer;
    }
};

class MainDialogTest : public ::testing::Test {
protected:
    // The window system must run before a window is created, and the server must exist before the
    // dialog, which is given a reference to it.
    void SetUp() override {
        StartWindowSystem();
        kep::KepConfig config;
        // This is the value the command line gives when /listen is absent, so the server stays
        // closed until a test presses Accept Calls.
        config.listenPortSwitch = -1;
        server = std::make_unique<kep::KepServer>(config, folder.Path());
        dialog = std::make_unique<TestDialog>(*server, 0);
        ASSERT_TRUE(dialog->CreateModeless());
    }
    // Undoes the setup in reverse: the dialog refers to the server, and both must be gone before
    // the window system ends.
    void TearDown() override {
        dialog.reset();
        server.reset();
        ShutdownWindowSystem();
    }

    // Waits up to 10 ms for something to happen and then empties the message queue. WM_QUIT is
    // dropped here, so a test that wants to see it needs a loop of its own. Messages pass through
    // WalkPreTranslate first, which gives windows the chance to take keys before they are
    // dispatched.
    static void PumpOnce() {
        EventLoop::Instance().Wait(kPumpWaitMs);
        Message m;
        while (PeekMessage(m)) {
            if (m.id == WM_QUIT) continue;
            if (!WalkPreTranslate(m)) {
                TranslateMessage(m);
                DispatchMessage(m);
            }
        }
    }
    // Tests the condition before each round and once more at the end, so a change made by the last
    // round still counts. The condition is thus evaluated again after it first held, and one with
    // side effects has to bear that.
    template <class F>
    static bool PumpUntil(F done) {
        for (int i = 0; i < kPumpRounds && !done(); ++i) PumpOnce();
        return done();
    }

    ListView& Clients() { return *dialog->Item<ListView>(kep::kIdcClientList); }

    // Presses Accept Calls on port 0 and returns the port the system chose.
    int Listen() {
        // Port 0 lets the system pick a free port, so test runs beside each other do not collide.
        // SendMessage returns after the click was handled, so the port can be read at once.
        dialog->SetDlgItemInt(kep::kIdcPort, 0);
        dialog->SendMessage(WM_COMMAND, MakeWParam(kep::kIdcAcceptCalls, int(BN_CLICKED)), 0);
        return server->ListenPort();
    }

    // Binding the client to its own 127.x address makes it a distinct player to the server.
    // Connect succeeds as soon as the system has queued the connection; the server accepts it when
    // messages are next pumped, which is why callers wait for the row afterwards.
    BlockingSocket Join(const std::string& source, int port) {
        BlockingSocket s;
        EXPECT_TRUE(s.Create(SocketKind::kStream, 0, source));
        EXPECT_TRUE(s.Connect("127.0.0.1", std::uint16_t(port)));
        s.SetTimeouts(kReadTimeoutMs, kReadTimeoutMs);
        return s;
    }

    // The address text includes the port, so it tells two connections from one host apart. Returns
    // -1 when no row matches.
    int RowOf(const std::string& address) {
        for (int r = 0; r < Clients().GetItemCount(); ++r)
            if (Clients().GetItemText(r, kep::kColAddress) == address) return r;
        return -1;
    }

    test_support::TempDir folder;
    test_support::TempDir home;
    // Both variables point into the temporary folder before a server or dialog exists, so settings
    // are neither read from nor written to the user's own. The folder is declared first because
    // its path is needed here.
    test_support::ScopedEnv homeEnv{"HOME", home.Path()};
    test_support::ScopedEnv configEnv{"XDG_CONFIG_HOME", home.Path()};
    std::unique_ptr<kep::KepServer> server;
    std::unique_ptr<TestDialog> dialog;
};

TEST_F(MainDialogTest, TheCaptionsMenuShowsTheLogWindow) {
    dialog->ShowWindow(SW_SHOW);
    ASSERT_NE(dialog->LogWindow(), nullptr);
    ASSERT_FALSE(dialog->LogWindow()->IsWindowVisible());
    // A is the access key of "&About Kep...", the entry that brings up the log window.
    dialog->menuKey = 'A';
    const Rect r = dialog->GetWindowRect();
    // A point 40 to the right of and 10 below the window's corner lies in its title bar, where a
    // right click opens the caption's menu.
    const Point caption{r.left + 40, r.top + 10};
    null_backend::InjectMouse(null_backend::MouseAction::kMove, caption);
    null_backend::InjectMouse(null_backend::MouseAction::kRightDown, caption);
    null_backend::InjectMouse(null_backend::MouseAction::kRightUp, caption);
    EXPECT_TRUE(PumpUntil([&] { return dialog->LogWindow()->IsWindowVisible(); }));
    EXPECT_EQ(dialog->menuSeen, (std::vector<std::string>{"", "&About Kep..."}));
}

// As the desktop's own window kep has no caption of the platform's: a right click on the window
// itself opens the caption's entries, and F1 shows the log at once.
TEST_F(MainDialogTest, AsTheMainWindowTheLogOpensFromTheWindowsMenuAndFromF1) {
    Application app;
    app.SetMainWindow(dialog.get());
    dialog->ShowWindow(SW_SHOW);
    ASSERT_NE(dialog->LogWindow(), nullptr);
    // The display taking over the window's title shows that the dialog has become the desktop's
    // own window; the clicks that follow rely on that.
    ASSERT_TRUE(PumpUntil([&] { return GetDisplayTitle() == dialog->GetWindowText(); }));
    // A point of the window's own, between its controls.
    const Rect client = dialog->GetClientRect();
    std::optional<Point> bare;
    // ChildWindowFromPoint returns the parent itself where no control lies. The scan goes in steps
    // of two pixels and both loops stop at the first such point.
    for (int y = client.top; y < client.bottom && !bare; y += 2)
        for (int x = client.left; x < client.right && !bare; x += 2)
            if (dialog->ChildWindowFromPoint(Point{x, y}) == dialog.get()) bare = Point{x, y};
    ASSERT_TRUE(bare);
    // The scan worked in client coordinates, while injected mouse events use those of the screen.
    const Point at = dialog->ClientToScreen(*bare);
    dialog->menuKey = 'A';
    null_backend::InjectMouse(null_backend::MouseAction::kMove, at);
    null_backend::InjectMouse(null_backend::MouseAction::kRightDown, at);
    null_backend::InjectMouse(null_backend::MouseAction::kRightUp, at);
    EXPECT_TRUE(PumpUntil([&] { return dialog->LogWindow()->IsWindowVisible(); }));
    EXPECT_EQ(dialog->menuSeen, (std::vector<std::string>{"", "&About Kep..."}));

    // Hidden again, so that its next appearance can be put down to F1; the menu key is cleared for
    // the same reason, and the focus is set so that the key reaches this window.
    dialog->LogWindow()->ShowWindow(SW_HIDE);
    dialog->menuKey = 0;
    dialog->SetFocus();
    null_backend::InjectKey(VK_F1, true);
    null_backend::InjectKey(VK_F1, false);
    EXPECT_TRUE(PumpUntil([&] { return dialog->LogWindow()->IsWindowVisible(); }));
}

TEST_F(MainDialogTest, ShowsTheControlsAndColumnsOfTheWindow) {
    EXPECT_EQ(dialog->GetDlgItemText(kep::kIdcStatus),
              "Select port number and press 'Accept Calls' when ready.");
    const char* headings[] = {"Player IP:port", "SerNum", "Age", "Bio Alias", "Time", "In", "Out", "Info"};
    ASSERT_EQ(Clients().GetColumnCount(), int(std::size(headings)));
    EXPECT_EQ(Clients().GetColumnWidth(kep::kColInfo), 1000);
    // No master port was configured, so the controls of that role exist but stay hidden.
    EXPECT_FALSE(dialog->GetDlgItem(kep::kIdcServerList)->IsWindowVisible()) << "no master role";
    EXPECT_FALSE(dialog->GetDlgItem(kep::kIdcMaster)->IsWindowVisible());
    for (int id : {kep::kIdcMsgOptions, kep::kIdcSernum, kep::kIdcUserComments, kep::kIdcBanIp})
        EXPECT_TRUE(dialog->GetDlgItem(id)->IsWindowEnabled()) << id;
    EXPECT_EQ(dialog->IsDlgButtonChecked(kep::kIdcBangBang), BST_CHECKED);
}

TEST_F(MainDialogTest, ClientListHasOneRowPerConnectedSlotAndDropsClosedOnes) {
    const int port = Listen();
    ASSERT_GT(port, 0);
    // While the server listens, the port can no longer be changed or the button pressed again.
    EXPECT_FALSE(dialog->GetDlgItem(kep::kIdcAcceptCalls)->IsWindowEnabled());
    EXPECT_FALSE(dialog->GetDlgItem(kep::kIdcPort)->IsWindowEnabled());
    EXPECT_EQ(dialog->GetDlgItemInt(kep::kIdcPort), port) << "the bound port is shown";

    BlockingSocket first = Join("127.0.0.2", port);
    BlockingSocket second = Join("127.0.0.3", port);
    ASSERT_TRUE(PumpUntil([&] { return Clients().GetItemCount() == 2; }));
    // The addresses are taken from the server's slots and then looked up in the list, so the test
    // compares the two sides without assuming which slot or row a client received.
    std::vector<std::string> addresses;
    for (int i = 0; i < kep::kSlotCount; ++i)
        if (server->Slot(i).hasRow) addresses.push_back(server->Slot(i).addressText);
    ASSERT_EQ(addresses.size(), 2u);
    for (const std::string& a : addresses) {
        const int row = RowOf(a);
        ASSERT_GE(row, 0) << a;
        EXPECT_EQ(a.rfind("127.0.0.", 0), 0u) << a;
    }
    EXPECT_NE(dialog->GetWindowText().find("[2 on]"), std::string::npos) << dialog->GetWindowText();
    // The once-a-second pass fills the connection columns.
    ASSERT_TRUE(PumpUntil([&] { return !Clients().GetItemText(0, kep::kColIn).empty(); }));
    EXPECT_NE(Clients().GetItemText(0, kep::kColIn).find("baud"), std::string::npos);
    EXPECT_NE(dialog->GetDlgItemText(kep::kIdcStatistics).find("# Calls: 2"), std::string::npos);

    first.Close();
    ASSERT_TRUE(PumpUntil([&] { return Clients().GetItemCount() == 1; }));
    // Rows close up when one is removed while slots keep their index, so the remaining client is
    // found by its slot and must now be in row 0.
    int kept = -1;
    for (int i = 0; i < kep::kSlotCount; ++i)
        if (server->Slot(i).hasRow) kept = i;
    ASSERT_GE(kept, 0);
    EXPECT_EQ(RowOf(server->Slot(kept).addressText), 0);
}

TEST_F(MainDialogTest, AClientCutOffByItsOwnLineLeavesTheListWithoutATimerTick) {
    const int port = Listen();
    BlockingSocket player = Join("127.0.0.2", port);
    ASSERT_TRUE(PumpUntil([&] { return Clients().GetItemCount() == 1; }));
    // Time stands still from here, so no timer tick can be what redraws the list.
    const std::uint32_t frozen = clock::TickCount();
    // PumpUntil counts rounds and does not read this clock, so it still ends if the row never
    // goes.
    clock::SetTickSource([frozen] { return frozen; });
    // A second, different heartbeat id ends the connection.
    const std::string beats = ":KEP7010000000A00\r:KEP7010000000B00\r";
    ASSERT_EQ(player.Send(beats.data(), int(beats.size())), int(beats.size()));
    // The result is stored and checked after the clock is restored. An ASSERT at this point would
    // return early and leave time standing still for the tests that follow.
    const bool gone = PumpUntil([&] { return Clients().GetItemCount() == 0; });
    clock::SetTickSource({});
    EXPECT_TRUE(gone);
    EXPECT_EQ(dialog->GetWindowText().find("[1 on]"), std::string::npos) << dialog->GetWindowText();
}

TEST_F(MainDialogTest, ClientMenuDisconnectsAndBanishesTheSelectedRowAfterAsking) {
    const int port = Listen();
    BlockingSocket first = Join("127.0.0.2", port);
    BlockingSocket second = Join("127.0.0.3", port);
    ASSERT_TRUE(PumpUntil([&] { return Clients().GetItemCount() == 2; }));
    bool answer = false;
    std::vector<std::string> captions;
    // The hook holds references to local variables, so it must be cleared before the test returns.
    // The checks up to that point are EXPECTs, which do not leave the function early.
    kep::SetAdminQuestionHook([&](std::string_view, std::string_view caption) {
        captions.emplace_back(caption);
        return answer;
    });
    // Matches the address by its beginning, since the client's port is chosen by the system and
    // not known here. The colon in the prefixes used below marks the end of the address.
    auto select = [&](const std::string& prefix) {
        for (int r = 0; r < Clients().GetItemCount(); ++r)
            if (Clients().GetItemText(r, kep::kColAddress).rfind(prefix, 0) == 0)
                Clients().SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
    };
    select("127.0.0.2:");
    dialog->SendMessage(WM_COMMAND, MakeWParam(kep::kIdmDisconnect, 0), 0);
    EXPECT_EQ(Clients().GetItemCount(), 2) << "No keeps the player";
    answer = true;
    // The refusal left the row selected, so the same command can be repeated with Yes.
    dialog->SendMessage(WM_COMMAND, MakeWParam(kep::kIdmDisconnect, 0), 0);
    EXPECT_EQ(Clients().GetItemCount(), 1);
    select("127.0.0.3:");
    dialog->SendMessage(WM_COMMAND, MakeWParam(kep::kIdmBanishIp, 0), 0);
    EXPECT_EQ(Clients().GetItemCount(), 0);
    std::uint32_t ip = 0;
    ParseDottedIp("127.0.0.3", ip);
    EXPECT_TRUE(server->Muted().IsMuted(kep::StoredAddress(ip)));
    // Disconnecting was asked twice, for No and for Yes, and banishing once under its own caption,
    // so no command acted without a question.
    EXPECT_EQ(captions,
              (std::vector<std::string>{"Dump this user?", "Dump this user?", "Dump this IP ADDRESS?"}));
    EXPECT_TRUE(PumpUntil(
        [&] { return dialog->GetDlgItemText(kep::kIdcStatistics).find("# IPDc: 1") != std::string::npos; }));
    kep::SetAdminQuestionHook({});
}

TEST(MasterDialogTest, BanishingAServerTogglesItsMutedPictureAndTheMutedList) {
    test_support::TempDir folder;
    test_support::TempDir home;
    test_support::ScopedEnv configEnv{"XDG_CONFIG_HOME", home.Path()};
    StartWindowSystem();
    {
        // This test does not use the fixture, so it has a pump of its own, which dispatches
        // messages without the step that lets windows take keys first.
        auto pump = [](auto done) {
            for (int i = 0; i < kPumpRounds && !done(); ++i) {
                EventLoop::Instance().Wait(kPumpWaitMs);
                Message m;
                while (PeekMessage(m))
                    if (m.id != WM_QUIT) DispatchMessage(m);
            }
            return done();
        };
        // The master takes the port it is given: a free one is probed, and another is tried when a
        // program beside this one took it before the master's first tick opened it.
        std::unique_ptr<kep::KepServer> owner;
        // Declared after the server, so that it is destroyed before it; the retries reset the two
        // in that same order.
        std::unique_ptr<CKepMainDlg> window;
        SocketAddress free;
        for (int attempt = 0; attempt < kPortAttempts && !(owner && owner->MasterSocketOpen()); ++attempt) {
            window.reset();
            owner.reset();
            AsyncSocket probe;
            // Binding to port 0 finds a free port, and the probe is closed at once because the
            // master needs that very port.
            ASSERT_TRUE(probe.Create(0, SocketKind::kDatagram, kFdRead));
            ASSERT_TRUE(probe.GetSockName(free));
            probe.Close();
            kep::KepConfig config;
            config.masterPort = free.port;
            owner = std::make_unique<kep::KepServer>(config, folder.Path());
            window = std::make_unique<CKepMainDlg>(*owner, 0);
            ASSERT_TRUE(window->CreateModeless());
            // The first tick comes with the first rounds (a 1 ms timer).
            pump([&] { return owner->MasterSocketOpen(); });
        }
        ASSERT_TRUE(owner->MasterSocketOpen());
        kep::KepServer& server = *owner;
        CKepMainDlg& dialog = *window;
        auto* list = dialog.Item<ListView>(kep::kIdcServerList);
        ASSERT_TRUE(pump([&] { return server.Servers().At(0).inUse == 0 && list != nullptr; }));
        BlockingSocket sender;
        ASSERT_TRUE(sender.Create(SocketKind::kDatagram, 0, "127.0.0.5"));
        // The text ends with a zero byte, as the datagrams do. Its nump=3 comes back below as "pop
        // 3" in the reason for the ban.
        const std::string checkIn =
            "!version=41252,nump=3,gameid=0,game=demo,host=h,id=00000001,port=0,info=,name=test" +
            std::string(1, '\0');
        // Check in until the row shows.
        ASSERT_TRUE(pump([&] {
            // The check-in is repeated in each round because datagrams carry no promise of
            // delivery. The repeats come from one sender and still make a single row.
            sender.SendTo(checkIn.data(), int(checkIn.size()), SocketAddress{0x7F000001u, free.port});
            return list->GetItemCount() == 1;
        }));
        EXPECT_EQ(list->GetItemImage(0), 0);
        list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        dialog.SendMessage(WM_COMMAND, MakeWParam(kep::kIdmBanishServer, 0), 0);
        std::uint32_t ip = 0;
        ParseDottedIp("127.0.0.5", ip);
        EXPECT_TRUE(server.Muted().IsMuted(kep::StoredAddress(ip)));
        EXPECT_EQ(list->GetItemImage(0), 1);
        // The reason keeps the count of players and the check-in itself, so the list tells which
        // server was banished.
        EXPECT_EQ(server.Muted().Entries().front().reason.rfind("Server (pop 3): !version=41252", 0), 0u);
        // The same command on the row, which is still selected, lifts the ban and brings back the
        // first picture.
        dialog.SendMessage(WM_COMMAND, MakeWParam(kep::kIdmBanishServer, 0), 0);
        EXPECT_FALSE(server.Muted().IsMuted(kep::StoredAddress(ip)));
        EXPECT_EQ(list->GetItemImage(0), 0);
    }
    ShutdownWindowSystem();
}

TEST_F(MainDialogTest, AcceptCallsOnABusyPortSaysSoAndLetsTheAdministratorTryAgain) {
    AsyncSocket busy;
    // The system picks a port for this socket, which keeps it for the whole test, so the server's
    // attempt to listen there must fail.
    ASSERT_TRUE(busy.Create(0, SocketKind::kStream, kFdAccept));
    ASSERT_TRUE(busy.Listen());
    SocketAddress taken;
    ASSERT_TRUE(busy.GetSockName(taken));
    dialog->ShowWindow(SW_SHOW);
    dialog->SetDlgItemInt(kep::kIdcPort, taken.port);
    // Enter answers the "Check Port Number" box once its modal loop runs.
    null_backend::InjectKey(VK_RETURN, true);
    null_backend::InjectKey(VK_RETURN, false);
    dialog->SendMessage(WM_COMMAND, MakeWParam(kep::kIdcAcceptCalls, int(BN_CLICKED)), 0);
    EXPECT_FALSE(server->Listening());
    // After a failure the button and the port field stay usable, unlike after a successful start.
    EXPECT_TRUE(dialog->GetDlgItem(kep::kIdcAcceptCalls)->IsWindowEnabled());
    EXPECT_TRUE(dialog->GetDlgItem(kep::kIdcPort)->IsWindowEnabled());
    EXPECT_NE(dialog->GetDlgItemText(kep::kIdcStatus).find("Unable to create listen socket."),
              std::string::npos);

    EXPECT_GT(Listen(), 0) << "another port works";
    EXPECT_TRUE(server->Listening());
}

TEST_F(MainDialogTest, CloseAsksAndNoKeepsEveryoneConnected) {
    const int port = Listen();
    BlockingSocket player = Join("127.0.0.2", port);
    ASSERT_TRUE(PumpUntil([&] { return Clients().GetItemCount() == 1; }));
    // What the player has heard once the relay's queued output went out.
    auto heardUntil = [&](const std::string& last) {
        std::string got;
        char buffer[4096];
        player.SetTimeouts(kReadTimeoutMs, 0);
        PumpUntil([&] {
            int n = player.Receive(buffer, int(sizeof buffer));
            if (n > 0) got.append(buffer, std::size_t(n));
            return got.find(last) != std::string::npos;
        });
        return got;
    };

    // With No, the player is told first that the server is going down and then that it stays;
    // waiting for the later message ensures that both have arrived. The row and the listening
    // socket must be untouched.
    dialog->answer = false;
    dialog->SendMessage(WM_CLOSE);
    EXPECT_EQ(dialog->asked, 1);
    ASSERT_TRUE(dialog->IsWindow());
    const std::string heard = heardUntil("(yay!)...\r\n");
    EXPECT_NE(heard.find(":QF@MThe admin is taking this server down...\r\n"), std::string::npos) << heard;
    EXPECT_NE(heard.find(":QF@MThe admin changed his or her mind! (yay!)...\r\n"), std::string::npos)
        << heard;
    EXPECT_EQ(Clients().GetItemCount(), 1);
    EXPECT_TRUE(server->Listening());

    dialog->answer = true;
    // The second close is asked about anew, which brings the count to two, and Yes then destroys
    // the window and stops the listening.
    dialog->SendMessage(WM_CLOSE);
    EXPECT_EQ(dialog->asked, 2);
    EXPECT_FALSE(dialog->IsWindow());
    EXPECT_FALSE(server->Listening());
}

TEST_F(MainDialogTest, WithoutTheQuestionCloseEndsAtOnce) {
    // With the flag off the question is skipped altogether, so the count stays at zero although
    // the close goes through.
    dialog->confirmClose = false;
    dialog->SendMessage(WM_CLOSE);
    EXPECT_EQ(dialog->asked, 0);
    EXPECT_FALSE(dialog->IsWindow());
}

// As the program's main window the dialog is the system's window: its caption is the display's
// title, and Escape answered with Yes ends the program, not only the listening.
TEST_F(MainDialogTest, AsTheMainWindowEscapeThenYesEndsTheProgram) {
    Application app;
    // Taken before the dialog becomes the main window, to show that its client area keeps its size
    // and that the desktop is fitted to it.
    const Rect client = dialog->GetClientRect();
    app.SetMainWindow(dialog.get());
    dialog->ShowWindow(SW_SHOW);
    Listen();
    PumpUntil([&] { return GetDisplayTitle() == dialog->GetWindowText(); });
    EXPECT_EQ(GetDisplayTitle(), dialog->GetWindowText());
    EXPECT_NE(GetDisplayTitle().find("KEP"), std::string::npos) << GetDisplayTitle();
    EXPECT_EQ(dialog->GetClientRect(), client);
    EXPECT_EQ(GetDesktopSize(), (Size{client.Width(), client.Height()}));

    dialog->answer = true;
    null_backend::InjectKey(VK_ESCAPE, true);
    null_backend::InjectKey(VK_ESCAPE, false);
    // PumpOnce discards WM_QUIT, so the wait is written out here and stops as soon as that message
    // is seen.
    bool quit = false;
    for (int i = 0; i < kPumpRounds && !quit; ++i) {
        EventLoop::Instance().Wait(kPumpWaitMs);
        Message m;
        while (!quit && PeekMessage(m)) {
            quit = m.id == WM_QUIT;
            if (!quit && !WalkPreTranslate(m)) {
                TranslateMessage(m);
                DispatchMessage(m);
            }
        }
    }
    EXPECT_TRUE(quit);
    EXPECT_EQ(dialog->asked, 1);
    EXPECT_FALSE(dialog->IsWindow());
    EXPECT_FALSE(server->Listening());
}

// A public server whose master is a socket of the test's.
class PublicDialogTest : public MainDialogTest {
protected:
    // Replaces the base class's setup instead of extending it, as the server needs another
    // configuration; the inherited TearDown still applies. The socket is bound first because the
    // port the system gives it becomes part of the master address.
    void SetUp() override {
        StartWindowSystem();
        ASSERT_TRUE(master.Create(SocketKind::kDatagram, 0, "127.0.0.1"));
        SocketAddress at;
        ASSERT_TRUE(master.GetSockName(at));
        kep::KepConfig config;
        config.listenPortSwitch = -1;
        config.publicFlag = 1;
        config.masterAddress = "127.0.0.1:" + std::to_string(at.port);
        server = std::make_unique<kep::KepServer>(config, folder.Path());
        dialog = std::make_unique<TestDialog>(*server, 0);
        ASSERT_TRUE(dialog->CreateModeless());
    }
    // The next datagram that reaches the socket, the server running meanwhile; empty after the wait.
    static std::string NextDatagram(BlockingSocket& socket) {
        std::string got;
        PumpUntil([&] {
            // Asks without waiting, so that each round goes back to the pump and the server can
            // run and send the datagram looked for.
            if (!socket.WaitReadable(0)) return false;
            char buffer[1024];
            SocketAddress from;
            const int n = socket.ReceiveFrom(buffer, sizeof buffer, from);
            if (n > 0) got.assign(buffer, std::size_t(n));
            return true;
        });
        return got;
    }
    BlockingSocket master;
};

TEST_F(PublicDialogTest, TheEditedNameIsWhatPingsAndCheckInsCarry) {
    const int port = Listen();
    ASSERT_GT(port, 0);
    const std::string first = NextDatagram(master);
    EXPECT_NE(first.find(",name=KEP Server"), std::string::npos) << first;

    Edit& name = *dialog->Item<Edit>(kep::kIdcServerName);
    // Selecting from 0 to -1 covers the whole text, so the new name replaces the old one rather
    // than being inserted into it.
    name.SetSel(0, -1);
    name.ReplaceSel("Reed Hall");
    BlockingSocket player;
    ASSERT_TRUE(player.Create(SocketKind::kDatagram, 0, "127.0.0.2"));
    const std::string ping =
        std::string("Palias=Ann,name=,email=,loc=,sernum=0000A001,HHMM=12:34,d=0000ABCD,") +
        "v=00000124,w=12345678" + std::string(1, '\0');
    player.SendTo(ping.data(), int(ping.size()), SocketAddress{kLoopbackIp, std::uint16_t(port)});
    const std::string reply = NextDatagram(player);
    EXPECT_EQ(reply.rfind("#name=Reed Hall", 0), 0u) << reply;
    // Kept for the next start, which a headless server reads too.
    EXPECT_EQ(Settings("Quill Fen", "Kep").GetString("Settings", "Server Name", ""), "Reed Hall");

    // A connection brings the next check-in forward; it names the server as edited.
    BlockingSocket joined = Join("127.0.0.3", port);
    std::string next;
    // Looks at up to three datagrams, because one that is no check-in may come first; a check-in
    // is known by "!version=" at its start.
    for (int i = 0; i < 3 && next.find("!version=") != 0; ++i) next = NextDatagram(master);
    EXPECT_NE(next.find(",name=Reed Hall"), std::string::npos) << next;
}

// Two players behind one address: each row's Info column shows the ping of its own player, also
// when the other pings later.
TEST_F(PublicDialogTest, PlayersSharingAnAddressEachShowTheirOwnPingInTheInfoColumn) {
    const int port = Listen();
    ASSERT_GT(port, 0);
    // Sends one ping from a new socket, so the two players share an address but not a port. An
    // answer shows that the server has processed the ping, which keeps the order of the steps
    // below certain.
    const auto ping = [&](const std::string& alias, const std::string& serial) {
        BlockingSocket pinger;
        EXPECT_TRUE(pinger.Create(SocketKind::kDatagram, 0, "127.0.0.2"));
        const std::string text = "Palias=" + alias + ",name=,email=,loc=,sernum=" + serial +
                                 ",HHMM=12:34,d=0000ABCD,v=00000124,w=12345678" + std::string(1, '\0');
        pinger.SendTo(text.data(), int(text.size()), SocketAddress{kLoopbackIp, std::uint16_t(port)});
        return !NextDatagram(pinger).empty();
    };
    // Each player pings and then connects, and Ann's row must be there before Bo pings, so that a
    // connection follows its own player's ping.
    ASSERT_TRUE(ping("Ann", "0000A001"));
    BlockingSocket ann = Join("127.0.0.2", port);
    ASSERT_TRUE(PumpUntil([&] { return Clients().GetItemCount() == 1; }));
    ASSERT_TRUE(ping("Bo", "0000A002"));
    BlockingSocket bo = Join("127.0.0.2", port);
    ASSERT_TRUE(PumpUntil([&] { return Clients().GetItemCount() == 2; }));
    // Each pings again, Bo last.
    ASSERT_TRUE(ping("Ann", "0000A001"));
    ASSERT_TRUE(ping("Bo", "0000A002"));
    // The rows share an address, so the serial number is what tells them apart.
    const auto rowOf = [&](const std::string& serial) {
        for (int r = 0; r < Clients().GetItemCount(); ++r)
            if (Clients().GetItemText(r, kep::kColSerNum) == serial) return r;
        return -1;
    };
    // The column may be filled some time after the pings, so the test waits until both rows are
    // right. The row numbers are checked first, since a missing row gives -1.
    ASSERT_TRUE(PumpUntil([&] {
        const int a = rowOf("0000A001"), b = rowOf("0000A002");
        return a >= 0 && b >= 0 && Clients().GetItemText(a, kep::kColInfo).find("alias=Ann") == 0 &&
               Clients().GetItemText(b, kep::kColInfo).find("alias=Bo") == 0;
    })) << Clients().GetItemText(0, kep::kColInfo)
        << " / " << Clients().GetItemText(1, kep::kColInfo);
    EXPECT_EQ(Clients().GetItemText(rowOf("0000A001"), kep::kColAlias), "Ann");
    EXPECT_EQ(Clients().GetItemText(rowOf("0000A002"), kep::kColAlias), "Bo");
}

}  // namespace
