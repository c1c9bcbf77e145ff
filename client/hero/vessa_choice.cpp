/*
 * Carries out the buttons of the vessa panels on the local hero record. ChooseVessa is the entry:
 * it claims the vessa, finishes one still pending on the new-vessa panel, then acts by mode.
 * MakeNewVessa fills the record and calls ChooseVessa again to incarnate it, while Haunt turns the
 * vessa into a ghost tied to the selected player. Both ways into the world end in the host's
 * Incarnate, which is expected to run IncarnateLocalVessa for the stamps. Two flags shared through
 * State() mark a new-vessa dialog and an incarnation in progress.
 */
#include "hero/vessa_choice.h"

#include "community/community_services.h"
#include "community/roster.h"
#include "editor/vessa_admission.h"
#include "editor/world_version.h"
#include "frontend/hero_skin.h"
#include "hero/hero.h"
#include "hero/hero_file.h"
#include "hero/hero_setup.h"
#include "hero/hero_table.h"
#include "hero/vessa_claim.h"
#include "hero/vessa_state.h"
#include "minigames/portfolio.h"
#include "platform/clock.h"
#include "play/combat/fight_deaths.h"
#include "play/pets/pet_pen.h"
#include "play/scene/scene_actors.h"
#include "session/player_identity.h"
#include "session/session_services.h"
#include "sound/sound_tables.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/world_crc.h"
#include "world/world_state.h"

namespace {

constexpr char kOpenDialogSound[] = "OpenDialog.wav";
constexpr std::int32_t kIncarnatedSessionPhase = 3;
constexpr int kStartMap = 0;
constexpr int kStartLink = 1;
constexpr int kStartFlag = 2;

struct ChoiceState {
    bool newVessaGuard = false;
    bool incarnating = false;
};

ChoiceState& State() {
    static ChoiceState state;
    return state;
}

// Class numbers start at 1, so number 1 is entry 0. Number 0, a number past the table and a table
// not loaded all give null, which callers must test.
const ClassRecord* ClassOf(int classNumber) {
    const ClassRecord* classes = ClassTable();
    int index = classNumber - 1;
    return classes && index >= 0 && index < kClassCount ? &classes[index] : nullptr;
}

// The vessa made on the new-vessa panel becomes the local vessa.
void FinishNewVessa(VessaViewHost& host, Hero& hero, int mode) {
    // The defaults come first so that they cannot overwrite the values set below.
    NewHeroDefaults(hero);
    hero.state = kHeroPresent;
    hero.serial = PlayerSerial();
    hero.minutesPlayed = PlayerMinutesPlayed();
    if (const ClassRecord* cls = ClassOf(hero.classNumber)) {
        hero.map = cls->startLocation[kStartMap];
        hero.lastLink = cls->startLocation[kStartLink];
        hero.startFlag = cls->startLocation[kStartFlag];
    }
    hero.worldCrc = WorldCrc();
    MarkHeroHeard(hero);
    CopyFixedText(hero.worldName, CurrentWorldName());
    RefreshRosterRow(hero.serial);
    ClearPetPen();
    ClearPortfolio();
    SetVessaLoaded(true);
    // The other modes finish the vessa in memory too, but only incarnating writes its file here.
    if (mode == kChooseIncarnate) {
        SaveHeroFile(CurrentWorldName(), hero);
        host.RefreshVessaList();
    }
    AddHeroActor(hero);
    // ChooseVessa tests this right after the call, so a vessa just finished passes as selected.
    SetIncarnated(true);
}

void MakeNewVessa(VessaViewHost& host, Hero& hero) {
    PlaySoundByName(kOpenDialogSound);
    std::optional<NewVessaChoice> choice = host.RunNewVessaDialog();
    RestartPlayTimeStamp();
    // Up to here the record is untouched, so a cancelled dialog or an unknown class leaves the
    // current vessa as it was.
    if (!choice || choice->name.empty()) return;
    const ClassRecord* cls = ClassOf(choice->classIndex + 1);
    if (cls == nullptr) return;
    FreeHeroSkin(hero);
    ResetHeroKeepIdentity(hero);
    // Born in the world's official version: nothing to admit it from, so it is not asked whether
    // it played elsewhere before (which would mark it for good on its first incarnation).
    if (WorldVersionState() == 1) MarkVessaFlags(hero, kMarkAdmittedOfficial);
    NewHeroDefaults(hero);
    CopyFixedText(hero.name, choice->name);
    hero.hitPoints = hero.maxHitPoints = choice->hitPoints;
    hero.magicPoints = hero.maxMagicPoints = choice->magicPoints;
    hero.classNumber = choice->classIndex + 1;
    hero.playerKiller = choice->playerKiller;
    hero.magicRatio = cls->levelColumns[kColMagicRatio][0];
    hero.handRatio = cls->levelColumns[kColHandRatio][0];
    // The class table numbers hands from 0; the record keeps them from 1 with 0 for none.
    int firstHand = cls->levelColumns[kColHandClass][0];
    // Table value 2 becomes hand 3; a value outside the hands, such as -1, becomes 0.
    hero.firstHand = firstHand >= 0 && firstHand < kHeroHands ? firstHand + 1 : 0;
    hero.titleVariant = choice->variant;
    hero.lastIncarnationVersion = kProgramVersion;
    hero.creationVersion = kProgramVersion;
    hero.worldCrc = WorldCrc();
    hero.rating = kNewVessaRating;
    CopyClassDataToHero(hero, *cls);
    // handPP counts from 0, so hand 3 gets its points in handPP[2]. This follows the class copy,
    // which could otherwise overwrite them.
    if (choice->hand >= 1 && choice->hand <= kHeroHands) hero.handPP[choice->hand - 1] = kNewVessaHandPoints;

    // Needed before the ChooseVessa call below, which finishes a new vessa only while this panel
    // is the one shown.
    host.ShowSidePanel(kPanelNewVessa);
    host.RefreshNewVessaPanel();
    PlaySoundByName(kOpenDialogSound);
    host.RunAbilityPointsDialog(kNewVessaAbilityPoints);
    host.RefreshNewVessaPanel();
    host.ApplyChosenSkin();
    // Re-enters ChooseVessa from inside its kChooseNewVessa case. The record already has its new
    // name, so the claim is made for that name.
    ChooseVessa(host, kChooseIncarnate);
}

// Every refusal returns before the record changes, so a failed haunt leaves the vessa's state
// alone.
void Haunt(VessaViewHost& host, Hero& hero) {
    if (!IsIncarnated()) return host.ShowMessage(kHauntWithoutVessaText, kSageCaption);
    std::optional<std::uint32_t> selected = host.SelectedRosterSerial();
    if (!selected) {
        host.ShowMessage(kHauntWithoutSelectionText, kSageCaption);
        return host.ReleaseHauntButton();
    }
    if (*selected == hero.serial) return host.ShowMessage(kHauntYourselfText, kSageCaption);
    // A negative slot means the player is not in the hero table; the ghost test is then skipped
    // and the haunt goes on.
    int slot = FindHeroBySerNum(*selected);
    if (slot >= 0 && IsGhostHero(&HeroTable()[slot])) return host.ShowMessage(kHauntGhostText, kSageCaption);
    if (!CheckVessaAdmission(hero, true)) return;
    hero.state = kHeroGhost;
    hero.worldCrc = WorldCrc();
    hero.lastIncarnationVersion = kProgramVersion;
    // The haunted player is noted both program-wide and in the record as party leader, before the
    // host incarnates the ghost.
    SetHauntedSerial(*selected);
    hero.partyLeaderSerial = *selected;
    RefreshRosterRow(hero.serial);
    host.Incarnate();
}

}  // namespace

int ChooseVessa(VessaViewHost& host, int mode) {
    Hero* local = LocalHero();
    if (mode < kChooseIncarnate || mode > kChooseHaunt || local == nullptr) return 0;
    Hero& hero = *local;
    // Only the two modes that enter the world need the claim. It comes before FinishNewVessa, so a
    // vessa held by another client is not saved over. A refusal still counts as handled and
    // returns 1.
    if ((mode == kChooseIncarnate || mode == kChooseHaunt) &&
        !ClaimVessa(CurrentWorldName(), FixedText(hero.name))) {
        host.ShowMessage(VessaInUseText(FixedText(hero.name)), kVessaInUseCaption);
        return 1;
    }
    // Runs for whichever mode was asked, since leaving the panel by another button must also
    // complete the pending vessa.
    if (host.ShownSidePanel() == kPanelNewVessa) FinishNewVessa(host, hero, mode);
    switch (mode) {
        case kChooseIncarnate:
            if (!IsIncarnated()) {
                host.ShowMessage(kChooseBeforeShellText, kSageCaption);
            } else if (CheckVessaAdmission(hero, true)) {
                hero.state = kHeroPresent;
                hero.serial = PlayerSerial();
                hero.worldCrc = WorldCrc();
                hero.lastIncarnationVersion = kProgramVersion;
                RefreshRosterRow(hero.serial);
                host.Incarnate();
            }
            break;
        case kChooseShowRoster:
            if (IsIncarnated()) {
                hero.worldCrc = WorldCrc();
                RefreshRosterRow(hero.serial);
            }
            host.ShowSidePanel(kPanelRoster);
            break;
        case kChooseShowPicker:
            host.ShowSidePanel(kPanelVessaPicker);
            break;
        case kChooseNewVessa:
            // A second request that arrives while the dialogs are open is dropped instead of
            // starting another vessa over the first.
            if (State().newVessaGuard) break;
            State().newVessaGuard = true;
            MakeNewVessa(host, hero);
            State().newVessaGuard = false;
            break;
        case kChooseHaunt:
            Haunt(host, hero);
            break;
    }
    return 1;
}

int IncarnateLocalVessa() {
    Hero* local = LocalHero();
    if (local == nullptr) return 0;
    Hero& hero = *local;
    // Remembers whether the caller had set the mark, so that only a mark set here is cleared at
    // the end.
    bool heldByCaller = State().incarnating;
    State().incarnating = true;
    RestartPlayTimeStamp();
    // The session itself goes online too, not only the hero word: every "send it to the others"
    // check asks the session.
    hero.sessionPhase = kIncarnatedSessionPhase;
    SetSessionPhase(kIncarnatedSessionPhase);
    // Runs before the count and times below change, so this save does not carry the new stamps.
    SaveCurrentHero();
    hero.serial = PlayerSerial();
    hero.incarnations += 1;
    PlayerActivityFlag() = false;
    // Read once so that both time fields hold the same second.
    std::uint32_t now = std::uint32_t(platform::clock::SecondsSince1970());
    hero.lastIncarnationTime = now;
    hero.lastIncarnationTime2 = now;
    hero.sceneLocked = 0;
    hero.refusesModified = 0;
    hero.lastIncarnationVersion = kProgramVersion;
    hero.languageRating = GetLanguageRating(hero);
    RefreshRosterRow(hero.serial);
    if (!heldByCaller) State().incarnating = false;
    return 0;
}

bool IsIncarnationInProgress() {
    return State().incarnating;
}

// Whoever sets the mark must also clear it, because IncarnateLocalVessa leaves a mark it found
// set.
void SetIncarnationInProgress(bool inProgress) {
    State().incarnating = inProgress;
}

// Reading also clears, so a second call returns false until the flag is set again.
bool TakeStartFlag(Hero& hero) {
    bool wasSet = hero.startFlag != 0;
    hero.startFlag = 0;
    return wasSet;
}
