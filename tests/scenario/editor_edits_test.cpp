// A world author's edits and release, on a world made in the wizard: a line typed into the quest
// editor and saved from its menu; text typed where its Go menu and a bookmark's "Find" put the
// caret; the version record made (the publishing center named, version 1.0 with a password), set
// to a higher version with that password, and the world published to the program's Publish folder
// as a ZIP file and an INFO file, through the chat line's "/version" and the dialogs it opens.
// Judged from the files on disk.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "editor/world_version.h"
#include "editor_steps.h"
#include "evening_steps.h"
#include "scenario_clients.h"
#include "shared_scene_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;

constexpr char kAuthor[] = "Ada Quill";
constexpr char kPassword[] = "rowan-key";
// The quest editor's menu bar: "File", and its "Save" below "Open...".
constexpr char kQuestEditorFileMenu[] = "25 34";
constexpr char kQuestEditorSave[] = "40 72";

// The version box holds "1.0000" when the dialog opens, with the caret in it.
std::string ReplaceVersion(int at, const std::string& version) {
    std::string s = At(at, "key end");
    for (int i = 0; i < 8; ++i) s += At(at + 100 + 50 * i, "key backspace");
    return s + At(at + 600, "text \"" + version + "\"");
}

TEST(EditorEdits, AWorldIsVersionedSetToANewVersionAndPublishedToTheLocalFolder) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    c.switches = {"/nothing"};
    const fs::path folder = c.programFolder.Path();
    const fs::path worlds = OwnWorldsWithEvergreen(folder);
    const std::string picture = ValeMapPicture();
    const std::string script =
        NewWorldByWizardScript(kWorld, picture) + Typed(kMenuSettleMs, "/version") +
        // The first release on this computer names its publishing center.
        WaitForWindow("Create Publishing Center") + At(kPaintMs, std::string("text \"") + kAuthor + "\"") +
        At(kPaintMs + 500, "click \"OK\"") + WaitForWindow("Create Version 1.0?") +
        At(kPaintMs, "click \"Yes\"") + WaitForWindow("Create New Password") +
        At(kPaintMs, std::string("text \"") + kPassword + "\"") + At(kPaintMs + 300, "key tab") +
        At(kPaintMs + 500, std::string("text \"") + kPassword + "\"") + At(kPaintMs + 800, "click \"OK\"") +
        WaitForWindow("Seems to be the official version") + Shot(kPaintMs, "version_1.png") +
        // Version 1.5, with the password.
        ReplaceVersion(kPaintMs, "1.5") + At(kPaintMs + 1000, "key tab") +
        At(kPaintMs + 1200, std::string("text \"") + kPassword + "\"") +
        At(kPaintMs + 1600, "click \"Set Version\"") + WaitForWindow("Set New World Version?") +
        At(kPaintMs, "click \"Yes\"") + WaitInFile("worlds/Testland/world.ini", "version=1.5") +
        // Published from the dialog opened again.
        Typed(kMenuSettleMs, "/version") + WaitForWindow("Seems to be the official version") +
        At(kPaintMs, "click \"Publish\"") + WaitForWindow("Confirm Publication Request") +
        At(kPaintMs, "click \"Yes\"") + WaitForWindow("World Information") +
        Shot(kPaintMs, "world_info.png") + At(kPaintMs + 300, "click \"OK\"") +
        WaitInFile("Publish/Testland/1.5/Testland.txt", "version=1.5");
    Launch(c, kSerialA, script, kep.Port());
    ASSERT_TRUE(c.child.Valid());
    const fs::path published = folder / "Publish" / kWorld / "1.5";
    // The ZIP is whole once its closing record is written.
    const bool done = Eventually([&] {
        return Holds(test_support::ReadWholeFile(published / "Testland.zip"), std::string("PK\x05\x06", 4));
    });
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(done) << TraceOf(c);

    const fs::path world = worlds / kWorld;
    const std::string pub = test_support::ReadWholeFile(folder / kPubCenterFile);
    ASSERT_EQ(pub.size(), sizeof(PubCenterRecord));
    PubCenterRecord center;
    std::memcpy(&center, pub.data(), sizeof center);
    EXPECT_STREQ(center.name, kAuthor);
    EXPECT_EQ(center.serial, kSerialA);

    const std::string ver = test_support::ReadWholeFile(world / kWorldVersionFile);
    ASSERT_EQ(ver.size(), sizeof(WorldVersionRecord));
    WorldVersionRecord r;
    std::memcpy(&r, ver.data(), sizeof r);
    EXPECT_EQ(r.version, 1.5);
    EXPECT_STREQ(r.creatorName, kAuthor);
    EXPECT_EQ(r.creatorSerial, kSerialA);
    EXPECT_NE(r.worldCrc, 0u);
    // Only a hash of the password is kept.
    EXPECT_FALSE(Holds(ver, kPassword));
    EXPECT_NE(r.passwordHash, 0u);

    // The INFO file is the world's settings as published; the ZIP holds the world's files.
    const std::string info = test_support::ReadWholeFile(published / "Testland.txt");
    EXPECT_TRUE(Holds(info, "version=1.5")) << info;
    EXPECT_EQ(info, test_support::ReadWholeFile(world / "world.ini"));
    const std::string zip = test_support::ReadWholeFile(published / "Testland.zip");
    EXPECT_EQ(zip.substr(0, 2), "PK");
    EXPECT_TRUE(Holds(zip, "quest.txt") && Holds(zip, "world.ver"));
}

// The quest editor opens at the top left, so its menu is reached (its close box is past the
// screen's right edge).
TEST(EditorEdits, ALineTypedIntoTheQuestEditorIsSavedAboveTheRestOfTheQuestFile) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    c.switches = {"/nothing"};
    const fs::path folder = c.programFolder.Path();
    const fs::path worlds = OwnWorldsWithEvergreen(folder);
    const std::string picture = ValeMapPicture();
    constexpr char kNote[] = "; Testland grows from here.";
    const std::string script =
        NewWorldByWizardScript(kWorld, picture) + OpenEditorScript("Edit", "Quest Editor - quest.txt") +
        At(kPaintMs, std::string("text \"") + kNote + "\"") + At(kPaintMs + 500, "key enter") +
        At(kPaintMs + 1000, std::string("click ") + kQuestEditorFileMenu) +
        At(kPaintMs + 1800, std::string("click ") + kQuestEditorSave) +
        WaitInFile("worlds/Testland/quest.txt", kNote);
    Launch(c, kSerialA, script, kep.Port());
    ASSERT_TRUE(c.child.Valid());
    const fs::path quest = worlds / kWorld / "quest.txt";
    const bool saved = Eventually([&] { return Holds(test_support::ReadWholeFile(quest), kNote); });
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(saved) << TraceOf(c);
    const std::string text = test_support::ReadWholeFile(quest);
    const std::string original = test_support::ReadWholeFile(worlds / "evergreen" / "quest.txt");
    // The new line and its line end above the file as it was, byte for byte.
    EXPECT_EQ(text, kNote + std::string("\r\n") + original) << text.substr(0, 80);
}

// The quest editor's Go menu puts the caret on a section's first line; its bookmark window's "Find"
// pressed again on the same bookmark goes on to the next match; coming back to the text after the
// menu or the bookmark window keeps the caret there (nothing selected, so typing replaces nothing).
// Seen where the author's typing lands.
constexpr char kQuestEditorGoMenu[] = "62 34";
constexpr char kQuestEditorGoTokens[] = "91 72";
constexpr char kQuestEditorSearchMenu[] = "110 34";
// The bookmark window opens over the editor's top left, its first edit holding the caret.
constexpr char kFirstBookmarkFind[] = "236 58";
constexpr char kBookmarksCloseBox[] = "265 13";

std::size_t FindIgnoringCase(const std::string& text, const std::string& what, std::size_t from = 0) {
    auto lower = [](std::string t) {
        for (char& ch : t) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        return t;
    };
    return lower(text).find(lower(what), from);
}

TEST(EditorEdits, TheGoMenuAndABookmarkPressedTwicePutTheCaretWhereTheAuthorTypes) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    c.switches = {"/nothing"};
    const fs::path folder = c.programFolder.Path();
    const fs::path worlds = OwnWorldsWithEvergreen(folder);
    const std::string picture = ValeMapPicture();
    const std::string script =
        NewWorldByWizardScript(kWorld, picture) + OpenEditorScript("Edit", "Quest Editor - quest.txt") +
        At(kPaintMs, std::string("click ") + kQuestEditorGoMenu) +
        At(kMenuSettleMs, std::string("click ") + kQuestEditorGoTokens) + At(2 * kMenuSettleMs, "text \"[go]\"") +
        At(3 * kMenuSettleMs, std::string("click ") + kQuestEditorSearchMenu) +
        WaitForWindow("Keep your bookmarks here:") + At(kPaintMs, "text \"tokens\"") +
        At(kMenuSettleMs, std::string("click ") + kFirstBookmarkFind) +
        At(2 * kMenuSettleMs, std::string("click ") + kFirstBookmarkFind) + At(3 * kMenuSettleMs, "text \"[2]\"") +
        At(4 * kMenuSettleMs, std::string("click ") + kBookmarksCloseBox) +
        At(5 * kMenuSettleMs, std::string("click ") + kQuestEditorFileMenu) +
        At(5 * kMenuSettleMs + 800, std::string("click ") + kQuestEditorSave) +
        WaitInFile("worlds/Testland/quest.txt", "[2]");
    Launch(c, kSerialA, script, kep.Port());
    ASSERT_TRUE(c.child.Valid());
    const fs::path quest = worlds / kWorld / "quest.txt";
    const bool saved = Eventually([&] { return Holds(test_support::ReadWholeFile(quest), "[2]"); });
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(saved) << TraceOf(c);

    // The section's "+" line, then the second "tokens" of the file whatever its case ("-TOKENS").
    std::string expected = test_support::ReadWholeFile(worlds / "evergreen" / "quest.txt");
    const std::size_t section = FindIgnoringCase(expected, "+TOKENS");
    const std::size_t first = FindIgnoringCase(expected, "tokens");
    ASSERT_NE(section, std::string::npos);
    ASSERT_EQ(first, section + 1) << "the fixture's first \"tokens\" is its section line";
    const std::size_t second = FindIgnoringCase(expected, "tokens", first + 1);
    ASSERT_NE(second, std::string::npos);
    expected.insert(second, "[2]");
    expected.insert(section, "[go]");
    EXPECT_EQ(test_support::ReadWholeFile(quest), expected);
}

}  // namespace
