/*
 * Drives ChooseVessa through its modes: nothing, incarnate, haunt and new vessa. A fake view
 * supplies the player's selection and dialog answers and records messages, panels and
 * incarnations, while the hero table, claim lock, pet pen and save files are the real ones. A
 * refused choice shows up as a message and no incarnation; an accepted one as changed fields in
 * slot 0 and a counted incarnation. Several tests touch state that outlives them, such as locks
 * and version files, and put it back at their end.
 */
#include "hero/vessa_choice.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_prompt.h"
#include "editor/editor_services.h"
#include "editor/vessa_admission.h"
#include "editor/world_version.h"
#include "hero/hero_table.h"
#include "hero/vessa_claim.h"
#include "hero/vessa_state.h"
#include "hero_fixture.h"
#include "platform/file_lock.h"
#include "play/scene/scene_actors.h"
#include "session/player_identity.h"
#include "sound/sound_tables.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/quest_reader.h"
#include "world/world_state.h"

namespace {

// Answers come from the public fields a test sets beforehand; the other fields collect what
// ChooseVessa asked of the view.
class FakeView : public VessaViewHost {
public:
    int panel = 0;
    std::optional<std::uint32_t> selected;
    std::optional<NewVessaChoice> choice;
    std::vector<std::string> messages;
    int hauntReleases = 0;
    int incarnations = 0;
    int abilityPoints = 0;

    int ShownSidePanel() override { return panel; }
    void ShowSidePanel(int p) override { panel = p; }
    std::vector<std::string> captions;
    void ShowMessage(std::string_view text, std::string_view caption) override {
        captions.emplace_back(caption);
        messages.emplace_back(text);
    }
    std::optional<std::uint32_t> SelectedRosterSerial() override { return selected; }
    void ReleaseHauntButton() override { ++hauntReleases; }
    void RefreshVessaList() override {}
    // The sound check runs before the answer is given, as the dialog would just be opening. An
    // empty choice stands for a cancelled dialog.
    std::optional<NewVessaChoice> RunNewVessaDialog() override {
        NoteOpeningSound();
        return choice;
    }
    void RefreshNewVessaPanel() override {}
    void RunAbilityPointsDialog(int points) override {
        NoteOpeningSound();
        abilityPoints = points;
    }
    // Whether "OpenDialog.wav" was asked for since the last dialog opened, for each dialog in turn.
    std::vector<bool> openingSounds;
    // Looks through the named sounds for the lower-case file name, then clears the table. Without
    // the clearing, the sound asked for before the first dialog would also count for the second.
    void NoteOpeningSound() {
        bool asked = false;
        for (int id = kFirstNamedSound; id < kFirstNamedSound + kNamedSoundCount; ++id)
            if (const SoundEntry* e = NamedSound(id); e && std::string_view(e->name) == "opendialog.wav")
                asked = true;
        openingSounds.push_back(asked);
        ClearSoundTable();
    }
    void ApplyChosenSkin() override {}
    // Counts the call and then runs the real incarnation, so tests can also check what it does to
    // the hero's record.
    void Incarnate() override {
        ++incarnations;
        IncarnateLocalVessa();
    }
};

class VessaChoiceTest : public HeroFixture {
protected:
    void SetUp() override {
        HeroFixture::SetUp();
        SetPlayerSerial(kSerial);
        // A class with a level table, so the world admits the vessa.
        ClassRecord& cls = ClassTable()[0];
        // Table entries count from 0 and class numbers from 1, so this entry is the class of the
        // local hero below.
        cls.index = 1;
        cls.levelColumns[kColXpNeeded][99] = 1000000;
        Hero& local = HeroTable()[0];
        local.state = kHeroPresent;
        local.serial = kSerial;
        local.classNumber = 1;
        local.lastIncarnationVersion = kProgramVersion;
        // Prompts are answered with OK at once, so no test waits for a user.
        TheEditorPrompts().ask = [](std::string_view, std::string_view, int) { return kAnswerOk; };
    }
    void TearDown() override {
        // The prompt hook is shared by the whole program, so it is emptied before the base fixture
        // cleans up.
        TheEditorPrompts().ask = {};
        HeroFixture::TearDown();
    }
    Hero& Local() { return HeroTable()[0]; }
    FakeView view_;
};

TEST_F(VessaChoiceTest, ChoosingNeedsAVessa) {
    // Only this mode returns 0. Incarnating returns 1 even when it is refused, so the tests look
    // at messages and counts to tell what happened.
    EXPECT_EQ(ChooseVessa(view_, kChooseNothing), 0);
    EXPECT_EQ(ChooseVessa(view_, kChooseIncarnate), 1);
    EXPECT_EQ(view_.messages, std::vector<std::string>{std::string(kChooseBeforeShellText)});
    EXPECT_EQ(view_.incarnations, 0);

    SetIncarnated(true);
    // Class 2 is table entry 1, which has no level figures here, so the world turns the vessa away
    // even though one is loaded.
    Local().classNumber = 2;
    ChooseVessa(view_, kChooseIncarnate);
    EXPECT_EQ(view_.incarnations, 0) << "the world has no levels for that class";
    Local().classNumber = 1;
    ChooseVessa(view_, kChooseIncarnate);
    EXPECT_EQ(view_.incarnations, 1);
    EXPECT_EQ(Local().lastIncarnationVersion, kProgramVersion);
    EXPECT_EQ(Local().incarnations, 1);
    EXPECT_EQ(Local().sessionPhase, 3);
}

// Two clients of one game folder share its vessas: the one already playing a vessa keeps it, the
// other is told so and plays nothing, and can take it once the first lets go.
TEST_F(VessaChoiceTest, AVessaAnotherClientOfThisFolderPlaysIsRefused) {
    CopyFixedText(Local().name, "Rowan");
    SetIncarnated(true);
    // Lets go of any claim this program still holds on a vessa, since the lock below has to be
    // free to be taken.
    ReleaseVessaClaim();
    // A second lock object on the same claim file plays the part of the other client.
    platform::FileLock otherClient;
    ASSERT_TRUE(otherClient.TryLock(VessaClaimPath(CurrentWorldName(), "Rowan")));
    for (int mode : {kChooseIncarnate, kChooseHaunt}) {
        FakeView view;
        // Gives haunting a target, so that the missing selection is not what gets it refused.
        view.selected = 55;
        EXPECT_EQ(ChooseVessa(view, mode), 1);
        EXPECT_EQ(view.captions, std::vector<std::string>{std::string(kVessaInUseCaption)});
        EXPECT_EQ(view.messages, std::vector<std::string>{VessaInUseText("Rowan")});
        EXPECT_EQ(view.incarnations, 0);
    }
    otherClient.Unlock();
    ChooseVessa(view_, kChooseIncarnate);
    EXPECT_EQ(view_.incarnations, 1) << "free again";
    // The failed attempt shows that the claim is kept after the choice is made, not just tested
    // and dropped.
    EXPECT_FALSE(otherClient.TryLock(VessaClaimPath(CurrentWorldName(), "Rowan")))
        << "now this client holds it";
    // The claim would otherwise outlast this test and keep the file locked.
    ReleaseVessaClaim();
}

TEST_F(VessaChoiceTest, HauntingIsRefusedUntilItMakesSense) {
    struct Case {
        bool incarnated;
        std::optional<std::uint32_t> selected;
        std::string_view message;
    };
    // Serial 44 belongs to a ghost, the target of the last refusal case.
    HeroTable()[4].state = kHeroGhost;
    HeroTable()[4].serial = 44;
    const Case cases[] = {
        {false, 33, kHauntWithoutVessaText},
        {true, std::nullopt, kHauntWithoutSelectionText},
        {true, kSerial, kHauntYourselfText},
        {true, 44, kHauntGhostText},
    };
    for (const Case& c : cases) {
        // A new view for each case, so messages and button releases do not add up across cases.
        FakeView view;
        SetIncarnated(c.incarnated);
        view.selected = c.selected;
        ChooseVessa(view, kChooseHaunt);
        EXPECT_EQ(view.messages, std::vector<std::string>{std::string(c.message)});
        // The haunt button is released only in the case without a selection; the other refusals
        // leave it alone.
        EXPECT_EQ(view.hauntReleases, c.selected ? 0 : 1);
        EXPECT_EQ(view.incarnations, 0);
        EXPECT_EQ(Local().state, kHeroPresent);
    }

    // Serial 55 is a present hero who is neither a ghost nor the local player, so none of the
    // refusals apply.
    HeroTable()[5].state = kHeroPresent;
    HeroTable()[5].serial = 55;
    SetIncarnated(true);
    view_.selected = 55;
    ChooseVessa(view_, kChooseHaunt);
    EXPECT_TRUE(view_.messages.empty());
    // The haunter becomes a ghost, remembers whom it haunts, takes that player as party leader and
    // then goes through the ordinary incarnation.
    EXPECT_EQ(Local().state, kHeroGhost);
    EXPECT_EQ(HauntedSerial(), 55u);
    EXPECT_EQ(Local().partyLeaderSerial, 55u);
    EXPECT_EQ(view_.incarnations, 1);
}

TEST_F(VessaChoiceTest, NewVessaIsMadeFromItsClassAndSaved) {
    // The dialog's choice names classes from 0, so choice 4 reads this entry and the hero ends up
    // with classNumber 5.
    ClassRecord& cls = ClassTable()[4];
    cls.levelColumns[kColMagicRatio][0] = 30;
    cls.levelColumns[kColHandRatio][0] = 70;
    cls.levelColumns[kColHandClass][0] = 2;
    // The first value becomes the hero's map and the second its lastLink, as checked below.
    cls.startLocation[0] = 12;
    cls.startLocation[1] = 3;
    cls.startLocation[2] = 1;
    cls.levelColumns[kColXpNeeded][99] = 1000000;
    cls.levelColumns[kColMaxHp][1] = 40;
    SetWorldStartingGold(150);
    TheQuestFile().worldCrc = 0xBEEF;
    // A new vessa must start with an empty pen, so this pet has to be gone afterwards.
    ThePetPen()->pets[0].state = kPetInPen;  // from the vessa before

    view_.choice = NewVessaChoice{"Nell", 4, 1, 2, 8, 40, 15};
    EXPECT_EQ(ChooseVessa(view_, kChooseNewVessa), 1);
    const Hero& hero = Local();
    EXPECT_EQ(FixedText(hero.name), "Nell");
    EXPECT_EQ(hero.classNumber, 5);
    EXPECT_EQ(hero.serial, kSerial);
    EXPECT_EQ(hero.maxHitPoints, 40);
    EXPECT_EQ(hero.magicPoints, 15);
    EXPECT_EQ(hero.magicRatio, 30);
    EXPECT_EQ(hero.handRatio, 70);
    EXPECT_EQ(hero.firstHand, 3);
    // The 8 in the choice counts from 1, so its points land at index 7.
    EXPECT_EQ(hero.handPP[7], kNewVessaHandPoints);
    EXPECT_EQ(hero.titleVariant, 2);
    EXPECT_EQ(hero.playerKiller, 1);
    EXPECT_EQ(hero.rating, kNewVessaRating);
    EXPECT_EQ(hero.gold, 150);
    EXPECT_EQ(hero.level, 1);
    EXPECT_EQ(hero.map, 12);
    EXPECT_EQ(hero.lastLink, 3);
    EXPECT_EQ(hero.startFlag, 1);
    EXPECT_EQ(hero.worldCrc, 0xBEEFu);
    EXPECT_EQ(hero.creationVersion, kProgramVersion);
    EXPECT_EQ(FixedText(hero.worldName), kWorld);
    EXPECT_EQ(view_.abilityPoints, kNewVessaAbilityPoints);
    // One entry is for the new vessa dialog and one for the ability points dialog. Both are true
    // only if the sound was asked for again before the second.
    EXPECT_EQ(view_.openingSounds, (std::vector<bool>{true, true}))
        << "\"OpenDialog.wav\" before each dialog";
    EXPECT_EQ(ThePetPen()->pets[0].state, kPetEmpty);
    EXPECT_TRUE(IsIncarnated());
    EXPECT_EQ(view_.incarnations, 1);
    EXPECT_TRUE(std::filesystem::exists(HerPath("Nell")));
    // Taking the flag also clears it, so the second call finds nothing.
    EXPECT_TRUE(TakeStartFlag(Local()));
    EXPECT_FALSE(TakeStartFlag(Local()));
}

// A world whose version file names another world CRC is a modified one: a vessa made there
// carries that mark from its birth.
TEST_F(VessaChoiceTest, ANewVessaOfAModifiedWorldIsMarkedSo) {
    std::filesystem::create_directories(std::filesystem::path("worlds") / kWorld);
    TheWorldVersion() = WorldVersionRecord{};
    TheWorldVersion().worldCrc = 0x1234ABCD;
    // Writes the record with CRC 0x1234ABCD to the world's folder, which is why the folder is made
    // first.
    SaveWorldVersion();
    TheQuestFile().worldCrc = 0x1234ABCE;  // the world was edited since
    // Runs after the file is saved and the quest CRC is changed, since it is the difference
    // between 0x1234ABCD and 0x1234ABCE that marks the world as modified.
    RefreshWorldVersionState();
    // Class 0 is the one SetUp gave level figures, so the world admits this vessa.
    view_.choice = NewVessaChoice{"Moss", 0, 0, 0, 0, 40, 15};
    EXPECT_EQ(ChooseVessa(view_, kChooseNewVessa), 1);
    EXPECT_NE(Local().flags & kVessaWorldVersionChanged, 0);
    // With the file gone, the second refresh works out the state afresh, so the modified mark does
    // not reach later tests.
    std::filesystem::remove(std::filesystem::path("worlds") / kWorld / kWorldVersionFile);
    RefreshWorldVersionState();
}

TEST_F(VessaChoiceTest, CancelledOrClasslessNewVessaChangesNothing) {
    CopyFixedText(Local().name, "Old");
    // In turn: a cancelled dialog, an empty name, a class below the range and a class one past its
    // end. In each case the old name must survive and the side panel must not change.
    for (std::optional<NewVessaChoice> choice :
         {std::optional<NewVessaChoice>{}, std::optional<NewVessaChoice>{NewVessaChoice{"", 0}},
          std::optional<NewVessaChoice>{NewVessaChoice{"Nell", -1}},
          std::optional<NewVessaChoice>{NewVessaChoice{"Nell", kClassCount}}}) {
        view_.choice = choice;
        ChooseVessa(view_, kChooseNewVessa);
        EXPECT_EQ(FixedText(Local().name), "Old");
        EXPECT_EQ(view_.panel, 0);
    }
}

}  // namespace
