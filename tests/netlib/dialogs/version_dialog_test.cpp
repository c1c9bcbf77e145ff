// The version dialog shows the library's version text and ends with OK.

#include "dialogs/version_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "modal_script.h"
#include "qfnet_exports.h"

namespace {

TEST(VersionDialog, ShowsTheVersionAndEndsWithOk) {
    std::string caption, text;
    test_support::ModalScript script;
    // The dialog exists only while QFNShowVersion runs, so its texts are copied out here before
    // the OK command ends it. If the text control were absent, text would stay empty and the last
    // check would fail.
    script.Then([&](platform::Window& dialog) {
        caption = dialog.GetWindowText();
        if (platform::Window* shown = dialog.GetDlgItem(qfnet::kVersionTextId)) text = shown->GetWindowText();
        dialog.SendMessage(platform::WM_COMMAND, platform::IDOK);
    });
    EXPECT_EQ(QFNShowVersion(platform::kNoWindow), platform::IDOK);
    EXPECT_EQ(caption, "QFNet Version Information");
    EXPECT_EQ(text, "Generic Network Interface Module\rVersion 2.0");
}

}  // namespace
