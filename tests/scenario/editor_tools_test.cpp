// A world author's tools beside the editors, on a world made in the wizard: the hub's Form Maker
// refuses a form without rows, then draws one and writes it where the author says (a folder that
// is not there is said so); the hub's Skins list the program's and the world's monster sheets;
// the Book of Colors restores its palette and takes a colour typed into the colour picker. Judged
// from the boxes and rows shown and the files on disk.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor_steps.h"
#include "evening_steps.h"
#include "platform/png_file.h"
#include "platform/surface.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;


// The Form Maker's boxes where it opens, at the screen's top left.
constexpr char kRowsBox[] = "253 88";
constexpr char kFileBox[] = "185 370";
// It closes only by its close box.
constexpr char kFormCloseBox[] = "486 13";

// The film strip viewer where it opens: its second row, and the lower strip's third frame.
constexpr char kSecondSheetRow[] = "60 49";
constexpr char kThirdFrame[] = "600 160";
constexpr char kViewerCloseBox[] = "624 13";
constexpr int kStripLeft = 150, kStripRight = 630, kStripTop = 60, kStripBottom = 270;
// The Book of Colors' first swatch, where the book opens centred on the screen.
constexpr char kNewsSwatch[] = "225 185";

// The chat line beside the editor's column, where a typed command goes while the hub is open.
std::string SaidInEditor(int at, const std::string& line) {
    return At(at, "click 400 497") + At(at + 200, "text \"" + line + "\"") + At(at + 400, "key enter");
}

// The edit with the caret emptied of up to three digits and given `digits`.
std::string Digits(int at, const std::string& digits) {
    std::string s = At(at, "key end");
    for (int i = 0; i < 3; ++i) s += At(at + 200 + 100 * i, "key backspace");
    return s + At(at + 600, "text \"" + digits + "\"");
}

// Pixels of a screenshot's lower strip, and how many of them are the toad's bog brown (not the lost
// soul's lavender).
std::vector<std::uint32_t> StripPixels(const std::string& png) {
    platform::Surface shot;
    std::vector<std::uint32_t> pixels;
    if (!platform::ReadPng(png, shot)) return pixels;
    for (int y = kStripTop; y < kStripBottom && y < shot.Height(); ++y)
        for (int x = kStripLeft; x < kStripRight && x < shot.Width(); ++x) pixels.push_back(shot.Row32(y)[x]);
    return pixels;
}
int ToadBrownPixels(const std::vector<std::uint32_t>& pixels) {
    int n = 0;
    for (const std::uint32_t p : pixels) {
        const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
        n += r > g + 30 && g > b + 30;
    }
    return n;
}

// The box at `place` emptied of its last `count` characters and given `typed`.
std::string Retyped(int at, const char* place, int count, const std::string& typed) {
    std::string s = At(at, std::string("click ") + place) + At(at + 200, "key end");
    for (int i = 0; i < count; ++i) s += At(at + 300 + 50 * i, "key backspace");
    return s + At(at + 400 + 50 * count, "text \"" + typed + "\"");
}

fs::path Settings(const Client& c) {
    return fs::path(c.configHome.Path()) / "Quill Fen" / "vessas.ini";
}

std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, std::size_t size) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < size && at + i < bytes.size(); ++i)
        v |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return v;
}

TEST(EditorTools, TheFormMakerSkinsAndTheBookOfColorsServeTheWorldsAuthor) {
    Client c;
    c.switches = {"/nothing"};
    const fs::path folder = c.programFolder.Path();
    const fs::path worlds = OwnWorldsWithEvergreen(folder);
    // The program's own monster sheets, as an installed game has them.
    fs::create_directory_symlink(fs::path(test_support::GameDir()) / "monsters", folder / "monsters");
    const std::string picture = ValeMapPicture();
    // A folder that cannot be made: a file of that name is there.
    const std::string missing = (folder / "vessas" / "form.bmp").string();
    const std::string form = (folder / "form.bmp").string();
    const std::string script =
        NewWorldByWizardScript(kWorld, picture) + OpenEditorScript("Forms", "Form Maker") +
        // No rows: refused with a box of its own (the Form Maker has no OK button).
        Retyped(kPaintMs, kRowsBox, 1, "0") + At(kMenuSettleMs, "click \"Create Form\"") +
        At(kPaintMs, "click \"OK\"") +
        // Two rows of four 64-pixel cells, the square's grid and a shadow line.
        Retyped(kPaintMs, kRowsBox, 1, "2") + At(kMenuSettleMs, "click \"Shadow Line\"") +
        At(kMenuSettleMs + 300, "click \"Map Grid\"") + At(kMenuSettleMs + 600, "click \"Create Form\"") +
        Retyped(kMenuSettleMs, kFileBox, 0, missing) + At(kMenuSettleMs + 800, "click \"Save File\"") +
        WaitForWindow("Are You Sure?") + At(kPaintMs, "click \"Yes\"") + WaitForWindow("Not Saved") +
        At(kPaintMs, "click \"OK\"") +
        Retyped(kPaintMs, kFileBox, int(std::strlen("vessas/form.bmp")), "form.bmp") +
        At(3 * kMenuSettleMs, "click \"Save File\"") + WaitForWindow("Are You Sure?") +
        At(kPaintMs, "click \"Yes\"") + WaitInFile("form.bmp", "BM") +
        At(kPaintMs, std::string("click ") + kFormCloseBox) +
        // The sheets: the program's, and the one the author dropped into the world's folder, shown
        // when its row is clicked; a click on the lower strip's third frame moves the strip on.
        WaitForCue(c, "skins") + OpenEditorScript("Skins", "Film Strip Viewer") + WaitForRow("lostsoul") +
        WaitForRow("mosstoad") + At(kMenuSettleMs, std::string("click ") + kSecondSheetRow) +
        Shot(2 * kMenuSettleMs, "toad.png") +
        At(2 * kMenuSettleMs + 300, std::string("click ") + kThirdFrame) +
        Shot(3 * kMenuSettleMs, "toad_on.png") +
        At(3 * kMenuSettleMs + 300, std::string("click ") + kViewerCloseBox) +
        // The Book of Colors: its palette restored, then News Reports' colour typed in the picker.
        SaidInEditor(4 * kMenuSettleMs, "/colors") + WaitForWindow("Book of Colors") +
        At(kMenuSettleMs, "click \"Reset to Defaults\"") + WaitForWindow("Restore Perfect Colors") +
        At(kPaintMs, "click \"Yes\"") + At(kMenuSettleMs, std::string("click ") + kNewsSwatch) +
        WaitForWindow("Add to Custom Colors") + At(kPaintMs, "key tab") + At(kPaintMs + 200, "key tab") +
        Digits(kPaintMs + 400, "12") + At(3000, "key tab") + Digits(3200, "34") + At(6000, "key tab") +
        Digits(6200, "56") + At(9000, "click \"OK\"") + At(kMenuSettleMs, "click \"OK\"");
    Launch(c, kSerialA, script, 0, kTraceDispatch);
    ASSERT_TRUE(c.child.Valid());

    // The wizard brings the template's monster sheets along; the author keeps only the toad's.
    const fs::path sheets = worlds / kWorld / "monsters";
    // The map picture is the wizard's last copy.
    const bool made = Eventually([&] {
        return fs::exists(worlds / kWorld / "maps" / (std::string(kWorld) + ".jpg")) &&
               fs::exists(sheets / "mosstoad.bmp");
    });
    if (made)
        for (const auto& entry : fs::directory_iterator(sheets))
            if (entry.path().extension() == ".bmp" && entry.path().filename() != "mosstoad.bmp")
                fs::remove(entry.path());
    Cue(c, "skins");
    const bool coloured =
        Eventually([&] { return Holds(test_support::ReadWholeFile(Settings(c)), "color0=12,34,56"); });
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(made) << TraceOf(c);
    ASSERT_TRUE(coloured) << TraceOf(c);

    // The form: a run-length picture of 256 by 128 pixels, written where the second try said.
    EXPECT_FALSE(fs::exists(fs::path(missing)));
    const std::string bmp = test_support::ReadWholeFile(form);
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(LittleEndian(bmp, 18, 4), 256u);
    EXPECT_EQ(LittleEndian(bmp, 22, 4), 128u);
    EXPECT_EQ(LittleEndian(bmp, 28, 2), 8u);
    EXPECT_EQ(LittleEndian(bmp, 30, 4), 1u);

    // The toad's sheet, after the lost soul's, and the strip moved on by the click.
    const std::vector<std::uint32_t> toad = StripPixels(folder / "toad.png");
    const std::vector<std::uint32_t> movedOn = StripPixels(folder / "toad_on.png");
    ASSERT_FALSE(toad.empty());
    EXPECT_GT(ToadBrownPixels(toad), 1000);
    EXPECT_NE(toad, movedOn);

    // The colour typed is News Reports' (the first entry), the others as restored.
    const std::string settings = test_support::ReadWholeFile(Settings(c));
    EXPECT_TRUE(Holds(settings, "color0=12,34,56")) << settings;
    EXPECT_TRUE(Holds(settings, "[CUSTOM_COLORS]")) << settings;
}

}  // namespace
