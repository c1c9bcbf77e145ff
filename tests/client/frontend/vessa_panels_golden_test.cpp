// Golden pictures of the vessa picker with saved vessas and a chosen one on its card, and of the
// new-vessa dialog with its class rows, drawn headless from the game's own art.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/new_vessa_dlg.h"
#include "frontend/pick_vessa_wnd.h"
#include "frontend_fixture.h"
#include "golden_image.h"
#include "hero/hero.h"
#include "hero/hero_file.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "modal_script.h"
#include "platform/controls_common.h"
#include "platform/controls_lists.h"
#include "platform/files.h"
#include "platform/message_ids.h"
#include "platform/path.h"
#include "world/game_tables.h"
#include "world/world_state.h"

namespace {

constexpr const char* kWorld = "evergreen";

// Prepares what the picker and the dialog read from shared state: the panel art in the program
// folder, the current world's name and two rows of the class table.
class VessaPanelsGolden : public FrontendTest {
protected:
    VessaPanelsGolden() {
        for (const char* art : {"pickVessaLabel.jpg", "redButtons.bmp"})
            platform::fs::Copy(test_support::GameDir() + "/art/" + art, programDir / ("art/" + std::string(art)),
                               false);
        // No skins: the card's figure steps with the wall clock, which a picture cannot pin.
        platform::path::ForgetCachedListings();
        ResetVessaFileState();
        SetCurrentWorldName(kWorld);
        AddClass(0, "Warden", 30, 150);
        AddClass(1, "Seer", 80, 20);
    }
    // The world name is global and would otherwise carry over into the next test of the process.
    ~VessaPanelsGolden() override { SetCurrentWorldName(""); }

    // Both strings are copied without a bound, so a longer name must still fit the title and, with
    // the added words, the description.
    static void AddClass(int index, const char* name, int magic, int hand) {
        ClassRecord& c = ClassTable()[index];
        std::strcpy(c.titles[0][0], name);
        std::strcpy(c.description, (std::string(name) + " of the old roads").c_str());
        c.levelColumns[kColMagicRatio][0] = magic;
        c.levelColumns[kColHandRatio][0] = hand;
    }
    // Writes a real hero file for the picker to find. The cached listings are dropped afterwards,
    // or a later scan could miss the new file.
    static void SaveVessa(const char* name, const char* skin, int level) {
        Hero hero{};
        hero.state = kHeroPresent;
        hero.serial = 42;
        // Hero{} zeroed the arrays, so copying at most size - 1 characters leaves a terminating
        // zero.
        std::strncpy(hero.name, name, sizeof hero.name - 1);
        std::strncpy(hero.worldName, kWorld, sizeof hero.worldName - 1);
        std::strncpy(hero.skinName, skin, sizeof hero.skinName - 1);
        hero.level = level;
        hero.lastIncarnationVersion = kProgramVersion;
        for (int& s : hero.rememberedSpells) s = -1;
        // Without this flag SaveHeroFile returns 0 and writes nothing.
        SetVessaLoaded(true);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(SaveHeroFile(kWorld, hero), 1) << name;
        platform::path::ForgetCachedListings();
    }
};

TEST_F(VessaPanelsGolden, PickerWithSavedVessasAndTheChosenOneOnItsCard) {
    SaveVessa("Bramble", "adventurer", 2);
    SaveVessa("Moss Maid", "mossmaid", 7);
    SaveVessa("Tarn", "adventurer", 1);
    // The local hero's name marks the chosen vessa, so it must be one of the three just saved.
    std::strcpy(LocalHero()->name, "Moss Maid");
    CWndPickVessa picker;
    ASSERT_TRUE(picker.CreateEx(0, "", platform::WS_CHILD | platform::WS_VISIBLE, {0, 0, 300, 560}, &host, 297));
    EXPECT_EQ(picker.ScanSavedVessas(kWorld), 3);
    picker.OnSelectVessa();
    // The window is redrawn and its messages are pumped before the comparison, so that the picture
    // shows the state after the selection.
    picker.Invalidate(true);
    Pump();
    EXPECT_TRUE(picker.IncarnateEnabled());
    EXPECT_EQ(test_support::CompareWithGolden("client/frontend/golden/pick_vessa.png", picker.GetWindowRect()), 0);
    picker.DestroyWindow();
}

TEST_F(VessaPanelsGolden, PanelListBoxesAreWhiteOnTheGreyListBrush) {
    CWndPickVessa picker;
    ASSERT_TRUE(picker.CreateEx(0, "", platform::WS_CHILD | platform::WS_VISIBLE, {0, 0, 300, 560}, &host, 297));
    platform::ControlColours colours{platform::Rgb(0, 0, 0), platform::Rgb(255, 255, 255), false, nullptr};
    // The struct carries the question and the answer: its address goes in as the first parameter
    // and the handler writes the colours into it. The result is the brush, hence the check for
    // non-zero.
    EXPECT_NE(picker.SendMessage(platform::WM_CTLCOLORLISTBOX, reinterpret_cast<std::uintptr_t>(&colours), 0), 0);
    EXPECT_EQ(colours.text, platform::Rgb(255, 255, 255));
    EXPECT_EQ(colours.background, platform::Rgb(64, 64, 64));
    picker.DestroyWindow();
}

TEST_F(VessaPanelsGolden, NewVessaDialogWithItsClassRows) {
    CNewVessaDlg dialog(&host);
    // DoModal does not return until the dialog closes, so the steps are queued beforehand and run
    // while it is open.
    test_support::ModalScript script;
    // Starts at -1 so that a script that never reaches the comparison fails instead of passing as
    // a match.
    int differing = -1;
    script.Then([](platform::Window& d) { d.GetDlgItem(kIdcVessaName)->SetWindowText("Rowan"); });
    script.Then([&](platform::Window& d) {
        differing = test_support::CompareWithGolden("client/frontend/golden/new_vessa.png", d.GetWindowRect());
        // Posted, not sent, so that the close is handled after this step has returned. It is what
        // ends DoModal.
        d.PostMessage(platform::WM_CLOSE);
    });
    dialog.DoModal();
    EXPECT_EQ(differing, 0);
}

}  // namespace
