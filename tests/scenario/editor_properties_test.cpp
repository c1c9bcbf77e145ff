// A world author edits a new world's monsters in the property editor: a monster picked in the
// object list, its properties changed through their editors (a number typed past its limit, a name,
// a value picked from a list and one from the choice list), the list sorted and synced from the
// text, the ID refused, another file asked for and cancelled, and the file saved on closing.
// Judged from the monsters file on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "editor_steps.h"
#include "evening_steps.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;

// Places in the property editor as it opens over the editor's hub: rows of its lists (each 15
// pixels below the one before), the value's editor, the file list and the close box.
constexpr char kFileList[] = "100 45";
constexpr char kMossToadRow[] = "85 105";
constexpr char kObjectColumn[] = "115 73";
constexpr char kValueEditor[] = "550 261";
constexpr char kCloseBox[] = "697 13";
// The end of the caption of the question asked on leaving a changed file.
constexpr char kChangedCaption[] = "monsters.txt) Has Changed";
constexpr int kPropertyRowsX = 470, kFirstPropertyRowY = 84;
constexpr int kChoiceRowsX = 290, kFirstChoiceRowY = 165;
constexpr int kRowPitch = 15;
constexpr int kIdRow = 0, kNameRow = 1, kLevelRow = 2, kScaleRow = 4, kColorTableRow = 6;

std::string PickProperty(int at, int row) {
    return At(at, "click " + std::to_string(kPropertyRowsX) + " " +
                      std::to_string(kFirstPropertyRowY + kRowPitch * row));
}

std::string PickChoice(int at, int row) {
    return At(at, "click " + std::to_string(kChoiceRowsX) + " " +
                      std::to_string(kFirstChoiceRowY + kRowPitch * row));
}

// The value edit emptied of `length` characters, then `text` typed into it.
std::string Typed(int at, int length, const std::string& text) {
    std::string s = At(at, std::string("click ") + kValueEditor) + At(at + 200, "key end");
    for (int i = 0; i < length; ++i) s += At(at + 300 + 50 * i, "key backspace");
    return s + At(at + 400 + 50 * length, "text \"" + text + "\"");
}

// The file list's next entry, taken by the down key on the list opened by a click.
std::string NextFile(int at) {
    return At(at, std::string("click ") + kFileList) + At(at + 400, "key down");
}

TEST(EditorProperties, AMonstersPropertiesAreEditedAndTheFileIsSavedOnLeavingIt) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    c.switches = {"/nothing"};
    OwnWorldsWithEvergreen(c.programFolder.Path());
    const std::string script =
        MonstersInThePropertyEditorScript() + At(kPaintMs, std::string("click ") + kMossToadRow) +
        WaitForWindow("Properties for object #1 (Moss Toad)") +
        WaitForWindow("Select property to be changed") +
        // The level, typed past its limit.
        PickProperty(kPaintMs, kLevelRow) +
        WaitForWindow("Enter a new numeric value. (between 0 and 32000)") + Typed(kPaintMs, 1, "40000") +
        WaitForRow("32000") +
        // The name: the object list's row follows it.
        PickProperty(kPaintMs, kNameRow) + WaitForWindow("Enter a new string value.") +
        Typed(kPaintMs, 9, "Marsh Toad") + WaitForRow("Marsh Toad") +
        // The scale from its drop-down list: the entry below "60% of normal".
        PickProperty(kPaintMs, kScaleRow) + WaitForWindow("Select a value from the list.") +
        At(kPaintMs, std::string("click ") + kValueEditor) + At(kPaintMs + 400, "key down") +
        At(kPaintMs + 700, "key enter") + WaitForRow("70% of normal") +
        // The colour table from the choice list.
        PickProperty(kPaintMs, kColorTableRow) + WaitForWindow("Select a new color table index.") +
        PickChoice(kPaintMs, 3) + WaitForRow("3: G-B swap") +
        // Sorted by name, then synced from the text: the same monster is picked again.
        At(kPaintMs, std::string("click ") + kObjectColumn) +
        At(kPaintMs + 500, "click \"Sync To (Edited) Text\"") +
        WaitForWindow("Select property to be changed") +
        // The ID cannot be changed here.
        PickProperty(kPaintMs, kIdRow) + WaitForWindow("Enter a new numeric value. (between 1 and 4095)") +
        Typed(kPaintMs, 0, "2") + WaitForWindow("Read-Only") + At(kPaintMs, "click \"OK\"") +
        // Another file asked for with the text unsaved: Cancel keeps the file and its edits.
        NextFile(kPaintMs) + WaitForWindow(kChangedCaption) + At(kPaintMs, "click \"Cancel\"") +
        At(kPaintMs + 300, "key escape") + WaitForWindow("File: monsters.txt") +
        // Closed: saved by Yes.
        At(kPaintMs, std::string("click ") + kCloseBox) + WaitForWindow(kChangedCaption) +
        At(kPaintMs, "click \"Yes\"") + Shot(kPaintMs + 500, "closed.png");
    Launch(c, kSerialA, script, kep.Port());
    ASSERT_TRUE(c.child.Valid());
    const fs::path monsters = fs::path(c.programFolder.Path()) / "worlds" / kWorld / "monsters.txt";
    // The new world's file is the template's.
    const std::string before = test_support::ReadWholeFile(c.programFolder / "worlds/evergreen/monsters.txt");
    const bool closed = Eventually([&] { return fs::exists(c.programFolder / "closed.png"); });
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(closed) << TraceOf(c);
    // Only the edited monster's line changed: written anew with every argument up to the AI
    // command, each followed by its column's tabs, the level held at its limit, the scale a step
    // up and the colour table's gap before it filled with 0.
    const std::string edited =
        std::string("\t1,\t\"Marsh Toad\",\t\tmosstoad,\t-3.0.3,\t2.calm,\t") +
        "0,\t0,\t0,\t0,\t0,\t0,\t32000,,\t,\t,\t,\t,\t\t,\t\t\t\t\t\t,\t\t\t\t,\t\t\t\t,\t\t\t\t\r\n";
    const std::string old = "1, \"Moss Toad\", mosstoad, -4, 2.calm, 0, 0, 0, 0, 0, 0, 1\r\n";
    ASSERT_TRUE(Holds(before, old));
    std::string expected = before;
    expected.replace(expected.find(old), old.size(), edited);
    EXPECT_EQ(test_support::ReadWholeFile(monsters), expected);
}

}  // namespace
