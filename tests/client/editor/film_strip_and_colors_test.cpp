// The film strip viewer's frames and clicks, its sheets of the program and the world, sizes that
// cannot be drawn; and the book of colors' swatches, reset and OK.
#include "chat/chat_pane.h"
#include "chat/chat_text_wnd.h"
#include "editor/book_of_colors_dialog.h"
#include "editor/film_strip_dialog.h"
#include "frontend/colour_table.h"
#include "golden_image.h"
#include "headless_editor_fixture.h"
#include "image/cdib.h"
#include "image/game_palette.h"
#include "modal_script.h"
#include "platform/common_dialogs.h"
#include "platform/controls_buttons.h"
#include "platform/controls_lists.h"
#include "platform/desktop.h"
#include "platform/null_backend.h"
#include "platform/settings.h"

namespace {

// Checks the strip arithmetic on plain numbers first, then drives the two dialogs on the headless
// window system. ToolsTest writes small sheets into the temporary program and world folders and
// calls the dialogs' handlers directly or through messages. Steps for a modal picker are queued in
// a ModalScript before the click that opens it, because that click does not return until the
// picker closes. The colour tables outlive each dialog, so the tests reset them before loading in
// order to see what was really stored.
TEST(FilmStripFrames, CountFirstShownAndHits) {
    // Frames are as wide as the sheet is high: 320 / 32 gives 10, and 20 / 32 rounds down to 0. A
    // height of 0 must give 0, not a division by zero.
    EXPECT_EQ(FilmFrameCount(320, 32), 10);
    EXPECT_EQ(FilmFrameCount(20, 32), 0);
    EXPECT_EQ(FilmFrameCount(320, 0), 0);
    // A strip 64 high and 256 wide shows 4 frames of a 32-high sheet... at twice the size.
    EXPECT_EQ(FilmFirstShown(9, 256, 64, 32), 7);
    // Frame 9 above is shown from 7, half of the four visible frames before it. The same step back
    // from frame 1 would give -1, and 0 is expected instead.
    EXPECT_EQ(FilmFirstShown(1, 256, 64, 32), 0);
    EXPECT_EQ(FilmFirstShown(5, 256, 0, 32), 0) << "a strip without height";
    EXPECT_EQ(FilmFirstShown(5, 256, 64, 0), 0) << "a sheet without height";
    EXPECT_EQ(FilmFrameAt(10 + 64 * 3 + 5, 10, 64, 0, 10), 3);
    EXPECT_EQ(FilmFrameAt(10 + 64 * 30, 10, 64, 0, 10), 9) << "past the end selects the last frame";
    EXPECT_EQ(FilmFrameAt(50, 10, 0, 0, 10), -1);
    EXPECT_EQ(FilmFrameAt(50, 10, 64, 0, 0), -1);
}

class ToolsTest : public HeadlessEditorTest {
protected:
    // Saves a BMP of square frames, each marked by a column of index 255 at its left edge. The
    // height must be above 0, or the x loop would never advance. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void Sheet(const std::string& path, int width, int height) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        CDIB sheet;
        ASSERT_EQ(sheet.Create(width, height, 40, GamePalettePointer()), 1);
        for (int x = 0; x < width; x += height)
            for (int y = 0; y < height; ++y) sheet.Row(y)[x] = 255;
        ASSERT_EQ(sheet.Save(path, kDibFormatBmp), 1);
        // Without this a folder listing cached before the sheet was written could hide it from the
        // dialog.
        platform::path::ForgetCachedListings();
    }
};

TEST_F(ToolsTest, FilmStripListsBothFoldersAndSelectsByClicking) {
    Sheet(folder_ / "monsters/ogre.bmp", 320, 32);
    Sheet(WorldPath("monsters/imp.bmp"), 64, 32);
    CFilmStripDlg strip;
    ASSERT_TRUE(strip.CreateModeless(nullptr));
    strip.MoveWindow({0, 0, 520, 200});
    strip.LoadFolder("monsters");
    auto* list = strip.Item<platform::ListBox>(kIdcFilmList);
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetText(1), "w\\imp");
    EXPECT_EQ(strip.Frames(), 10);
    const platform::Rect upper = strip.UpperStrip();
    strip.OnClick(upper.right - 1, upper.top + 2);
    EXPECT_EQ(strip.Selected(), 9) << "a click past the end selects the last frame";
    list->SetCurSel(1);
    // Frame 9, chosen on the ogre sheet, does not exist among the imp's two frames, so loading
    // must bring the selection down to 1.
    strip.LoadSelected();
    EXPECT_EQ(strip.Frames(), 2);
    EXPECT_EQ(strip.Selected(), 1);
    strip.ShowWindow(platform::SW_SHOW);
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/editor/film_strip.png", strip.GetWindowRect()), 0);

    // A window too small for strips draws and hits nothing.
    strip.MoveWindow({0, 0, 60, 30});
    Pump();
    strip.OnClick(55, 10);
    EXPECT_EQ(strip.Selected(), 1);
    strip.DestroyWindow();
}

// The colour table is shared, so the shipped value of colour 3 is read before the test overwrites
// it. No must keep the overwritten value and Yes must bring the shipped one back.
TEST_F(ToolsTest, BookOfColorsResetsAndSavesTheColours) {
    CBookOfColorsDlg book;
    ASSERT_TRUE(book.CreateModeless(nullptr));
    const platform::Rect first = book.Swatch(0), last = book.Swatch(18);
    EXPECT_EQ(book.SwatchAt(first.left + 1, first.top + 1), 0);
    EXPECT_EQ(book.SwatchAt(last.left + 1, last.top + 1), 18);
    EXPECT_EQ(book.SwatchAt(first.left - 2, first.top - 2), -1) << "the 4-pixel gap belongs to no swatch";
    const platform::Colour shipped = NamedColour(3);
    NamedColours()[3] = platform::Rgb(1, 2, 3);
    answers = {kAnswerNo};
    book.OnReset();
    EXPECT_EQ(NamedColour(3), platform::Rgb(1, 2, 3));
    answers = {kAnswerYes};
    book.OnReset();
    EXPECT_EQ(boxes.back().substr(0, boxes.back().find('|')), "Restore Perfect Colors");
    EXPECT_EQ(NamedColour(3), shipped);
    book.ShowWindow(platform::SW_SHOW);
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/editor/book_of_colors.png", book.GetWindowRect()), 0);

    NamedColours()[5] = platform::Rgb(10, 20, 30);
    book.OnOK();
    // The reset takes the change out of memory, so the value found after the load must come from
    // the profile.
    ResetCustomColors();
    LoadCustomColors();
    EXPECT_EQ(NamedColour(5), platform::Rgb(10, 20, 30)) << "OK wrote the colours to the profile";
    book.DestroyWindow();
}

// The pickers' fields, as a player finds them: red, green and blue, the face list and "Bold".
constexpr int kPickerRed = 706, kPickerGreen = 707, kPickerBlue = 708;
constexpr int kPickerFaces = 1136, kPickerBold = 1040;
// A missing control reads as empty text, so a wrong id fails the comparison instead of
// dereferencing null.
std::string Field(platform::Window& dialog, int id) {
    platform::Window* field = dialog.GetDlgItem(id);
    return field ? field->GetWindowText() : std::string();
}
void Type(platform::Window& dialog, int id, const char* text) {
    if (platform::Window* field = dialog.GetDlgItem(id)) field->SetWindowText(text);
}

// The picker's 32 custom cells all come back the next time, and the book's controls sit on its page.
TEST_F(ToolsTest, BookOfColorsKeepsEveryCustomColourAndColoursItsControls) {
    constexpr int kPickerAdd = 712;
    CBookOfColorsDlg book;
    ASSERT_TRUE(book.CreateModeless(nullptr));
    ResetCustomColors();
    test_support::ModalScript script;
    // This step runs inside the picker. Add is sent, so each colour is stored before the next one
    // is typed; OK is posted, so it is handled only after the step has returned.
    script.Then([](platform::Window& picker) {
        auto add = [&picker](const char* r, const char* g, const char* b) {
            Type(picker, kPickerRed, r);
            Type(picker, kPickerGreen, g);
            Type(picker, kPickerBlue, b);
            picker.SendMessage(platform::WM_COMMAND, kPickerAdd, 0);
        };
        // Twenty equal colours must take cells 0 to 19 without being merged, which puts the next
        // colour at index 20.
        for (int i = 0; i < 20; ++i) add("1", "2", "3");
        add("9", "8", "7");  // the 21st cell
        picker.PostMessage(platform::WM_COMMAND, platform::IDOK);
    });
    const platform::Rect swatch = book.Swatch(4);
    // The click goes through the book's message handling, two pixels inside the swatch, and not
    // straight to OnSwatchClicked.
    book.SendMessage(platform::WM_LBUTTONUP, 0, platform::MakeLParam(swatch.left + 2, swatch.top + 2));
    book.SendMessage(platform::WM_CLOSE, 0, 0);
    ResetCustomColors();
    LoadCustomColors();
    EXPECT_EQ(CustomColours()[20], platform::Rgb(9, 8, 7));
    EXPECT_EQ(CustomColours()[19], platform::Rgb(1, 2, 3));

    platform::ControlColours asked;
    // A colour query carries a pointer to its ControlColours in the first parameter. A non-zero
    // answer means that the book has set them.
    EXPECT_NE(book.SendMessage(platform::WM_CTLCOLORBTN, reinterpret_cast<std::uintptr_t>(&asked), 0), 0);
    EXPECT_EQ(asked.background, platform::Colour(0xf0fbff));
    platform::ControlColours edit;
    EXPECT_EQ(book.SendMessage(platform::WM_CTLCOLOREDIT, reinterpret_cast<std::uintptr_t>(&edit), 0), 0)
        << "edits keep the system colours";
    EXPECT_EQ(book.SendMessage(platform::WM_CTLCOLORSTATIC, 0, 0), 0) << "a colour query without its colours";
    book.DestroyWindow();
}

// The book changes the font and background of a chat log, so a pane with a log is built before the
// book opens.
TEST_F(ToolsTest, BookOfColorsPickersStartFromTheSwatchAndTheirChoiceIsShownAndSaved) {
    platform::Window host;
    ASSERT_TRUE(host.CreateEx(0, "host", platform::WS_POPUP, platform::Rect{0, 0, 640, 200}, nullptr));
    CBottomView pane;
    ASSERT_TRUE(pane.CreateEx(0, "", platform::WS_CHILD | platform::WS_VISIBLE, {0, 0, 640, 200}, &host, 2));
    CChatTextWnd& log = pane.Log();
    const std::vector<std::string> faces = platform::FontPickerFaces();
    ASSERT_GE(faces.size(), 2u);
    // The second face is preset so that a picker merely opening on its first entry would fail the
    // check, and so that choosing faces[0] later is a real change.
    log.faceName = faces[1];
    log.effects = 0;
    CBookOfColorsDlg book;
    ASSERT_TRUE(book.CreateModeless(nullptr));
    ResetCustomColors();
    NamedColours()[4] = platform::Rgb(10, 20, 30);
    test_support::ModalScript script;

    std::string shown;
    script.Then([&shown](platform::Window& picker) {
        shown =
            Field(picker, kPickerRed) + "," + Field(picker, kPickerGreen) + "," + Field(picker, kPickerBlue);
        Type(picker, kPickerRed, "200");
        Type(picker, kPickerGreen, "100");
        Type(picker, kPickerBlue, "50");
        picker.PostMessage(platform::WM_COMMAND, platform::IDOK);
    });
    book.OnSwatchClicked(4);
    EXPECT_EQ(shown, "10,20,30") << "the picker starts at the swatch's colour";
    EXPECT_EQ(NamedColour(4), platform::Rgb(200, 100, 50));
    // Red is changed before Cancel, so the unchanged swatch shows that typed values are dropped.
    script.Then([](platform::Window& picker) {
        Type(picker, kPickerRed, "1");
        picker.PostMessage(platform::WM_COMMAND, platform::IDCANCEL);
    });
    book.OnSwatchClicked(4);
    EXPECT_EQ(NamedColour(4), platform::Rgb(200, 100, 50)) << "Cancel keeps the colour";

    std::string presetFace;
    // If the face list is missing, presetFace stays empty and the check after the click fails.
    script.Then([&](platform::Window& picker) {
        if (auto* list = dynamic_cast<platform::ListBox*>(picker.GetDlgItem(kPickerFaces))) {
            presetFace = list->GetText(list->GetCurSel());
            list->SelectString(-1, faces[0]);
        }
        if (auto* bold = dynamic_cast<platform::Button*>(picker.GetDlgItem(kPickerBold))) bold->SetCheck(1);
        picker.PostMessage(platform::WM_COMMAND, platform::IDOK);
    });
    book.OnSwatchClicked(kFontSwatch);
    EXPECT_EQ(presetFace, faces[1]) << "the picker starts at the chat's font";
    // The font reaches the log when the picker closes, before the book's own OK.
    EXPECT_EQ(log.faceName, faces[0]);
    EXPECT_EQ(log.effects, kChatEffectBold);

    NamedColours()[kBackgroundSwatch] = platform::Rgb(0, 0, 64);
    book.OnOK();
    EXPECT_EQ(log.backgroundColour, platform::Rgb(0, 0, 64)) << "OK paints the chat's background";
    ResetCustomColors();
    LoadCustomColors();
    EXPECT_EQ(NamedColour(4), platform::Rgb(200, 100, 50)) << "and keeps the colours in the profile";

    answers = {kAnswerYes};
    // Reset covers the chat's font too: the face and bold chosen above go back to Verdana without
    // effects.
    book.OnReset();
    EXPECT_EQ(log.faceName, "Verdana");
    EXPECT_EQ(log.effects, 0u);
    ResetCustomColors();
    book.DestroyWindow();
    pane.DestroyWindow();
    host.DestroyWindow();
}

}  // namespace
