// Every template of the library's own dialogs builds headless without overlapping ids or controls
// outside the dialog.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/address_book.h"
#include "dialogs/bio_dialog.h"
#include "dialogs/make_server.h"
#include "dialogs/net_chooser.h"
#include "dialogs/net_options.h"
#include "dialogs/proxy_dialog.h"
#include "dialogs/scope_dialog.h"
#include "dialogs/terminal_dialog.h"
#include "dialogs/version_dialog.h"
#include "library_state.h"
#include "platform/profile.h"
#include "test_support.h"

namespace {

// Constructs the library's dialogs without creating their windows, copies the template out of each
// and gives the copies to the platform's module check as one made-up resource module. The test
// passes when the templates carry the expected ids and the check returns an empty list.
TEST(DialogTemplates, TheLibrarysDialogsPassTheModuleCheck) {
    test_support::TempDir config;
    // The variable is set before the cache is dropped, so that settings read from here on come
    // from the empty temp folder.
    test_support::ScopedEnv env("XDG_CONFIG_HOME", config.Path());
    platform::profile::ForgetCache();
    std::vector<std::unique_ptr<platform::Dialog>> dialogs;
    dialogs.push_back(std::make_unique<qfnet::CNetChooserDlg>(nullptr));
    dialogs.push_back(std::make_unique<qfnet::CNetOptionsDlg>(nullptr));
    dialogs.push_back(std::make_unique<qfnet::CAddressBookDlg>(nullptr, qfnet::AddressBookKind::kInternet,
                                                               qfnet::kConnectNone, ""));
    dialogs.push_back(std::make_unique<qfnet::CAddEntryDlg>(nullptr, qfnet::AddressBookKind::kTelephone));
    dialogs.push_back(std::make_unique<qfnet::CBioDlg>(nullptr));
    dialogs.push_back(std::make_unique<qfnet::CMakeServerDlg>(nullptr));
    dialogs.push_back(std::make_unique<qfnet::CVersionDlg>(nullptr));
    dialogs.push_back(std::make_unique<qfnet::CProxyDlg>(nullptr));
    dialogs.push_back(std::make_unique<qfnet::CScopeDlg>(nullptr));
    dialogs.push_back(std::make_unique<qfnet::CTerminalDlg>(nullptr, "", false));
    std::vector<platform::DialogTemplate> templates;
    for (auto& dialog : dialogs) {
        // An ASSERT, because the next line dereferences the pointer.
        ASSERT_NE(dialog->Template(), nullptr);
        templates.push_back(*dialog->Template());
    }
    // Runs parallel to the push_back calls above: the fourth dialog pushed is CAddEntryDlg, so
    // templates[3] must have id 133. A dialog added above needs its id at the same position here.
    const std::vector<int> ids = {102, 103, 105, 133, 136, 138, 129, 142, 134, 104};
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(templates[i].id, ids[i]);
    platform::ResourceModule module;
    module.name = "qfnet-dialogs-check";
    module.dialogs = templates;
    // Comparing with an empty vector, not just testing for emptiness, makes a failure print the
    // strings the check returned.
    EXPECT_EQ(platform::CheckModuleDialogs(module), std::vector<std::string>{});
}

}  // namespace
