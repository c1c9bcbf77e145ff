// The Book of Options' rows, theme choice and OK, and the tiled book background.
#include "world/book_of_options.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "image/cdib.h"
#include "play/items/magic_pane.h"
#include "test_support.h"
#include "world/options.h"
#include "world/world_state.h"

namespace {

class BookOfOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two folders and one plain file: the theme list must hold the two folders plus
        // "<default>", three entries, and leave readme.txt out.
        std::system(
            ("mkdir -p '" + dir_ / "themes/Dusk" + "' '" + dir_ / "themes/Autumn" + "' '" + dir_ / "art'")
                .c_str());
        test_support::WriteWholeFile(dir_ / "themes/readme.txt", "not a theme");
        SetProgramFolder(dir_.Path());
        Prefs() = Preferences{};
        // The background picture is kept between paints, so it is dropped before and after each
        // test; otherwise one test could paint with a picture from another's folder.
        DropBookBackground();
    }
    void TearDown() override {
        TheWorldState() = WorldState{};
        Prefs() = Preferences{};
        DropBookBackground();
    }
    test_support::TempDir dir_;
    test_support::ScopedEnv config_{"XDG_CONFIG_HOME", dir_.Path()};
};

TEST_F(BookOfOptionsTest, ListsRowsAndPicksTheStoredThemeWithoutRegardToCase) {
    Prefs().currentThemeName = "dusk";
    StoreOption(13, 1);
    BookOfOptions book;
    ASSERT_EQ(book.Rows().size(), 32u);
    EXPECT_EQ(book.Rows()[0].optionId, 13);
    EXPECT_EQ(book.Rows()[0].image, 1);
    ASSERT_EQ(book.Themes().size(), 3u);
    EXPECT_EQ(book.Themes()[0], "<default>");
    // Goes through the selected index, so the test does not depend on the order in which the
    // folders are listed.
    EXPECT_EQ(book.Themes()[book.SelectedTheme()], "Dusk");
    // A stored theme with no folder falls back to entry 0. A new book is made because the stored
    // name is matched when the book is built.
    Prefs().currentThemeName = "gone";
    EXPECT_EQ(BookOfOptions().SelectedTheme(), 0);
}

TEST_F(BookOfOptionsTest, ToggleAndOkSaveTheOptionsAndTheTheme) {
    platform::Settings settings("Quill Fen", "vessas");
    Prefs().currentThemeName = "Dusk";
    StoreOption(13, 1);
    BookOfOptions book;
    EXPECT_EQ(book.Toggle(0), 13);
    EXPECT_EQ(GetOption(13), 0);
    EXPECT_EQ(book.Rows()[0].image, 0);
    // The rows run from 0 to 31, so 32 is the first index past the end and toggles nothing.
    EXPECT_EQ(book.Toggle(32), -1);
    EXPECT_FALSE(book.Accept(settings));  // no theme change: nothing to reload
    EXPECT_EQ(settings.GetInt("Preferences", "option13", -1), 0);

    // Taking the mark also clears it, so the check below sees a mark that SelectTheme itself has
    // set.
    TakeSpellBookRefillMark();
    book.SelectTheme(0);
    EXPECT_TRUE(TakeSpellBookRefillMark());  // the spell book rebuilds with the new art
    EXPECT_TRUE(book.Accept(settings));
    EXPECT_EQ(Prefs().currentThemeName, "");
    EXPECT_EQ(settings.GetString("Preferences", "currentThemeName", "x"), "");
    // The stored theme is now empty, so picking a folder is a change again and Accept reports it.
    book.SelectTheme(1);
    EXPECT_TRUE(book.Accept(settings));
    EXPECT_EQ(settings.GetString("Preferences", "currentThemeName", ""), book.Themes()[1]);
}

TEST_F(BookOfOptionsTest, BackgroundTilesTheBookPicture) {
    CDIB target;
    ASSERT_EQ(target.Create(10, 7, 0, nullptr), 1);
    // No picture has been written yet, so there is nothing to paint and the result is 0.
    EXPECT_EQ(PaintBookBackground(*target.Dc(), {0, 0, 10, 7}), 0);
    CDIB tile;
    ASSERT_EQ(tile.Create(4, 3, 0, nullptr), 1);
    // The values run from 250 to 253 along the diagonals, so a shifted tile shows up. The target
    // is no multiple of the tile, which tests the cut edges: pixel (9, 6) must equal tile pixel
    // (1, 0), which is 251.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) tile.Row(y)[x] = std::uint8_t(250 + (x + y) % 4);
    ASSERT_EQ(tile.Save(dir_ / "art/bkBook.jpg", kDibFormatBmp), 1);  // found by content, not by name
    // Makes the next paint look for the file again instead of relying on the attempt that found
    // none.
    DropBookBackground();
    EXPECT_EQ(PaintBookBackground(*target.Dc(), {0, 0, 10, 7}), 1);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(target.Pixel(x, y), tile.Pixel(x % 4, y % 3)) << x << "," << y;
}

}  // namespace
