// The property editor window on a world's record files: choosing, typing, the read-only ID, Sync,
// switching files with unsaved text, saving on close, and the previews.
#include "editor/property_editor_dialog.h"

#include "editor_fixture.h"
#include "golden_image.h"
#include "image/cdib.h"
#include "platform/controls_common.h"
#include "platform/controls_list_view.h"
#include "platform/controls_lists.h"
#include "platform/controls_rich_edit.h"
#include "platform/input.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "play/combat/combat_drawing.h"
#include "world/item_art.h"

namespace {

// A single record with 21 arguments between the marker lines. Later checks rely on particular
// values: the third piece of 0.0.3 is the colour table, the first piece of 1.5 is the element, and
// the 10 that follows 8 is Strength.
constexpr char kMonsters[] =
    "+MONSTERS\r\n\t2,\tOgre,\togre,\t0.0.3,\t1.5,\t50,\t0,\t4,\t5,\t6,\t7,\t8,\t10,\t11,\t12,\t13,\t14,\tg,"
    "\tp,\t-1,"
    "\tNONE\r\n-MONSTERS\r\n";

// The window is driven through its handlers or through messages sent to its controls, and the
// result is read back from the controls, the model or the disk. Questions are answered from
// answers, which has to be filled before the call that asks. The boxes shown are collected in
// boxes as caption, a bar and then the text.
class PropertyEditorDialogTest : public EditorFixture {
protected:
    // Both files have to be on disk before SelectFile(0) loads the first. The second one gives the
    // tests something to switch to.
    void SetUp() override {
        EditorFixture::SetUp();
        Write(WorldPath("monsters.txt"), kMonsters);
        Write(WorldPath("items.txt"), "+ITEMS\r\n\t1,\tSword\r\n-ITEMS\r\n");
        ASSERT_TRUE(dialog.CreateModeless(nullptr));
        dialog.SelectFile(0);
    }
    // The check covers a SetUp that stopped because the window could not be created, since
    // TearDown still runs then. Closing the dialog hides it, so the window is destroyed here,
    // before the base fixture goes down.
    void TearDown() override {
        if (dialog.IsWindow()) dialog.DestroyWindow();
        EditorFixture::TearDown();
    }
    // Searches column 0 for the exact label, so tests do not depend on the row order. Gives -1
    // when no row has that label.
    int PropertyRow(const char* label) {
        auto* props = dialog.Item<platform::ListView>(1503);
        for (int i = 0; i < props->GetItemCount(); ++i)
            if (props->GetItemText(i, 0) == label) return i;
        return -1;
    }
    // Column 1 holds the display form, not the raw argument: the piece 3 in 0.0.3 reads here as
    // "3: G-B swap".
    std::string Shown(const char* label) {
        return dialog.Item<platform::ListView>(1503)->GetItemText(PropertyRow(label), 1);
    }
    // The text of the whole file with its marker lines, not just the chosen record.
    std::string Text() { return dialog.Item<platform::RichEdit>(1513)->GetText(); }
    CPropertyEditorDlg dialog;
};

TEST_F(PropertyEditorDialogTest, TypedValuesReachTheTextAndTheFileOnClose) {
    // Loading must not alter the text at all, line ends included.
    EXPECT_EQ(Text(), kMonsters);
    EXPECT_EQ(dialog.GetDlgItemText(1504), "No Object Selected");
    dialog.OnObjectChosen(0);
    EXPECT_EQ(dialog.GetDlgItemText(1504), "Properties for object #2 (Ogre)");
    EXPECT_EQ(Shown("ColorTable"), "3: G-B swap");
    dialog.OnPropertyChosen(PropertyRow("Strength"));
    EXPECT_EQ(dialog.GetDlgItemText(1505), "Enter a new numeric value. (between 0 and 255)");
    // 300 is above the upper bound of 255, so 255 is stored. The clamped number has to appear in
    // the list and in the record alike.
    dialog.OnValueTyped("300");
    EXPECT_EQ(Shown("Strength"), "255");
    // The neighbours 8 and 11 prove that the right argument changed. The tab before 11 is gone
    // because the whole line is written anew with its own spacing.
    EXPECT_NE(Text().find("\t8,\t255,11,"), std::string::npos) << Text();

    dialog.OnPropertyChosen(PropertyRow("Monster ID #"));
    // The ID can be chosen like other properties, but typing into it brings up a message box. The
    // part before the bar is that box's caption.
    dialog.OnValueTyped("7");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().substr(0, boxes.back().find('|')), kReadOnlyCaption);

    // Switching with unsaved text asks; Cancel keeps the file and the text.
    boxes.clear();
    answers = {kAnswerCancel};
    dialog.SelectFile(1);
    // Exactly one question: putting the combo box back to the old file must not ask a second time.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(dialog.Model().FileIndex(), 0);
    EXPECT_EQ(dialog.Item<platform::ComboBox>(1501)->GetCurSel(), 0);
    EXPECT_NE(Text().find("255"), std::string::npos);

    // The Strength edit is still unsaved after the cancelled switch, so closing asks again, and
    // Yes writes the file before the window hides.
    answers = {kAnswerYes};
    dialog.Close();
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_NE(Read(WorldPath("monsters.txt")).find("\t8,\t255,11,"), std::string::npos);
}

// Sync carries text from the edit window back to the model, the opposite way to a typed property
// value. Until a save, the file on disk stays as it was.
TEST_F(PropertyEditorDialogTest, SyncTakesTheHandEditedText) {
    dialog.OnObjectChosen(0);
    auto* text = dialog.Item<platform::RichEdit>(1513);
    std::string edited = Text();
    // The search minds case, so it hits the name Ogre and not the skin ogre behind it.
    edited.replace(edited.find("Ogre"), 4, "Troll");
    // The range 0 to -1 selects the entire text, so ReplaceSel swaps all of it.
    text->SetSel(0, -1);
    text->ReplaceSel(edited);
    text->SetModify(true);
    dialog.OnSync();
    // The ID 2 was not edited, so the same object is chosen again under its new name, both in the
    // header and in the object list.
    EXPECT_EQ(dialog.GetDlgItemText(1504), "Properties for object #2 (Troll)");
    EXPECT_EQ(dialog.Item<platform::ListView>(1502)->GetItemText(0, 1), "Troll");
    answers = {kAnswerNo};
    dialog.Close();
    EXPECT_EQ(Read(WorldPath("monsters.txt")), kMonsters) << "No leaves the file alone";
}

// The author's own path: arrow keys in the lists, typing in the text window and the value edit,
// the Sync button.
TEST_F(PropertyEditorDialogTest, AppliedValuesKeepHandEditsAndTheKeyboardSelects) {
    using namespace property_editor_ids;
    constexpr char kTwo[] =
        "+MONSTERS\r\n\t2,\tOgre,\togre\r\n\t5,\tImp,\timp,\t0,\t1.5,\t3,\t0,\t4,\t5,\t6,\t7,\t8\r\n"
        "-MONSTERS\r\n";
    Write(WorldPath("monsters.txt"), kTwo);
    // SetUp has already loaded the older text, so the file is selected again to read this one.
    dialog.SelectFile(0);
    auto* objects = dialog.Item<platform::ListView>(kIdcObjects);
    auto* props = dialog.Item<platform::ListView>(kIdcProperties);
    auto* text = dialog.Item<platform::RichEdit>(kIdcText);
    // A key sent this way goes straight to the control and is not translated into a character.
    // Typed text therefore needs its own WM_CHAR messages, as in the next helper.
    auto key = [](platform::Window* w, std::uint32_t vk) { w->SendMessage(platform::WM_KEYDOWN, vk, 0); };
    // The cast keeps a char above 127 from being sign-extended into a huge message parameter.
    auto type = [](platform::Window* w, std::string_view keys) {
        for (char c : keys) w->SendMessage(platform::WM_CHAR, std::uint8_t(c), 0);
    };
    // The start of the selection, which is the caret position when nothing is selected.
    auto caret = [text] {
        int start = 0, end = 0;
        text->GetSel(start, end);
        return start;
    };

    // Nothing is selected yet, so the first Down lands on row 0 and the second moves on to row 1.
    key(objects, platform::VK_DOWN);
    EXPECT_EQ(dialog.GetDlgItemText(kIdcHeader), "Properties for object #2 (Ogre)");
    EXPECT_EQ(caret(), text->LineIndex(1)) << "the caret on the object's line";
    key(objects, platform::VK_DOWN);
    EXPECT_EQ(dialog.GetDlgItemText(kIdcHeader), "Properties for object #5 (Imp)");
    ASSERT_EQ(caret(), text->LineIndex(2));

    // A note typed at the end of Ogre's line, not yet synced.
    key(text, platform::VK_UP);
    // The caret stood at the start of Imp's line. Up took it to Ogre's line, and End places it
    // before the line break, so the note stays within that record.
    key(text, platform::VK_END);
    type(text, " ; slow");

    // The first Down selects a row, then the loop steps until the level is reached. It also stops
    // if the list loses its selection, and the prompt check below confirms the row it stopped on.
    key(props, platform::VK_DOWN);
    while (props->GetNextItem(-1, platform::LVNI_SELECTED) >= 0 &&
           props->GetItemText(props->GetNextItem(-1, platform::LVNI_SELECTED), 0) != "Monster Level")
        key(props, platform::VK_DOWN);
    ASSERT_EQ(dialog.GetDlgItemText(kIdcPrompt), "Enter a new numeric value. (between 0 and 32000)");
    auto* value = dialog.GetDlgItem(kIdcValue);
    // End moves the caret behind the old 8, so the typed 9 makes 89, well inside 0 to 32000.
    value->SendMessage(platform::WM_KEYDOWN, platform::VK_END, 0);
    type(value, "9");
    // Applying a value must start from the text as it stands in the window, not from the last
    // synced copy, or the note would be lost.
    EXPECT_NE(Text().find("\togre ; slow\r\n"), std::string::npos) << "the hand edit stays: " << Text();
    EXPECT_EQ(text->GetLine(2).find("\t5,\tImp,"), 0u) << Text();
    EXPECT_NE(text->GetLine(2).find("89"), std::string::npos) << text->GetLine(2);
    // The note pushed Imp's line seven characters further on, so the caret has to be set from the
    // line's new start.
    EXPECT_EQ(caret(), text->LineIndex(2));

    // Sync selects the same object again, in the list too.
    dialog.GetDlgItem(kIdcSync)->SendMessage(platform::BM_CLICK, 0, 0);
    EXPECT_EQ(dialog.GetDlgItemText(kIdcHeader), "Properties for object #5 (Imp)");
    // Row 1 is the second object, ID 5.
    EXPECT_EQ(objects->GetNextItem(-1, platform::LVNI_SELECTED), 1);
    EXPECT_EQ(caret(), text->LineIndex(2));

    // One save has to carry both changes: the typed note and the applied 89.
    answers = {kAnswerYes};
    dialog.Close();
    const std::string saved = Read(WorldPath("monsters.txt"));
    EXPECT_NE(saved.find("ogre ; slow"), std::string::npos) << saved;
    EXPECT_NE(saved.find("89"), std::string::npos) << saved;
}

}  // namespace

namespace {

// Adds a shortcut to the choice list of a property. The preview tests use the same fixture.
class PropertyChoicesTest : public PropertyEditorDialogTest {
protected:
    // The object comes first, since the property's value is taken from its record. The result
    // refers to what the dialog holds, so choosing another property can change it; check it before
    // the next call.
    const ChoiceList& ChoicesOf(const char* label) {
        dialog.OnObjectChosen(0);
        dialog.OnPropertyChosen(PropertyRow(label));
        return dialog.Choices();
    }
};

TEST_F(PropertyChoicesTest, FixedListsSelectTheValueAndWriteTheChosenNumber) {
    const ChoiceList& colours = ChoicesOf("ColorTable");
    // Rows count from 0 and match the stored number here: value 3 selects row 3, and picking row 5
    // writes 5.
    ASSERT_EQ(colours.rows.size(), 33u);
    EXPECT_EQ(colours.selected, 3);
    EXPECT_TRUE(dialog.Item<platform::ListView>(1514)->GetStyle() & platform::WS_VISIBLE);
    dialog.OnChoicePicked(5);
    EXPECT_EQ(Shown("ColorTable"), "5: B<-R 'purples'");
    // Just the third piece changes: 0.0.3 becomes 0.0.5.
    EXPECT_NE(Text().find("\t0.0.5,"), std::string::npos) << Text();

    const ChoiceList& elements = ChoicesOf("Element");
    ASSERT_EQ(elements.rows.size(), 256u);
    EXPECT_EQ(elements.selected, 1);  // "1.5" holds element 1
    // The element is the first piece, so 1.5 turns into 7.5 and the 5 behind the dot survives.
    dialog.OnChoicePicked(7);
    EXPECT_NE(Text().find("\t7.5,"), std::string::npos) << Text();
}

// The files have to exist before ChoicesOf is called, but not before the record file is loaded:
// the folders are read when the property is chosen.
TEST_F(PropertyChoicesTest, FolderListsTakeTheWorldsFilesThenTheProgramsSortedWithoutDotFiles) {
    Write(WorldPath("monsters/ogre.bmp"), "x");
    Write(WorldPath("monsters/Troll.bmp"), "x");
    // The wrong extension keeps this one out of the skins.
    Write(WorldPath("monsters/notes.txt"), "x");
    Write(folder_ / "monsters/bat.bmp", "x");
    Write(folder_ / "monsters/.hidden.bmp", "x");
    const ChoiceList& skins = ChoicesOf("Monster Skin");
    std::vector<std::string> texts;
    for (const ChoiceRow& r : skins.rows) texts.push_back(r.text);
    // Both folders end up in one order that ignores case. In plain byte order Troll would come
    // before bat. The extension is dropped, as in the record.
    EXPECT_EQ(texts, (std::vector<std::string>{"bat", "ogre", "Troll"}));
    // The record's skin ogre is the second row.
    EXPECT_EQ(skins.selected, 1);
    dialog.OnChoicePicked(2);
    EXPECT_EQ(Shown("Monster Skin"), "Troll");
    EXPECT_NE(Text().find("\tTroll,"), std::string::npos) << Text();

    Write(WorldPath("sfx/growl.wav"), "x");
    const ChoiceList& sounds = ChoicesOf("Growl Sound Effect");
    ASSERT_EQ(sounds.rows.size(), 1u);
    EXPECT_EQ(sounds.rows[0].text, "growl.wav");  // sound names keep their extension
    // The record holds g, which is no file in the folder, so no row is selected.
    EXPECT_EQ(sounds.selected, -1);
    dialog.OnChoicePicked(0);
    EXPECT_EQ(Shown("Growl Sound Effect"), "growl.wav");
}

}  // namespace

namespace {

TEST_F(PropertyEditorDialogTest, TheSplitterKeepsItsDistancesWhileDraggedAndResized) {
    platform::MinMaxInfo info{};
    dialog.OnGetMinMaxInfo(&info);
    EXPECT_EQ(info.minTrackSize.x, 600);
    EXPECT_EQ(info.minTrackSize.y, 420);
    // The control's rectangle is in screen coordinates; it is converted so that it can be compared
    // with SplitterTop.
    auto textTop = [this] { return dialog.ScreenToClient(dialog.GetDlgItem(1513)->GetWindowRect()).top; };
    const int bottom = dialog.GetClientRect().bottom;
    // Above 300, the upper stop at 172 and the lower one at bottom - 48 lie well apart, and the
    // 200 used after the drag falls between them.
    ASSERT_GT(bottom, 300);
    const int start = dialog.SplitterTop();
    EXPECT_GE(start, 172);
    EXPECT_EQ(textTop(), start + 4 + 4 + 16) << "bar, gap and the status line above the text";

    // One pixel down is inside the bar, which is 4 pixels high, so this press starts a drag.
    dialog.OnLButtonDown(0, {20, start + 1});
    // 40 is above the upper stop, so the bar halts at 172. The next move goes below the window and
    // halts 48 pixels above its bottom.
    dialog.OnMouseMove(0, {20, 40});
    EXPECT_EQ(dialog.SplitterTop(), 172);
    dialog.OnMouseMove(0, {20, bottom + 100});
    EXPECT_EQ(dialog.SplitterTop(), bottom - 48);
    dialog.OnLButtonUp(0, {20, bottom + 100});
    // 200 would be a valid position, so a drag that had not ended would show.
    dialog.OnMouseMove(0, {20, 200});
    EXPECT_EQ(dialog.SplitterTop(), bottom - 48) << "the drag ended";

    // A shorter window moves the bar up to stay 48 pixels above the bottom.
    platform::Rect r = dialog.GetWindowRect();
    dialog.MoveWindow({r.left, r.top, r.right, r.bottom - 100});
    EXPECT_EQ(dialog.SplitterTop(), dialog.GetClientRect().bottom - 48);
    // The 24 is again the bar of 4, the gap of 4 and the status line of 16.
    EXPECT_EQ(textTop(), dialog.SplitterTop() + 24);
}

}  // namespace

namespace {

TEST_F(PropertyChoicesTest, TheMonsterPreviewShowsTheSkinAndItsFramesAreTheChoices) {
    CDIB sheet;
    // 280 by 40 pixels: with cells as wide as the sheet is high, that gives 280 / 40 = 7 frames.
    ASSERT_EQ(sheet.Create(7 * 40, 40, 5, nullptr), 1);
    std::filesystem::create_directories(WorldPath("monsters"));
    ASSERT_EQ(sheet.Save(WorldPath("monsters/ogre.bmp"), kDibFormatBmp), 1);
    dialog.OnObjectChosen(0);
    // Held by reference, so the later checks see the preview after each change.
    const PropertyPreview& preview = dialog.Preview();
    EXPECT_EQ(preview.loadedName, "ogre");
    ASSERT_TRUE(preview.image.IsLoaded());
    EXPECT_EQ(preview.cellWidth, 40) << "square cells as high as the sheet";
    EXPECT_EQ(preview.FrameCount(), 7);
    EXPECT_EQ(preview.colorTable, 3);
    // A new colour table loads the sheet again in its colours.
    dialog.OnPropertyChosen(PropertyRow("ColorTable"));
    dialog.OnChoicePicked(5);
    EXPECT_EQ(preview.colorTable, 5);
    EXPECT_TRUE(preview.image.IsLoaded());
    // A skin that is not there leaves no picture.
    Write(WorldPath("monsters/Troll.bmp"), "not a picture");
    // The file exists, so its name is offered as a skin, though its contents cannot be loaded.
    dialog.OnPropertyChosen(PropertyRow("Monster Skin"));
    const ChoiceList& skins = dialog.Choices();
    // The list is sorted by name, so the row is looked up by its text.
    for (int i = 0; i < int(skins.rows.size()); ++i)
        if (skins.rows[std::size_t(i)].text == "Troll") dialog.OnChoicePicked(i);
    // The name follows the record even when loading fails. The old picture has to go, and the
    // frame count with it.
    EXPECT_EQ(preview.loadedName, "Troll");
    EXPECT_FALSE(preview.image.IsLoaded());
    EXPECT_EQ(preview.FrameCount(), 0);
}

}  // namespace

namespace {

TEST_F(PropertyChoicesTest, TheWindowAsTheAuthorSeesIt) {
    CDIB sheet;
    ASSERT_EQ(sheet.Create(7 * 40, 40, 0, nullptr), 1);
    // Gives each cell a block of 20 by 28 pixels in its own colour, from 40 in frame 0 to 160 in
    // frame 6, on a background of 0, so a swapped or shifted frame changes the picture.
    for (int f = 0; f < 7; ++f)
        for (int y = 8; y < 36; ++y)
            for (int x = 10; x < 30; ++x) sheet.Row(y)[f * 40 + x] = std::uint8_t(40 + 20 * f);
    std::filesystem::create_directories(WorldPath("monsters"));
    ASSERT_EQ(sheet.Save(WorldPath("monsters/ogre.bmp"), kDibFormatBmp), 1);
    // 600 by 440 pixels, set before the window is shown so that it is painted at its final size.
    dialog.MoveWindow({20, 20, 620, 460});
    dialog.ShowWindow(platform::SW_SHOW);
    dialog.OnObjectChosen(0);
    dialog.OnPropertyChosen(PropertyRow("ColorTable"));
    platform::Message m;
    // Empties the message queue so that pending painting is finished before the screen is
    // compared.
    while (platform::PeekMessage(m)) {
        platform::TranslateMessage(m);
        platform::DispatchMessage(m);
    }
    EXPECT_EQ(
        test_support::CompareWithGolden("client/editor/golden/property_editor.png", dialog.GetWindowRect()),
        0);
}

}  // namespace

namespace {

TEST_F(PropertyChoicesTest, ATrophyPreviewsItsArtStripInThirtyTwoPixelCells) {
    CDIB strip;
    // Three cells, numbered 0 to 2, so the record's image index 2 is the last one. The strip lies
    // in the program's art folder, not the world's.
    ASSERT_EQ(strip.Create(3 * 32, 32, 9, nullptr), 1);
    std::filesystem::create_directories(folder_ / "art");
    ASSERT_EQ(strip.Save(folder_ / "art/fangs.bmp", kDibFormatBmp), 1);
    // SetUp does not write this file; it has to be there before SelectFile(3) loads it.
    Write(WorldPath("trophies.txt"),
          "+TROPHIES\r\n\t5,\t\"Wolf Fang\",\tfangs,\t2,\t10,\t50,\t1,\t20,\t0,\t0\r\n-TROPHIES\r\n");
    dialog.SelectFile(3);
    dialog.OnObjectChosen(0);
    const PropertyPreview& preview = dialog.Preview();
    EXPECT_EQ(preview.loadedName, "fangs");
    ASSERT_TRUE(preview.image.IsLoaded());
    EXPECT_EQ(preview.cellWidth, 32);
    EXPECT_EQ(preview.frame, 2);
    dialog.OnPropertyChosen(PropertyRow("Image Index"));
    EXPECT_EQ(dialog.Choices().rows.size(), 3u) << "one row a frame of the strip";
    EXPECT_EQ(dialog.Choices().selected, 2);
}

}  // namespace

namespace {

TEST_F(PropertyChoicesTest, ASpellShowsItsArtWithSparklesOnTheTimer) {
    // From here time moves only through AdvanceTime, so the age of the sparkles does not depend on
    // how fast the test runs.
    platform::null_backend::UseVirtualClock();
    // Spell art of six 40-pixel cells in colour 7, and an effects sheet of four frames in colour
    // 200 with the see-through colour 0 in its bottom-left pixel.
    std::filesystem::create_directories(folder_ / "art");
    CDIB art, effects;
    ASSERT_EQ(art.Create(6 * 40, 40, 7, nullptr), 1);
    ASSERT_EQ(art.Save(folder_ / "art/spells.bmp", kDibFormatBmp), 1);
    ASSERT_EQ(effects.Create(4 * 16, 16, 200, nullptr), 1);
    effects.Row(15)[0] = 0;
    ASSERT_EQ(effects.Save(folder_ / "art/effects00.bmp", kDibFormatBmp), 1);
    // Both loads come after the sheets are saved and before a spell is chosen, since the preview
    // draws from what they loaded.
    LoadItemArtSets(kWorld);
    LoadEffectSheets();
    // Element 5, 4 columns of FX row 0, 40 sparkles of 50 ms, motion 3, art variant 0.
    Write(WorldPath("spells.txt"),
          "+SPELLS\r\n\t7,\tSpark,\t0,\t5,\t0,\t0,\t1,\t0,\t0,\t4,\t40,\t50,\t1003,\t0,\ta,\tb,\tc,\t0.2\r\n"
          "-SPELLS\r\n");
    dialog.SelectFile(2);
    // The timer already runs once the spells file is selected, before any spell is chosen.
    EXPECT_TRUE(dialog.TimerRunning());
    dialog.OnObjectChosen(0);
    const PropertyPreview& preview = dialog.Preview();
    EXPECT_EQ(preview.sparkles.capacity, 40);
    EXPECT_EQ(preview.sparkles.frames, 4);
    EXPECT_EQ(preview.sparkles.msPerFrame, 50);
    EXPECT_EQ(preview.sparkles.motion, 3);
    ASSERT_TRUE(preview.image.IsLoaded());
    EXPECT_GE(preview.image.GetWidth(), 6 * 40) << "every frame of the art fits";
    EXPECT_EQ(preview.cellWidth, 40);
    EXPECT_EQ(SpellPreviewFrame(preview), 5) << "art variant 0 shows the element's frame";

    // Counts the preview's pixels of one palette number; a true comparison adds 1. The art is
    // filled with 7 and the effects with 200, so 200 stands for sparkles.
    auto count = [&preview](std::uint8_t colour) {
        int n = 0;
        for (int y = 0; y < preview.image.GetHeight(); ++y)
            for (int x = 0; x < preview.image.GetWidth(); ++x) n += preview.image.Pixel(x, y) == colour;
        return n;
    };
    EXPECT_EQ(preview.image.Pixel(10, 10), 7) << "the art sheet, away from the sparkles";
    // Five ticks of 20 ms make 100 ms. A sparkle's four frames of 50 ms last 200 ms, so none has
    // run out, and the 18 expected stay below the capacity of 40.
    for (int tick = 0; tick < 5; ++tick) {
        platform::null_backend::AdvanceTime(20);
        dialog.OnTimer(1);
    }
    int active = 0;
    for (const Particle& p : preview.sparkles.slots) active += p.active;
    EXPECT_EQ(active, 3 * 6) << "three sparkles on the choice and on each tick";
    EXPECT_GT(count(200), 0) << "the sparkles are drawn";

    // A spell with no sparkles draws only its art; an image extension shows its own frame.
    dialog.OnPropertyChosen(PropertyRow("Spell FX Sparkle Count"));
    dialog.OnValueTyped("0");
    EXPECT_EQ(preview.sparkles.capacity, 0);
    // The tick redraws the picture, which must clear the sparkles drawn earlier.
    dialog.OnTimer(1);
    EXPECT_EQ(count(200), 0);
    dialog.OnPropertyChosen(PropertyRow("Image Extension"));
    // With extension 1 the frame comes from the 2 in the record's 0.2, no longer from element 5.
    dialog.OnValuePicked(1);
    EXPECT_EQ(SpellPreviewFrame(preview), 2) << "the image index";

    // Browse, OK and Cancel are never shown; Escape leaves the window open, the close box closes it.
    for (int id : {1516, int(platform::IDOK), int(platform::IDCANCEL)}) {
        ASSERT_NE(dialog.GetDlgItem(id), nullptr) << id;
        EXPECT_FALSE(dialog.GetDlgItem(id)->IsWindowVisible()) << id;
    }
    dialog.ShowWindow(platform::SW_SHOW);
    // A dialog turns Escape into this command, so it must not close the window.
    dialog.SendMessage(platform::WM_COMMAND, platform::IDCANCEL, 0);
    EXPECT_TRUE(dialog.IsWindowVisible());
    // The values changed above are unsaved, so WM_CLOSE asks. No still hides the window and stops
    // the timer.
    answers = {kAnswerNo};
    dialog.SendMessage(platform::WM_CLOSE);
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_FALSE(dialog.TimerRunning());
}

}  // namespace
