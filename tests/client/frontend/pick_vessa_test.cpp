/*
 * Checks the panel that lists a world's saved vessas and lets the player load or purge one. Each
 * test gets an empty temporary folder and its own game arena; most write hero files with
 * SaveVessa, scan them into the list and select rows, which runs the load. The panel's questions
 * go to ScriptedPicker, which records them and returns preset answers. The local hero, the world
 * name and the preferences are global, so they are bound or set before a test and cleared or put
 * back after it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontend/pick_vessa_wnd.h"
#include "hero/hero.h"
#include "hero/hero_file.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "platform/common_dialogs.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/message_ids.h"
#include "platform/null_backend.h"
#include "platform/path.h"
#include "test_support.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_state.h"

namespace {

// Serves both as the current world's name and as the folder name under save/, so SavePath and
// SaveHeroFile meet at the same files.
constexpr const char* kWorld = "Testworld";

// Answers the panel's boxes from a script and records them.
class ScriptedPicker : public CWndPickVessa {
public:
    // Each Ask adds one entry to captions and one to texts, so equal indexes belong to the same
    // box. Clear both together.
    std::vector<std::string> captions;
    std::vector<std::string> texts;
    int answer = platform::IDYES;
    int passwordAsks = 0;
    // 1 stands for an accepted password and 0 for a wrong one.
    int passwordResult = 1;

protected:
    int Ask(std::string_view text, std::string_view caption, int) override {
        texts.emplace_back(text);
        captions.emplace_back(caption);
        return answer;
    }
    // The hero's stored password is not compared here; the test decides the outcome through
    // passwordResult and checks only whether the panel asked.
    int AskPassword(Hero&) override {
        ++passwordAsks;
        return passwordResult;
    }
};

class PickVessaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Messages left in the queue by an earlier test are drained first, so that they cannot
        // reach the windows created below.
        platform::Message m;
        while (platform::EventLoop::Instance().Peek(m, true)) {
        }
        platform::null_backend::UseVirtualClock();
        platform::StartWindowSystem();
        oldFolder_ = std::filesystem::current_path();
        // With the temporary folder current and an empty program folder, the relative save paths
        // resolve inside it.
        std::filesystem::current_path(folder_.Path());
        SetProgramFolder("");
        platform::path::ForgetCachedListings();
        arena_ = AllocateGameArena();
        // The arena holds the game tables behind LocalHero, so it is bound before the panel exists
        // and unbound only after the windows are gone.
        BindGameArena(arena_.get());
        ResetVessaFileState();
        SetCurrentWorldName(kWorld);
        ASSERT_TRUE(host_.CreateEx(0, "host", platform::WS_POPUP | platform::WS_VISIBLE,
                                   platform::Rect{0, 0, 400, 600}, nullptr));
        ASSERT_TRUE(picker_.CreateEx(0, "", platform::WS_CHILD | platform::WS_VISIBLE, {0, 0, 300, 560},
                                     &host_, 297));
    }
    void TearDown() override {
        // Taken down in reverse: the child panel, its host, then the window system, and only then
        // the arena.
        picker_.DestroyWindow();
        host_.DestroyWindow();
        platform::ShutdownWindowSystem();
        BindGameArena(nullptr);
        SetCurrentWorldName("");
        // The temporary folder must no longer be the current one when folder_ is destroyed, as
        // some systems refuse to remove a process's current folder.
        std::filesystem::current_path(oldFolder_);
    }
    // The world argument goes only into the hero record; the file is always written under kWorld.
    // This is how a test plants a vessa of another world in this world's folder.
    void SaveVessa(const char* name, const char* world = kWorld, int version = kProgramVersion,
                   std::uint32_t password = 0) {
        Hero hero{};
        hero.state = kHeroPresent;
        hero.serial = 42;
        // Copying at most size - 1 characters into the zeroed record keeps the final terminator
        // even for a name that is too long.
        std::strncpy(hero.name, name, sizeof hero.name - 1);
        std::strncpy(hero.worldName, world, sizeof hero.worldName - 1);
        hero.level = 3;
        hero.lastIncarnationVersion = version;
        hero.password = password;
        for (int& s : hero.rememberedSpells) s = -1;
        SetVessaLoaded(true);
        ASSERT_EQ(SaveHeroFile(kWorld, hero), 1) << name;
        // A listing cached before the save would hide the new file from the next scan.
        platform::path::ForgetCachedListings();
    }
    std::string SavePath(const std::string& name, const char* ext) const {
        return folder_.Path() + "/save/" + kWorld + "/savedHeroes/" + name + "." + ext;
    }
    // The list's change notification runs the selection.
    void Select(int row) {
        // Clearing all rows first makes selecting the current row again a real change, so its
        // vessa is loaded a second time.
        picker_.List().SetItemState(-1, 0, platform::LVIS_SELECTED);
        picker_.List().SetItemState(row, platform::LVIS_SELECTED, platform::LVIS_SELECTED);
    }
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int i = 0; i < picker_.List().GetItemCount(); ++i)
            rows.push_back(picker_.List().GetItemText(i, 0));
        return rows;
    }

    test_support::TempDir folder_;
    std::filesystem::path oldFolder_;
    std::unique_ptr<GameArena> arena_;
    platform::Window host_;
    ScriptedPicker picker_;
};

TEST_F(PickVessaTest, TheScanListsNamesToTheirLastDotAndSelectsOnlyAnExactMatch) {
    SaveVessa("Bob");
    SaveVessa("Dr. J. Moss");
    SaveVessa("ann");
    std::strcpy(LocalHero()->name, "Ann");
    EXPECT_EQ(picker_.ScanSavedVessas(kWorld), 3);
    // The order ignores case: by byte value "Bob" would come before "ann". Only the extension
    // after the last dot is cut, so "Dr. J. Moss" keeps its own dots.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ann", "Bob", "Dr. J. Moss"}));
    EXPECT_EQ(picker_.List().GetNextItem(-1, platform::LVNI_SELECTED), -1) << "\"Ann\" is not \"ann\"";

    std::strcpy(LocalHero()->name, "Dr. J. Moss");
    picker_.ScanSavedVessas(kWorld);
    EXPECT_EQ(picker_.List().GetNextItem(-1, platform::LVNI_SELECTED), 2);
}

TEST_F(PickVessaTest, AnEmptyFolderPromptsForANewVessaWithoutIncarnate) {
    EXPECT_EQ(picker_.ScanSavedVessas(kWorld), 0);
    picker_.OnSelectVessa();
    EXPECT_EQ(picker_.Card().MessageText(), "Press NEW VESSA button");
    EXPECT_FALSE(picker_.PurgeEnabled());
    // The Incarnate state is read after a forced repaint.
    picker_.Invalidate(true);
    picker_.UpdateWindow();
    EXPECT_FALSE(picker_.IncarnateEnabled());
}

TEST_F(PickVessaTest, SelectionLoadsTheVessaOrRefusesItWithTheSagesWords) {
    SaveVessa("Good");
    SaveVessa("Stranger", "Elsewhere");
    SaveVessa("Traveller", kWorld, kProgramVersion + 1);
    SaveVessa("Rotten");
    {
        // Mode "r+b" overwrites in place, so one byte at offset 100 changes and the length stays
        // the same. The file is closed before the scan so the change is on disk.
        std::FILE* f = std::fopen(SavePath("Rotten", "her").c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fseek(f, 100, SEEK_SET);
        std::fputc(0x5A, f);
        std::fclose(f);
    }
    picker_.ScanSavedVessas(kWorld);
    // The case table below uses these row numbers: 0 is Good and 1 to 3 are the refused ones.
    ASSERT_EQ(Rows(), (std::vector<std::string>{"Good", "Rotten", "Stranger", "Traveller"}));
    struct Case {
        int row;
        const char* startOfRefusal;  // null: accepted
    } cases[] = {
        {1, "no longer viable"},
        {2, "not of this world"},
        {3, "has traveled where I cannot go"},
        {0, nullptr},
        {0, nullptr},  // the same row again reloads it
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that exactly one text means one box for this selection.
        picker_.texts.clear();
        picker_.captions.clear();
        Select(c.row);
        // Purge is enabled even for a refused vessa, so a file that cannot be loaded can still be
        // erased.
        EXPECT_TRUE(picker_.PurgeEnabled());
        if (c.startOfRefusal) {
            ASSERT_EQ(picker_.texts.size(), 1u) << c.row;
            EXPECT_NE(picker_.texts[0].find(c.startOfRefusal), std::string::npos) << picker_.texts[0];
            EXPECT_EQ(picker_.captions[0], kBlindSageCaption);
            EXPECT_FALSE(IsIncarnated());
        } else {
            EXPECT_TRUE(picker_.texts.empty());
            EXPECT_TRUE(IsIncarnated());
            EXPECT_STREQ(LocalHero()->name, "Good");
            // The record was saved as kHeroPresent; loading it from the panel changes the state.
            EXPECT_EQ(LocalHero()->state, kHeroBetweenVessas);
            EXPECT_EQ(picker_.Card().Values().name, "Good");
            EXPECT_EQ(picker_.Card().Values().level, 3);
        }
    }
    // With no row selected, the loaded vessa is dropped and the card goes back to its prompt with
    // blank values.
    picker_.List().SetItemState(-1, 0, platform::LVIS_SELECTED);
    picker_.OnSelectVessa();
    EXPECT_FALSE(IsIncarnated());
    EXPECT_EQ(picker_.Card().MessageText(), "Pick a Vessa, then INCARNATE");
    EXPECT_EQ(picker_.Card().Values().name, "");
}

// The globe place the player set (a preference) goes with the vessa picked.
TEST_F(PickVessaTest, APickedVessaTakesThePlayersGlobePlace) {
    SaveVessa("Good");
    ASSERT_TRUE(ClientSettings().WriteInt("Preferences", "worldLocation", 0x01230456));
    // Writing the setting is not enough; the preferences are loaded again to take it up. SaveVessa
    // leaves the position at zero, so the value expected below can only come from the preference.
    LoadPreferences(ClientSettings());
    picker_.ScanSavedVessas(kWorld);
    Select(0);
    ASSERT_TRUE(IsIncarnated());
    EXPECT_EQ(LocalHero()->gaieaPosition, 0x01230456u);
    // The loaded preferences outlive this test, so the place is set back to zero for the tests
    // that follow.
    ClientSettings().WriteInt("Preferences", "worldLocation", 0);
    LoadPreferences(ClientSettings());
}

TEST_F(PickVessaTest, PurgeAsksThePasswordOnlyWhenTheVessaHasOne) {
    SaveVessa("Open");
    SaveVessa("Locked", kWorld, kProgramVersion, 1234);
    // An empty companion file with the same name and another extension, to show that a purge
    // removes it along with the hero file.
    std::FILE* extra = std::fopen(SavePath("Open", "mis").c_str(), "wb");
    std::fclose(extra);
    picker_.ScanSavedVessas(kWorld);
    ASSERT_EQ(Rows(), (std::vector<std::string>{"Locked", "Open"}));

    EXPECT_EQ(picker_.OnPurge(), -1) << "nothing selected";

    Select(1);
    picker_.answer = platform::IDNO;
    EXPECT_EQ(picker_.OnPurge(), platform::IDNO);
    EXPECT_TRUE(std::filesystem::exists(SavePath("Open", "her")));
    EXPECT_EQ(picker_.captions.back(), "PERMANENTLY Erase This Vessa?");
    EXPECT_NE(picker_.texts.back().find("known as 'Open' in this world"), std::string::npos);

    picker_.answer = platform::IDYES;
    EXPECT_EQ(picker_.OnPurge(), platform::IDYES);
    // A stored password of 0, SaveVessa's default, means there is none, so nothing is asked.
    EXPECT_EQ(picker_.passwordAsks, 0);
    EXPECT_FALSE(std::filesystem::exists(SavePath("Open", "her")));
    EXPECT_FALSE(std::filesystem::exists(SavePath("Open", "mis")));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Locked"}));
    EXPECT_FALSE(IsIncarnated());
    EXPECT_FALSE(picker_.PurgeEnabled());

    Select(0);
    picker_.passwordResult = 0;
    // The answer is still Yes here, so it is the failed password alone that stops the purge.
    EXPECT_EQ(picker_.OnPurge(), 0);
    EXPECT_EQ(picker_.passwordAsks, 1);
    EXPECT_TRUE(std::filesystem::exists(SavePath("Locked", "her"))) << "a wrong password erases nothing";
    picker_.passwordResult = 1;
    EXPECT_EQ(picker_.OnPurge(), platform::IDYES);
    EXPECT_FALSE(std::filesystem::exists(SavePath("Locked", "her")));
}

}  // namespace
