// The proxy dialog shows the four settings and OK stores them.

#include "dialogs/proxy_dialog.h"

#include <gtest/gtest.h>

#include "modal_script.h"
#include "platform/controls_common.h"
#include "platform/desktop.h"
#include "qfnet_exports.h"
#include "test_support.h"

namespace {

// Checks that the proxy dialog loads the stored settings into its controls and that OK writes the
// edited values back. The first test creates the dialog modeless, so it can work the controls and
// call OnOK directly without a modal loop. The second calls the library export and expects no
// dialog at all. A temporary configuration folder keeps the first test away from the user's own
// settings.
TEST(ProxyDialog, ShowsAndStoresTheFourSettings) {
    test_support::TempDir config;
    test_support::ScopedEnv env("XDG_CONFIG_HOME", config.Path());
    qfnet::WriteProxySettings({false, "10.0.0.1", 3128, true});
    qfnet::CProxyDlg dialog(nullptr);
    ASSERT_TRUE(dialog.CreateModeless());
    EXPECT_EQ(dialog.IsDlgButtonChecked(qfnet::kProxyUseId), 0);
    EXPECT_EQ(dialog.GetDlgItemText(qfnet::kProxyIpId), "10.0.0.1");
    EXPECT_EQ(dialog.GetDlgItemInt(qfnet::kProxyPortId), 3128);
    EXPECT_EQ(dialog.IsDlgButtonChecked(qfnet::kProxyRouterId), 1);
    // The address field is disabled while the use-proxy box is clear.
    EXPECT_FALSE(dialog.GetDlgItem(qfnet::kProxyIpId)->IsWindowEnabled());

    // All four values differ from the stored ones, so a setting that OK failed to write would
    // show.
    dialog.CheckDlgButton(qfnet::kProxyUseId, 1);
    dialog.SetDlgItemText(qfnet::kProxyIpId, "192.168.1.2");
    dialog.SetDlgItemInt(qfnet::kProxyPortId, 8080);
    dialog.CheckDlgButton(qfnet::kProxyRouterId, 0);
    dialog.OnOK();
    qfnet::ProxySettings stored = qfnet::ReadProxySettings();
    EXPECT_TRUE(stored.useProxy);
    EXPECT_EQ(stored.ip, "192.168.1.2");
    EXPECT_EQ(stored.port, 8080);
    EXPECT_FALSE(stored.behindRouter);
    dialog.DestroyWindow();
}

// The export offered to other programs opens nothing: the settings have their own dialog.
TEST(ProxyDialog, TheLibraryExportDoesNothing) {
    platform::StartWindowSystem();
    int dialogs = 0;
    test_support::ModalScript script;
    // Counts and cancels a dialog if one does open, so that the count below reports it.
    script.Then([&](platform::Window& shown) {
        ++dialogs;
        shown.PostMessage(platform::WM_COMMAND, platform::IDCANCEL);
    });
    EXPECT_EQ(QFNProxySettings(platform::kNoWindow), 0);
    EXPECT_EQ(dialogs, 0);
    platform::ShutdownWindowSystem();
}

}  // namespace
