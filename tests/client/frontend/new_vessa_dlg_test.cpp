/*
 * The new-vessa dialog is run for real through DoModal, with a subclass standing in for the
 * player. Its script runs once the controls exist, types a name and presses OK, and the questions
 * OK asks are answered from a list and recorded. Tests then check the captions, the values left in
 * the dialog and the save files on disk. The fixture supplies a temporary working folder, a game
 * arena with three classes and a headless window system, and clears the cached state that would
 * pass from one test to the next.
 */
#include "frontend/new_vessa_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hero/hero.h"
#include "hero/hero_file.h"
#include "platform/common_dialogs.h"
#include "platform/controls_buttons.h"
#include "platform/controls_lists.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/message_ids.h"
#include "platform/null_backend.h"
#include "platform/path.h"
#include "play/gender_words.h"
#include "play/items/magic_pane.h"
#include "play/pets/pet_pen.h"
#include "test_support.h"
#include "world/game_tables.h"
#include "world/world_state.h"

namespace {

constexpr const char* kWorld = "Testworld";

// Answers OK's questions from a list (Yes when it runs out) and runs a script once the dialog is up.
class ScriptedNewVessa : public CNewVessaDlg {
public:
    using CNewVessaDlg::CNewVessaDlg;
    // Runs inside DoModal, so whatever a test wants from the controls must be collected here,
    // before the windows are gone.
    std::function<void(ScriptedNewVessa&)> script;
    std::vector<int> answers;
    std::vector<std::string> captions;
    std::vector<std::string> texts;
    int passwordAsks = 0;
    int passwordResult = 1;
    bool ended = false;

    bool OnInitDialog() override {
        // The base class goes first because the script uses the controls and lists it fills.
        const bool r = CNewVessaDlg::OnInitDialog();
        if (script) script(*this);
        // Without this a refused OK would leave DoModal waiting forever. The message is posted so
        // the dialog closes only after initialization has returned.
        if (!ended) PostMessage(platform::WM_CLOSE);
        return r;
    }
    // Types the name, ticks the box and presses OK; true when the dialog ended with OK.
    bool PressOk(const std::string& typed, bool killer) {
        // Calls OnOK directly and then looks at the result, since a refusal shows only in the
        // dialog not having ended with IDOK.
        GetDlgItem(kIdcVessaName)->SetWindowText(typed);
        Item<platform::Button>(kIdcPkChoice)->SetCheck(killer ? 1 : 0);
        OnOK();
        ended = Result() == platform::IDOK;
        return ended;
    }

protected:
    // Replaces the message box, which would otherwise block the test. Each listed answer is used
    // once, in the order the questions come, and the text and caption are kept for checking.
    int Ask(std::string_view text, std::string_view caption, int) override {
        texts.emplace_back(text);
        captions.emplace_back(caption);
        if (answers.empty()) return platform::IDYES;
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    // Answers with a prepared result and never looks at the Hero, so no real password is compared.
    // The count shows whether OK got as far as asking.
    int AskPassword(Hero&) override {
        ++passwordAsks;
        return passwordResult;
    }
};

class NewVessaDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Message m;
        while (platform::EventLoop::Instance().Peek(m, true)) {
        }
        platform::null_backend::UseVirtualClock();
        platform::StartWindowSystem();
        oldFolder_ = std::filesystem::current_path();
        // Saves and world files are looked up relative to the working folder, so the test moves
        // into its temporary one and remembers the old path for TearDown.
        std::filesystem::current_path(folder_.Path());
        SetProgramFolder("");
        platform::path::ForgetCachedListings();
        arena_ = AllocateGameArena();
        BindGameArena(arena_.get());
        ResetVessaFileState();
        SetCurrentWorldName(kWorld);
        ResetGenderWordCache();
        // The class at index 1 is hidden, which makes list rows and class indices differ: the
        // second row is class 2.
        AddClass(0, "Warden", 30, 150, 12, 40, 9);
        AddClass(1, "Secret", 50, 50, 1, 1, 1, true);
        AddClass(2, "Seer", 80, 20, 2, 10, 20);
    }
    void TearDown() override {
        platform::ShutdownWindowSystem();
        BindGameArena(nullptr);
        SetCurrentWorldName("");
        ResetGenderWordCache();
        // The old working folder is restored before the temporary one is deleted along with the
        // fixture's members.
        std::filesystem::current_path(oldFolder_);
    }
    // Only entry 0 of each level column is filled, the one a new vessa at level zero takes its
    // values from.
    static void AddClass(int index, const char* name, int magic, int hand, int handClass, int hp, int mp,
                         bool hidden = false) {
        ClassRecord& c = ClassTable()[index];
        std::strcpy(c.titles[0][0], name);
        std::strcpy(c.description, (std::string(name) + " description").c_str());
        c.levelColumns[kColMagicRatio][0] = magic;
        c.levelColumns[kColHandRatio][0] = hand;
        c.levelColumns[kColHandClass][0] = handClass;
        c.levelColumns[kColHpGain][0] = hp;
        c.levelColumns[kColMpGain][0] = mp;
        c.hiddenClass = hidden ? 1 : 0;
    }
    // Writes a save file for an earlier vessa of the given name. Spell slots are set to -1 first
    // because a zeroed slot would name spell 0.
    void SaveOld(const char* name, std::uint32_t password = 0, std::int32_t spell = -1) {
        Hero hero{};
        hero.state = kHeroPresent;
        hero.serial = 42;
        std::strncpy(hero.name, name, sizeof hero.name - 1);
        std::strncpy(hero.worldName, kWorld, sizeof hero.worldName - 1);
        hero.password = password;
        for (int& s : hero.rememberedSpells) s = -1;
        hero.rememberedSpells[0] = spell;
        SetVessaLoaded(true);
        ASSERT_EQ(SaveHeroFile(kWorld, hero), 1);
        // The save folder's listing may be cached from before the file was written, and the
        // duplicate check has to see it.
        platform::path::ForgetCachedListings();
    }
    bool OldExists(const char* name) const {
        return std::filesystem::exists(folder_.Path() + "/save/" + kWorld + "/savedHeroes/" + name + ".her");
    }

    test_support::TempDir folder_;
    std::filesystem::path oldFolder_;
    std::unique_ptr<GameArena> arena_;
};

TEST_F(NewVessaDlgTest, ClassRowsSkipHiddenClassesAndOkTakesCappedLevelZeroValues) {
    ScriptedNewVessa dialog;
    std::vector<std::string> rows;
    bool variantsShown = true;
    dialog.script = [&](ScriptedNewVessa& d) {
        auto* list = d.Item<platform::ListBox>(kIdcClassList);
        for (int i = 0; i < list->GetCount(); ++i) rows.push_back(list->GetText(i));
        variantsShown = (d.GetDlgItem(kIdcVariantChoice)->GetStyle() & platform::WS_VISIBLE) != 0;
        // The typed name tests two repairs together: the outer spaces are trimmed and the colon
        // becomes an underscore, giving "Sir_Moss".
        d.PressOk("  Sir:Moss  ", true);
    };
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_EQ(rows,
              (std::vector<std::string>{"Warden (30% magic)(150% hand)", "Seer (80% magic)(20% hand)"}));
    EXPECT_FALSE(variantsShown) << "no gender.ini, no variants";
    EXPECT_EQ(dialog.name, "Sir_Moss");
    EXPECT_EQ(dialog.classIndex, 0);
    EXPECT_EQ(dialog.maxHitPoints, 40);
    EXPECT_EQ(dialog.maxMagicPoints, 9);
    EXPECT_EQ(dialog.magicRatio, 30);
    // The list row shows the class's 150% as it stands, but the value handed to the new vessa is
    // capped at 100.
    EXPECT_EQ(dialog.handRatio, 100);
    EXPECT_EQ(dialog.hand, 8);
    EXPECT_EQ(dialog.playerKiller, 1);
    // No save exists under this name, so the only question is the one about player-killing.
    ASSERT_EQ(dialog.captions.size(), 1u);
    EXPECT_EQ(dialog.captions[0], "Review Your PK Choice");
    // Finding the text at position 0 with a search that starts at 0 is a prefix test, so the rest
    // of the wording is free to change.
    EXPECT_EQ(dialog.texts[0].rfind("You have chosen to be a Player-Killer.", 0), 0u);
}

TEST_F(NewVessaDlgTest, ARefusedNameKeepsTheDialogOpenWithItsReasonAsCaption) {
    ScriptedNewVessa dialog;
    // Starts as true so the test also fails if the script never runs.
    bool ended = true;
    dialog.script = [&](ScriptedNewVessa& d) { ended = d.PressOk("Tobrin", false); };
    dialog.DoModal();
    EXPECT_FALSE(ended);
    ASSERT_EQ(dialog.captions.size(), 1u);
    EXPECT_EQ(dialog.captions[0], "Reserved Name");
}

// A name is kept 7-bit: a letter the trim would change is refused by name, never changed.
TEST_F(NewVessaDlgTest, ALetterBeyondAsciiIsRefusedByNameAndTheDialogStays) {
    ScriptedNewVessa dialog;
    bool ended = true;
    dialog.script = [&](ScriptedNewVessa& d) { ended = d.PressOk("Zo\xEB", false); };
    dialog.DoModal();
    EXPECT_FALSE(ended);
    ASSERT_EQ(dialog.texts.size(), 1u);
    EXPECT_EQ(dialog.texts[0], "A name can't hold the letter '\xEB'.  Please type it without it.");
    EXPECT_EQ(dialog.captions[0], "Not Allowed");
    // The refused name must not be left in the dialog's result, where a caller could pick it up.
    EXPECT_TRUE(dialog.name.empty()) << dialog.name;
}

TEST_F(NewVessaDlgTest, WithoutAClassRowOkStaysOpen) {
    // Wipes the classes added in SetUp, leaving the list with no row to select.
    std::memset(ClassTable(), 0, sizeof(ClassRecord) * kClassCount);
    ScriptedNewVessa dialog;
    bool ended = true;
    dialog.script = [&](ScriptedNewVessa& d) { ended = d.PressOk("Mossy", false); };
    dialog.DoModal();
    EXPECT_FALSE(ended);
}

// The old vessa's files go only when OK completes, behind its password.
TEST_F(NewVessaDlgTest, ADuplicateIsErasedOnlyWhenEveryQuestionIsAnswered) {
    SaveOld("Mossy", 99);
    struct Case {
        std::vector<int> answers;
        int passwordResult;
        bool ends;
    } cases[] = {
        {{platform::IDNO}, 1, false},                    // keep the old vessa
        {{platform::IDYES, platform::IDNO}, 1, false},   // overwrite, but not this PK choice
        {{platform::IDYES, platform::IDYES}, 0, false},  // the wrong password
        {{platform::IDYES, platform::IDYES}, 1, true},
    };
    // The cases share one save file, so their order matters: the first three must leave it in
    // place, and only the last, where OK completes, erases it. The questions come in a fixed
    // order, the duplicate name first, then the PK choice, then the password.
    for (const Case& c : cases) {
        ScriptedNewVessa dialog;
        dialog.answers = c.answers;
        dialog.passwordResult = c.passwordResult;
        bool ended = false;
        dialog.script = [&](ScriptedNewVessa& d) { ended = d.PressOk("Mossy", false); };
        dialog.DoModal();
        EXPECT_EQ(ended, c.ends);
        EXPECT_EQ(OldExists("Mossy"), !c.ends);
        EXPECT_EQ(dialog.captions[0], "Duplicate Vessa Name");
    }
}

TEST_F(NewVessaDlgTest, VariantsAreOfferedOnlyWhenTheWorldNamesThem) {
    std::filesystem::create_directories(folder_.Path() + "/worlds/" + kWorld);
    // The third entry's menu text is a lone dot, which keeps it out of the list. Row 2 is
    // therefore "Other", and choosing it must give variant 3, not 2.
    std::ofstream(folder_.Path() + "/worlds/" + kWorld + "/gender.ini")
        << "[0]\nmenu=Male\n[1]\nmenu=Female\n[2]\nmenu=.\n[3]\nmenu=Other\n";
    platform::path::ForgetCachedListings();
    // SetUp ran before gender.ini existed, so both the listing and the words may be cached without
    // it.
    ResetGenderWordCache();
    ScriptedNewVessa dialog;
    std::vector<std::string> entries;
    dialog.script = [&](ScriptedNewVessa& d) {
        auto* combo = d.Item<platform::ComboBox>(kIdcVariantChoice);
        EXPECT_NE(combo->GetStyle() & platform::WS_VISIBLE, 0u) << "shown";
        for (int i = 0; i < combo->GetCount(); ++i) entries.push_back(combo->GetLBText(i));
        combo->SetCurSel(2);
        // Selecting from code sends no notification in Win32, so the change message is sent by
        // hand to make the dialog take the new variant.
        d.SendMessage(platform::WM_COMMAND,
                      platform::MakeWParam(kIdcVariantChoice, int(platform::CBN_SELCHANGE)),
                      std::intptr_t(combo->Handle()));
        d.PressOk("Mossy", false);
    };
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_EQ(entries, (std::vector<std::string>{"Male", "Female", "Other"}));
    EXPECT_EQ(dialog.variant, 3);
}

}  // namespace

// Checking the old vessa's password must not load it over the vessa in play.
TEST_F(NewVessaDlgTest, ADuplicatesPasswordCheckLeavesThePlayedVessaAsItWas) {
    // The saved vessa remembers spell 7 and the played one spell 3, so loading the save over the
    // live state would show at once.
    SaveOld("Toady", 99, 7);
    RememberedSpells played;
    played.fill(-1);
    played[0] = 3;
    SetMagicPaneRememberedSpells(played);
    ThePetPen()->pets[0] = PetRecord{};
    std::strcpy(ThePetPen()->vessaName, "Alder");
    // The wrong password, 0, comes first because it leaves the save in place. Accepting it first
    // would erase the file, and the second round would have no duplicate to ask about.
    for (int password : {0, 1}) {
        ScriptedNewVessa dialog;
        dialog.passwordResult = password;
        dialog.script = [&](ScriptedNewVessa& d) { d.PressOk("Toady", false); };
        dialog.DoModal();
        // Proves the password step was reached, without which the unchanged state below would mean
        // nothing.
        EXPECT_EQ(dialog.passwordAsks, 1);
        EXPECT_EQ(GetMagicPaneRememberedSpells(), played) << "password " << password;
        EXPECT_STREQ(ThePetPen()->vessaName, "Alder");
        EXPECT_TRUE(IsVessaLoaded());
    }
}
