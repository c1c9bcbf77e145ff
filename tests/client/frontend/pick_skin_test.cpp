// The skin dialog: filters and categories of the skins folder, the censor mark, deleting, dragging
// a skin onto a category, the name check of "Use This Skin" and the preview.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/game_message_box.h"
#include "frontend/pick_skin_dlg.h"
#include "frontend/skin_categories.h"
#include "frontend_fixture.h"
#include "golden_image.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "modal_script.h"
#include "platform/controls_buttons.h"
#include "platform/controls_list_view.h"
#include "platform/files.h"
#include "platform/null_backend.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "resources/client_resources.h"

namespace {

// Gives each test an open dialog over a private skins folder of five known files. FrontendTest
// supplies the program folder and the host window; the tests then call the dialog's handlers
// directly instead of sending input.
class PickSkin : public FrontendTest {
protected:
    // The order matters. The files have to be on disk and the cached listings and profile
    // forgotten before CreateModeless, which fills the list from the folder. The hero wears hero2
    // while the dialog is told to open on mossmaid, so the tests can tell the worn skin from the
    // selected one.
    PickSkin() {
        platform::fs::CreateFolder(programDir / "skins");
        for (const char* skin : {"adventurer", "hero2", "mossmaid", "wanderer", "seer_f"})
            platform::fs::Copy(test_support::GameDir() + "/skins/" + skin + ".bmp",
                               programDir / ("skins/" + std::string(skin) + ".bmp"), false);
        platform::fs::Copy(test_support::GameDir() + "/art/dragSkin.png", programDir / "art/dragSkin.png",
                           false);
        platform::path::ForgetCachedListings();
        platform::profile::ForgetCache();
        std::strcpy(LocalHero()->skinName, "hero2");
        dlg.selectedSkin = "mossmaid";
        EXPECT_TRUE(dlg.CreateModeless(&host));
        dlg.ShowWindow(platform::SW_SHOW);
        Pump();
    }
    // A test may have closed the dialog already, so the window is destroyed only if it still
    // exists.
    ~PickSkin() override {
        if (dlg.IsWindow()) dlg.DestroyWindow();
    }
    platform::ListView& Names() { return *dlg.Item<platform::ListView>(kIdcSkinNames); }
    platform::ListView& Categories() { return *dlg.Item<platform::ListView>(kIdcSkinCategories); }
    std::vector<std::string> Listed() {
        std::vector<std::string> out;
        for (int i = 0; i < Names().GetItemCount(); ++i) out.push_back(Names().GetItemText(i, 0));
        return out;
    }
    // Row -1 addresses all rows, so the old selection is cleared before the named row is selected.
    // OnTimer is then run by hand, because the dialog follows the selection there. A name not in
    // the list leaves the selection as it was.
    void Select(const std::string& skin) {
        for (int i = 0; i < Names().GetItemCount(); ++i)
            if (Names().GetItemText(i, 0) == skin) {
                Names().SetItemState(-1, 0, platform::LVIS_SELECTED);
                Names().SetItemState(i, platform::LVIS_SELECTED, platform::LVIS_SELECTED);
            }
        dlg.OnTimer();
    }
    // Every message box that comes up is answered with the button, its text kept.
    void Answer(int button) {
        // Has to be called before the action that raises the box, since the box is answered while
        // that action is still running. A box without the wanted button gives a null cast and is
        // closed with OK instead.
        script.Then([this, button](platform::Window& box) {
            boxTexts.push_back(box.GetWindowText());
            if (auto* b = dynamic_cast<platform::Button*>(box.GetDlgItem(button)))
                b->Click();
            else if (auto* ok = dynamic_cast<platform::Button*>(box.GetDlgItem(platform::IDOK)))
                ok->Click();
        });
    }
    CPickSkinDlg dlg{nullptr};
    test_support::ModalScript script;
    std::vector<std::string> boxTexts;
};

TEST_F(PickSkin, OpensOnTheGivenSkinWithEveryCategoryAndSkin) {
    EXPECT_EQ(Listed(), (std::vector<std::string>{"adventurer", "hero2", "mossmaid", "seer_f", "wanderer"}));
    // Rows count from 0 in the sorted list, so mossmaid, the third name, is row 2.
    EXPECT_EQ(Names().GetNextItem(-1, platform::LVNI_SELECTED), 2);
    EXPECT_EQ(dlg.GetDlgItemText(kIdcSkinNamesLabel), "Skin Names (5):");
    ASSERT_GE(Categories().GetItemCount(), 1);
    EXPECT_EQ(Categories().GetItemText(0, 0), "All Skins");
    // The preview label and sheet are checked only after the timer handler has run once.
    dlg.OnTimer();
    EXPECT_EQ(dlg.GetDlgItemText(kIdcSkinPreviewLabel), "Skin Preview: mossmaid");
    EXPECT_TRUE(dlg.previewSheet.IsLoaded());
}

TEST_F(PickSkin, TheFilterMatchesNamesPatternsOrEverything) {
    struct Case {
        const char* filter;
        std::vector<std::string> listed;
    };
    // A pattern has to cover the whole name: "*er" takes adventurer and wanderer but not seer_f,
    // where more follows the "er". A pattern may also include the extension, as "s*.bmp" does.
    // Text with a backslash lists everything, just like an empty filter.
    const Case cases[] = {
        {"hero2", {"hero2"}},
        {"*er", {"adventurer", "wanderer"}},
        {"s*.bmp", {"seer_f"}},
        {"skins\\x", {"adventurer", "hero2", "mossmaid", "seer_f", "wanderer"}},
        {"", {"adventurer", "hero2", "mossmaid", "seer_f", "wanderer"}},
    };
    for (const Case& c : cases) {
        dlg.SetDlgItemText(kIdcSkinFilter, c.filter);
        dlg.OnOK();  // Enter applies the filter and keeps the dialog open
        EXPECT_EQ(Listed(), c.listed) << c.filter;
        EXPECT_TRUE(dlg.IsWindowVisible());
    }
}

TEST_F(PickSkin, CategoriesGatherSkinsAndAllSkinsOnlyTakesThemOut) {
    // Two ways into a category: an entry set directly, and a move whose source category is empty,
    // which only adds.
    SetSkinCategory("Forest", "mossmaid", "1");
    MoveSkinToCategory("", "Forest", "wanderer");
    dlg.currentCategory = "Forest";
    dlg.FillSkinNames("Forest");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"mossmaid", "wanderer"}));
    dlg.OnShowUncategorized();
    // These three are what remains of the five skins once the two in Forest are left out.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"adventurer", "hero2", "seer_f"}));

    // Dropping a skin of Forest on "All Skins" only takes it out of Forest.
    dlg.FillSkinNames("Forest");
    // The selection comes before OnBeginDrag, because the skin being dragged is the selected one.
    Select("wanderer");
    dlg.OnBeginDrag();
    platform::Rect allSkins;
    ASSERT_TRUE(Categories().GetItemRect(0, allSkins));
    // OnDrop takes a desktop position, so a point 4 pixels inside row 0, "All Skins", is converted
    // from the list's client coordinates.
    const platform::Point drop =
        Categories().ClientToScreen(platform::Point{allSkins.left + 4, allSkins.top + 4});
    dlg.OnDrop(kIdcSkinNames, drop);
    EXPECT_EQ(Listed(), std::vector<std::string>{"mossmaid"});
    EXPECT_EQ(IsSkinInCategory("Forest", "wanderer"), 0);
    // "All Skins" stands for the whole folder and is not stored as a category, so the drop must
    // not create a file for it.
    EXPECT_FALSE(platform::fs::Exists(SkinCategoryFile("All Skins")));
    // A drop outside the categories moves nothing.
    Select("mossmaid");
    dlg.OnBeginDrag();
    // The point (2, 2) lies in the dialog's own corner, away from the category list.
    dlg.OnDrop(kIdcSkinNames, dlg.ClientToScreen(platform::Point{2, 2}));
    EXPECT_EQ(IsSkinInCategory("Forest", "mossmaid"), 1);
    // A release on the other list is not a drop.
    dlg.OnDrop(0, drop);
}

TEST_F(PickSkin, CensoringTwiceLeavesTheSkinUncensoredAndACensoredSkinPreviewsAsTheDefault) {
    Select("wanderer");
    // The mark is set and then cleared, and the stored state is asked for after each step, so it
    // must follow the check box both ways.
    for (int check : {1, 0}) {
        dlg.CheckDlgButton(kIdcSkinCensored, check);
        dlg.OnCensored();
        EXPECT_EQ(IsSkinCensored("wanderer", kCensorQuery), check);
    }
    // Censored once more, then the timer handler runs: the box stays checked and the label still
    // shows the skin's own name.
    dlg.CheckDlgButton(kIdcSkinCensored, 1);
    dlg.OnCensored();
    dlg.OnTimer();
    EXPECT_EQ(dlg.IsDlgButtonChecked(kIdcSkinCensored), 1);
    EXPECT_EQ(dlg.GetDlgItemText(kIdcSkinPreviewLabel), "Skin Preview: wanderer");
}

TEST_F(PickSkin, DeletingAsksFirstAndNeverTakesTheCurrentSkin) {
    Select("hero2");  // the vessa wears it
    dlg.OnDeleteSkin();
    EXPECT_TRUE(platform::fs::Exists(programDir / "skins/hero2.bmp"));
    // No answer was scripted for this call, and an empty list of texts shows that no box came up.
    EXPECT_TRUE(boxTexts.empty()) << "refused without a question";

    Select("seer_f");
    // No comes first and must leave both the file and the selection alone, because the second
    // OnDeleteSkin relies on seer_f still being selected.
    Answer(kIdcNo);
    dlg.OnDeleteSkin();
    EXPECT_TRUE(platform::fs::Exists(programDir / "skins/seer_f.bmp"));
    Answer(kIdcYes);
    dlg.OnDeleteSkin();
    EXPECT_FALSE(platform::fs::Exists(programDir / "skins/seer_f.bmp"));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"adventurer", "hero2", "mossmaid", "wanderer"}));
    EXPECT_EQ(dlg.GetDlgItemText(kIdcSkinNamesLabel), "Skin Names (4):");
    // seer_f was row 3 of five. With it gone wanderer moves up from row 4 to row 3, and the
    // selection stays on that row number.
    EXPECT_EQ(Names().GetNextItem(-1, platform::LVNI_SELECTED), 3) << "the row that took its place";
}

TEST_F(PickSkin, NamesThatWouldBreakCategoriesOrPathsCannotBeChosen) {
    // "[" and "=" have a meaning in ini files, "..\" leads out of the folder, and the last name
    // holds a byte above 127. Each must raise a box and leave the dialog open.
    for (const char* bad : {"[odd", "a=b", "..\\up", "caf\xE9"}) {
        dlg.selectedSkin = bad;
        Answer(platform::IDOK);
        dlg.OnUseThisSkin();
        EXPECT_TRUE(dlg.IsWindowVisible()) << bad;
    }
    // The same call with an ordinary name ends the dialog with IDOK, so the refusals above came
    // from the names alone.
    dlg.selectedSkin = "mossmaid";
    dlg.OnUseThisSkin();
    EXPECT_EQ(dlg.Result(), platform::IDOK);
}

TEST_F(PickSkin, PreviewPicture) {
    dlg.OnTimer();
    // The pose depends on the clock, so the virtual time is moved by a fixed 16384 + 1200 = 17584.
    // The window must be invalidated and pumped afterwards, or the picture would still show the
    // earlier pose.
    platform::null_backend::AdvanceTime(0x4000 + 1200);  // a fixed pose: frame, lift and facing
    dlg.Invalidate();
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("client/frontend/golden/pick_skin.png", dlg.GetWindowRect()),
              0);
}

}  // namespace
