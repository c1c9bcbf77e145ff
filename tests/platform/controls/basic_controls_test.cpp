// Buttons, edits, list boxes, combo boxes and the range controls: operations and notifications.
#include <functional>
#include <memory>

#include "controls_fixture.h"
#include "platform/common_dialogs.h"
#include "platform/input.h"

namespace controls_test {
namespace {

using BasicControls = ControlsTest;

// Each style is clicked twice, so the expected state tells the kinds apart: BS_AUTOCHECKBOX goes
// 0, 1, 0, BS_AUTO3STATE goes 0, 1, 2, and BS_AUTORADIOBUTTON stays at 1. BS_CHECKBOX ends at 0
// because it leaves its mark to the parent, which here only records the click.
TEST_F(BasicControls, ButtonKindsChangeStateAndNotifyOnClick) {
    struct Case {
        std::uint32_t style;
        int checkAfterTwoClicks;
    };
    for (const Case& c : {Case{BS_PUSHBUTTON, 0}, Case{BS_AUTOCHECKBOX, 0}, Case{BS_CHECKBOX, 0},
                          Case{BS_AUTO3STATE, 2}, Case{BS_AUTORADIOBUTTON, 1}}) {
        // The host outlives every pass of the loop, so its notices are emptied first; otherwise
        // the count of 2 would hold for the first style only.
        host.notices.clear();
        Button b;
        Make(b, c.style | WS_TABSTOP, Rect{10, 10, 110, 30}, 7, "Press");
        Click(b, {50, 10});
        Pump();
        Click(b, {50, 10});
        Pump();
        EXPECT_EQ(b.GetCheck(), c.checkAfterTwoClicks) << c.style;
        EXPECT_EQ(host.Count(BN_CLICKED), 2) << c.style;
        b.DestroyWindow();
    }
}

TEST_F(BasicControls, DisabledButtonsAndSpaceBar) {
    Button b;
    Make(b, BS_PUSHBUTTON | WS_TABSTOP, Rect{10, 10, 110, 30}, 7, "Press");
    b.EnableWindow(false);
    // Click() is called directly, not through injected input, so this shows that the disabled
    // state also stops a click made by the program.
    b.Click();
    EXPECT_EQ(host.Count(BN_CLICKED), 0);
    b.EnableWindow(true);
    b.SetFocus();
    Key(VK_SPACE);
    Pump();
    EXPECT_EQ(host.Count(BN_CLICKED), 1);
}

// WS_GROUP on A opens a group that runs through B and C until the next WS_GROUP, on the fourth
// button. That one is checked first, so a click on A or C that reached past its own group would
// clear it and fail the last check.
TEST_F(BasicControls, AutoRadioButtonsOfOneGroupExcludeEachOther) {
    Button a, b, c, other;
    Make(a, BS_AUTORADIOBUTTON | WS_GROUP, Rect{10, 10, 100, 25}, 1, "A");
    Make(b, BS_AUTORADIOBUTTON, Rect{10, 30, 100, 45}, 2, "B");
    Make(c, BS_AUTORADIOBUTTON, Rect{10, 50, 100, 65}, 3, "C");
    Make(other, BS_AUTORADIOBUTTON | WS_GROUP, Rect{10, 70, 100, 85}, 4, "Other group");
    other.Click();
    a.Click();
    c.Click();
    EXPECT_EQ(a.GetCheck(), 0);
    EXPECT_EQ(c.GetCheck(), 1);
    EXPECT_EQ(other.GetCheck(), 1) << "another group is left alone";
}

TEST_F(BasicControls, EditLimitsStylesAndNotifications) {
    struct Case {
        std::uint32_t style;
        int limit;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, "hello", "hello"},        {0, 3, "hello", "hel"},
        {ES_NUMBER, 0, "a1b2", "12"},    {ES_UPPERCASE, 0, "MiXed", "MIXED"},
        {ES_READONLY, 0, "nothing", ""}, {ES_PASSWORD, 0, "secret", "secret"},
    };
    for (const Case& c : cases) {
        host.notices.clear();
        Edit e;
        Make(e, c.style, Rect{0, 0, 200, 20});
        // A limit of 0 in the table means LimitText is not called at all. With a limit of 3,
        // typing "hello" keeps "hel", and the refused letters must bring at least one EN_MAXTEXT.
        if (c.limit) e.LimitText(c.limit);
        e.SetFocus();
        null_backend::InjectText(c.typed);
        Pump();
        EXPECT_EQ(e.GetWindowText(), c.expected) << c.typed;
        if (c.limit) {
            EXPECT_GE(host.Count(EN_MAXTEXT), 1);
        }
        // An empty expected text means that nothing was accepted, as in the read-only case, so
        // EN_CHANGE is asked for only when some text got in.
        if (std::string(c.expected).size()) {
            EXPECT_GE(host.Count(EN_CHANGE), 1);
        }
        e.DestroyWindow();
    }
}

TEST_F(BasicControls, EditSelectionKeysAndClipboard) {
    Edit e;
    Make(e, 0, Rect{0, 0, 200, 20});
    e.SetWindowText("hello world");
    e.SetFocus();
    // An end of -1 selects to the end of the text, so 6 to -1 covers "world" in the eleven
    // characters of "hello world".
    e.SetSel(6, -1);
    e.Copy();
    EXPECT_EQ(GetClipboardText(), "world");
    Key(VK_HOME);
    // Key only queues the Home key while Paste acts at once, so the queue must be handled in
    // between. Without this call "world" would still be selected, and the paste would replace it
    // with itself.
    Pump();
    e.Paste();
    EXPECT_EQ(e.GetWindowText(), "worldhello world");
    e.SetSel(0, 5);
    e.Cut();
    EXPECT_EQ(e.GetWindowText(), "hello world");
    Key(VK_BACK);  // nothing before the caret
    Pump();
    EXPECT_EQ(e.GetWindowText(), "hello world");
    // Undo brings back the text from before Cut, which shows that the Backspace with nothing to
    // delete did not take up the undo step.
    EXPECT_TRUE(e.Undo());
    EXPECT_EQ(e.GetWindowText(), "worldhello world");

    Edit secret;
    Make(secret, ES_PASSWORD, Rect{0, 30, 200, 50}, 101);
    secret.SetWindowText("hidden");
    secret.SetSel(0, -1);
    // The clipboard still holds text from the first half of the test, so a known value is put
    // there before Copy is tried on the fully selected password.
    SetClipboardText("before");
    secret.Copy();
    EXPECT_EQ(GetClipboardText(), "before") << "a password never reaches the clipboard";
}

TEST_F(BasicControls, MultiLineEditLineAccess) {
    Edit e;
    Make(e, ES_MULTILINE | ES_WANTRETURN, Rect{0, 0, 200, 100});
    e.SetWindowText("first\r\nsecond line\r\n\r\nlast");
    EXPECT_EQ(e.GetLineCount(), 4);
    EXPECT_EQ(e.GetLine(1), "second line");
    EXPECT_EQ(e.GetLine(2), "");
    EXPECT_EQ(e.LineIndex(3), 22);
    EXPECT_EQ(e.LineFromChar(8), 1);
    EXPECT_EQ(e.LineLength(8), 11);
    EXPECT_EQ(e.LineIndex(9), -1);
    e.SetFocus();
    e.SetSel(5, 5);
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(e.GetLineCount(), 5);
}

// Sorting and searching ignore case, which gives the order Apple, apple, banana, pear. AddString
// returns the place where the item landed, and SetItemData uses it at once. The data must then
// move with its item as later strings are sorted in before it, as "pear" shows by still holding
// 'p' at index 3.
TEST_F(BasicControls, ListBoxSortingItemDataSearchAndKeys) {
    ListBox list;
    Make(list, LBS_SORT | LBS_NOTIFY, Rect{0, 0, 150, 100});
    for (const char* s : {"pear", "Apple", "banana", "apple"})
        list.SetItemData(list.AddString(s), std::uintptr_t(s[0]));
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetText(0), "Apple");
    EXPECT_EQ(list.GetText(1), "apple") << "equal items keep their insertion order";
    EXPECT_EQ(list.GetText(3), "pear");
    EXPECT_EQ(list.GetItemData(3), std::uintptr_t('p'));
    EXPECT_EQ(list.FindString(-1, "BAN"), 2);
    // The first argument is the item after which the search starts, so -1 covers the list from its
    // top and finds "Apple" at 0, while 0 passes over that item and finds "apple" at 1.
    EXPECT_EQ(list.FindStringExact(-1, "APPLE"), 0);
    EXPECT_EQ(list.FindStringExact(0, "APPLE"), 1);
    EXPECT_EQ(list.FindString(-1, "x"), LB_ERR);
    EXPECT_EQ(list.SetCurSel(9), LB_ERR);
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_EQ(list.GetItemData(9), std::uintptr_t(std::intptr_t(LB_ERR)));
    list.SetFocus();
    Key(VK_DOWN);
    Key(VK_DOWN);
    null_backend::InjectText("p");
    Pump();
    EXPECT_EQ(list.GetCurSel(), 3);
    // Two arrow keys and one typed letter each change the selection, hence three notices. The
    // refused SetCurSel(9) above adds none.
    EXPECT_EQ(host.Count(LBN_SELCHANGE), 3);
    // DeleteString returns how many items remain, which is 3 of 4 here. The deleted item was the
    // selected one, so the selection is gone afterwards.
    EXPECT_EQ(list.DeleteString(3), 3);
    EXPECT_EQ(list.GetCurSel(), -1);
}

// The list and the combo box answer a bad index alike, at either end, and leave their items as they were.
TEST_F(BasicControls, ListAndComboAnswerABadIndexWithTheirErrorCode) {
    ListBox list;
    Make(list, 0, Rect{0, 0, 150, 100});
    ComboBox combo;
    Make(combo, CBS_DROPDOWNLIST, Rect{0, 110, 150, 132}, 101);
    list.AddString("only");
    combo.AddString("only");
    // With a single item, -1 lies just before the list, 1 just past its end and 99 far outside.
    // The text forms with an output string must leave "kept" in it, and the forms that return a
    // string give an empty one.
    for (int bad : {-1, 1, 99}) {
        std::string out = "kept";
        EXPECT_EQ(list.GetText(bad, out), LB_ERR) << bad;
        EXPECT_EQ(combo.GetLBText(bad, out), CB_ERR) << bad;
        EXPECT_EQ(out, "kept") << bad;
        EXPECT_EQ(list.GetText(bad), "");
        EXPECT_EQ(combo.GetLBText(bad), "");
        EXPECT_EQ(list.GetTextLen(bad), LB_ERR);
        EXPECT_EQ(combo.GetLBTextLen(bad), CB_ERR);
        EXPECT_EQ(list.SetItemData(bad, 7), LB_ERR);
        EXPECT_EQ(combo.SetItemData(bad, 7), CB_ERR);
        // GetItemData has no separate error result: the negative code is widened through a signed
        // type, so a caller must compare with the same cast and cannot tell it from an item that
        // stores that very value.
        EXPECT_EQ(combo.GetItemData(bad), std::uintptr_t(std::intptr_t(CB_ERR)));
    }
    std::string out;
    EXPECT_EQ(list.GetText(0, out), 4);
    EXPECT_EQ(out, "only");
    EXPECT_EQ(combo.GetLBTextLen(0), 4);
    EXPECT_EQ(combo.SetItemData(0, 7), 0);
    EXPECT_EQ(combo.GetItemData(0), 7u);
    EXPECT_EQ(list.GetItemData(0), 0u) << "the list's item is its own";
}

// Two quick clicks on a line are one double-click, told to the parent (the address book connects by it).
TEST_F(BasicControls, ListBoxTellsADoubleClickOnALine) {
    ListBox list;
    Make(list, LBS_NOTIFY, Rect{0, 0, 150, 100});
    list.AddString("first");
    list.AddString("second");
    // One row height plus 2 pixels falls just inside the second row, which is index 1.
    const Point line{10, list.GetItemHeight() + 2};
    Click(list, line);
    Click(list, line);
    Pump();
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(host.Count(LBN_DBLCLK), 1);
}

TEST_F(BasicControls, ListBoxScrollBarShowsOnlyWhenRowsDoNotFit) {
    ListBox list;
    Make(list, LBS_NOTIFY | WS_VSCROLL, Rect{0, 0, 150, 100});
    for (int i = 0; i < 3; ++i) list.AddString("few " + std::to_string(i));
    // The point lies where a scroll bar would be. With three rows there is none, so the click
    // selects row 0; with 33 rows the same column holds the bar, and the click at its foot scrolls
    // by one row and leaves the selection alone.
    Click(list, {150 - kScrollBarSize / 2, 2});  // no bar yet: the first row
    Pump();
    EXPECT_EQ(list.GetCurSel(), 0);
    for (int i = 0; i < 30; ++i) list.AddString("many " + std::to_string(i));
    Click(list, {150 - kScrollBarSize / 2, 100 - kScrollBarSize / 2});  // the down arrow
    Pump();
    EXPECT_EQ(list.GetTopIndex(), 1);
    EXPECT_EQ(list.GetCurSel(), 0);
}

// The sorted order is Baud, Beta, COM1, COM2. Typed letters add up to a prefix, so "be" reaches
// Beta, and the arrow key moves on to COM1 with the list still closed. After F4 opens the list,
// Down goes to COM2 at index 3 and Return closes it.
TEST_F(BasicControls, ComboBoxDropListPrefixSearchAndDropDown) {
    ComboBox combo;
    Make(combo, CBS_DROPDOWNLIST | CBS_SORT, Rect{0, 0, 150, 22});
    for (const char* s : {"COM2", "COM1", "Baud", "Beta"}) combo.AddString(s);
    EXPECT_EQ(combo.GetLBText(0), "Baud");
    combo.SetFocus();
    null_backend::InjectText("be");
    Pump();
    EXPECT_EQ(combo.GetText(), "Beta");
    Key(VK_DOWN);
    Pump();
    EXPECT_EQ(combo.GetText(), "COM1");
    EXPECT_EQ(host.Count(CBN_SELCHANGE), 3) << "'b' chose Baud, 'be' Beta, the arrow COM1";
    Key(VK_F4);
    Pump();
    EXPECT_TRUE(combo.GetDroppedState());
    Key(VK_DOWN);
    Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(combo.GetCurSel(), 3);
    EXPECT_EQ(host.Count(CBN_DROPDOWN), 1);
    EXPECT_EQ(host.Count(CBN_CLOSEUP), 1);

    ComboBox typed;
    Make(typed, CBS_DROPDOWN, Rect{0, 40, 150, 62}, 101);
    typed.AddString("one");
    typed.SetCurSel(0);
    EXPECT_EQ(typed.GetText(), "one");
    typed.SetFocus();
    // The typed letter replaces "one" as a whole instead of being added to it, so the text must be
    // selected when the box takes the focus.
    null_backend::InjectText("x");
    Pump();
    EXPECT_EQ(typed.GetText(), "x");
    EXPECT_GE(host.Count(CBN_EDITCHANGE), 1);
}

// The height given to Create and MoveWindow includes the room for the dropped list, so both
// rectangles are 200 high while the window keeps the height of its closed field. The width of 150
// is taken as given.
TEST_F(BasicControls, ComboBoxStaysOneLineHighWhenMovedWithItsDroppedHeight) {
    ComboBox combo;
    Make(combo, CBS_DROPDOWNLIST, Rect{0, 0, 150, 200});
    const int field = combo.GetWindowRect().Height();
    ASSERT_LT(field, 200);
    combo.MoveWindow(Rect{10, 20, 160, 220}, false);
    EXPECT_EQ(combo.GetWindowRect().Height(), field);
    EXPECT_EQ(combo.GetWindowRect().Width(), 150);
}

TEST_F(BasicControls, ComboDropListChosenByClick) {
    ComboBox combo;
    Make(combo, CBS_DROPDOWNLIST, Rect{0, 0, 150, 22});
    for (const char* s : {"zero", "one", "two"}) combo.AddString(s);
    Click(combo, {140, 10});
    Pump();
    ASSERT_TRUE(combo.GetDroppedState());
    const int rowHeight = ListBox().GetItemHeight();
    // The list opens right under the 22 pixel field. One pixel for its border, two full rows and
    // half a row more lead to the middle of the third row; with rows 16 high that is 22 + 1 + 32 +
    // 8 = 63. The mouse is injected in screen coordinates because the point lies outside the combo
    // box.
    Point below = combo.ClientToScreen(Point{20, 22 + 1 + rowHeight * 2 + rowHeight / 2});
    null_backend::InjectMouse(null_backend::MouseAction::kLeftDown, below);
    null_backend::InjectMouse(null_backend::MouseAction::kLeftUp, below);
    Pump();
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(combo.GetCurSel(), 2);
}

TEST_F(BasicControls, RangeControlsClampAndReport) {
    TrackBar track;
    Make(track, TBS_HORZ, Rect{0, 0, 200, 30});
    track.SetRange(0, 10);
    track.SetPos(50);
    EXPECT_EQ(track.GetPos(), 10);
    track.SetFocus();
    Key(VK_LEFT);
    Key(VK_HOME);
    Pump();
    EXPECT_EQ(track.GetPos(), 0);
    // The track bar reports through WM_HSCROLL, whose low word the host stores as the code, and
    // each of the two keys ends with its own TB_ENDTRACK.
    EXPECT_GE(host.Count(TB_ENDTRACK), 2);

    ProgressBar progress;
    Make(progress, 0, Rect{0, 40, 200, 60}, 101);
    progress.SetRange(0, 100);
    progress.SetStep(40);
    progress.StepIt();
    progress.StepIt();
    EXPECT_EQ(progress.GetPos(), 80);
    // Two steps of 40 reach 80; the third would give 120, which wraps past 100 to 20. SetPos does
    // not wrap: it returns the old position, 20, and holds -5 at the lower end, 0.
    progress.StepIt();
    EXPECT_EQ(progress.GetPos(), 20) << "stepping past the end starts over";
    EXPECT_EQ(progress.SetPos(-5), 20);
    EXPECT_EQ(progress.GetPos(), 0);

    ScrollBar bar;
    Make(bar, SBS_VERT, Rect{0, 70, 16, 170}, 102);
    // The fields are minimum, maximum, page, position and track position. The last position that
    // still shows a full page is 99 - 10 + 1 = 90, so 500 is held there.
    bar.SetScrollInfo(ScrollInfo{0, 99, 10, 500, 0});
    EXPECT_EQ(bar.GetScrollPos(), 90) << "a page of 10 ends at 90";

    Edit buddy;
    Make(buddy, ES_NUMBER, Rect{30, 70, 80, 90}, 103);
    SpinButton spin;
    Make(spin, UDS_SETBUDDYINT, Rect{80, 70, 96, 90}, 104);
    spin.SetBuddy(&buddy);
    spin.SetRange(0, 3);
    spin.SetPos(2);
    spin.Step(+1);
    spin.Step(+1);
    EXPECT_EQ(spin.GetPos(), 3);
    EXPECT_EQ(buddy.GetWindowText(), "3");
    // The control last stood at 3, so a step down from its own value would give 2; reading "1"
    // from the buddy gives 0.
    buddy.SetWindowText("1");
    spin.Step(-1);
    EXPECT_EQ(spin.GetPos(), 0) << "the buddy's text is read before a step";
    // A nonzero answer to UDN_DELTAPOS tells the spin button to drop the step, so 0 does not
    // become 1.
    host.onNotify = [](NotifyHeader* h) -> std::intptr_t { return h->code == UDN_DELTAPOS; };
    spin.Step(+1);
    EXPECT_EQ(spin.GetPos(), 0) << "the parent refused the change";
}

TEST_F(BasicControls, TabControlSelectionNotifications) {
    TabControl tabs;
    Make(tabs, 0, Rect{0, 0, 300, 200});
    for (const char* s : {"General", "Quests", "Items"}) tabs.InsertItem(-1, s);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    tabs.SetFocus();
    Key(VK_RIGHT);
    Pump();
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_EQ(host.Count(TCN_SELCHANGE), 1);
    // A nonzero answer to TCN_SELCHANGING forbids the change. A third tab is there to move to, so
    // the selection stays at 1 because of the refusal and not because the tabs have run out.
    host.onNotify = [](NotifyHeader* h) -> std::intptr_t { return h->code == TCN_SELCHANGING; };
    Key(VK_RIGHT);
    Pump();
    EXPECT_EQ(tabs.GetCurSel(), 1) << "a refused change stays";
    // AdjustRect with false turns the control's rectangle into the page area inside it, and with
    // true does the reverse, so the two calls together must give back the client rectangle
    // exactly.
    Rect page = tabs.AdjustRect(false, tabs.GetClientRect());
    EXPECT_EQ(tabs.AdjustRect(true, page), tabs.GetClientRect());
}

TEST_F(BasicControls, ParentsColourControlsThroughTheColourMessages) {
    // The host answers WM_CTLCOLORSTATIC for one static only; the other keeps the classic face.
    class ColouringHost : public Host {
    public:
        WindowHandle coloured = kNoWindow;
        std::intptr_t WindowProc(std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
            // The message brings a pointer to the colours in its first parameter and the child's
            // handle in its second. Returning 1 says that the colours were filled in; for the
            // other static the base class answers.
            if (m == WM_CTLCOLORSTATIC && WindowHandle(l) == coloured) {
                auto* c = reinterpret_cast<ControlColours*>(w);
                c->background = Rgb(0, 0, 0);
                c->text = Rgb(255, 255, 0);
                return 1;
            }
            return Host::WindowProc(m, w, l);
        }
    };
    ColouringHost parent;
    ASSERT_TRUE(parent.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{300, 300, 500, 400}, nullptr));
    Static dark, plain;
    ASSERT_TRUE(dark.Create("", WS_VISIBLE, Rect{0, 0, 50, 20}, &parent, 1));
    ASSERT_TRUE(plain.Create("", WS_VISIBLE, Rect{60, 0, 110, 20}, &parent, 2));
    // The handle exists only after Create, so it is stored here, before Pump and ComposeDesktop
    // bring the picture up to date.
    parent.coloured = dark.Handle();
    Pump();
    ComposeDesktop();
    const Surface& desk = DesktopSurface();
    // The parent stands at 300, 300, so x 310 lies in the first static, which covers 300 to 350,
    // and x 370 in the second, from 360 to 410. Both have no text that could cover the pixel, and
    // the mask drops the top byte, which holds no colour.
    EXPECT_EQ(desk.Row32(310)[310] & 0xFFFFFF, ColourToPixel32(Rgb(0, 0, 0)));
    EXPECT_EQ(desk.Row32(310)[370] & 0xFFFFFF, ColourToPixel32(SystemColour(kColorBtnFace)));
}

// A choice whose handler opens a modal box (which takes the activation and the focus, so the list
// closes under the click) or destroys the combo box itself: the click that chose ends cleanly.
class ChoiceHost : public Host {
public:
    std::function<void()> onChoice;
    std::intptr_t WindowProc(std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
        // The handler runs inside the combo box's own notification, so the code that sent it is
        // still on the stack when the box opens or the combo is deleted. With no handler set this
        // is a plain Host.
        if (m == WM_COMMAND && HighWord(w) == CBN_SELCHANGE && onChoice) onChoice();
        return Host::WindowProc(m, w, l);
    }
};

TEST_F(BasicControls, ComboChoiceThatOpensABoxOrDestroysTheBoxEndsCleanly) {
    ChoiceHost owner;
    ASSERT_TRUE(owner.CreateEx(0, "owner", WS_POPUP | WS_VISIBLE, Rect{20, 20, 320, 220}, nullptr));
    owner.SetActiveWindow();
    const int rowHeight = ListBox().GetItemHeight();
    // The reference is dead after the last Pump in the second pass, where the handler deletes the
    // combo box, so nothing may use it after that call. An ASSERT in here leaves only the lambda,
    // not the test.
    auto chooseSecondByClick = [&](ComboBox& combo) {
        Click(combo, {140, 10});
        Pump();
        ASSERT_TRUE(combo.GetDroppedState());
        Point row = combo.ClientToScreen(Point{20, 22 + 1 + rowHeight + rowHeight / 2});
        null_backend::InjectMouse(null_backend::MouseAction::kLeftDown, row);
        null_backend::InjectMouse(null_backend::MouseAction::kLeftUp, row);
        Pump();
    };
    auto combo = std::make_unique<ComboBox>();
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(combo->Create("", WS_VISIBLE | CBS_DROPDOWNLIST, Rect{0, 0, 150, 22}, &owner, 5));
        for (const char* s : {"Monsters", "Items", "Spells"}) combo->AddString(s);
        combo->SetCurSel(0);
        int answer = 0;
        if (pass == 0) {
            owner.onChoice = [&] {
                // MessageBox does not return until it is answered, so the Return key is queued
                // beforehand. It presses the default button, Yes.
                Key(VK_RETURN);
                // No owner named: the box belongs to the active window, as the editor's boxes do.
                answer = MessageBox(nullptr, "Save your changes?", "Properties", MB_YESNO);
            };
            chooseSecondByClick(*combo);
            EXPECT_EQ(answer, IDYES);
            EXPECT_FALSE(combo->GetDroppedState());
            EXPECT_EQ(combo->GetCurSel(), 1);
            // Only the window goes; the object stays and is created again in the second pass.
            combo->DestroyWindow();
        } else {
            owner.onChoice = [&] { combo.reset(); };
            chooseSecondByClick(*combo);
            EXPECT_EQ(combo, nullptr);
        }
    }
    // The window system still answers: a fresh box drops and chooses.
    ComboBox after;
    ASSERT_TRUE(after.Create("", WS_VISIBLE | CBS_DROPDOWNLIST, Rect{0, 0, 150, 22}, &owner, 6));
    for (const char* s : {"zero", "one"}) after.AddString(s);
    Click(after, {140, 10});
    Pump();
    EXPECT_TRUE(after.GetDroppedState());
    owner.DestroyWindow();
}

}  // namespace
}  // namespace controls_test
