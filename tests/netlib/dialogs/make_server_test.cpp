// The make-server dialog: the server's arguments, a failed launch and the real game server started
// from the game folder.

#include "dialogs/make_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library_settings.h"
#include "modal_script.h"
#include "platform/profile.h"
#include "platform/socket.h"
#include "test_support.h"

namespace {

TEST(MakeServer, ArgumentsAreSeparateWithTheNameWhole) {
    EXPECT_EQ(qfnet::ServerArguments("8123", "morvane", "http://maker.example/", "Two Word Name"),
              (std::vector<std::string>{"/web", "/listen=8123", "/master", "/game=morvane",
                                        "/URL=http://maker.example/", "/name=Two Word Name"}));
    EXPECT_EQ(qfnet::ServerArguments("", "g", "u", "n")[1], "/listen=0");
    // Nothing in a name reaches a shell: quotes and separators stay inside the one argument.
    EXPECT_EQ(qfnet::ServerArguments("1", "g", "u", "a\"; rm -rf x")[5], "/name=a\"; rm -rf x");
}

class MakeServerTest : public ::testing::Test {
protected:
    void SetUp() override { platform::profile::ForgetCache(); }
    void TearDown() override { platform::profile::ForgetCache(); }
    test_support::TempDir config_;
    test_support::ScopedEnv env_{"XDG_CONFIG_HOME", config_.Path()};
};

TEST_F(MakeServerTest, ABadPathShowsTheFailureAndTheDialogStays) {
    std::vector<std::string> seen;
    test_support::ModalScript script;
    script.Then([](platform::Window& window) {
        auto& dialog = dynamic_cast<qfnet::CMakeServerDlg&>(window);
        dialog.SetDlgItemText(qfnet::kMakePathId, "c:\\nowhere\\kep");
        dialog.SetDlgItemText(qfnet::kMakeNameId, "Mine");
        dialog.PostMessage(platform::WM_COMMAND, platform::IDOK);
    });
    auto note = [&](platform::Window& w) {
        seen.push_back(w.GetWindowText());
        w.SendMessage(platform::WM_CLOSE);
    };
    script.Then(note);  // the failure box
    script.Then(note);  // the dialog, still open
    EXPECT_EQ(qfnet::RunMakeServerDialog(nullptr), 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"Server Launch Failure", "Make New Server - On your OWN PC!"}));
    EXPECT_EQ(qfnet::ReadLibraryText(qfnet::kKepServerSection, "KepPath", ""), "c:\\nowhere\\kep");
    EXPECT_EQ(qfnet::ReadLibraryText(qfnet::kKepServerSection, "ServerName", ""), "Mine");
    EXPECT_EQ(qfnet::ReadLibraryText(qfnet::kKepServerSection, "ServerPort", ""), "8888");
}

TEST_F(MakeServerTest, TheGameFoldersServerStartsAndKeepsRunning) {
    std::string kep = test_support::GameDir() + "/kep";
    platform::process::Child child = qfnet::LaunchServer(
        kep, qfnet::ServerArguments("0", "morvane", "http://maker.example/", "Two Word Name"));
    ASSERT_TRUE(child.Valid());
    platform::process::Kill(child);
    // A program that ends at once is no started server.
    EXPECT_FALSE(qfnet::LaunchServer("/bin/true", {}).Valid());
}

}  // namespace
