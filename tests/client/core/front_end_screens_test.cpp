// The front-end screens as a player meets them: the main menu, the network choice, the paged world
// list and its click, and the terms of service asked once per version of the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_message_box.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "editor/search_worlds_dialog.h"
#include "frontend/terms_dialog.h"
#include "frontend/world_names.h"
#include "golden_image.h"
#include "modal_script.h"
#include "platform/clock.h"
#include "platform/controls_buttons.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "platform/settings.h"
#include "resources/client_resources.h"
#include "session/world_choice_services.h"
#include "spine_fixture.h"
#include "world/world_state.h"

namespace {

using test_support::ModalScript;

// The item is a pointer to the menu's own entry, not a copy, so it shows later changes such as
// hovering. Once the menu has been rebuilt, call Group again, since the slot may then hold another
// row.
struct Shown {
    int slot;
    const TextMenuItem* item;
};

// The items of a group that are drawn, in slot order.
std::vector<Shown> Group(int group) {
    std::vector<Shown> out;
    for (int slot = 0; slot < kTextMenuItemCount; ++slot) {
        const TextMenuItem& item = TextMenuItemAt(slot);
        if (item.group == group && (item.state == kTextAnimating || item.state == kTextFinished))
            out.push_back({slot, &item});
    }
    return out;
}

// The texts are copied, so a list taken now can be compared with the menu after it has been
// rebuilt.
std::vector<std::string> Texts(int group) {
    std::vector<std::string> out;
    for (const Shown& s : Group(group)) out.push_back(s.item->text);
    return out;
}

// A hidden or disabled button fails the test instead of being clicked, since a player could not
// press it. A failed ASSERT leaves only this function; the calling test carries on.
void Press(platform::Window& dialog, int id) {
    auto* b = dynamic_cast<platform::Button*>(dialog.GetDlgItem(id));
    ASSERT_NE(b, nullptr) << id;
    ASSERT_TRUE(b->IsWindowVisible() && b->IsWindowEnabled()) << id;
    b->Click();
}

class FrontEndScreens : public SpineTest {
protected:
    // The folder and its art must be in place before StartApp, so that the program has them from
    // its first screen on. The view exists only after the start.
    void SetUp() override {
        platform::fs::CreateFolder(programDir / "art");
        for (const char* art :
             {"title.jpg", "beg.jpg", "where.jpg", "chapter.jpg", "vessas.pal", "shopBorder256.bmp"})
            platform::fs::Copy(test_support::GameDir() + "/art/" + art, programDir / "art/" + art, false);
        ASSERT_TRUE(StartApp(app));
        view = MainView();
        ASSERT_NE(view, nullptr);
        SetCurrentWorldName("");
    }
    // The current world name is shared by the whole process and decides what the world list shows,
    // so it is reset both before and after each test.
    void TearDown() override { SetCurrentWorldName(""); }
    // The clock is moved first and the view invalidated after it, so the paint that Pump brings
    // about shows the menu at the new time. It is one jump with one repaint, not a run of frames.
    void Settle(std::uint32_t ms) {
        platform::null_backend::AdvanceTime(ms);
        view->Invalidate(false);
        Pump();
    }
    // A world is a folder under worlds in the program's folder; an empty one is enough to be
    // listed.
    void MakeWorlds(const std::vector<std::string>& names) {
        for (const std::string& n : names) platform::fs::CreateFolderChain(programDir / ("worlds/" + n));
    }
    // Compares the view's area of the screen with the stored picture; 0 means that they match.
    int Golden(const char* name) {
        return test_support::CompareWithGolden(std::string("client/core/golden/") + name,
                                               view->GetWindowRect());
    }
    TestApp app;
    CVessasView* view = nullptr;
    // Each step queued with Then handles one modal dialog. It must be queued before the call that
    // opens the dialog, because that call returns only when the dialog has closed.
    ModalScript script;
};

TEST_F(FrontEndScreens, MainMenuSettledAndHovered) {
    // An earlier test may have left the mouse over an item.
    platform::null_backend::InjectMouse(platform::null_backend::MouseAction::kMove,
                                        view->ClientToScreen(platform::Point{2, 2}));
    view->SetGameMode(kModeMainMenu);
    EXPECT_EQ(Texts(0), (std::vector<std::string>{"Check On-Line for New Worlds", "Play now (it's free!).",
                                                  "Read the attractive help file.", "Visit quillfen.example.",
                                                  "Depart this realm."}));
    const std::vector<Shown> items = Group(0);
    // The rows do not share one receiver: the world search goes to the frame, while Play now goes
    // to the view.
    EXPECT_EQ(items[0].item->target, MainFrame()->Handle());
    EXPECT_EQ(items[0].item->message, kMsgWorldSearch);
    EXPECT_EQ(items[1].item->target, view->Handle());
    EXPECT_EQ(items[3].item->message, kMsgShowWebPage);
    // The row slides in from the right over 1124 - 124 = 1000 pixels.
    EXPECT_EQ(items[1].item->startX, 1124);
    EXPECT_EQ(items[1].item->endX, 124);
    // The rows must have come to rest before the picture is compared; 2500 ms is enough for the
    // slide.
    Settle(2500);
    EXPECT_EQ(Golden("main_menu.png"), 0);

    const platform::Rect hit = items[1].item->hit;
    platform::SetCursorPos(
        MainFrame()->ClientToScreen(platform::Point{hit.left + 20, (hit.top + hit.bottom) / 2}));
    Settle(100);
    EXPECT_EQ(Golden("main_menu_hover.png"), 0);
}

// Cancelling the world search opened from the main menu puts the menu back once, not twice over.
TEST_F(FrontEndScreens, TheWorldSearchClosesBackToTheMainMenu) {
    view->SetGameMode(kModeMainMenu);
    // Kept as copied texts, so the comparison at the end notices both a missing row and a menu
    // added twice.
    const std::vector<std::string> menu = Texts(0);
    Settle(2500);
    const platform::Rect hit = Group(0)[0].item->hit;
    const platform::Point at =
        MainFrame()->ClientToScreen(platform::Point{hit.left + 20, (hit.top + hit.bottom) / 2});
    using platform::null_backend::MouseAction;
    // The click takes the whole input path, the move first so that the row is under the mouse when
    // the button goes down.
    for (MouseAction a : {MouseAction::kMove, MouseAction::kLeftDown, MouseAction::kLeftUp})
        platform::null_backend::InjectMouse(a, at);
    Pump();
    CSearchWorldsDlg& dialog = TheSearchWorldsDlg();
    ASSERT_TRUE(dialog.IsWindow() && dialog.IsWindowVisible());
    ASSERT_TRUE(MainFrame()->worldSearchRunning);
    dialog.SendMessage(platform::WM_CLOSE);  // its close box
    Pump();
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_FALSE(MainFrame()->worldSearchRunning);
    EXPECT_EQ(ViewMode(), kModeMainMenu);
    EXPECT_EQ(Texts(0), menu);
}

// The keyboard works the menu as the mouse does: Tab and the arrows choose a row (shown as the
// mouse's hover), Enter takes it; Up from the first row comes round to the last.
TEST_F(FrontEndScreens, TabArrowsAndEnterChooseAndTakeAMenuRow) {
    view->SetGameMode(kModeMainMenu);
    Settle(2500);
    view->SetFocus();  // the game's window has the keyboard
    // Sends one key down and up, then empties the queue. A message claimed in WalkPreTranslate is
    // not dispatched as well, otherwise the same key could be acted on twice.
    auto key = [&](std::uint32_t vk) {
        platform::null_backend::InjectKey(vk, true);
        platform::null_backend::InjectKey(vk, false);
        // As the program's own loop: the frame sees the key first.
        platform::Message m;
        while (platform::PeekMessage(m))
            if (!platform::WalkPreTranslate(m)) {
                platform::TranslateMessage(m);
                platform::DispatchMessage(m);
            }
    };
    key(platform::VK_UP);
    key(platform::VK_TAB);
    // drawnHovered tells how the row was last drawn, so a frame has to be painted before it is
    // checked.
    Settle(30);
    EXPECT_TRUE(Group(0)[0].item->drawnHovered) << "Up came round to the last row, Tab to the first";
    EXPECT_FALSE(Group(0)[4].item->drawnHovered);
    key(platform::VK_RETURN);
    CSearchWorldsDlg& dialog = TheSearchWorldsDlg();
    ASSERT_TRUE(dialog.IsWindow() && dialog.IsWindowVisible()) << "Enter took \"Check On-Line\"";
    dialog.SendMessage(platform::WM_CLOSE);
    Pump();
    EXPECT_EQ(ViewMode(), kModeMainMenu);
}

// At rest the menu is not drawn again; under the mouse its item wobbles, frame after frame.
TEST_F(FrontEndScreens, TheMenuAtRestIsDrawnOnlyWhileTheMouseIsOnAnItem) {
    using platform::null_backend::MouseAction;
    const platform::Point away = view->ClientToScreen(platform::Point{2, 2});
    platform::null_backend::InjectMouse(MouseAction::kMove, away);
    view->SetGameMode(kModeMainMenu);
    // Runs n steps of 30 ms and returns how many times the screen was presented. A step is longer
    // than the game tick's 20 ms, so a tick is due in each and a count of 0 means that nothing
    // asked to be drawn.
    auto frames = [&](int n) {
        const int before = platform::null_backend::PresentCount();
        for (int i = 0; i < n; ++i) {
            platform::null_backend::AdvanceTime(30);
            RunGameTick();
            Pump();
        }
        return platform::null_backend::PresentCount() - before;
    };
    // 100 steps are 3000 ms, longer than the slide, so the frames after the rows stop are not
    // drawn. That is why the bound is well below 100.
    EXPECT_GT(frames(100), 50) << "the rows slide in";
    EXPECT_EQ(frames(40), 0) << "nothing moves";
    EXPECT_EQ(Golden("main_menu.png"), 0);

    const platform::Rect hit = Group(0)[1].item->hit;
    platform::null_backend::InjectMouse(
        MouseAction::kMove, view->ClientToScreen(platform::Point{hit.left + 20, (hit.top + hit.bottom) / 2}));
    EXPECT_GE(frames(20), 18) << "the hovered item wobbles";

    platform::null_backend::InjectMouse(MouseAction::kMove, away);
    // At least one more frame is needed to take the hover away. After that the count must fall to
    // 0 again and the picture must equal the first one, so the wobble leaves nothing behind.
    EXPECT_GE(frames(20), 1) << "the item is drawn again as it was";
    EXPECT_EQ(frames(20), 0);
    EXPECT_EQ(Golden("main_menu.png"), 0);
}

TEST_F(FrontEndScreens, PlayNowBackToTheMenuWhenTheNetworkDoesNotOpen) {
    view->SetGameMode(kModeMainMenu);
    // Without a mode word the library's network chooser opens; the player cancels it.
    ModalScript script;
    std::string shown;
    script.Then([&](platform::Window& chooser) {
        shown = chooser.GetWindowText();
        chooser.SendMessage(platform::WM_CLOSE);
    });
    // The handler is called directly and stays inside the chooser until the step above closes it,
    // so the title has to be copied while the window still exists.
    view->OnPlayNow(0, 0);
    EXPECT_EQ(shown, "Where would you like to play today? (tm)");
    EXPECT_EQ(ViewMode(), kModeMainMenu);
}

TEST_F(FrontEndScreens, NetworkChoiceWithItsScanningLine) {
    view->SetGameMode(kModeNetworkChoice);
    // The scanning line joins the same group as the heading, which is why Texts(0) returns both.
    view->ShowScanningMessage();
    EXPECT_EQ(Texts(0),
              (std::vector<std::string>{"Where Do You Want To Play Today?", "..Scanning................"}));
    Settle(3100);
    // The picture is compared only once no row is moving, as a row caught halfway would not match.
    EXPECT_EQ(CountAnimatingTextMenuItems(), 0);
    EXPECT_EQ(Golden("network_choice.png"), 0);
}

TEST_F(FrontEndScreens, WorldListPagesOfFive) {
    // Capitals and small letters are mixed on purpose: the list is ordered without regard to case,
    // where a plain byte order would put Birch before alder. The long name would sort first if it
    // were not skipped.
    MakeWorlds({"alder", "Birch", "cedar", "Dogwood", "elm", "Fir", "A name of thirty-three characters"});
    view->SetGameMode(kModeWorldChoice);
    EXPECT_EQ(Texts(0), (std::vector<std::string>{"Choose Your World...", "... or Create Your Own World."}));
    EXPECT_EQ(TheWorldNameTable().count, 6) << "the 33-character folder is skipped";
    // The arrow takes the first place, so the worlds of this page are at 1 to 5 in the group.
    EXPECT_EQ(Texts(1), (std::vector<std::string>{">>", "alder", "Birch", "cedar", "Dogwood", "elm"}));
    std::vector<Shown> names = Group(1);
    // Rows stand 90 pixels apart, (660 - 300) / 4, and a new page slides up from 111 pixels below,
    // 300 + 111 = 411. The value is the world's index in the name table, so the fifth one carries
    // 4.
    EXPECT_EQ(names[1].item->endY, 300);
    EXPECT_EQ(names[1].item->startY, 411);
    EXPECT_EQ(names[5].item->endY, 660);
    EXPECT_EQ(names[5].item->value, 4);
    Settle(800);
    EXPECT_EQ(Golden("world_list_1.png"), 0);

    // Paging moves the first index by five. With six worlds the second page starts at 5 and holds
    // only Fir; it has the arrow back but none forward. A further step would start at 10, past the
    // end, and is ignored.
    view->OnWorldListDown(0, 0);
    EXPECT_EQ(view->WorldListFirst(), 5);
    EXPECT_EQ(Texts(1), (std::vector<std::string>{"<<", "Fir"}));
    view->OnWorldListDown(0, 0);
    EXPECT_EQ(view->WorldListFirst(), 5) << "nothing follows";
    Settle(300);
    EXPECT_EQ(Golden("world_list_2.png"), 0);

    // Back from 5 to 0. The rows now start above their place, at 300 - 111 = 189, and another step
    // up stays at 0.
    view->OnWorldListUp(0, 0);
    EXPECT_EQ(view->WorldListFirst(), 0);
    EXPECT_EQ(Group(1)[1].item->startY, 300 - 111) << "paging up slides down from above";
    view->OnWorldListUp(0, 0);
    EXPECT_EQ(view->WorldListFirst(), 0);
}

// A full page with nothing after it shows no arrow: the arrow depends on a sixth world, not on the
// page being full.
TEST_F(FrontEndScreens, FiveWorldsMakeOnePage) {
    MakeWorlds({"a", "b", "c", "d", "e"});
    view->SetGameMode(kModeWorldChoice);
    EXPECT_EQ(Texts(1), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST_F(FrontEndScreens, TheServersWorldAloneOrItsBoxWhenMissing) {
    MakeWorlds({"alder", "Birch"});
    // The name differs from the folder only in case and is still found. With a current name set,
    // the other world is not offered.
    SetCurrentWorldName("birch");
    view->SetGameMode(kModeWorldChoice);
    EXPECT_EQ(Texts(1), (std::vector<std::string>{"Birch"})) << "the folder's spelling";

    SetCurrentWorldName("Lost Isle");
    std::string caption;
    script.Then([&](platform::Window& d) {
        // The cast lets a wrong dialog show up as a wrong caption in the check below.
        auto* box = dynamic_cast<CGameMessageBoxDlg*>(&d);
        caption = box ? box->Caption() : "not the game's box";
        Press(d, platform::IDOK);
    });
    view->SetGameMode(kModeWorldChoice);
    EXPECT_EQ(caption, "Where did I put that universe?");
    // A missing world does not fall back to the full list: alder and Birch exist, yet nothing is
    // offered.
    EXPECT_EQ(TheWorldNameTable().count, 0);
    EXPECT_EQ(Texts(1), std::vector<std::string>{});
}

TEST_F(FrontEndScreens, ClickingAWorldLoadsItAndStartsTheStory) {
    MakeWorlds({"alder", "Birch"});
    view->SetGameMode(kModeWorldChoice);
    // Two worlds fit on one page without an arrow, so here index 1 of the group is the second
    // world.
    const Shown birch = Group(1)[1];
    ASSERT_EQ(birch.item->text, "Birch");
    // Posts the row's own message with its slot and value, as a click would, so the test depends
    // neither on the row's position nor on its slide.
    view->PostMessage(birch.item->message, std::uintptr_t(birch.slot), birch.item->value);
    Pump();
    EXPECT_EQ(CurrentWorldName(), "Birch");
    EXPECT_EQ(ViewMode(), kModeStory);
}

TEST_F(FrontEndScreens, TermsAskedOnceAndAgainWhenTheFileChanges) {
    const std::string text = test_support::ReadWholeFile(test_support::GameDir() + "/tos.rtf");
    test_support::WriteWholeFile(programDir / "tos.rtf", text);
    // A fixed time makes the version of the file known, so the later change is certain to be a
    // different one.
    platform::fs::SetModifiedTime("tos.rtf", 1700000000);
    int asked = 0;
    script.Then([&](platform::Window& d) {
        ++asked;
        EXPECT_EQ(d.GetWindowText(), "Terms of Service");
        EXPECT_NE(static_cast<CTermsDlg&>(d).Text().GetText().find("Be kind"), std::string::npos);
        EXPECT_EQ(test_support::CompareWithGolden("client/core/golden/terms.png", d.GetWindowRect()), 0);
        Press(d, kIdcAccept);
    });
    // The answer is 1 when the terms are accepted and 0 when they are refused. The second call has
    // no step queued, and the unchanged count shows that no dialog came up.
    EXPECT_EQ(CheckTermsOfService("tos.rtf", 0), 1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(CheckTermsOfService("tos.rtf", 0), 1);
    EXPECT_EQ(asked, 1) << "not after accepting";

    // Only the time moves, by 600 seconds, while the text stays the same. That is enough to ask
    // again, so acceptance belongs to the file's time and not to its words.
    platform::fs::SetModifiedTime("tos.rtf", 1700000600);
    script.Then([&](platform::Window& d) {
        ++asked;
        Press(d, platform::IDCANCEL);
    });
    EXPECT_EQ(CheckTermsOfService("tos.rtf", 0), 0) << "same text, new time, refused";
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(CheckTermsOfService("no such terms.rtf", 0), 1) << "nothing to accept";

    // Refusing on the way into the main menu ends the program.
    script.Then([&](platform::Window& d) { Press(d, platform::IDCANCEL); });
    // The refusal above was not stored as an acceptance, so entering the main menu asks once more,
    // this time through the program's own path.
    view->SetGameMode(kModeMainMenu);
    Pump();
    // Either outcome counts as closed: no frame at all, or a frame object whose window is gone.
    // The null test must come first.
    EXPECT_TRUE(!MainFrame() || !MainFrame()->IsWindow()) << "the frame closed";
}

}  // namespace
