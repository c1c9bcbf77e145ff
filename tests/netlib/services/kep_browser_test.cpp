// The browser against real game servers: a kep master and two kep servers that check in with it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../server/relay/kep_fixture.h"
#include "dialogs/make_server.h"
#include "dialogs/server_list_dialog.h"
#include "library_settings.h"
#include "library_state.h"
#include "platform/clock.h"
#include "platform/controls_list_view.h"
#include "platform/process.h"
#include "qfnet_exports.h"
#include "services/chosen_server.h"
#include "test_support.h"

namespace {

using kep_test::KepProcess;

// Starts a kep master and servers as real processes and drives the server list dialog until their
// rows have answered a ping. Both tests store the master's address in the settings, open the
// telnet layer, send the settings-loaded message and then call Tick in a loop with a time limit.
// The first goes on to connect and to send a game-information line; the second starts its server
// the way the make-server dialog does. The library state is global, so each test resets it before
// use and again at the end.
TEST(KepBrowser, ListsRealServersPingsThemAndConnects) {
    test_support::TempDir config;
    test_support::ScopedEnv env("XDG_CONFIG_HOME", config.Path());
    kep_test::Master started = kep_test::StartMaster();
    const int masterPort = started.port;
    kep_test::KepProcess& master = *started.kep;
    ASSERT_GT(master.Port(), 0);
    std::string at = "/master=127.0.0.1:" + std::to_string(masterPort);
    KepProcess one({"/listen=0", at, "/game=Mvn", "/name=Hall One"});
    KepProcess two({"/listen=0", at, "/name=Hall Two"});
    // Both servers have to be known to the master before the dialog asks for the list, or it could
    // come back with fewer than two rows.
    ASSERT_TRUE(one.WaitFor("Got UDP Response from Master Server")) << one.Output();
    ASSERT_TRUE(two.WaitFor("Got UDP Response from Master Server")) << two.Output();

    auto& lib = qfnet::Lib();
    // Clears what an earlier test in the same process may have left, before the network type is
    // set.
    lib = qfnet::LibraryState{};
    qfnet::WriteNetSettingText(qfnet::kKepMasterServerKey, "127.0.0.1:" + std::to_string(masterPort));
    lib.networkType = kNetworkTcp;
    ASSERT_EQ(OpenTelnet(), 0);
    {
        qfnet::CServerListDlg dialog(nullptr);
        ASSERT_TRUE(dialog.CreateModeless());
        // Makes the dialog take up the settings and ask the master for its list.
        dialog.SendMessage(qfnet::kSettingsLoadedMessage, 1, 0);
        auto* list = dialog.Item<platform::ListView>(qfnet::kServerListId);
        // Done when both servers are listed and neither ping cell still holds the "?" placeholder.
        auto answered = [&] {
            if (list->GetItemCount() != 2) return false;
            for (int i = 0; i < 2; ++i) {
                if (list->GetItemText(i, qfnet::kColPing) == "?") return false;
            }
            return true;
        };
        std::uint32_t start = platform::clock::TickCount();
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32.
        while (std::uint32_t(platform::clock::TickCount() - start) < std::uint32_t(kep_test::kHangMs) &&
               !answered()) {
            platform::clock::Sleep(20);
            dialog.Tick();
        }
        ASSERT_TRUE(answered()) << master.Output();
        // The servers may be listed in either order, so the rows are sorted by name before they
        // are checked by index.
        dialog.Browser().SortBy(qfnet::kColName);
        const auto& rows = dialog.Browser().Rows();
        EXPECT_EQ(rows[0].cells[qfnet::kColName], "Hall One");
        EXPECT_EQ(rows[1].cells[qfnet::kColName], "Hall Two");
        // rfind with position 0 tests for a prefix, so the rest of the version is left open.
        EXPECT_EQ(rows[0].cells[qfnet::kColVers].rfind("A1.", 0), 0u);
        EXPECT_NE(rows[0].cells[qfnet::kColPing].find(" ms"), std::string::npos);

        // Choose Hall One (its row in the list is the first after the sort).
        list->DeleteAllItems();
        // The sort went straight to the browser's table, so the control is refilled in the same
        // order; item 0 then stands for rows[0], which is Hall One.
        for (std::size_t i = 0; i < rows.size(); ++i)
            list->InsertItem(int(i), rows[i].cells[qfnet::kColName]);
        list->SetItemState(0, platform::LVIS_SELECTED, platform::LVIS_SELECTED);
        // Connect works on the selected item, so the selection has to be made first.
        dialog.Connect();
        EXPECT_TRUE(lib.browserConnected);
        dialog.DestroyWindow();
    }
    // The servers were started with /listen=0, so the expected port has to be asked of the
    // process.
    EXPECT_EQ(qfnet::Chosen().address, "127.0.0.1:" + std::to_string(one.Port()));
    // The game-information line reaches the server once the call is in a slot; its pings then
    // carry the world.
    kep_test::UdpPeer pinger("127.0.0.7");
    std::uint32_t start = platform::clock::TickCount();
    std::string reply;
    while (reply.find("[world=evergreen]") == std::string::npos &&
           std::uint32_t(platform::clock::TickCount() - start) < std::uint32_t(kep_test::kHangMs)) {
        QFNStepper();
        // Sent again on every pass, since a line sent before the call has its slot doesn't reach
        // the server. The ping that follows shows whether this one did.
        QFNSendGameInfoString("world=evergreen");
        platform::clock::Sleep(100);
        pinger.SendTo(one.Port(), "P" + kep_test::PlayerInfo("0"));
        reply = pinger.Receive(500);
    }
    EXPECT_NE(reply.find("#name=Hall One [world=evergreen]"), std::string::npos) << reply << one.Output();

    // The call is hung up before the telnet layer and the network are closed, and the state is
    // cleared last.
    HangupTelnet();
    CloseTelnet();
    QFNCloseNetwork(0);
    lib = qfnet::LibraryState{};
    qfnet::Chosen() = {};
}

// Takes the path of the make-server dialog, from ServerArguments through LaunchServer to a row in
// the list. The name has spaces in it, so it would be cut short if the arguments were split again
// on the way to the server.
TEST(KepBrowser, AServerTheMakeServerDialogStartsIsListedUnderItsWholeName) {
    namespace fs = std::filesystem;
    test_support::TempDir config;
    test_support::ScopedEnv env("XDG_CONFIG_HOME", config.Path());
    kep_test::Master started = kep_test::StartMaster();
    const int masterPort = started.port;
    kep_test::KepProcess& master = *started.kep;
    ASSERT_GT(master.Port(), 0);
    // The started server reads its master from its settings, which the child shares with the test.
    fs::create_directories(config / "Quill Fen");
    // Has to be written before the launch, because the master's address isn't among the arguments
    // passed below.
    test_support::WriteWholeFile(config / "Quill Fen/Kep.ini",
                                 "[Settings]\nmasterAddress=127.0.0.1:" + std::to_string(masterPort) + "\n");
    test_support::TempDir folder;
    std::error_code ec;
    // A hard link can't cross file systems, so a copy is the fallback. The platform library is
    // linked in beside the program.
    fs::create_hard_link(test_support::GameDir() + "/kep", folder / "kep", ec);
    if (ec) fs::copy_file(test_support::GameDir() + "/kep", folder / "kep", ec);
    fs::create_symlink(test_support::GameDir() + "/libplatform.so", folder / "libplatform.so", ec);
    const std::vector<std::string> args =
        qfnet::ServerArguments("", "morvane", "http://maker.example/", "Two Word Name");
    EXPECT_EQ(args[1], "/listen=0") << "an empty port lets the server pick one";
    platform::process::Child child = qfnet::LaunchServer(folder / "kep", args);
    ASSERT_TRUE(child.Valid());

    auto& lib = qfnet::Lib();
    lib = qfnet::LibraryState{};
    qfnet::WriteNetSettingText(qfnet::kKepMasterServerKey, "127.0.0.1:" + std::to_string(masterPort));
    lib.networkType = kNetworkTcp;
    ASSERT_EQ(OpenTelnet(), 0);
    std::string listed;
    {
        qfnet::CServerListDlg dialog(nullptr);
        ASSERT_TRUE(dialog.CreateModeless());
        const std::uint32_t start = platform::clock::TickCount();
        // Each pass asks for the list once and then ticks for up to 50 times 20 ms, about a
        // second, before it asks again.
        while (std::uint32_t(platform::clock::TickCount() - start) < std::uint32_t(kep_test::kHangMs) &&
               listed.empty()) {
            // The server checks in a moment after it starts; the list is asked for again until it is there.
            dialog.SendMessage(qfnet::kSettingsLoadedMessage, 1, 0);
            // A row shows a placeholder until the server answers its ping with its name.
            for (int i = 0; i < 50 && listed.empty(); ++i) {
                platform::clock::Sleep(20);
                dialog.Tick();
                for (const auto& row : dialog.Browser().Rows())
                    if (row.cells[qfnet::kColPing] != "?") listed = row.cells[qfnet::kColName];
            }
        }
        dialog.DestroyWindow();
    }
    EXPECT_EQ(listed, "Two Word Name") << master.Output();
    // This server was started through LaunchServer and not as a KepProcess, so the test ends it
    // itself.
    platform::process::Kill(child);
    CloseTelnet();
    lib = qfnet::LibraryState{};
}

}  // namespace
