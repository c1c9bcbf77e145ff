// The network chooser: solo and cancel, the mode word pressing Play Game by itself, each entry's
// transport action and what a failed one leaves open.

#include "dialogs/net_chooser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/address_book.h"
#include "dialogs/library_help.h"
#include "dialogs/net_options.h"
#include "dialogs/terminal.h"
#include "dialogs/terminal_dialog.h"
#include "library_settings.h"
#include "library_state.h"
#include "modal_script.h"
#include "platform/clock.h"
#include "platform/controls_lists.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "services/player_bio.h"
#include "terminal_play.h"
#include "test_support.h"
#include "transport.h"

namespace {

// A transport whose open answers as the test says and which counts what the chooser asked of it.
struct FakeCounts {
    // What counts as success depends on the transport. In these tests IPX plays on 1 and fails on
    // 0, while 0 is a success for TCP, serial and Mplayer, and -1 is Mplayer's failure.
    std::int32_t openResult = -1;
    int opens = 0, closes = 0, hangups = 0, settingsReads = 0, listens = 0, dials = 0;
    // The address of the latest Dial; an earlier one is overwritten.
    std::string dialed;
};

// The ops table holds plain functions with no object behind them, so the counts have to be static.
// Making the network type a template parameter gives each transport its own set.
template <int Type>
struct FakeTransport {
    // The counts outlive a single test, which is why SetUp clears them.
    static FakeCounts& Counts() {
        static FakeCounts counts;
        return counts;
    }
    // The comma operator counts the call first and then returns the answer the test has set.
    static std::int32_t Open() { return ++Counts().opens, Counts().openResult; }
    static std::int32_t Close() { return ++Counts().closes, 0; }
    static std::int32_t Hangup() { return ++Counts().hangups, 0; }
    static std::int32_t ReadSettings() { return ++Counts().settingsReads, 0; }
    static std::int32_t Listen() { return ++Counts().listens, 0; }
    static std::int32_t Dial(const char* address, std::int32_t) {
        ++Counts().dials;
        // Copied into a string, so the test can compare it after the caller's buffer is gone.
        Counts().dialed = address;
        return 0;
    }
    static std::int32_t Zero() { return 0; }
    // Answers zero bytes and leaves the buffer untouched, so a terminal on a fake transport has
    // nothing to show from the other side.
    static std::int32_t NoRead(char*, std::int32_t) { return 0; }
    static std::int32_t NoWrite(const char*, std::int32_t) { return 0; }
    // Filled by position, so the order must follow the members of TransportOps. Several of these
    // functions share a signature, and swapping two of them would still compile.
    static constexpr qfnet::TransportOps kOps = {Open,   Close,   Zero, ReadSettings, Zero,
                                                 NoRead, NoWrite, Dial, Hangup,       Listen};
};

using FakeMplayer = FakeTransport<kNetworkMplayer>;
using FakeSerial = FakeTransport<kNetworkSerial>;
using FakeIpx = FakeTransport<kNetworkIpx>;
using FakeTcp = FakeTransport<kNetworkTcp>;

// Puts a fake behind each of the four network types and gives settings a private folder, so the
// chooser runs its real code without touching a port or a network. Tests preset a mode or stored
// settings, queue steps in a ModalScript for the windows to come, run the chooser, and then look
// at its result, the library state, the saved settings and the fakes' counts.
class NetChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // env_ is already in force here, as members are built before SetUp runs; dropping the
        // cache makes the next read use that folder.
        platform::profile::ForgetCache();
        qfnet::Lib() = qfnet::LibraryState{};
        FakeMplayer::Counts() = {};
        FakeSerial::Counts() = {};
        FakeIpx::Counts() = {};
        FakeTcp::Counts() = {};
        // SetTransport returns the table it replaces. A braced list is evaluated from left to
        // right, so previous_ holds the old tables in the order of these calls.
        previous_ = {qfnet::SetTransport(kNetworkMplayer, &FakeMplayer::kOps),
                     qfnet::SetTransport(kNetworkSerial, &FakeSerial::kOps),
                     qfnet::SetTransport(kNetworkIpx, &FakeIpx::kOps),
                     qfnet::SetTransport(kNetworkTcp, &FakeTcp::kOps)};
    }
    void TearDown() override {
        // The table for a type sits at its number minus one, so the four types must be numbered 1
        // to 4 in the order SetUp replaced them.
        for (int type = kNetworkMplayer; type <= kNetworkTcp; ++type)
            qfnet::SetTransport(type, previous_[std::size_t(type - 1)]);
        qfnet::Lib() = qfnet::LibraryState{};
        platform::profile::ForgetCache();
    }
    // Fills in the library state as a mode word would. With modeGiven set, the chooser presses
    // Play Game by itself, so a test needs steps only for the windows that follow.
    void GiveMode(std::int32_t type, std::int32_t connectMode = qfnet::kConnectNone,
                  std::string address = {}) {
        auto& lib = qfnet::Lib();
        lib.modeGiven = true;
        lib.modeNetworkType = type;
        lib.connectMode = connectMode;
        lib.modeAddress = std::move(address);
    }
    // The caption of each window the script found active, in order.
    std::vector<std::string> seen_;
    // A step that notes the active window and closes it as its close box would.
    test_support::ModalScript::Step CloseActive() {
        // The step captures the fixture, and the caption is noted before the close message, while
        // the window still exists.
        return [this](platform::Window& active) {
            seen_.push_back(active.GetWindowText());
            active.SendMessage(platform::WM_CLOSE);
        };
    }
    // Must stay ahead of env_, which is initialised from its path; destruction runs the other way,
    // so the variable is restored before the folder goes.
    test_support::TempDir config_;
    test_support::ScopedEnv env_{"XDG_CONFIG_HOME", config_.Path()};
    std::vector<const qfnet::TransportOps*> previous_;
};

constexpr char kChooserCaption[] = "Where would you like to play today? (tm)";

TEST_F(NetChooserTest, SoloPlayIsTheFirstStartsChoiceAndCancelReturnsTwo) {
    {
        test_support::ModalScript script;
        // No setting has been written yet, so pressing OK at once takes the choice the dialog
        // starts with.
        script.Then(
            [](platform::Window& dialog) { dialog.SendMessage(platform::WM_COMMAND, platform::IDOK); });
        qfnet::ChooserResult chosen = qfnet::RunNetworkChooser(platform::kNoWindow);
        EXPECT_EQ(chosen.result, 1);
        EXPECT_TRUE(chosen.solo);
        EXPECT_EQ(qfnet::Lib().networkType, kNetworkNone);
        // The fallback 7 is neither of the two stored values, so reading 1 shows that the choice
        // was saved.
        EXPECT_EQ(qfnet::ReadNetSetting("Solo Play", 7), 1);
    }
    {
        test_support::ModalScript script;
        script.Then(CloseActive());
        EXPECT_EQ(qfnet::RunNetworkChooser(platform::kNoWindow).result, 2);
        EXPECT_EQ(seen_, std::vector<std::string>{kChooserCaption});
    }
}

TEST_F(NetChooserTest, ShowsTheSixEntriesWithTheListOnlyForMultiplayer) {
    // Without this the dialog would start on solo play, as the test above shows, with the list
    // disabled.
    qfnet::WriteNetSetting("Solo Play", 0);
    qfnet::WriteNetSetting("Network Type", qfnet::kEntryIpx);
    qfnet::CNetChooserDlg dialog(nullptr);
    ASSERT_TRUE(dialog.CreateModeless());
    auto* list = dialog.Item<platform::ComboBox>(qfnet::kChooserListId);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), qfnet::kChooserEntryCount);
    EXPECT_EQ(list->GetLBText(0), "Any Public KEP Game Server");
    EXPECT_EQ(list->GetLBText(5), "Null Modem Cable to another PC");
    EXPECT_EQ(list->GetCurSel(), qfnet::kEntryIpx);
    EXPECT_TRUE(list->IsWindowEnabled());
    // Moving the mark does not tell the dialog anything; the command sent next stands for the
    // click that makes it update the list.
    dialog.CheckRadioButton(qfnet::kChooserSoloId, qfnet::kChooserMultiId, qfnet::kChooserSoloId);
    dialog.SendMessage(platform::WM_COMMAND, qfnet::kChooserSoloId);
    EXPECT_FALSE(list->IsWindowEnabled());
    dialog.DestroyWindow();
}

TEST_F(NetChooserTest, IpxModeWordPlaysThroughTheTerminal) {
    FakeIpx::Counts().openResult = 1;
    GiveMode(kNetworkIpx);
    test_support::ModalScript script;
    test_support::PlayGameInTheTerminal(script);
    qfnet::ChooserResult chosen = qfnet::RunNetworkChooser(platform::kNoWindow);
    EXPECT_EQ(chosen.result, 1);
    EXPECT_FALSE(chosen.solo);
    EXPECT_EQ(chosen.entry, qfnet::kEntryIpx);
    EXPECT_EQ(qfnet::Lib().networkType, kNetworkIpx);
    EXPECT_EQ(FakeIpx::Counts().opens, 1);
    // A connection that succeeded is left open for the game to use.
    EXPECT_EQ(FakeIpx::Counts().closes, 0);
    EXPECT_EQ(qfnet::ReadNetSetting("Network Type", 0), qfnet::kEntryIpx);
    // Here the fallback is 1, so 0 can only come from a saved value.
    EXPECT_EQ(qfnet::ReadNetSetting("Solo Play", 1), 0);
}

TEST_F(NetChooserTest, FailedIpxLeavesTheChooserOpenOnItsEntry) {
    FakeIpx::Counts().openResult = 0;
    GiveMode(kNetworkIpx);
    int selected = -1;
    test_support::ModalScript script;
    // This step looks without closing, so the chooser is still active for the next one and its
    // caption is noted twice.
    script.Then([&](platform::Window& dialog) {
        seen_.push_back(dialog.GetWindowText());
        // The pointer form of the cast gives null for another kind of window; selected then stays
        // -1 and the check below fails, with no exception thrown inside the loop.
        auto* chooser = dynamic_cast<qfnet::CNetChooserDlg*>(&dialog);
        if (chooser) selected = chooser->Item<platform::ComboBox>(qfnet::kChooserListId)->GetCurSel();
    });
    script.Then(CloseActive());
    EXPECT_EQ(qfnet::RunNetworkChooser(platform::kNoWindow).result, 2);
    EXPECT_EQ(seen_, (std::vector<std::string>{kChooserCaption, kChooserCaption}));
    EXPECT_EQ(selected, qfnet::kEntryIpx);
    EXPECT_EQ(FakeIpx::Counts().opens, 1);
    // At least one close is required after the failed open; the exact number is left free.
    EXPECT_GE(FakeIpx::Counts().closes, 1);
    EXPECT_EQ(qfnet::Lib().networkType, kNetworkIpx);  // the attempt's type, for the caller's close
}

TEST_F(NetChooserTest, TelnetModeWordListensOrDialsAndNamesTheTerminal) {
    FakeTcp::Counts().openResult = 0;
    GiveMode(kNetworkTcp, qfnet::kConnectDial, "127.0.0.1:8000");
    test_support::ModalScript script;
    test_support::PlayGameInTheTerminal(script);
    qfnet::ChooserResult chosen = qfnet::RunNetworkChooser(platform::kNoWindow);
    EXPECT_EQ(chosen.result, 1);
    EXPECT_EQ(chosen.entry, qfnet::kEntryTelnet);
    EXPECT_EQ(FakeTcp::Counts().opens, 1);
    EXPECT_EQ(FakeTcp::Counts().dialed, "127.0.0.1:8000");
    EXPECT_EQ(qfnet::Lib().terminalName, "Address from command line");

    // The same script takes more steps for a second run, this time with the listening mode. The
    // counts go on from the first run, but only the dialing run touched dialed and only this one
    // listens.
    GiveMode(kNetworkTcp, qfnet::kConnectListen, "127.0.0.1:0");
    test_support::PlayGameInTheTerminal(script);
    EXPECT_EQ(qfnet::RunNetworkChooser(platform::kNoWindow).result, 1);
    EXPECT_EQ(FakeTcp::Counts().listens, 1);
}

TEST_F(NetChooserTest, PublicServersAskForTheBioOnlyUntilItWasSet) {
    qfnet::WriteNetSetting("Telnet Port", 0);
    // The order matters: the bio written in the second round stays in the settings, so the round
    // without one has to come first.
    for (bool bioSet : {false, true}) {
        if (bioSet) qfnet::WriteBio({"Wren", "Wren Tally", "unknown", "Harbour"});
        // Both rounds share one fixture, so captions of the first would otherwise be counted in
        // the second.
        seen_.clear();
        GiveMode(kNetworkTcp, qfnet::kConnectBrowser);
        test_support::ModalScript script;
        // The first round meets three windows and the second two; the extra step answers the bio
        // dialog, which comes ahead of the browser.
        if (!bioSet) script.Then(CloseActive());
        script.Then(CloseActive());  // the browser
        script.Then(CloseActive());  // the chooser, still open
        EXPECT_EQ(qfnet::RunNetworkChooser(platform::kNoWindow).result, 2);
        std::vector<std::string> expected{"Public KEP Servers", kChooserCaption};
        if (!bioSet) expected.insert(expected.begin(), "Biographical Data");
        EXPECT_EQ(seen_, expected);
    }
}

TEST_F(NetChooserTest, MplayerByHandAtTraceLevelZeroNeverOpensIt) {
    // A known entry is stored first, so the last check can tell that the refused choice did not
    // replace it.
    qfnet::WriteNetSetting("Network Type", qfnet::kEntryTelnet);
    test_support::ModalScript script;
    script.Then([](platform::Window& dialog) {
        auto& chooser = dynamic_cast<qfnet::CNetChooserDlg&>(dialog);
        chooser.CheckRadioButton(qfnet::kChooserSoloId, qfnet::kChooserMultiId, qfnet::kChooserMultiId);
        chooser.Item<platform::ComboBox>(qfnet::kChooserListId)->SetCurSel(qfnet::kEntryMplayer);
        // Posted, not sent: the press is handled after this step has returned, so the message box
        // it raises becomes the active window for the next step.
        chooser.PostMessage(platform::WM_COMMAND, platform::IDOK);
    });
    script.Then(CloseActive());  // the box
    script.Then(CloseActive());  // the chooser, still open
    EXPECT_EQ(qfnet::RunNetworkChooser(platform::kNoWindow).result, 2);
    EXPECT_EQ(seen_, (std::vector<std::string>{"Sorry, wrong path...", kChooserCaption}));
    EXPECT_EQ(FakeMplayer::Counts().opens, 0);
    EXPECT_EQ(qfnet::ReadNetSetting("Network Type", 0), qfnet::kEntryTelnet);
}

TEST_F(NetChooserTest, MplayerModeWordOpensItAndKeepsTheLastOtherNetworkType) {
    // Play through Mplayer must leave this entry in place, so the modem is what both the setting
    // and the next visit start from.
    qfnet::WriteNetSetting("Network Type", qfnet::kEntryModem);
    FakeMplayer::Counts().openResult = 0;
    GiveMode(kNetworkMplayer);
    // No script is in place, because the preset mode presses the button and a successful open ends
    // the dialog with no window left to answer.
    qfnet::ChooserResult chosen = qfnet::RunNetworkChooser(platform::kNoWindow);
    EXPECT_EQ(chosen.result, 1);
    EXPECT_EQ(chosen.entry, qfnet::kEntryMplayer);
    EXPECT_EQ(qfnet::Lib().networkType, kNetworkMplayer);
    EXPECT_EQ(qfnet::ReadNetSetting("Network Type", 0), qfnet::kEntryModem);

    // An Mplayer that cannot be reached says so and leaves the chooser open.
    FakeMplayer::Counts().openResult = -1;
    test_support::ModalScript script;
    script.Then(CloseActive());
    script.Then(CloseActive());
    // GiveMode is not called again: the mode from the first run is still in the library state, so
    // the button is pressed once more and the error box is the first window seen.
    EXPECT_EQ(qfnet::RunNetworkChooser(platform::kNoWindow).result, 2);
    EXPECT_EQ(seen_, (std::vector<std::string>{"Can't Open Mplayer", kChooserCaption}));
}

TEST_F(NetChooserTest, NullModemOpensThePortWithItsBannerAndName) {
    FakeSerial::Counts().openResult = 0;
    test_support::ModalScript script;
    script.Then([](platform::Window& dialog) {
        auto& chooser = dynamic_cast<qfnet::CNetChooserDlg&>(dialog);
        // Entries of the list count only for multiplayer, and a fresh settings folder starts on
        // solo play, so the radio button is switched before the entry is picked.
        chooser.CheckRadioButton(qfnet::kChooserSoloId, qfnet::kChooserMultiId, qfnet::kChooserMultiId);
        chooser.Item<platform::ComboBox>(qfnet::kChooserListId)->SetCurSel(qfnet::kEntryNullModem);
        chooser.PostMessage(platform::WM_COMMAND, platform::IDOK);
    });
    test_support::PlayGameInTheTerminal(script);
    qfnet::ChooserResult chosen = qfnet::RunNetworkChooser(platform::kNoWindow);
    EXPECT_EQ(chosen.result, 1);
    EXPECT_EQ(chosen.entry, qfnet::kEntryNullModem);
    // The port's settings are read once for the one open.
    EXPECT_EQ(FakeSerial::Counts().settingsReads, 1);
    EXPECT_EQ(FakeSerial::Counts().opens, 1);
    auto& lib = qfnet::Lib();
    EXPECT_EQ(lib.networkType, kNetworkSerial);
    EXPECT_TRUE(lib.nullModem);
    EXPECT_EQ(lib.terminalName, "Null-modem cable");
    EXPECT_EQ(lib.terminalBanner, "\r\nIf your null-modem cable works, you should be connected now.\r\n");
    EXPECT_EQ(qfnet::ReadNetSetting("Network Type", 0), qfnet::kEntryNullModem);
}

// Help opens the library's own page of the game folder, whichever dialog asks.
TEST_F(NetChooserTest, HelpButtonsOpenTheLibrarysPages) {
    namespace fs = std::filesystem;
    test_support::TempDir opened;
    const std::string opener = opened / "opener.sh";
    test_support::WriteWholeFile(opener, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + opened.Path() + "/page\"\n");
    // The script needs the execute permission before it can be started as a program.
    fs::permissions(opener, fs::perms::owner_all);
    platform::process::SetOpener(opener);
    // Outside a game folder there is no page, and nothing else opens.
    const fs::path before = fs::current_path();
    // Help pages are looked up from the current folder, and this temp folder holds none.
    fs::current_path(opened.Path());
    EXPECT_FALSE(qfnet::ShowLibraryHelp(qfnet::kHelpContextChooser));
    fs::current_path(test_support::GameDir());
    struct Case {
        // A factory and not a finished dialog, so each one is built in its own turn, after the
        // change to the game folder.
        std::function<std::unique_ptr<platform::Dialog>()> make;
        int helpId;
        const char* page;
        const char* says;
    };
    const Case cases[] = {
        {[] { return std::make_unique<qfnet::CNetChooserDlg>(nullptr); }, qfnet::kChooserHelpId,
         "netchooser.htm", "Null Modem Cable to another PC"},
        {[] { return std::make_unique<qfnet::CNetOptionsDlg>(nullptr); }, qfnet::kOptHelpId, "netoptions.htm",
         "Restore Default Settings"},
        {[] {
             return std::make_unique<qfnet::CAddressBookDlg>(nullptr, qfnet::AddressBookKind::kInternet,
                                                             qfnet::kConnectNone, "");
         },
         qfnet::kBookHelpId, "netbook.htm", "Wait For Call"},
        {[] { return std::make_unique<qfnet::CTerminalDlg>(nullptr, "Null-modem cable", false); },
         qfnet::kTerminalHelpId, "netterminal.htm", "Play Game"},
    };
    for (const Case& c : cases) {
        // Clears the answer of the previous case, so a page that does not open cannot leave an old
        // path to be read. In the first round there is nothing to remove, which is no error.
        fs::remove(opened / "page");
        std::unique_ptr<platform::Dialog> dialog = c.make();
        ASSERT_TRUE(dialog->CreateModeless());
        // Sends the command a press of the help button would send, without a modal loop.
        dialog->SendMessage(platform::WM_COMMAND, std::uintptr_t(c.helpId));
        dialog->DestroyWindow();
        // Resolves links and relative parts to the form the opener is expected to receive; it
        // throws if the page is missing from the game folder.
        const std::string page = fs::canonical(test_support::GameDir() + "/help/" + c.page).string();
        // The opener runs on its own: its file may be there before what it writes into it.
        for (int i = 0; i < 6000 && test_support::ReadWholeFile(opened / "page") != page; ++i)
            platform::clock::Sleep(10);
        // The wait gives up after 6000 pauses of 10 ms, about 60 seconds, and this check then
        // reports what was or was not written.
        EXPECT_EQ(test_support::ReadWholeFile(opened / "page"), page) << c.page;
        // The phrase is the wording of a control or entry in that dialog, which ties the page's
        // content to the dialog that asked for it.
        EXPECT_NE(test_support::ReadWholeFile(page).find(c.says), std::string::npos) << c.page;
    }
    // The current folder belongs to the whole process, so later tests would otherwise run from the
    // game folder.
    fs::current_path(before);
    platform::process::SetOpener("");
}

}  // namespace
