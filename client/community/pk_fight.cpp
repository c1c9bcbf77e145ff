/*
 * Runs both ends of a player-killer challenge. OnPKAttack takes the local player's attack through
 * a chain of refusals, with CheckPKWeariness near the end, then records the victim, sends packet
 * 'k' and posts the frame a message to enter the scene. OnPKChallenged handles the challenge
 * arriving from another player and records who made it. Both write the one shared PKFightState and
 * move the local hero's aggressiveness, up for attacking and down for being attacked.
 */
#include "community/pk_fight.h"

#include <algorithm>
#include <cstdio>

#include "chat/chat_colours.h"
#include "chat/chat_options.h"
#include "chat/chat_print.h"
#include "core/game_message_box.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "frontend/view_panels.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "platform/clock.h"
#include "play/map/map_state.h"
#include "play/map/map_walk.h"
#include "session/send_packet.h"
#include "session/server_rules.h"
#include "sound/sound_tables.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/game_text.h"
#include "world/world_config.h"

namespace {

constexpr std::uint32_t kDangerousMapFlag = 4;
constexpr int kMapUnit = 256;
constexpr int kMsgGlee = 83;
constexpr int kMsgWearyAnyway = 84;
constexpr int kMsgTooWeary = 85;
constexpr int kMsgTooFar = 86;
constexpr int kMsgAttackSound = 87;
constexpr int kMsgChallenged = 88;
constexpr int kMsgOnlyLeaders = 39;
constexpr int kOkBox = 0;
constexpr int kAggressivenessWord = 668;
constexpr int kLastChallengeWord = 655;
constexpr int kWearinessShrinkNumerator = 4;
constexpr int kWearinessShrinkDenominator = 5;

// Treats the hero record as an array of 32-bit words, so the word constants depend on the exact
// layout of Hero: word 668 is byte 2672 and word 655 is byte 2620. Inserting or resizing a field
// before them silently moves both.
std::int32_t& WordRef(Hero& hero, int word) {
    return reinterpret_cast<std::int32_t*>(&hero)[word];
}

Hero* Slot(std::uint32_t serial) {
    int slot = FindHeroBySerNum(serial);
    Hero* heroes = HeroTable();
    return (slot < 0 || heroes == nullptr) ? nullptr : &heroes[slot];
}

// Each coordinate is cut to its cell before subtracting, so cell borders count rather than raw
// distance: 255 and 256 are one cell apart, 0 and 255 are none.
int CellDistance(std::int32_t a, std::int32_t b) {
    int d = a / kMapUnit - b / kMapUnit;
    return d < 0 ? -d : d;
}

}  // namespace

PKFightState& ThePKFightState() {
    static PKFightState state;
    return state;
}

PKWeariness& ThePKWeariness() {
    static PKWeariness weariness;
    return weariness;
}

std::int32_t& HeroAggressiveness(Hero& hero) {
    return WordRef(hero, kAggressivenessWord);
}

std::int32_t& HeroBravery(Hero& hero) {
    return hero.fleeScore;
}

std::int32_t& HeroLastPkChallenge(Hero& hero) {
    return WordRef(hero, kLastChallengeWord);
}

int CheckPKWeariness() {
    PKWeariness& w = ThePKWeariness();
    std::uint32_t now = platform::clock::TickCount();
    std::uint32_t elapsed = now - w.lastAttack;
    // With a period of 45000 ms, an elapsed time up to 45000 refuses, up to 90000 goes on with the
    // weary message, and a longer one gets the glee message. A refusal leaves lastAttack alone, so
    // trying too early does not lengthen the wait.
    if (elapsed <= w.period) {
        PrintChat(GameText(kMsgTooWeary), ChatColour(kSystemChatColourSlot));
        return 1;
    }
    if (elapsed <= std::uint64_t(w.period) * 2) {
        PrintChat(GameText(kMsgWearyAnyway), ChatColour(kSystemChatColourSlot));
        w.period = std::min(w.period, kPkWearinessMaxMs);
    } else {
        PrintChat(GameText(kMsgGlee), ChatColour(kSystemChatColourSlot));
        w.period = std::max(
            std::uint32_t(std::uint64_t(w.period) * kWearinessShrinkNumerator / kWearinessShrinkDenominator),
            kPkWearinessStartMs);
    }
    w.lastAttack = now;
    return 0;
}

void OnPKAttack(std::uint32_t targetSerial) {
    Hero* me = LocalHero();
    Hero* target = Slot(targetSerial);
    if (targetSerial < 1 || me == nullptr || target == nullptr) return;
    // Adds the level advantage but at least 1: level 12 attacking level 9 adds 3, attacking level
    // 20 adds 1.
    HeroAggressiveness(*me) += std::max(me->level - target->level, 1);
    if (!IsIncarnated() || me->state != kHeroPresent || target->state != kHeroPresent || IsMarkedCheater())
        return;
    const bool dangerous = GetCurrentMapFlags(kDangerousMapFlag) != 0;
    if ((!me->playerKiller || !target->playerKiller) && !dangerous) return;
    if (me->sceneHostSerial != 0 || target->sceneHostSerial != 0) return;
    if ((TheServerRules().noPK || TheServerRules().arenaPK) && !dangerous) return;
    if (IsPkFlagOverride()) return;
    if (me->hitPoints <= 0 || target->hitPoints <= 0) return;
    if (me->level - target->level >= TheWorldConfig().maxPKAttackAdvantage) return;
    if (target->map != me->map || target->moveStartTick != 0 ||
        CellDistance(me->x, target->x) >= kPkReachCells || CellDistance(me->y, target->y) >= kPkReachCells) {
        // Too far ends the command: a challenge across the map could never be fought.
        PrintChat(GameText(kMsgTooFar), ChatColour(kSystemChatColourSlot));
        return;
    }
    if (me->partyLeaderSerial != 0) {
        GameMessageBox(MainView(), GameText(kMsgOnlyLeaders), "Error!", kOkBox);
        return;
    }
    // Asked after the reach and party tests because passing it restarts the weariness; an attack
    // refused by those must not use up the wait.
    if (CheckPKWeariness() != 0) return;
    CMainFrame* frame = MainFrame();
    if (frame == nullptr) return;
    PKFightState& fight = ThePKFightState();
    fight.victimSerial = targetSerial;
    // The map joins the victim's scene wherever it stands.
    TheMapView().attackTarget = targetSerial;
    SetCharacterPosition(kLocalHeroSlot, me->x, me->y);
    SendPacket('k', std::int32_t(targetSerial));
    PlaySoundByName(GameText(kMsgAttackSound));
    // Posted rather than sent, so the mode and start tick below are filled in before the frame
    // handles it.
    frame->PostMessage(kMsgEnterScene, me->serial, 1);
    fight.mode = kPkModeChallenger;
    fight.startTick = platform::clock::TickCount() - kPkStartBackdateMs;
    HeroLastPkChallenge(*me) = std::int32_t(platform::clock::SecondsSince1970());
}

void OnPKChallenged(std::uint32_t challenger, std::int32_t, std::int32_t, std::int32_t, std::string_view) {
    Hero* me = LocalHero();
    Hero* them = Slot(challenger);
    if (challenger < 1 || me == nullptr || them == nullptr) return;
    HeroAggressiveness(*me) -= std::max(them->level - me->level, 1);
    char line[256];
    std::snprintf(line, sizeof line, GameText(kMsgChallenged), std::string(FixedText(them->name)).c_str());
    PrintChat(line, ChatColour(kLifeAndDeathSlot));
    PKFightState& fight = ThePKFightState();
    fight.challengerSerial = challenger;
    fight.mode = kPkModeChallenged;
    PlaySoundByName("PKAttack.wav");
    // A hero that made a challenge of its own less than 86400 seconds ago, one day, gets a start
    // tick backdated by 10000 ms, as a challenger does; otherwise startTick is left as it was.
    std::int64_t since = platform::clock::SecondsSince1970() - std::uint32_t(HeroLastPkChallenge(*me));
    if (since < kPkRecentChallengeSeconds)
        fight.startTick = platform::clock::TickCount() - kPkStartBackdateMs;
    if (ViewMode() == kModeWebPage) ReturnFromWebPage();
}
