// The spell book panel and the new-spell dialog: what is listed, the filters, forgetting and learning.
#include <gtest/gtest.h>

#include "golden_image.h"
#include "items_fixture.h"
#include "platform/controls_buttons.h"
#include "platform/controls_list_view.h"
#include "play/combat/particles.h"
#include "play/items/learn_spell_dlg.h"
#include "play/items/magic_window.h"
#include "play/items/spell_book.h"
#include "play/play_windows.h"
#include "world/fixed_text.h"
#include "world/options.h"

namespace items_test {
namespace {

// Spell ids of the fixture.
constexpr int kSpark = 1;     // fire 1, cost 10
constexpr int kHeal = 5;      // element 0, cost 0: never learned nor forgotten
constexpr int kBlaze = 7;     // fire 6: beyond a skill of 5
constexpr int kFrost = 9;     // element 3, cost 40
constexpr int kSecret = 11;   // hidden from learning
constexpr int kOdd = 12;      // element 9
constexpr int kHigh = 13;     // level 9 required to learn
constexpr int kTokened = 14;  // needs token 77

// The fixture builds one spell for each reason a spell may be listed, refused or left out, on top
// of what ItemsTest sets up. The selected spell and the picks remembered per filter are reached
// through free functions, so the constructor resets them before each test.
class SpellBook : public ItemsTest {
protected:
    SpellBook() {
        SelectedSpell() = -1;
        // Filters 0 to 7 stand for one element each; 8 lists all elements together.
        for (int f = 0; f < 9; ++f) RememberSpellOfFilter(f, -1);
        CopyFixedText(SmallTables().elements[0].name, "Life");
        CopyFixedText(SmallTables().elements[2].name, "Fire");
        CopyFixedText(SmallTables().elements[3].name, "Ice");
        Define(kSpark, "Spark", 2, 1, 10);
        Define(kHeal, "heal", 0, 1, 0);
        Define(kBlaze, "Blaze", 2, 6, 30);
        Define(kFrost, "Frost", 3, 1, 40);
        Define(kSecret, "Secret", 3, 1, 5).flags = 2;
        Define(kOdd, "Odd", 9, 1, 5);
        Define(kHigh, "High", 3, 1, 5).levelRequired = 9;
        Define(kTokened, "Tokened", 3, 1, 5).tokenRequired = 77;
        // 5000 points give level 5 on the ten-level curve, enough for the level 1 spells but one
        // short of Blaze at level 6.
        Me().elementPP[2] = 5000;  // fire skill 5
        Me().elementPP[3] = 5000;
        Me().elementPP[0] = 5000;
    }
    // The record is emptied before it is filled, so defining an id a second time also drops flags,
    // token and level demands set earlier. The returned reference lets a caller add the one field
    // that makes its spell special.
    SpellRecord& Define(int id, const char* name, int element, int level, int cost) {
        SpellRecord& s = SpellTable()[id];
        s = {};
        s.inUse = 1;
        CopyFixedText(s.name, name);
        s.element = element;
        s.level = level;
        s.ppCost = cost;
        s.damage = 10 + id;
        s.mpCost = 3;
        s.sparkleCount = 16;
        s.fxColumns = 4;
        return s;
    }
    // Kept out of the constructor because the tests of the learn dialog and of LearnableSpells run
    // without the panel.
    void MakeWindow() {
        window.CreateEx(0, "", platform::WS_POPUP | platform::WS_VISIBLE, platform::Rect{0, 0, 256, 480},
                        nullptr, kMagicWindowId);
    }
    // Reads the name column from top to bottom, so a comparison with the result checks the order
    // as well as the content.
    std::vector<std::string> Rows(platform::ListView& list) {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetItemCount(); ++i) rows.push_back(list.GetItemText(i, 0));
        return rows;
    }
    // Mouse messages carry y in the high word and x in the low word. The press and the release
    // both go to the centre of the rectangle, in client coordinates.
    void Click(const platform::Rect& r) {
        const std::intptr_t at = ((r.top + r.bottom) / 2) << 16 | ((r.left + r.right) / 2);
        window.SendMessage(platform::WM_LBUTTONDOWN, 0, at);
        window.SendMessage(platform::WM_LBUTTONUP, 0, at);
    }
    // The window goes before the records it lists are emptied. Id 0 is in the list because one
    // test gives that record a name.
    ~SpellBook() override {
        window.DestroyWindow();
        for (int id : {0, kSpark, kHeal, kBlaze, kFrost, kSecret, kOdd, kHigh, kTokened})
            SpellTable()[id] = {};
    }
    CWndMagic window;
};

TEST_F(SpellBook, ListsKnownSpellsOfTheFilterWithTheirCastMark) {
    MakeWindow();
    for (int id : {kSpark, kBlaze, kFrost}) LearnSpell(id);
    // Record 0 holds the world-wide percentages and is never in use, as the world loader leaves it;
    // a vessa that knows id 0 has no spell to cast there.
    SpellTable()[0] = {};
    // The name would show up as a fourth row if the list took a known id without checking that its
    // record is in use.
    CopyFixedText(SpellTable()[0].name, "World percentages");
    LearnSpell(0);
    // Four ids are known, but the return value counts rows, and record 0 gets none.
    EXPECT_EQ(window.RefreshSpellList(), 3);
    EXPECT_EQ(Rows(window.List()), (std::vector<std::string>{"Spark", "Blaze", "Frost"}));
    EXPECT_EQ(window.List().GetItemText(1, 1), "Fire 6");
    // Image 1 marks a spell the vessa can cast, and image 0 one beyond the skill in its element.
    EXPECT_EQ(window.List().GetItemImage(0), 1);
    EXPECT_EQ(window.List().GetItemImage(1), 0);  // skill 5 below level 6
    Click(window.CircleRect(3));
    EXPECT_EQ(window.CurrentElementFilter(), 3);
    EXPECT_EQ(Rows(window.List()), (std::vector<std::string>{"Frost"}));
    Click(window.CircleRect(8));
    EXPECT_EQ(window.List().GetItemCount(), 3);
}

TEST_F(SpellBook, EachFilterRemembersAndReselectsItsLastSpell) {
    MakeWindow();
    for (int id : {kSpark, kBlaze, kFrost}) LearnSpell(id);
    // Picking by id also moves the filter to the element of the spell, here 2, and stores the
    // spell as that filter's last pick.
    EXPECT_EQ(window.SelectSpell(kBlaze), kBlaze);
    EXPECT_EQ(window.CurrentElementFilter(), 2);
    EXPECT_EQ(RememberedSpellOfFilter(2), kBlaze);
    EXPECT_GT(ThePool(PoolId::kSparkle).capacity, 0);  // the sparkles follow the pick
    Click(window.CircleRect(3));
    EXPECT_EQ(SelectedSpell(), -1);  // nothing picked under ice yet
    Click(window.CircleRect(2));
    EXPECT_EQ(SelectedSpell(), kBlaze);
    // An id of -1 does not clear the pick; the call returns the spell that is already selected.
    EXPECT_EQ(window.SelectSpell(-1), kBlaze);
}

TEST_F(SpellBook, ForgettingAsksAndSpellsWithoutCostStay) {
    MakeWindow();
    LearnSpell(kHeal);
    LearnSpell(kFrost);
    window.SelectSpell(kHeal);
    // The reply has to be queued first, because the message box opens and is answered inside
    // OnForget.
    Answer(1);
    window.OnForget();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Spell Is Unforgettable");
    EXPECT_TRUE(HasSpell(kHeal));
    window.SelectSpell(kFrost);
    Answer(platform::IDNO);
    window.OnForget();
    EXPECT_TRUE(HasSpell(kFrost));
    Answer(platform::IDYES);
    window.OnForget();
    // One box refused Heal and two asked about Frost, the first answered with No and the second
    // with Yes.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].caption, "Forget Spell");
    EXPECT_NE(boxes[2].text.find("     Frost\r\n"), std::string::npos);
    EXPECT_FALSE(HasSpell(kFrost));
    // Heal is still known, but selecting Frost moved the filter to element 3, where Heal with
    // element 0 is not listed.
    EXPECT_EQ(window.List().GetItemCount(), 0) << "the ice filter has nothing left";
}

TEST_F(SpellBook, LearnableSpellsLeaveOutWhatMayNotBeLearned) {
    GoOnline(true);  // tokens count once the vessa plays
    LearnSpell(kSpark);
    // Known, free, hidden, element 9, level too high and a missing token are left out.
    EXPECT_EQ(LearnableSpells(), (std::vector<int>{kBlaze, kFrost}));
    // With this option on, spells beyond the present skill are dropped too, not just those that
    // may not be learned.
    StoreOption(kOptionHideHighSpells, 1);
    EXPECT_EQ(LearnableSpells(), (std::vector<int>{kFrost}));  // Blaze needs fire 6
    Define(kTokened, "Tokened", 3, 1, 5).tokenRequired = -77;  // asks for the token's absence
    StoreOption(kOptionHideHighSpells, 0);
    EXPECT_EQ(LearnableSpells(), (std::vector<int>{kBlaze, kFrost, kTokened}));
}

TEST_F(SpellBook, LearnDialogSortsAndSellsForUnspentPoints) {
    Define(kTokened, "tokened", 3, 1, 5).tokenRequired = 0;
    // Nothing has been learned in this test, so the dialog offers all four spells that pass the
    // learning rules, sorted by the first column.
    CLearnSpellDlg dlg;
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    EXPECT_EQ(dlg.RowSpells(), (std::vector<int>{kBlaze, kFrost, kSpark, kTokened}));  // names, no case
    // Column 1 is the cost: 5, 10, 30 and 40. Sorting by the same column again reverses the order.
    dlg.SortBy(1);
    EXPECT_EQ(dlg.RowSpells(), (std::vector<int>{kTokened, kSpark, kBlaze, kFrost}));
    dlg.SortBy(1);
    EXPECT_EQ(dlg.RowSpells(), (std::vector<int>{kFrost, kBlaze, kSpark, kTokened}));
    dlg.SortBy(2);  // element x 100 + level
    // The keys are 201, 206, 301 and 301. Frost and Tokened tie and stay in the order they had
    // before.
    EXPECT_EQ(dlg.RowSpells(), (std::vector<int>{kSpark, kBlaze, kFrost, kTokened}));
    auto* list = dlg.Item<platform::ListView>(kLearnSpellListId);
    // Rows are found by the spell id stored with them, so the helper works whatever the sort order
    // is.
    auto select = [&](int spell) {
        const int row = list->FindItemByData(std::uintptr_t(spell));
        list->SetItemState(row, platform::LVIS_SELECTED, platform::LVIS_SELECTED);
    };
    // 20 points pay for Spark at 10, but neither for Blaze at 30 nor for Frost at 40.
    Me().unspentPP = 20;
    select(kFrost);
    EXPECT_FALSE(dlg.GetDlgItem(kLearnSpellButtonId)->IsWindowEnabled());
    Answer(1);
    // OnLearn is called directly although the button is disabled, so the handler itself must
    // refuse and explain.
    dlg.OnLearn();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Insufficient PP!");
    select(kBlaze);
    Answer(1);
    dlg.OnLearn();
    ASSERT_EQ(boxes.size(), 2u);
    // Blaze is too expensive as well, so this caption shows that the skill is checked before the
    // price.
    EXPECT_EQ(boxes[1].caption, "Insufficient Elemental Skill");
    select(kSpark);
    EXPECT_TRUE(dlg.GetDlgItem(kLearnSpellButtonId)->IsWindowEnabled());
    dlg.OnLearn();
    EXPECT_TRUE(HasSpell(kSpark));
    EXPECT_EQ(Me().unspentPP, 10);
    // The learned spell leaves the list at once, and the element sort stays in force.
    EXPECT_EQ(dlg.RowSpells(), (std::vector<int>{kBlaze, kFrost, kTokened}));
    // The click goes through the check box, so it covers both storing the option and filling the
    // list again without Blaze.
    dlg.GetDlgItem(kHideHighSpellsId)->SendMessage(platform::BM_CLICK);
    EXPECT_EQ(GetOption(kOptionHideHighSpells), 1);
    EXPECT_EQ(dlg.RowSpells(), (std::vector<int>{kFrost, kTokened}));
    dlg.DestroyWindow();
}

TEST_F(SpellBook, GoldenLearnDialog) {
    CopyArt();
    Me().unspentPP = 35;
    CLearnSpellDlg dlg;
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    dlg.ShowWindow(platform::SW_SHOW);
    auto* list = dlg.Item<platform::ListView>(kLearnSpellListId);
    list->SetItemState(list->FindItemByData(std::uintptr_t(kFrost)), platform::LVIS_SELECTED,
                       platform::LVIS_SELECTED);
    // The repaint is only requested here; Pump lets it happen before the picture is compared.
    dlg.InvalidateRect(nullptr, false);
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/items/learn_spell.png", dlg.GetWindowRect()), 0);
    dlg.DestroyWindow();
}

TEST_F(SpellBook, GoldenPanel) {
    CopyArt();
    MakeWindow();
    for (int id : {kSpark, kBlaze, kFrost}) LearnSpell(id);
    // The longest details: beyond the skill, and for the whole group.
    SpellTable()[kBlaze].highLevel = 1;
    // LearnSpell changes the vessa's record behind the window's back, so the list is filled again
    // before anything is picked from it.
    window.RefreshSpellList();
    Click(window.CircleRect(2));
    window.SelectSpell(kBlaze);
    window.InvalidateRect(nullptr, false);
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/items/spell_book.png", window.GetWindowRect()), 0);
}

}  // namespace
}  // namespace items_test
