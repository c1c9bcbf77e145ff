/*
 * Takes a vessa through a fixed series of gates and stops at the first that refuses. A Yes is
 * stored as a mark in the vessa's flags, which later gates and later calls read to avoid asking
 * again. Changes made on the way, such as marks, the serial and the point maximums, stay even when
 * a later gate refuses. The server's rules come last because they judge the marks and the serial
 * as the questions left them.
 */
#include "editor/vessa_admission.h"

#include "core/password_dialog.h"
#include "editor/editor_prompt.h"
#include "editor/world_version.h"
#include "hero/hero.h"
#include "hero/hero_setup.h"
#include "play/combat/progression.h"
#include "session/player_identity.h"
#include "session/server_rules.h"
#include "sound/sound_tables.h"
#include "world/game_text.h"
#include "world/options.h"

namespace {

constexpr int kOldestAcceptedBuild = 2658;
constexpr int kOldBuildDistance = 10;
constexpr std::uint32_t kNewcomerMinutes = 3000;
constexpr int kAdmissionCheckLevel = 99;
constexpr int kSecondsPerMinute = 60;

struct Step {
    int text;
    int caption;
};

// A Yes/No question of the game text table; false for No or when asking is not allowed.
bool Ask(bool mayAsk, Step step, bool withSound = true) {
    if (!mayAsk) return false;
    if (withSound) PlaySoundByName(GameText(kAdmissionSoundText));
    return EditorAsk(GameText(step.text), GameTextCaption(step.caption), kBoxYesNo) == kAnswerYes;
}

void Tell(Step step) {
    EditorAsk(GameText(step.text), GameTextCaption(step.caption), kBoxOk);
}

bool Has(const Hero& hero, int mark) {
    return (hero.flags & mark) != 0;
}

}  // namespace

void MarkVessaFlags(Hero& hero, int bits) {
    hero.flags |= bits;
}

int CheckVessaAdmission(Hero& hero, bool mayAsk) {
    // Only a set password asks; without asking such a vessa cannot be let in.
    if (hero.password != 0 && (!mayAsk || !AskVessaPassword(nullptr, hero))) return 0;

    // A Yes makes the vessa this player's. creatorSerial is left alone, so the noMigrate rule
    // below can still tell that it came from elsewhere.
    if (hero.serial != PlayerSerial()) {
        if (!Ask(mayAsk, {93, 94}, false)) return 0;
        hero.serial = PlayerSerial();
    }
    const bool avoid = Prefs().avoidModifiedQuestFiles != 0;
    if (!avoid && !Has(hero, kMarkModifiedQuests)) {
        if (!Ask(mayAsk, {96, 97})) return 0;
        MarkVessaFlags(hero, kMarkModifiedQuests);
    }
    const int state = WorldVersionState();
    if (state == -1 && !Has(hero, kMarkAcceptedChange)) {
        if (!Ask(mayAsk, {98, 97})) return 0;
        // With this preference on, even a Yes ends in refusal, and the vessa leaves without the
        // mark.
        if (avoid) {
            Tell({99, 97});
            return 0;
        }
        MarkVessaFlags(hero, kMarkAcceptedChange);
    }
    if (state == 1 && !Has(hero, kMarkAdmittedOfficial) && !Has(hero, kMarkAcceptedChange)) {
        if (!Ask(mayAsk, {100, 101})) return 0;
        MarkVessaFlags(hero, kMarkAcceptedChange);
    }
    const std::uint32_t worldCreator = TheWorldVersion().creatorSerial;
    if (state == 1) {
        // A vessa not yet tied to a creator takes this world's, so the comparison below passes.
        if (hero.worldCreatorSerial == 0) hero.worldCreatorSerial = worldCreator;
        if (hero.worldCreatorSerial != worldCreator && !Has(hero, kMarkAcceptedChange)) {
            if (!Ask(mayAsk, {102, 101})) return 0;
            MarkVessaFlags(hero, kMarkAcceptedChange);
        }
    }
    if (state == 0 && Has(hero, kMarkAdmittedOfficial) && !Has(hero, kMarkAcceptedChange)) {
        if (!Ask(mayAsk, {103, 101})) return 0;
        MarkVessaFlags(hero, kMarkAcceptedChange);
    }
    // Asks only about vessas from old builds with little playing time. 179999 seconds are 2999
    // whole minutes and still ask; 180000 are 3000 and do not.
    const int stored = VersionOrdinal(hero.lastIncarnationVersion);
    if (VersionOrdinal(kWorldVersionBuild) - stored > kOldBuildDistance &&
        VersionOrdinal(kOldestAcceptedBuild) > stored && !Has(hero, kMarkAcceptedChange) &&
        std::uint32_t(hero.secondsPlayed) / kSecondsPerMinute < kNewcomerMinutes) {
        if (!Ask(mayAsk, {104, 105})) return 0;
        MarkVessaFlags(hero, kMarkAcceptedChange);
    }
    const int classIndex = ClassIndexOf(hero);
    // A class whose threshold at this level is zero cannot be admitted, whatever the vessa's own
    // level.
    if (LevelThreshold(classIndex, kAdmissionCheckLevel) == 0) {
        if (mayAsk) Tell({107, 108});
        return 0;
    }
    PruneKnownSpells(hero);
    // The maximums are worked out again from class and level, so the stored values do not count.
    hero.maxHitPoints = MaxHPForLevel(classIndex, hero.level);
    hero.maxMagicPoints = MaxMPForLevel(classIndex, hero.level);

    const ServerRules& rules = TheServerRules();
    // The conditions are evaluated here, after the questions, so a change accepted in this very
    // call already counts against noMod. With noPK and allPK both set, every vessa is refused. The
    // reason is shown even without mayAsk.
    const struct {
        bool refused;
        Step step;
    } ruleChecks[] = {
        {rules.noMod != 0 && Has(hero, kMarkAcceptedChange), {111, 112}},
        {rules.noMigrate != 0 && hero.creatorSerial != hero.serial, {113, 114}},
        {rules.noPK != 0 && hero.playerKiller != 0, {117, 118}},
        {rules.allPK != 0 && hero.playerKiller == 0, {119, 120}},
    };
    for (const auto& check : ruleChecks) {
        if (!check.refused) continue;
        Tell(check.step);
        return 0;
    }
    // Set only after every gate has passed, since this mark makes a later state of 0 raise a
    // question.
    if (state == 1) {
        MarkVessaFlags(hero, kMarkAdmittedOfficial);
        hero.worldCreatorSerial = worldCreator;
    }
    return 1;
}
