// Property sheets and wizards, the splitter, the file dialog, the colour picker and resources.
#include <algorithm>

#include "controls_fixture.h"
#include "platform/common_dialogs.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/property_sheet.h"
#include "platform/resources.h"
#include "platform/splitter.h"
#include "test_support.h"

namespace controls_test {
namespace {

// Runs property sheets, a splitter, the file and colour dialogs and the resource tables through
// their public calls, mostly with injected input. Code that has to act inside a modal sheet is a
// script: the first activation of a page posts a message, and the sheet runs the script when its
// loop delivers it. The file dialog can open a message box on top of itself, so its input comes
// one step per timer tick. The resource tests build small modules of their own and check lookup,
// scoping and the dialog check.
constexpr int kNameEdit = 1200;
// Lies above WM_USER, in the range for a window's own messages, so it does not collide with system
// messages that reach the sheet.
constexpr std::uint32_t kRunScript = WM_USER + 50;
constexpr DialogItemTemplate kPageOneItems[] = {
    {ControlKind::kStatic, IDC_STATIC, "World name:", 7, 7, 60, 8},
    {ControlKind::kEdit, kNameEdit, "", 70, 5, 100, 12, WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE},
};
// This page is smaller than the first, 150 by 40 against 180 by 60 dialog units, so one sheet
// hosts pages of different sizes.
constexpr DialogItemTemplate kPageTwoItems[] = {
    {ControlKind::kButton, 1201, "Copy the template", 7, 7, 120, 10,
     WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
};
constexpr DialogTemplate kPageOne{301, "Name", WS_CHILD, 0, 0, 180, 60, kPageOneItems};
constexpr DialogTemplate kPageTwo{302, "Options", WS_CHILD, 0, 0, 150, 40, kPageTwoItems};

// Refuses to go on without a name and counts its activations, so a test can see that Back
// activates the page again.
class NamePage : public PropertyPage {
public:
    NamePage() : PropertyPage(kPageOne) {}
    bool OnSetActive() override {
        // The counter goes up on each activation, but the hook runs only on the first; coming back
        // to the page must not post the script a second time.
        if (activations++ == 0 && onFirstActivation) onFirstActivation();
        Sheet()->SetWizardButtons(PSWIZB_NEXT);
        return true;
    }
    std::function<void()> onFirstActivation;
    // -1 keeps the wizard on this page and 0 lets it move to the next one.
    int OnWizardNext() override {
        name = GetDlgItemText(kNameEdit);
        return name.empty() ? -1 : 0;  // a name is needed to go on
    }
    std::string name;
    int activations = 0;
};

// The last wizard page: it offers Back and Finish and notes that Finish reached it.
class OptionsPage : public PropertyPage {
public:
    OptionsPage() : PropertyPage(kPageTwo) {}
    bool OnSetActive() override {
        Sheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        return true;
    }
    // Returning true lets the sheet close; the flag stays false when the sheet is cancelled.
    bool OnWizardFinish() override {
        finished = true;
        return true;
    }
    bool finished = false;
};

// Drives a sheet from inside its modal run.
class DrivenSheet : public PropertySheet {
public:
    using PropertySheet::PropertySheet;
    // Receives the sheet itself, so a script can press buttons and look up controls while DoModal
    // is still running.
    std::function<void(DrivenSheet&)> script;
    std::intptr_t WindowProc(std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
        // An empty function must not be called, so a sheet without a script passes the message
        // straight on to the base class.
        if (m == kRunScript && script) script(*this);
        return PropertySheet::WindowProc(m, w, l);
    }
};

using FrameworkTest = ControlsTest;

TEST_F(FrameworkTest, WizardGoesOnlyForwardWithANameAndFinishes) {
    NamePage one;
    OptionsPage two;
    DrivenSheet sheet("New World", &host);
    sheet.AddPage(one);
    sheet.AddPage(two);
    sheet.SetWizardMode();
    std::vector<int> pages;
    // The recorded pages are 0, 1, 0: the first Next is refused for lack of a name, the second
    // goes on, and Back returns. The last two presses go forward again and finish, which ends the
    // modal run with IDOK.
    sheet.script = [&](DrivenSheet& s) {
        s.PressButton(ID_WIZNEXT);  // refused: no name yet
        pages.push_back(s.GetActiveIndex());
        EXPECT_FALSE(s.GetDlgItem(ID_WIZBACK)->IsWindowEnabled());
        one.SetDlgItemText(kNameEdit, "riverside");
        s.PressButton(ID_WIZNEXT);
        pages.push_back(s.GetActiveIndex());
        // On the last page Finish is shown and Next is hidden, while on the first page Back stays
        // in view but disabled.
        EXPECT_TRUE(s.GetDlgItem(ID_WIZFINISH)->IsWindowVisible());
        EXPECT_FALSE(s.GetDlgItem(ID_WIZNEXT)->IsWindowVisible());
        s.PressButton(ID_WIZBACK);
        pages.push_back(s.GetActiveIndex());
        s.PressButton(ID_WIZNEXT);
        s.PressButton(ID_WIZFINISH);
    };
    // The script runs once the modal loop has started: the first activation posts for it.
    one.onFirstActivation = [&] { sheet.PostMessage(kRunScript); };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 0}));
    EXPECT_TRUE(two.finished);
    EXPECT_EQ(one.name, "riverside");
    // The page is activated at the start and again by Back.
    EXPECT_GE(one.activations, 2);
}

TEST_F(FrameworkTest, SheetCancelResetsAndEscapeCancels) {
    NamePage one;
    OptionsPage two;
    DrivenSheet sheet("Properties", &host);
    sheet.AddPage(one);
    sheet.AddPage(two);
    // Escape is queued from the first activation, when the sheet is already up to receive it.
    one.onFirstActivation = [&] { Key(VK_ESCAPE); };
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_FALSE(two.finished);
    // A sheet without pages has nothing to show and reports -1, which differs from a cancelled
    // run.
    PropertySheet empty("Nothing", &host);
    EXPECT_EQ(empty.DoModal(), -1);
}

TEST_F(FrameworkTest, SheetTabsSwitchPagesAndOkAppliesEveryPage) {
    class ApplyingPage : public PropertyPage {
    public:
        explicit ApplyingPage(const DialogTemplate& t) : PropertyPage(t) {}
        bool OnApply() override {
            ++applied;
            return true;
        }
        bool OnSetActive() override {
            // Only the first activation posts the script, so switching tabs cannot start it again.
            if (activations++ == 0 && onFirst) onFirst();
            return true;
        }
        int applied = 0;
        int activations = 0;
        std::function<void()> onFirst;
    };
    ApplyingPage one(kPageOne), two(kPageTwo);
    DrivenSheet sheet("Properties", &host);
    sheet.AddPage(one);
    sheet.AddPage(two);
    std::vector<int> active;
    sheet.script = [&](DrivenSheet& s) {
        EXPECT_TRUE(one.IsWindowVisible());
        EXPECT_FALSE(two.IsWindowVisible());
        // The cast confirms that the child with this id really is the tab strip before the script
        // uses it.
        auto* tabs = dynamic_cast<TabControl*>(s.GetDlgItem(0x3020));
        ASSERT_NE(tabs, nullptr);
        tabs->SetFocus();
        // Sent, not posted, so the page has already changed when the next line reads the index.
        tabs->SendMessage(WM_KEYDOWN, VK_RIGHT);  // the strip's arrows switch pages, as a click does
        active.push_back(s.GetActiveIndex());
        EXPECT_TRUE(two.IsWindowVisible());
        EXPECT_FALSE(one.IsWindowVisible());
        s.PressButton(IDOK);
    };
    one.onFirst = [&] { sheet.PostMessage(kRunScript); };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(active, std::vector<int>{1});
    // OK reaches each page exactly once, also the first one, which is hidden when the button is
    // pressed.
    EXPECT_EQ(one.applied, 1);
    EXPECT_EQ(two.applied, 1);
}

TEST_F(FrameworkTest, SplitterPlacesRowsAndFollowsTheDrag) {
    Splitter split;
    // The height of 206 leaves two rows of 100 pixels and a bar of 6 between them, which is where
    // the expected heights and the bar's top of 100 come from.
    ASSERT_TRUE(split.Create(&host, 2, Rect{0, 0, 200, 206}));
    Window top, bottom;
    // The panes start as single pixels; the heights checked below come from the splitter's layout
    // and not from creation.
    ASSERT_TRUE(top.CreateEx(0, "", WS_CHILD | WS_VISIBLE, Rect{0, 0, 1, 1}, &split));
    ASSERT_TRUE(bottom.CreateEx(0, "", WS_CHILD | WS_VISIBLE, Rect{0, 0, 1, 1}, &split));
    split.AttachPane(0, top);
    split.AttachPane(1, bottom);
    EXPECT_EQ(top.GetClientRect().Height(), 100);
    EXPECT_EQ(bottom.GetClientRect().Height(), 100);
    Rect bar = split.BarRect(0);
    EXPECT_EQ(bar.top, 100);
    // Two pixels below the bar's top lies on the bar, so the press grabs it and not a pane.
    Point start = split.ClientToScreen(Point{50, bar.top + 2});
    null_backend::InjectMouse(null_backend::MouseAction::kMove, start);
    null_backend::InjectMouse(null_backend::MouseAction::kLeftDown, start);
    Pump();  // the capture is taken before the pointer moves on
    null_backend::InjectMouse(null_backend::MouseAction::kMove, Point{start.x, start.y - 40});
    null_backend::InjectMouse(null_backend::MouseAction::kLeftUp, Point{start.x, start.y - 40});
    Pump();
    // The bar moved up by 40, so the top row has 100 - 40 = 60 and the bottom one 206 - 6 - 60 =
    // 140.
    EXPECT_EQ(top.GetClientRect().Height(), 60);
    EXPECT_EQ(bottom.GetClientRect().Height(), 140);
    // Dragged past the bottom: the lower row shrinks to nothing and hides.
    split.SetRowInfo(0, 500, 10);
    // Row 0 asks for 500 of the 206 pixels, so nothing remains for the lower pane.
    split.RecalcLayout();
    EXPECT_FALSE(bottom.IsWindowVisible());
}

TEST(FileFilterTest, ParsesClassicFiltersAndMatchesWithoutCase) {
    // Descriptions and pattern lists alternate between the bars, several patterns are split by
    // semicolons, and the double bar ends the list without adding a filter.
    auto filters = ParseFileFilter("Bitmaps (*.bmp)|*.bmp;*.DIB|All Files (*.*)|*.*||");
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].patterns, "*.bmp;*.DIB");
    EXPECT_EQ(filters[1].description, "All Files (*.*)");
    EXPECT_TRUE(MatchesFilter(filters[0].patterns, "SKIN.BMP"));
    EXPECT_TRUE(MatchesFilter(filters[0].patterns, "old.dib"));
    EXPECT_FALSE(MatchesFilter(filters[0].patterns, "notes.txt"));
    // "*.*" stands for every file, so it also matches a name without a dot.
    EXPECT_TRUE(MatchesFilter("*.*", "README"));
    // The older form separates its parts with NUL characters, so the length must be given;
    // otherwise the string would stop after "Text". The 13 characters include the literal's own
    // terminator.
    EXPECT_EQ(ParseFileFilter(std::string("Text\0*.txt\0\0", 13)).size(), 1u);
}

// Feeds input one step per timer tick, so that each step reaches the dialog that is up by then.
class InputFeeder : public Window {
public:
    // The window is never shown; it exists to own the timer, whose messages are delivered by
    // whichever modal loop is running.
    explicit InputFeeder(std::vector<std::string> steps) : steps_(std::move(steps)) {
        CreateEx(0, "", WS_POPUP, Rect{0, 0, 1, 1}, nullptr);
        SetTimer(1, 20);
    }
    std::intptr_t WindowProc(std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
        // Ticks that come after the last step do nothing.
        if (m == WM_TIMER && next_ < steps_.size()) {
            // The index advances before the input goes in, so no step is given twice.
            const std::string& step = steps_[next_++];
            // The names in angle brackets stand for single keys; anything else is typed as text.
            if (step == "<enter>")
                Key(VK_RETURN);
            else if (step == "<escape>")
                Key(VK_ESCAPE);
            else if (step == "<right>")
                Key(VK_RIGHT);
            else
                null_backend::InjectText(step);
        }
        return Window::WindowProc(m, w, l);
    }

private:
    std::vector<std::string> steps_;
    std::size_t next_ = 0;
};

TEST_F(FrameworkTest, FileDialogOpensAChosenFileAndRefusesAMissingOne) {
    test_support::ScopedCurrentFolder keep;  // a chosen file's folder becomes the current one
    test_support::TempDir dir;
    test_support::WriteWholeFile(dir / "Map.TXT", "x");
    {
        // The file on disk is "Map.TXT", so typing it in lower case also checks that a name is
        // found whatever its case.
        InputFeeder feed({"map.txt", "<enter>"});
        FileDialogRequest request;
        request.initialFolder = dir.Path();
        request.filter = "Text (*.txt)|*.txt||";
        request.flags |= OFN_FILEMUSTEXIST;
        ASSERT_TRUE(GetFileName(&host, request));
        EXPECT_TRUE(fs::Exists(request.fileName));
        // Filter indexes count from 1, so the only filter is number 1.
        EXPECT_EQ(request.filterIndex, 1);
    }
    {
        // A missing file gives a message box (closed with Enter); Escape then cancels the dialog.
        InputFeeder feed({"none.txt", "<enter>", "<enter>", "<escape>"});
        FileDialogRequest missing;
        missing.initialFolder = dir.Path();
        missing.flags |= OFN_FILEMUSTEXIST;
        EXPECT_FALSE(GetFileName(&host, missing));
    }
    FileDialogRequest save;
    save.save = true;
    save.initialFolder = dir.Path();
    save.defaultExtension = "txt";
    save.flags |= OFN_OVERWRITEPROMPT;
    {
        // Saving over an existing file asks first: No keeps the dialog up.
        InputFeeder feed({"map.txt", "<enter>", "<right>", "<enter>", "<escape>"});
        EXPECT_FALSE(GetFileName(&host, save));
    }
    {
        // A new name without an extension gets the default one.
        InputFeeder feed({"fresh", "<enter>"});
        // The same request is used again after the cancelled run, with its default extension "txt"
        // still set.
        ASSERT_TRUE(GetFileName(&host, save));
        EXPECT_EQ(std::string(path::FileName(save.fileName)), "fresh.txt");
    }
}

TEST_F(FrameworkTest, ColourPickerKeepsCustomColours) {
    ColourRequest request;
    request.colour = Rgb(10, 20, 30);
    request.customColours.fill(Rgb(255, 255, 255));
    // Queued before the picker opens; Enter accepts the colour as it was given.
    Key(VK_RETURN);
    ASSERT_TRUE(ChooseColour(&host, request));
    EXPECT_EQ(request.colour, Rgb(10, 20, 30));
    // Index 31 needs at least 32 custom colours, twice the 16 of the standard Windows dialog.
    EXPECT_EQ(request.customColours[31], Rgb(255, 255, 255));
}

TEST(ResourceTest, ModulesAreLookedUpByNameAndTheCurrentOneIsScoped) {
    // Static storage keeps these tables in place beyond the test, which does not unregister the
    // module.
    static constexpr StringResource strings[] = {{7, "seven"}};
    static constexpr DialogItemTemplate items[] = {{ControlKind::kButton, IDOK, "OK", 5, 5, 40, 14}};
    static constexpr DialogTemplate dialogs[] = {{42, "Library dialog", WS_POPUP, 0, 0, 60, 30, items}};
    ResourceModule library{"test-library", dialogs, strings, {}, {}, {}, {}};
    RegisterResourceModule(library);
    const ResourceModule* found = FindResourceModule("test-library");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(LoadStringResource(7, found), "seven");
    // A missing string gives no value at all, so it can be told from a string that is empty.
    EXPECT_EQ(LoadStringResource(8, found), std::nullopt);
    EXPECT_EQ(FindDialogTemplate(42), nullptr) << "the platform's module is current";
    {
        // Lookups that name no module use the current one, so template 42 is found only inside
        // this block; afterwards the platform's module is current again.
        ScopedResourceModule scope(found);
        ASSERT_NE(FindDialogTemplate(42), nullptr);
        EXPECT_STREQ(FindDialogTemplate(42)->caption, "Library dialog");
    }
    EXPECT_EQ(CurrentResourceModule(), &PlatformResources());
    Surface s;
    // The module was built without bitmaps, so the load reports failure.
    EXPECT_FALSE(LoadBitmapResource(1, s, found));
}

// Every template of every registered module builds headless: unique ids, controls inside.
TEST_F(FrameworkTest, EveryTemplateOfEveryModuleBuilds) {
    // Each problem is added as a failure of its own, so one run lists them all instead of stopping
    // at the first.
    for (const ResourceModule* module : ResourceModules())
        for (const std::string& problem : CheckModuleDialogs(*module)) ADD_FAILURE() << problem;
}

TEST_F(FrameworkTest, TheTemplateWalkReportsWhatDoesNotFit) {
    // "Again" repeats IDOK, whose value is 1. The edit ends at 80 + 40 = 120 in a dialog 100 wide,
    // and at 20 + 12 = 32 in one 30 high.
    static constexpr DialogItemTemplate items[] = {
        {ControlKind::kButton, IDOK, "OK", 5, 5, 40, 14},
        {ControlKind::kButton, IDOK, "Again", 50, 5, 40, 14},
        {ControlKind::kEdit, 3, "", 80, 20, 40, 12},
    };
    static constexpr DialogTemplate dialogs[] = {{9, "Broken", WS_POPUP, 0, 0, 100, 30, items}};
    // This module is not registered, so the test that walks all registered modules does not meet
    // it.
    const ResourceModule broken{"broken", dialogs, {}, {}, {}, {}, {}};
    const std::vector<std::string> problems = CheckModuleDialogs(broken);
    // The edit is reported twice, first from the template's numbers and then from the built
    // window.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0], "broken dialog 9 control 1: duplicate control id");
    EXPECT_EQ(problems[1], "broken dialog 9 control 3: control outside the dialog");
    EXPECT_EQ(problems[2], "broken dialog 9 control 3: outside once built");
}

}  // namespace
}  // namespace controls_test
