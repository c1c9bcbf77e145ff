// The browser window against a scripted master and game server: the list fills from the master,
// the ping fills the row, CONNECT pings once in full and dials.

#include "dialogs/server_list_dialog.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "library_settings.h"
#include "library_state.h"
#include "platform/clock.h"
#include "platform/controls_common.h"
#include "platform/controls_list_view.h"
#include "platform/message_ids.h"
#include "platform/window_dc.h"
#include "qfnet_exports.h"
#include "services/chosen_server.h"
#include "test_support.h"

namespace {

std::string Unhex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// Long enough for a loaded machine; the loops end as soon as the answer is in.
constexpr std::uint32_t kAnswerWaitMs = 30000;

TEST(ServerListDialog, ListsPingsAndConnects) {
    test_support::TempDir config, peerDir;
    test_support::ScopedEnv env("XDG_CONFIG_HOME", config.Path());
    std::string command = "exec python3 " + test_support::SourceDir() +
                          "/tests/netlib/services/browser_peers.py " + peerDir.Path();
    FILE* peers = popen(command.c_str(), "r");
    ASSERT_NE(peers, nullptr);
    int masterPort = 0, serverPort = 0, pid = 0;
    // A failed assertion must not leave the peers running: they hold ctest's output pipe open.
    struct PeersGuard {
        FILE* peers;
        int& pid;
        ~PeersGuard() {
            if (pid > 0) kill(pid, SIGTERM);
            pclose(peers);
        }
    } guard{peers, pid};
    ASSERT_EQ(std::fscanf(peers, "%d %d %d", &masterPort, &serverPort, &pid), 3);

    auto& lib = qfnet::Lib();
    lib = qfnet::LibraryState{};
    qfnet::WriteNetSettingText(qfnet::kKepMasterServerKey, "127.0.0.1:" + std::to_string(masterPort));
    lib.networkType = kNetworkTcp;
    ASSERT_EQ(OpenTelnet(), 0);
    {
        qfnet::CServerListDlg dialog(nullptr);
        ASSERT_TRUE(dialog.CreateModeless());
        // No product id: no settings fetch; the loaded message refreshes straight away.
        dialog.SendMessage(qfnet::kSettingsLoadedMessage, 1, 0);
        auto* list = dialog.Item<platform::ListView>(qfnet::kServerListId);
        ASSERT_NE(list, nullptr);
        std::uint32_t start = platform::clock::TickCount();
        while (std::uint32_t(platform::clock::TickCount() - start) < kAnswerWaitMs &&
               (list->GetItemCount() == 0 || list->GetItemText(0, qfnet::kColPing) == "?")) {
            platform::clock::Sleep(20);
            dialog.Tick();
        }
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(list->GetItemText(0, 0), "Py Server");
        EXPECT_EQ(list->GetItemText(0, 1), "evergreen");
        EXPECT_EQ(list->GetItemText(0, 2), "2");
        EXPECT_EQ(list->GetItemText(0, 3), "noPK");
        EXPECT_EQ(list->GetItemText(0, 6), "A1.24");
        EXPECT_NE(list->GetItemText(0, 4).find(" ms"), std::string::npos);
        EXPECT_EQ(dialog.GetDlgItemText(qfnet::kSummaryId).rfind("There is one server available.", 0), 0u);

        list->SetItemState(0, platform::LVIS_SELECTED, platform::LVIS_SELECTED);
        // The usage panel shows in the hidden frame while a row is selected.
        dialog.ShowWindow(platform::SW_SHOW);
        dialog.Invalidate();
        dialog.UpdateWindow();
        platform::Window* frame = dialog.GetDlgItem(qfnet::kUsagePanelId);
        platform::Rect panel = dialog.ScreenToClient(frame->GetWindowRect());
        platform::ClientDc dc(dialog);
        EXPECT_EQ(dc.GetPixel({panel.left + 1, panel.bottom - 2}), platform::Rgb(100, 200, 44));
        // Beside the population, the first icon of bitmap 141; the rows draw from bitmap 139.
        const int iconTop = panel.top + (panel.Height() - qfnet::kBrowserIconSize) / 2;
        EXPECT_EQ(dc.GetPixel({panel.left + 7, iconTop + 7}), platform::Rgb(255, 255, 255));
        const platform::ImageList* marks = list->GetImageList(platform::LVSIL_SMALL);
        ASSERT_NE(marks, nullptr);
        EXPECT_EQ(marks->GetImageCount(), qfnet::kMarksIconCount);
        // The player menu: a right click asks the server for its players and stores the answer
        // (the menu's entries are pinned by the player-menu tests; the client here offers player
        // information only once, so no popup opens).
        static int asked;
        asked = 0;
        lib.sessionCallback = [](std::int32_t code, std::int32_t, std::int32_t, char*, std::int32_t) {
            return std::int32_t(code == kSessionBrowserAsksPlayerInfo && asked++ == 0 ? 1 : 0);
        };
        platform::NotifyHeader click{dialog.GetDlgItem(qfnet::kServerListId)->Handle(),
                                     std::uintptr_t(qfnet::kServerListId), platform::NM_RCLICK};
        dialog.SendMessage(platform::WM_NOTIFY, qfnet::kServerListId, std::intptr_t(&click));
        EXPECT_EQ(dialog.Browser().Rows()[0].cells[qfnet::kColPlayers], "?");
        start = platform::clock::TickCount();
        while (std::uint32_t(platform::clock::TickCount() - start) < kAnswerWaitMs &&
               dialog.Browser().Rows()[0].cells[qfnet::kColPlayers] == "?") {
            platform::clock::Sleep(20);
            dialog.Tick();
        }
        EXPECT_EQ(dialog.Browser().Rows()[0].cells[qfnet::kColPlayers], "Q1A,2B,");
        EXPECT_EQ(asked, 2);
        lib.sessionCallback = nullptr;

        dialog.Connect();
        EXPECT_TRUE(lib.browserConnected);
        dialog.DestroyWindow();
    }
    EXPECT_EQ(qfnet::Chosen().name, "Py Server");
    EXPECT_EQ(qfnet::Chosen().address, "127.0.0.1:" + std::to_string(serverPort));
    char name[64], address[64], info[64], rules[64];
    std::int32_t population = 0;
    EXPECT_EQ(QFNGetServerInfo(address, name, info, rules, &population, 64), 1);
    EXPECT_STREQ(name, "Py Server");
    EXPECT_STREQ(info, "evergreen");
    EXPECT_STREQ(rules, "noPK");
    EXPECT_EQ(population, 2);

    // The listed server was pinged from the list, then once more by CONNECT (what each ping
    // carries is pinned by the browser table's tests).
    std::istringstream log(test_support::ReadWholeFile(peerDir / "server.log"));
    std::vector<std::string> got;
    for (std::string line; std::getline(log, line);) got.push_back(Unhex(line));
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got.front().rfind("Palias=", 0), 0u) << got.front();
    EXPECT_EQ(got.back().rfind("Palias=", 0), 0u);

    HangupTelnet();
    CloseTelnet();
    QFNCloseNetwork(0);
    lib = qfnet::LibraryState{};
    qfnet::Chosen() = {};
}

// A player with no master server set opens the browser: it says so and where to set one.
TEST(ServerListDialog, WithoutAMasterSaysWhereToSetOne) {
    test_support::TempDir config;
    test_support::ScopedEnv env("XDG_CONFIG_HOME", config.Path());
    auto& lib = qfnet::Lib();
    lib = qfnet::LibraryState{};
    lib.networkType = kNetworkTcp;
    ASSERT_EQ(OpenTelnet(), 0);
    {
        qfnet::CServerListDlg dialog(nullptr);
        ASSERT_TRUE(dialog.CreateModeless());
        dialog.SendMessage(qfnet::kSettingsLoadedMessage, 1, 0);
        const std::string summary = dialog.GetDlgItemText(qfnet::kSummaryId);
        EXPECT_EQ(summary.rfind("No master server is configured", 0), 0u) << summary;
        EXPECT_NE(summary.find("Configure Network Options, \"KEP Master Server\""), std::string::npos);
        EXPECT_EQ(summary.find("master ping"), std::string::npos);
        dialog.DestroyWindow();
    }
    CloseTelnet();
    QFNCloseNetwork(0);
    lib = qfnet::LibraryState{};
}

}  // namespace
