// The Hot Keys window's lines.
#include "play/items/hot_keys_dlg.h"

#include <gtest/gtest.h>

#include "items_fixture.h"
#include "play/items/hot_keys.h"

namespace items_test {
namespace {

class HotKeysDialog : public ItemsTest {};

TEST_F(HotKeysDialog, OneSortedLinePerBoundKey) {
    CHotKeysDlg dlg;
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    EXPECT_FALSE(dlg.IsWindowVisible());
    dlg.UpdateKeyEntry(7, kHotKeyItem, kPotion);
    dlg.UpdateKeyEntry(5, kHotKeyWeapon, 0);
    // Kind 9 is none of the known kinds; the key still gets a line, marked unknown.
    dlg.UpdateKeyEntry(6, 9, 3);
    EXPECT_EQ(dlg.KeyLine(7), "F7 Potion");
    EXPECT_EQ(dlg.KeyLine(5), "F5 Bare Hands");
    EXPECT_EQ(dlg.KeyLine(6), "F6 -unknown-");
    // A second entry for F7 replaces its line, so the count stays at 3.
    dlg.UpdateKeyEntry(7, kHotKeyItem, kRing);
    EXPECT_EQ(dlg.KeyLine(7), "F7 Ring");
    EXPECT_EQ(dlg.LineCount(), 3);
    // Kind 0 means unbound and removes the line.
    dlg.UpdateKeyEntry(6, 0, 0);
    EXPECT_EQ(dlg.LineCount(), 2);
    // Closing does not destroy the window, so the test does that itself.
    dlg.SendMessage(platform::WM_CLOSE);
    EXPECT_TRUE(dlg.IsWindow());
    dlg.DestroyWindow();
}

}  // namespace
}  // namespace items_test
