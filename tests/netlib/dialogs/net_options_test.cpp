// The network options dialog: what it shows of the store, what OK writes, the defaults button and
// the listen-port check.

#include "dialogs/net_options.h"

#include <gtest/gtest.h>

#include "library_settings.h"
#include "platform/controls_lists.h"
#include "platform/null_backend.h"
#include "platform/profile.h"
#include "test_support.h"

namespace {

// Gives each test a settings store of its own in a temporary directory. The profile cache is
// dropped on both sides of a test, so values cached from one directory are not taken for those of
// the next.
class NetOptionsTest : public ::testing::Test {
protected:
    // Runs after the members are constructed, so XDG_CONFIG_HOME already names the temporary
    // directory when the cache is dropped.
    void SetUp() override { platform::profile::ForgetCache(); }
    void TearDown() override { platform::profile::ForgetCache(); }
    int Selected(qfnet::CNetOptionsDlg& dialog, int id) {
        return dialog.Item<platform::ComboBox>(id)->GetCurSel();
    }
    // Must stay declared before env_, which takes its path from it. Destruction runs the other way
    // round, so the variable is put back before the directory object goes.
    test_support::TempDir config_;
    test_support::ScopedEnv env_{"XDG_CONFIG_HOME", config_.Path()};
};

TEST(NetOptions, BaudIndexIsTheFirstRateNotBelowTheStoredOne) {
    // 10000 lies between two listed rates and goes up, to index 3 rather than down to 9600 at 2.
    // 57600 is above the 38400 at index 6 and stays there, and 0 gives the first entry.
    const std::pair<int, int> cases[] = {{1200, 0}, {9600, 2}, {10000, 3}, {38400, 6}, {57600, 6}, {0, 0}};
    for (auto [rate, index] : cases) EXPECT_EQ(qfnet::BaudIndexFor(rate), index) << rate;
}

TEST_F(NetOptionsTest, EmptyStoreShowsTheTransportsDefaultsAndOkStoresEdits) {
    qfnet::CNetOptionsDlg dialog(nullptr);
    ASSERT_TRUE(dialog.CreateModeless());
    EXPECT_EQ(Selected(dialog, qfnet::kOptComPortId), 1);  // COM2
    {
        // Each port names the device it stands for on this machine.
        test_support::ScopedEnv com3("PLATFORM_COM3", "/dev/ttyUSB0");
        // The device names are looked up for a new dialog, so this one is created while
        // PLATFORM_COM3 is set. The variable ends with the block.
        qfnet::CNetOptionsDlg mapped(nullptr);
        ASSERT_TRUE(mapped.CreateModeless());
        EXPECT_EQ(mapped.Item<platform::ComboBox>(qfnet::kOptComPortId)->GetLBText(2), "COM3 - /dev/ttyUSB0");
        // Only the start of the text is compared, because the test sets no device for COM8.
        EXPECT_EQ(mapped.Item<platform::ComboBox>(qfnet::kOptComPortId)->GetLBText(7).rfind("COM8 - ", 0),
                  0u);
    }
    EXPECT_EQ(Selected(dialog, qfnet::kOptBaudId), 2);  // 9600
    EXPECT_EQ(dialog.GetDlgItemText(qfnet::kOptDialId), "ATDT");
    EXPECT_EQ(dialog.GetDlgItemText(qfnet::kOptAnswerId), "ATS0=1");
    EXPECT_EQ(dialog.GetDlgItemInt(qfnet::kOptListenPortId), 8000);
    EXPECT_EQ(dialog.GetDlgItemInt(qfnet::kOptIpxSocketId), 4);

    // These are list positions: 7 is COM8 and 6 is 38400. The port fields below take the edge
    // values 65535 and 0, and both must be accepted.
    dialog.Item<platform::ComboBox>(qfnet::kOptComPortId)->SetCurSel(7);
    dialog.Item<platform::ComboBox>(qfnet::kOptBaudId)->SetCurSel(6);
    dialog.Item<platform::ComboBox>(qfnet::kOptFlowId)->SetCurSel(2);
    dialog.SetDlgItemText(qfnet::kOptDialId, "ATDP");
    dialog.SetDlgItemInt(qfnet::kOptListenPortId, 65535);
    dialog.SetDlgItemInt(qfnet::kOptUdpPortId, 0);
    dialog.SetDlgItemText(qfnet::kOptMasterId, "master.example:8001");
    dialog.OnOK();
    dialog.DestroyWindow();

    // The port is stored as its number, position 7 plus 1, and the baud rate as the rate itself,
    // while flow control is stored as the position. Each fallback differs from the expected value,
    // so a setting that was not written fails the check.
    EXPECT_EQ(qfnet::ReadNetSetting("Com Port", 0), 8);
    EXPECT_EQ(qfnet::ReadNetSetting("Baud Rate", 0), 38400);
    EXPECT_EQ(qfnet::ReadNetSetting("Flow Control", 0), 2);
    EXPECT_EQ(qfnet::ReadNetSettingText("Dial Command", ""), "ATDP");
    EXPECT_EQ(qfnet::ReadNetSetting("Telnet Port", 1), 65535);
    EXPECT_EQ(qfnet::ReadNetSetting("UDP Port", 1), 0);
    EXPECT_EQ(qfnet::ReadNetSettingText("KepMaster_Server", ""), "master.example:8001");

    qfnet::CNetOptionsDlg again(nullptr);
    ASSERT_TRUE(again.CreateModeless());
    EXPECT_EQ(Selected(again, qfnet::kOptComPortId), 7);
    EXPECT_EQ(Selected(again, qfnet::kOptBaudId), 6);
    EXPECT_EQ(Selected(again, qfnet::kOptFlowId), 2);
    EXPECT_EQ(again.GetDlgItemText(qfnet::kOptMasterId), "master.example:8001");
    again.DestroyWindow();
}

TEST_F(NetOptionsTest, RestoreDefaultsFillsTheFieldsWithoutStoring) {
    qfnet::WriteNetSetting("Baud Rate", 1200);
    qfnet::WriteNetSetting("Telnet Port", 9100);
    qfnet::CNetOptionsDlg dialog(nullptr);
    ASSERT_TRUE(dialog.CreateModeless());
    // Sends the button's command straight to the dialog, so the fields are already refilled when
    // the next line reads them.
    dialog.SendMessage(platform::WM_COMMAND, qfnet::kOptRestoreId);
    EXPECT_EQ(Selected(dialog, qfnet::kOptBaudId), 4);  // 19200, not the empty store's 9600
    EXPECT_EQ(Selected(dialog, qfnet::kOptComPortId), 1);
    EXPECT_EQ(dialog.GetDlgItemInt(qfnet::kOptListenPortId), 8000);
    EXPECT_EQ(dialog.GetDlgItemInt(qfnet::kOptUdpPortId), 8000);
    EXPECT_EQ(dialog.GetDlgItemText(qfnet::kOptMasterId), "");
    dialog.DestroyWindow();
    // The dialog was destroyed without OnOK, so the two values written at the start must still be
    // in the store.
    EXPECT_EQ(qfnet::ReadNetSetting("Baud Rate", 0), 1200);
    EXPECT_EQ(qfnet::ReadNetSetting("Telnet Port", 0), 9100);
}

TEST_F(NetOptionsTest, ListenPortOutsideTheRangeIsRefused) {
    qfnet::WriteNetSetting("Telnet Port", 9100);
    // One above the largest port, no text, and digits followed by letters.
    for (const char* text : {"65536", "", "12ab"}) {
        qfnet::CNetOptionsDlg dialog(nullptr);
        ASSERT_TRUE(dialog.CreateModeless());
        dialog.SetDlgItemText(qfnet::kOptListenPortId, text);
        // The box that explains it is dismissed by the Enter queued for it.
        platform::null_backend::InjectKey(platform::VK_RETURN, true);
        platform::null_backend::InjectKey(platform::VK_RETURN, false);
        // Refusing opens a modal box inside this call, so the key has to be queued beforehand or
        // the call would wait for input.
        dialog.OnOK();
        EXPECT_EQ(qfnet::ReadNetSetting("Telnet Port", 0), 9100) << text;
        dialog.DestroyWindow();
    }
}

}  // namespace
