// A server whose master demands a newer program: the game's own browser shows the download page
// and the session closes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../server/relay/kep_fixture.h"
#include "community/browser_services.h"
#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "modal_script.h"
#include "platform/common_dialogs.h"
#include "platform/profile.h"
#include "session/server_rules.h"
#include "session/session_services.h"
#include "session/session_start.h"
#include "session/udp_file_socket.h"
#include "spine_fixture.h"
#include "terminal_play.h"

namespace {

// Connects a started client to a real relay process on the local machine while a replaced policy
// source demands a newer version. The network settings are written before the program starts, and
// the connect words, message box and policy source are global hooks that TearDown puts back.
// Opening the network then runs the whole refusal in one call, after which the caption, page and
// session state are read.
class UpgradePage : public SpineTest {
protected:
    void SetUp() override {
        const std::string folder = configDir / "Quill Fen";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/QFNET.ini") << "[Network Settings]\r\nTelnet Port=0\r\nUDP Port=0\r\n";
        // Drops cached profile contents so that the file just written is the one read.
        platform::profile::ForgetCache();
        ASSERT_TRUE(StartApp(app));
        savedPolicy = ThePolicySource();
        savedBox = SessionBox();
        // The relay is started with "/listen=0", so its port is known only by asking it.
        SessionModeWords() = [this] { return "/connect 127.0.0.1:" + std::to_string(kep.Port()); };
        SessionBox() = [this](std::string_view, std::string_view caption, std::uint32_t) {
            captions.emplace_back(caption);
            return platform::IDNO;
        };
        test_support::PlayGameInTheTerminal(play);
    }
    // Two of the hooks capture this fixture, so they must be replaced before it is destroyed.
    void TearDown() override {
        SessionModeWords() = [] { return std::string(); };
        SessionBox() = savedBox;
        ThePolicySource() = savedPolicy;
        ClearServerRules();
    }
    kep_test::KepProcess kep{{"/listen=0"}};
    TestApp app;
    PolicySource savedPolicy;
    std::function<int(std::string_view, std::string_view, std::uint32_t)> savedBox;
    std::vector<std::string> captions;
    test_support::ModalScript play;
};

TEST_F(UpgradePage, AMustUpgradeVerdictShowsTheDownloadPageInTheGamesBrowser) {
    // 7FFFFFFF is the largest signed 32-bit number, 2147483647, so the running program counts as
    // too old.
    ThePolicySource().masterString = [](std::string_view, std::string_view key) {
        return std::string(key == "minVersion" ? "7FFFFFFF" : "");
    };
    EXPECT_EQ(MainFrame()->OnOpenNetwork(), 1);
    EXPECT_EQ(captions, std::vector<std::string>{"You need to upgrade"});
    EXPECT_EQ(ViewMode(), kModeWebPage);
    EXPECT_EQ(BrowserLastAddress(), kDownloadPageDefault);
    EXPECT_EQ(MainFrame()->sessionOpen, 0);
    EXPECT_FALSE(IsFileSocketOpen());
}

}  // namespace
