// The form maker's template: its size, grid, map grid and shadow lines, the refused sizes, and the
// RLE8 file it saves after the question.
#include "editor/form_maker_dialog.h"

#include <cstdio>
#include <cstdlib>

#include "headless_editor_fixture.h"
#include "golden_image.h"
#include "image/game_palette.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/null_backend.h"

namespace {

// Types sizes into the form maker's fields, creates a template, then saves it and reads it back.
// Black looks up each pixel in the template's own palette, so lines are recognised by their colour
// and not by an index. The first test follows one valid form from drawing to disk; the second
// walks along the size limits and shows that a refused form leaves no template behind.
class FormMakerTest : public HeadlessEditorTest {
protected:
    static bool Black(const CDIB& p, int x, int y) {
        const platform::PaletteEntry& e = p.Colours()[p.Pixel(x, y)];
        return e.red == 0 && e.green == 0 && e.blue == 0;
    }
};

// Four columns of 48 give 192 and five rows of 64 give 320. OnWidthTyped must follow the typed
// width, since an untyped width takes the height, as the next test shows.
TEST_F(FormMakerTest, FourColumnsOfTypedWidthMakeTheGridAndMapGrid) {
    CFormMakerDlg dialog;
    ASSERT_TRUE(dialog.CreateModeless(nullptr));
    dialog.SetDlgItemText(kIdcFormCellHeight, "64");
    dialog.SetDlgItemText(kIdcFormCellWidth, "48");
    dialog.OnWidthTyped();
    dialog.SetDlgItemText(kIdcFormColumns, "4");
    dialog.SetDlgItemText(kIdcFormRows, "5");
    dialog.CheckDlgButton(kIdcFormGrid, 1);
    dialog.CheckDlgButton(kIdcFormShadow, 1);
    dialog.OnCreateForm();
    const CDIB& t = dialog.Template();
    ASSERT_EQ(t.GetWidth(), 192);
    ASSERT_EQ(t.GetHeight(), 320);
    EXPECT_FALSE(Black(t, 0, 0)) << "the top-left pixel names the transparent colour";
    const platform::PaletteEntry& clear = t.Colours()[t.Pixel(5, 5)];
    EXPECT_EQ(clear.red, 0);
    EXPECT_EQ(clear.green, 0x80);
    EXPECT_EQ(clear.blue, 0x80);
    // Line y = 100 lies inside the second row of cells (64 to 127), clear of the horizontal grid
    // lines.
    for (int x : {0, 48, 96, 144}) EXPECT_TRUE(Black(t, x, 100)) << x;
    // The map grid cuts the first cell into thirds: 48 / 3 is 16, 64 / 3 rounds down to 21 and 2 *
    // 64 / 3 to 42.
    for (int x : {16, 32}) EXPECT_TRUE(Black(t, x, 10)) << "map grid at x " << x;
    for (int y : {21, 42}) EXPECT_TRUE(Black(t, 5, y)) << "map grid at y " << y;
    EXPECT_FALSE(Black(t, 16, 70)) << "the map grid stays in the first cell";
    // Here 64 / 6 rounds down to 10, so the line is at y = 310. The x of 100 is in the third
    // column, and the x of 20 below is in the first.
    EXPECT_TRUE(Black(t, 100, 320 - 10)) << "the shadow line at rows * h - h / 6";
    EXPECT_FALSE(Black(t, 20, 320 - 10)) << "with the map grid it starts at the second cell";

    const std::string path = folder_ / "form.bmp";
    dialog.SetDlgItemText(kIdcFormFile, path);
    // The question comes even though the file does not exist yet, and No must leave it unwritten.
    answers = {kAnswerNo};
    dialog.OnSaveFile();
    EXPECT_EQ(boxes.back(), "Are You Sure?|Overwrite this file?");
    EXPECT_FALSE(std::filesystem::exists(path));
    answers = {kAnswerYes};
    dialog.OnSaveFile();
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::string info = folder_ / "info.txt";
    // ImageMagick's identify checks the format independently of CDIB's own loader. It must be
    // installed, and its errors go into the same text file.
    ASSERT_EQ(std::system(("identify -verbose '" + path + "' > '" + info + "' 2>&1").c_str()), 0);
    const std::string verbose = Read(info);
    EXPECT_NE(verbose.find("Compression: RLE"), std::string::npos) << verbose.substr(0, 400);
    EXPECT_NE(verbose.find("192x320"), std::string::npos);
    CDIB back;
    // The round trip compares palette indexes, not just colours, and stops at the first pixel that
    // differs.
    ASSERT_EQ(back.Load(path, GamePalettePointer()), 1);
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 192; ++x) ASSERT_EQ(back.Pixel(x, y), t.Pixel(x, y)) << x << "," << y;

    // The full path contains the temporary folder, so a fixed name is put in the field before the
    // dialog's picture is compared.
    dialog.SetDlgItemText(kIdcFormFile, "form.bmp");
    dialog.ShowWindow(platform::SW_SHOW);
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/editor/form_maker.png", dialog.GetWindowRect()), 0);
    dialog.DestroyWindow();
}

TEST_F(FormMakerTest, UntypedWidthIsSquareAndOversizedFormsAreRefused) {
    CFormMakerDlg dialog;
    ASSERT_TRUE(dialog.CreateModeless(nullptr));
    dialog.SetDlgItemText(kIdcFormCellHeight, "32");
    dialog.SetDlgItemText(kIdcFormColumns, "3");
    dialog.SetDlgItemText(kIdcFormRows, "1");
    dialog.OnCreateForm();
    EXPECT_EQ(dialog.Template().GetWidth(), 96);
    // The cases are a cell wider than 1024, a height of 0, a side of 5 * 1024 = 5120 and one of
    // 513 * 8 = 4104. Four cells of 1024 make exactly 4096 and pass.
    const FormLayout refused[] = {{1025, 10, 1, 1}, {10, 0, 1, 1}, {1024, 1024, 5, 1}, {8, 8, 1, 513}};
    for (const FormLayout& s : refused) EXPECT_FALSE(FormLayoutProblem(s).empty()) << s.cellWidth << "x" << s.rows;
    EXPECT_TRUE(FormLayoutProblem({1024, 1024, 4, 4}).empty());
    dialog.SetDlgItemText(kIdcFormColumns, "200");
    // 200 * 32 = 6400 is over the limit. The 96-pixel template made above must go as well, or Save
    // would still have an old form to write.
    dialog.OnCreateForm();
    EXPECT_FALSE(dialog.Template().IsLoaded());
    EXPECT_EQ(boxes.back(), "Form Maker|A form may be at most 4096 pixels a side.");
    boxes.clear();
    dialog.OnSaveFile();
    EXPECT_TRUE(boxes.empty()) << "Save without a template does nothing";
    dialog.DestroyWindow();
}

}  // namespace
