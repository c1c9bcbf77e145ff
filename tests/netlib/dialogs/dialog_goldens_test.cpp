// The library's dialogs as a player first sees them, pixel for pixel.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dialogs/address_book.h"
#include "dialogs/bio_dialog.h"
#include "dialogs/make_server.h"
#include "dialogs/net_chooser.h"
#include "dialogs/net_options.h"
#include "dialogs/scope_dialog.h"
#include "dialogs/version_dialog.h"
#include "golden_image.h"
#include "library_dialog_fixture.h"
#include "library_state.h"
#include "platform/clock.h"
#include "platform/message_ids.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "platform/profile.h"
#include "test_support.h"

namespace {

// Compares the library's dialogs, as drawn, with stored pictures. ExpectNew builds a dialog
// without a parent, creates it modeless and hands it to Expect, which shows it, empties the
// message queue, compares the window's rectangle and destroys the window. A dialog that needs text
// put in first is created by the test itself and goes straight to Expect. Values that would differ
// by machine or by time are pinned before the dialog is created or drawn.
class DialogGoldens : public LibraryDialogTest {
protected:
    // Shows the dialog made modeless and compares it with its picture.
    void Expect(platform::Dialog& dialog, const std::string& name) {
        dialog.ShowWindow(platform::SW_SHOW);
        // PeekMessage answers false on an empty queue, so this handles what is pending and then
        // goes on, where a modal loop would wait.
        platform::Message m;
        while (platform::PeekMessage(m)) platform::DispatchMessage(m);
        EXPECT_EQ(
            test_support::CompareWithGolden("data/netlib/dialogs/" + name + ".png", dialog.GetWindowRect()),
            0)
            << name;
        dialog.DestroyWindow();
    }
    template <typename D, typename... Args>
    void ExpectNew(const std::string& name, Args... args) {
        D dialog(nullptr, args...);
        // A failed ASSERT returns from this helper only, so the test still goes on to its next
        // dialog.
        ASSERT_TRUE(dialog.CreateModeless()) << name;
        Expect(dialog, name);
    }
};

TEST_F(DialogGoldens, ChooserOptionsBioVersionAndTheAddressBook) {
    ExpectNew<qfnet::CNetChooserDlg>("chooser_102");
    {
        // The port shown names its device, which differs from machine to machine unless mapped.
        test_support::ScopedEnv com2("PLATFORM_COM2", "/dev/ttyS1");
        ExpectNew<qfnet::CNetOptionsDlg>("options_103");
    }
    ExpectNew<qfnet::CBioDlg>("bio_136");
    ExpectNew<qfnet::CVersionDlg>("version_129");
    ExpectNew<qfnet::CAddressBookDlg>("address_book_105", qfnet::AddressBookKind::kTelephone,
                                      qfnet::kConnectNone, std::string());
    ExpectNew<qfnet::CAddEntryDlg>("add_entry_133", qfnet::AddressBookKind::kInternet);
}

TEST_F(DialogGoldens, ScopeWithLinesAndMakeServer) {
    // The destructor puts the tick source back even when an ASSERT below leaves the test early.
    struct RealClockAfter {
        ~RealClockAfter() { platform::clock::SetTickSource({}); }
    } realClockAfter;
    // Set before the scope exists, since the scope stamps a line of its own. Read as milliseconds,
    // 12300000 is 12300.000 seconds, and the stamps written by hand below follow at .040 and .052.
    platform::null_backend::UseVirtualClock(12300000);  // the stamp of "Scope loaded."
    qfnet::CScopeDlg scope(nullptr);
    ASSERT_TRUE(scope.CreateModeless());
    scope.AddStampedLine("012300.040: W(20):QF102hello 4F");
    scope.AddStampedLine("012300.052: R(14):QF5Name:****");
    Expect(scope, "scope_134");
    qfnet::CMakeServerDlg make(nullptr);
    ASSERT_TRUE(make.CreateModeless());
    make.SetDlgItemText(qfnet::kMakePathId, "/games/morvane/kep");  // the same wherever the tests run
    make.SetDlgItemText(qfnet::kMakeNameId, "Two Word Name");
    Expect(make, "make_server_138");
}

}  // namespace
