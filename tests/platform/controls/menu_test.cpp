// Menus: the model, templates, popup menus chosen by click and by keyboard, owner drawing and
// the menu bar.
#include "platform/menu.h"

#include <utility>

#include "controls_fixture.h"

namespace controls_test {
namespace {

// A separator and a popup title carry id 0 in the template below, so command ids must not be 0.
// The submenu lookup also returns -1 for a popup title, which rules out negative ids.
constexpr int kOpen = 101;
constexpr int kSave = 102;
constexpr int kExit = 103;
constexpr int kSound = 201;
constexpr int kLoud = 202;

// The tree is laid out flat, parents first: the entries after an MF_POPUP item are its children,
// and MF_END marks the last item of a level. File takes the next four entries, up to Exit. Options
// carries both flags because it is the last title of the bar yet has children of its own, Sound
// and Volume, and Volume holds Loud alone. The counts 4, 2 and 1 tell the popups apart in the
// tests below.
constexpr MenuTemplateItem kBarItems[] = {
    {"&File", 0, MF_POPUP},         {"&Open...\tCtrl+O", kOpen, MF_STRING, "Opens a world"},
    {"&Save", kSave, MF_GRAYED},    {"", 0, MF_SEPARATOR},
    {"E&xit", kExit, MF_END},       {"&Options", 0, MF_POPUP | MF_END},
    {"&Sound", kSound, MF_CHECKED}, {"&Volume", 0, MF_POPUP | MF_END},
    {"&Loud", kLoud, MF_END},
};
constexpr MenuTemplate kBar{1, kBarItems};

// Records what the menu tells its owner; optionally injects input once a popup opens.
class MenuOwner : public Host {
public:
    std::vector<int> commands;
    int initCount = 0;
    // Runs inside TrackPopupMenu, which does not return until the popup is closed, so a test has
    // to inject its clicks and keys from here rather than after the call.
    std::function<void(Menu*)> onInit;
    std::intptr_t WindowProc(std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
        if (m == WM_INITMENUPOPUP) {
            ++initCount;
            if (onInit) onInit(reinterpret_cast<Menu*>(w));
            return 0;
        }
        // No return here: the command is recorded and still reaches the base class at the end.
        if (m == WM_COMMAND) commands.push_back(int(LowWord(w)));
        if (m == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MeasureItemStruct*>(l);
            mis->itemWidth = 235;
            mis->itemHeight = 18;
            return 1;
        }
        if (m == WM_DRAWITEM) {
            auto* dis = reinterpret_cast<DrawItemStruct*>(l);
            drawn.push_back(dis->itemData);
            // The callback is taken out before it is called, so it fires on the first paint alone.
            // Without that, each repaint as the highlight moves would send the keys again.
            if (onDraw) std::exchange(onDraw, nullptr)();
            dis->dc->FillSolidRect(dis->rcItem,
                                   (dis->itemState & ODS_SELECTED) ? Rgb(0, 0, 128) : Rgb(64, 64, 64));
            return 1;
        }
        return Host::WindowProc(m, w, l);
    }
    // Item data in the order of painting; a repainted item appears again, so tests look at the
    // front or at emptiness, not at the size.
    std::vector<std::uintptr_t> drawn;
    std::function<void()> onDraw;
};

class MenuTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The window covers (100,100) to (500,400): popups opened at (150,150) start over it,
        // while a click at (20,20) misses it.
        ASSERT_TRUE(owner.CreateEx(0, "owner", WS_POPUP | WS_VISIBLE, Rect{100, 100, 500, 400}, nullptr));
        owner.SetActiveWindow();
        Pump();
    }
    void TearDown() override {
        owner.DestroyWindow();
        ControlsTest::TearDown();
    }
    MenuOwner owner;
};

TEST(MenuModel, TemplatesStatesAndLookups) {
    Menu bar;
    ASSERT_TRUE(bar.LoadFromTemplate(kBar));
    ASSERT_EQ(bar.GetMenuItemCount(), 2);
    Menu* file = bar.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetMenuItemCount(), 4);
    EXPECT_EQ(file->GetMenuItemID(2), 0) << "a separator";
    EXPECT_EQ(bar.GetMenuItemID(0), -1) << "a submenu";
    EXPECT_EQ(bar.FindItem(kOpen)->statusText, "Opens a world");
    EXPECT_EQ(bar.GetMenuState(kSave, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    // The return value is the state before the call, hence MF_GRAYED although the item is being
    // enabled.
    EXPECT_EQ(bar.EnableMenuItem(kSave, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(bar.CheckMenuItem(kLoud, MF_CHECKED), MF_UNCHECKED) << "found two levels down";
    EXPECT_EQ(bar.CheckMenuItem(999, MF_CHECKED), kMenuError);
    // Walks by position, Options, then Volume, then Loud, to show that the check set by command id
    // above changed the nested item itself.
    EXPECT_EQ(bar.GetSubMenu(1)->GetSubMenu(1)->GetMenuState(0, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);
    Menu copy = bar;
    copy.CheckMenuItem(kSound, MF_UNCHECKED);
    EXPECT_EQ(bar.GetMenuState(kSound, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED) << "copies are deep";
    // Deleting by command reaches into the submenu, and the pointer taken earlier stays good: File
    // drops from four items to three.
    EXPECT_TRUE(bar.DeleteMenu(kExit, MF_BYCOMMAND));
    EXPECT_EQ(file->GetMenuItemCount(), 3);
    EXPECT_EQ(AccessKeyOf("E&xit"), 'X');
    // A doubled ampersand stands for a literal one, so this text has no access key and gives 0.
    EXPECT_EQ(AccessKeyOf("Fish && Chips"), 0);
    // Neither level is closed by MF_END. The load must fail and leave the menu empty, not holding
    // the two titles it had before.
    constexpr MenuTemplateItem broken[] = {{"&File", 0, MF_POPUP}, {"Open", 1, 0}};
    EXPECT_FALSE(bar.LoadFromTemplate(MenuTemplate{2, broken}));
    EXPECT_EQ(bar.GetMenuItemCount(), 0);
}

TEST_F(MenuTest, PopupChosenByClickPostsTheCommand) {
    Menu menu;
    menu.AppendMenu(MF_STRING, 11, "First");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 12, "Second");
    const Point at{150, 150};
    owner.onInit = [&](Menu* m) {
        EXPECT_EQ(m, &menu);
        // The second item lies below the first and the separator.
        Point p{at.x + 10, at.y + 3 + kMenuItemHeight + kMenuSeparatorHeight + kMenuItemHeight / 2};
        null_backend::InjectMouse(null_backend::MouseAction::kMove, p);
        null_backend::InjectMouse(null_backend::MouseAction::kLeftDown, p);
        null_backend::InjectMouse(null_backend::MouseAction::kLeftUp, p);
    };
    // Without TPM_RETURNCMD the result is 1 for success, not the id chosen; the id 12 arrives as
    // WM_COMMAND, and the queue is pumped before it is checked.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_LEFTALIGN, at, &owner), 1);
    Pump();
    EXPECT_EQ(owner.commands, std::vector<int>{12});
    EXPECT_EQ(owner.initCount, 1);
    EXPECT_FALSE(IsMenuTracking());
}

TEST_F(MenuTest, PopupByKeyboardSkipsSeparatorsAndRefusesGreyedItems) {
    struct Case {
        std::vector<std::uint32_t> keys;
        int expected;
    };
    const Case cases[] = {
        {{VK_DOWN, VK_RETURN}, 11},
        {{VK_DOWN, VK_DOWN, VK_RETURN}, 12},                     // the separator is skipped
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE}, 0},  // greyed: Enter does nothing
        {{VK_UP, VK_UP, VK_RETURN}, 12},                         // up from the top wraps to the bottom
        {{'S', VK_ESCAPE}, 12},                                  // the access key chooses at once
        {{VK_ESCAPE}, 0},
    };
    // Nothing is highlighted when the popup opens, so the first Down lands on First and the first
    // Up on the greyed Third. Two Ups therefore reach Second, id 12, and three Downs reach Third,
    // where Enter is refused and Escape ends with 0.
    for (const Case& c : cases) {
        Menu menu;
        menu.AppendMenu(MF_STRING, 11, "&First");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, 12, "&Second");
        menu.AppendMenu(MF_GRAYED, 13, "&Third");
        owner.onInit = [&](Menu*) {
            for (auto k : c.keys) Key(k);
        };
        EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, Point{150, 150}, &owner), c.expected);
        // Drains keys the popup never read, such as the Escape after 'S', which would otherwise
        // close the popup of the next case.
        Pump();
        EXPECT_TRUE(owner.commands.empty()) << "TPM_RETURNCMD sends nothing";
    }
}

TEST_F(MenuTest, SubmenusOpenWithTheRightArrowAndOwnerDrawnItemsAreDrawnByTheOwner) {
    Menu menu;
    ASSERT_TRUE(menu.LoadFromTemplate(kBar));
    // A copy of the submenu is tracked as a popup of its own, so the item added next does not
    // alter the loaded menu.
    Menu options = *menu.GetSubMenu(1);
    options.AppendMenu(MF_OWNERDRAW, 1224, {}, 0xABCD);
    int inits = 0;
    owner.onInit = [&](Menu* m) {
        // The first popup shows Sound, Volume and the added item, three in all; the second call is
        // for the Volume submenu.
        if (inits++ == 0) {
            EXPECT_EQ(m->GetMenuItemCount(), 3);
        }
    };
    // Keys once the owner-drawn item has been painted.
    owner.onDraw = [] {
        // Down, Down highlights Sound and then Volume, Right opens the submenu with its first item
        // highlighted, and Enter takes Loud. Sent from onInit instead, the keys could close the
        // popup before anything was drawn.
        for (auto k : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN}) Key(k);
    };
    EXPECT_EQ(TrackPopupMenu(options, TPM_RETURNCMD, Point{150, 150}, &owner), kLoud);
    EXPECT_EQ(inits, 2) << "the owner updates the submenu before it opens";
    ASSERT_FALSE(owner.drawn.empty());
    EXPECT_EQ(owner.drawn.front(), 0xABCDu);
}

TEST_F(MenuTest, ClickOutsideClosesWithoutACommand) {
    Menu menu;
    menu.AppendMenu(MF_STRING, 11, "First");
    owner.onInit = [&](Menu*) {
        null_backend::InjectMouse(null_backend::MouseAction::kLeftDown, Point{20, 20});
        null_backend::InjectMouse(null_backend::MouseAction::kLeftUp, Point{20, 20});
    };
    EXPECT_EQ(TrackPopupMenu(menu, 0, Point{150, 150}, &owner), 0);
    Pump();
    EXPECT_TRUE(owner.commands.empty());
}

TEST_F(MenuTest, MenuBarOpensTitlesByClickAndKeyboard) {
    Menu menu;
    ASSERT_TRUE(menu.LoadFromTemplate(kBar));
    MenuBar bar;
    ASSERT_TRUE(bar.Create(&owner, menu));
    EXPECT_EQ(bar.GetWindowRect().Height(), kMenuBarHeight);
    // A title opened by a click has no item highlighted: Enter alone chooses nothing, Down starts at
    // the first item and Up at the last. Escape closes whatever is still open.
    struct Case {
        std::vector<std::uint32_t> keys;
        std::vector<int> chosen;
    } cases[] = {
        {{VK_RETURN}, {}},
        {{VK_DOWN, VK_RETURN}, {kOpen}},
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, {kExit}},  // Open, the greyed Save, Exit past the separator
        {{VK_UP, VK_RETURN}, {kExit}},
    };
    for (const Case& c : cases) {
        owner.onInit = [&](Menu* m) {
            // File is the popup with four items; any other gets no keys.
            if (m->GetMenuItemCount() != 4) return;
            for (std::uint32_t k : c.keys) Key(k);
            Key(VK_ESCAPE);
        };
        Click(bar, Point{8, 8});
        Pump();
        EXPECT_EQ(owner.commands, c.chosen) << c.keys.size() << " keys";
        owner.commands.clear();
    }
    // Alt+O opens Options; Left moves to File, whose first item is chosen.
    owner.onInit = [&](Menu* m) {
        // Popups are told apart by their item counts. File opened by an arrow key has its first
        // item highlighted, so Enter alone chooses Open, unlike after a click.
        if (m->GetMenuItemCount() == 2)
            Key(VK_LEFT);
        else if (m->GetMenuItemCount() == 4)
            Key(VK_RETURN);
    };
    // The message is handed straight to the bar instead of being queued; true means the bar took
    // it, and a frame loop must then not dispatch it.
    Message alt{owner.Handle(), WM_SYSKEYDOWN, 'O', 0, 0};
    EXPECT_TRUE(bar.PreTranslateFrameKey(alt));
    Pump();
    EXPECT_EQ(owner.commands, std::vector<int>{kOpen});
}

}  // namespace
}  // namespace controls_test

namespace controls_test {
namespace {

// The frame's loop: the menu bar sees each key message before the window it is for.
void PumpThroughBar(MenuBar& bar) {
    Message m;
    while (PeekMessage(m)) {
        if (m.id == WM_QUIT) return;
        // A key the bar takes must go no further, or the focused window would act on it as well.
        if (bar.PreTranslateFrameKey(m)) continue;
        TranslateMessage(m);
        DispatchMessage(m);
    }
}

TEST_F(MenuTest, OnlyAltPressedAloneOpensTheMenuBar) {
    Menu menu;
    ASSERT_TRUE(menu.LoadFromTemplate(kBar));
    MenuBar bar;
    ASSERT_TRUE(bar.Create(&owner, menu));
    // Closes a popup as soon as it opens, so that the pump returns even when a menu is opened by
    // mistake.
    owner.onInit = [](Menu*) { Key(VK_ESCAPE); };
    owner.SetFocus();
    // Alt+Enter (the full-screen shortcut) and Alt with a key no title has.
    for (std::uint32_t other : {std::uint32_t(VK_RETURN), std::uint32_t('Q')}) {
        // The other key goes down and up while Alt is held. The release of Alt that follows must
        // not count as Alt pressed alone; the bar's titles answer to F and O, so Q matches none.
        null_backend::InjectKey(VK_MENU, true);
        Key(other);
        null_backend::InjectKey(VK_MENU, false);
        PumpThroughBar(bar);
        EXPECT_EQ(owner.initCount, 0) << "Alt with key " << other << " opened a menu";
    }
    Key(VK_MENU);
    PumpThroughBar(bar);
    EXPECT_EQ(owner.initCount, 1) << "Alt alone opens the first title";
}

}  // namespace
}  // namespace controls_test
