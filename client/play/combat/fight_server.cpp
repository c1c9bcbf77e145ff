/*
 * Steps a scene's battle as a state machine that only the host advances; guests just scroll
 * messages and move actors. RunFightServer picks a handler by the window's battle state and stores
 * the state it returns. In a fight the states cycle: prompt the actors, wait until RunFightTurn
 * finds one ready through PickNextActor, announce and show its action, then let ResolveShownAction
 * apply it. When the side count turns nonzero, FightOver pays out the pools, and the script goes
 * on after AfterFight. FightServerState carries the announced turn from the step that starts it to
 * the step that resolves it.
 */
#include "play/combat/fight_server.h"

#include <algorithm>
#include <cstdio>

#include "chat/chat_print.h"
#include "core/frame_commands.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "platform/game_random.h"
#include "platform/types.h"
#include "play/combat/action_effect.h"
#include "play/combat/action_results.h"
#include "play/combat/battle_logs.h"
#include "play/combat/battle_rewards.h"
#include "play/combat/conditions.h"
#include "play/combat/fight_deaths.h"
#include "play/combat/fight_rules.h"
#include "play/combat/monster_spells.h"
#include "play/combat/perform_action.h"
#include "play/combat/pet_commands.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "play/scene/scene_actors.h"
#include "play/scene/scene_lines.h"
#include "play/scene/scene_session.h"
#include "play/scene/scene_window.h"
#include "play/scene_block.h"
#include "play/script/scene_menu_wait.h"
#include "play/script/scene_script.h"
#include "play/script/scene_stepper.h"
#include "session/packet_scene.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/server_rules.h"
#include "world/game_tables.h"
#include "world/game_text.h"

namespace {

constexpr int kConfusedMessage = 60;
constexpr int kDeathSentenceKind = 11;
constexpr int kDeathSentenceSubCode = 5;
constexpr std::size_t kLineBytes = 300;
constexpr platform::Colour kFightColour = platform::Rgb(255, 255, 160);

std::uint32_t Now() {
    return platform::clock::TickCount();
}

int Random() {
    return platform::GameRand().Next();
}

bool IsHost(const SceneBlock& scene) {
    return scene.role == kSceneHostRole;
}

// A pet is a monster whose owner serial is neither 0 nor one of the two reserved markers, so
// MonsterDecides runs no pet command for monsters a script put on a side.
bool IsPetActor(const Actor& a) {
    return a.serial == kMonsterSerial && a.ownerSerial != 0 && a.ownerSerial != kOwnerOwnSide &&
           a.ownerSerial != kOwnerScriptPlayers;
}

void SendState(int slot) {
    SendPacket('m', slot);
}

// Slot 0 is taken as the host's own actor, but only while its serial matches the local hero.
// RunFightServer calls this on each host step, so a change in the hero's totals reaches the actor
// before that step's blows are worked out.
void CopyHostTotals(SceneBlock& scene) {
    const Hero* me = LocalHero();
    Actor& own = scene.actors[0];
    if (!me || own.state < 1 || std::uint32_t(own.serial) != me->serial) return;
    if (own.attack != me->attackTotal || own.defence != me->defenceTotal) {
        own.attack = me->attackTotal;
        own.defence = me->defenceTotal;
    }
}

int RunScriptLines() {
    SceneBlock* scene = PacketScene();
    if (!scene) return kFightRunScript;
    // No script line runs while joiners are awaited or the resend countdown is above 0; the state
    // stays as it is and the next step asks again.
    if (IsWaitingForJoiners(Now()) || scene->resendCountdown > 0) return kFightRunScript;
    CSceneWnd* wnd = TheSceneFightState().sceneWindow;
    int state = wnd ? wnd->battleState : kFightRunScript;
    // Up to the tick's lines; a line that changes the state (WAIT, ASK, FIGHT, END) hands the step on.
    // The stepper is asked before each line, so a Step press is spent on the line it lets run.
    RunSceneScriptTick(state);
    return state;
}

int Prompt(SceneBlock& scene) {
    CSceneWnd* wnd = TheSceneFightState().sceneWindow;
    if (wnd) wnd->promptFlag = true;
    bool changed = false;
    const std::uint32_t mine = PlayerSerial();
    // Actors whose turn is already taken keep it, so a choice made before the prompt is not lost.
    // The others go to kActorAwaitingChoice, which also wakes monsters: PickNextActor passes over
    // them while their status is kActorNoAction.
    for (Actor& a : scene.actors) {
        if (a.state != 1 || IsProp(&a)) continue;
        if (a.actionStatus == kActorTurnTaken) continue;
        if (a.actionStatus != kActorAwaitingChoice) {
            changed = true;
            // The local player is prompted only when the status really changes here, so a repeated
            // prompt does not restart promptTick.
            if (a.serial > 0 && std::uint32_t(a.serial) == mine && wnd) {
                wnd->prompted = true;
                wnd->promptTick = Now();
            }
        }
        a.actionStatus = kActorAwaitingChoice;
    }
    // Restarts the quiet timer. RunFightTurn comes back to this state once more than 2000 ms pass
    // without an actor ready to act.
    scene.roundStartTick = Now();
    // Conditions tick once per prompt, not by the clock. A nonzero total counts as a change and
    // makes the prompt packet go out.
    if (TickAllActorConditions() != 0) changed = true;
    NotifyActionPrompt(0);
    if (changed || AlwaysPromptSetting() != 0) SendPacket('A', 0);
    return kFightAwaitActions;
}

int AfterFight(SceneBlock& scene) {
    SetFightEncounter(false);
    for (int i = 0; i < kSceneActors; ++i) {
        Actor& a = scene.actors[i];
        if (a.state <= 0 || a.hitPoints < 1 || a.serial != kMonsterSerial) continue;
        // Charmed monsters and those with an owner stay in the scene; the remaining live ones walk
        // off towards x -50.
        if (HasCondition(a, kCondCharm) > 0 || a.ownerSerial != 0) continue;
        a.destX = kLeaveTargetX;
        a.leaving = 1;
        SendState(i);
    }
    return kFightRunScript;
}

// Sides above 0 are a win and below 0 a loss; RunFightTurn has ruled out 0 before calling.
int FightOver(SceneBlock& scene, int sides) {
    FightPools& pools = TheFightPools();
    if (CSceneWnd* wnd = TheSceneFightState().sceneWindow) {
        wnd->fightResult = sides > 0 ? kFightWon : kFightLost;
        if (sides > 0) wnd->wonTick = Now();
    }
    // The capped amounts are copied first because the pools are cleared below, once the packet and
    // BattleOver have used them. Clearing keeps this battle's gold and experience out of the next
    // payout.
    const int gold = std::min(pools.gold, kGoldPoolMax);
    const int xp = std::min(pools.experience, kXPPoolMax);
    // The sides go out as they are; every client reads a win as sides above 0.
    SendPacket('R', sides, gold, xp);
    BattleOver(sides > 0, gold, xp, scene.totalShare);
    pools.gold = 0;
    pools.experience = 0;
    scene.battleGold = 0;
    scene.battleXp = 0;
    return kFightAfter;
}

// What PickNextActor does with the answer: kActs returns this monster's slot, kNoActor ends the
// search with -1 for this call, and kGoOn moves to the next slot.
enum class Decision { kActs, kNoActor, kGoOn };

// A monster that wants to act: it strikes now, gives up this call's turn, or steps closer.
Decision MonsterDecides(int slot, Actor& m, const ConditionCounts& counts) {
    bool mayAttack = true, targetChosen = false, actionChosen = false;
    m.action = kActionHand;
    m.actionTarget = -1;
    m.actionDetail = -1;
    // A pet's command may settle the target and the action or hold the attack back. What it leaves
    // open is chosen below as for any other monster.
    if (IsPetActor(m)) ExecutePetCommand(m, mayAttack, targetChosen, actionChosen);
    if (!targetChosen || m.actionTarget < 0) m.actionTarget = PickRandomTarget(m, kTargetEnemy, true);
    Actor* target = SceneActor(m.actionTarget);
    // With nobody to fight, the monster sits out until Prompt makes it ready again.
    if (!target) {
        m.actionStatus = kActorNoAction;
        return Decision::kNoActor;
    }
    // A target more than 310 away in x is out of reach, so the monster falls through to the
    // approach below.
    if (std::abs(target->x - m.x) > kFarTargetX) mayAttack = false;
    // The draw has to be 34 to 99, so a monster in reach strikes about two times in three and
    // otherwise spends its turn moving closer. A coordinate of 0 or less also rules out the
    // strike.
    if (mayAttack && m.x > 0 && m.y > 0 && Random() % 100 > kAttackNowOver) {
        const int flags = MonsterFlags(m);
        if (!actionChosen && !(flags & kMonsterFlagNoSpells)) {
            m.action = PickMonsterSpell(m, 0, -1);
            m.actionDetail = -1;
            // A summoner swaps its chosen spell for a summon one time in four, and only if a
            // summon spell is found. The target is swapped with it, since the two belong together.
            if (flags & kMonsterFlagSummons && Random() % 1000 < kSummonChancePerMille) {
                int summonTarget = -1;
                if (const int spell = PickMonsterSummonSpell(slot, m, summonTarget); spell > 0) {
                    m.action = spell;
                    m.actionTarget = summonTarget;
                }
            }
        }
        const bool noHand = counts.cannotAttack > 0 || (flags & kMonsterFlagNoHand);
        // A negative pick means no spell, so the hand is used. This must come before the check
        // below, which makes the monster give up its turn when the hand or casting is barred.
        if (m.action < 0) m.action = kActionHand;
        if ((m.action == kActionHand && noHand) || (m.action > 0 && counts.cannotCast > 0)) {
            m.actionStatus = kActorNoAction;
            return Decision::kNoActor;
        }
        return Decision::kActs;
    }
    if (counts.cannotAct == 0) {
        const int dx = target->x - m.x, dy = target->y - m.y;
        // Covers a quarter of the distance: from x 40 towards a target at x 240 the destination
        // becomes 90. Within 45 in x the monster stays where it is, and the destination's y is
        // held at 128 or more.
        if (std::abs(dx) > kApproachMinX) {
            m.destX = m.x + dx / 4;
            m.destY = std::max(m.y + dy / 4, kApproachFloorY);
            SendState(slot);
        }
    }
    m.actionStatus = kActorNoAction;
    return Decision::kGoOn;
}

}  // namespace

FightServerState& TheFightServer() {
    static FightServerState state;
    return state;
}

void ResetFightServer() {
    // Replacing the whole state puts searchStart back to -1, so the first search begins at slot 0.
    // It also drops a half-finished turn or script wait left from the scene before.
    TheFightServer() = FightServerState{};
    if (CSceneWnd* wnd = TheSceneFightState().sceneWindow) {
        wnd->promptFlag = wnd->prompted = false;
        wnd->fightResult = kFightWon;
        wnd->wonTick = 0;
    }
    // Guests fill the pools too but never hand them out; a new scene starts them empty.
    TheFightPools() = FightPools{};
}

void SetFightEncounter(bool on) {
    if (CSceneWnd* wnd = TheSceneFightState().sceneWindow) wnd->battle = on;
}

int RunFightServer(CSceneWnd* wnd) {
    // A state of 0 or below means the fight server is not running, so nothing scrolls or moves
    // either.
    if (!wnd || wnd->battleState <= 0) return wnd ? wnd->battleState : 0;
    SceneBlock* scene = PacketScene();
    if (!scene) return wnd->battleState;
    const std::uint32_t now = Now();
    if (!IsHost(*scene)) {
        wnd->prompted = false;
    } else {
        CopyHostTotals(*scene);
        const int before = wnd->battleState;
        int next = before;
        switch (wnd->battleState) {
            case kFightRunScript:
                next = RunScriptLines();
                break;
            case kFightWait:
                AdvanceScriptWait(next, now);
                break;
            case kFightNewRound:
                SetFightEncounter(false);
                next = kFightPrompt;
                break;
            case kFightEncounter:
                PickRandomMonster();
                // While the countdown is above 0 the prompt flag is held down and RunFightTurn
                // cannot end the battle, even if the side count is already nonzero.
                scene->resendCountdown = 1;
                SetFightEncounter(true);
                next = kFightPrompt;
                break;
            case kFightPrompt:
                next = Prompt(*scene);
                break;
            case kFightAwaitActions:
                // A step on which PollSceneTimers returns true takes no turn.
                if (!PollSceneTimers()) next = RunFightTurn();
                break;
            case kFightResolve:
                next = ResolveShownAction();
                break;
            case kFightAfter:
                next = AfterFight(*scene);
                break;
            case kFightAwaitAnswer:
                AdvanceScriptWait(next, now);
                break;
            case kFightAwaitWebPage:
                if (!IsWebPageShowing()) next = kFightRunScript;
                break;
            case kFightAwaitServerVariable:
            case kFightStateMenu:
                AdvanceScriptWait(next, now);
                break;
            default:
                break;
        }
        // A scene event raised during the step (a timer, a gift, a blow on a prop) has already
        // moved the script on; its state stands.
        if (wnd->battleState == before) wnd->battleState = next;
    }
    if (scene->resendCountdown > 0) wnd->promptFlag = false;
    // Unsigned subtraction keeps the interval right when the tick counter wraps: from 4294967000
    // to 500 is 796 ms.
    if (std::uint32_t(now - wnd->lastScrollTick) >= kMessageScrollMs) {
        wnd->lastScrollTick = now;
        ScrollSceneLines(wnd);
    }
    for (Actor& a : scene->actors) StepActorMovement(a);
    return wnd->battleState;
}

int RunFightTurn() {
    SceneBlock* scene = PacketScene();
    if (!scene) return kFightAwaitActions;
    FightServerState& fs = TheFightServer();
    const std::uint32_t now = Now();
    const int slot = PickNextActor();
    const bool quiet = std::uint32_t(now - scene->roundStartTick) > kQuietMs;
    const int sides = CountFightSides();
    if (slot < 0) {
        // No actor is ready. A nonzero side count ends the battle without waiting for quiet,
        // provided an encounter is on and no resend is pending. Otherwise a gap of over 2000 ms
        // leads to a new prompt, and a shorter one keeps waiting.
        if (quiet || sides != 0) {
            if (IsEncounterOn() && sides != 0 && scene->resendCountdown <= 0) return FightOver(*scene, sides);
            if (quiet) return kFightPrompt;
        }
        return kFightAwaitActions;
    }
    Actor& a = scene->actors[slot];
    if (CSceneWnd* wnd = TheSceneFightState().sceneWindow) wnd->promptFlag = false;
    // The status is cleared before the target is checked, so an actor that ends up without a
    // target has still used its turn and does not come up again on the next step.
    a.actionStatus = kActorNoAction;
    a.lastActionTick = now;
    ++a.actionsTaken;
    if (a.actionTarget < 0 || !RetargetIfNeeded(slot)) return kFightAwaitActions;
    // Confusion comes after retargeting, so it overrides even a valid choice and can turn the
    // action on anyone.
    if (HasCondition(a, kCondConfuse) > 0) {
        a.actionTarget = PickRandomTarget(a, kTargetAnyone, true);
        char line[kLineBytes];
        std::snprintf(line, sizeof line, GameText(kConfusedMessage), a.name);
        PrintChat(line, kFightColour);
        if (a.actionTarget < 0) return kFightAwaitActions;
    }
    // The check is made once, on the host, and its code goes out with the announcement.
    // ResolveShownAction turns a code of 0 into a miss.
    const int code = ResistCheck(slot, a.action, a.actionTarget, a.actionDetail);
    // ResolveShownAction reads the turn from here and not from the actor, so what was announced is
    // what gets applied, even if the actor's own fields change in between.
    fs.turnAttacker = slot;
    fs.turnAction = a.action;
    fs.turnTarget = a.actionTarget;
    fs.turnExtra = a.actionDetail;
    fs.pendingCode = code;
    SendPacket('A', 1, slot, code);
    scene->roundStartTick = now;
    PerformAction(slot, a.action, a.actionTarget, a.actionDetail, code);
    return kFightResolve;
}

// Scans each slot at most once from a moving start, so low slots do not always go first. An actor
// whose turn is taken is returned at once; a monster must first pass the rest, fear and chance
// checks. The search also changes the scene on its way: monsters may flee, shift or be removed.
int PickNextActor() {
    SceneBlock* scene = PacketScene();
    if (!scene) return -1;
    FightServerState& fs = TheFightServer();
    const std::uint32_t now = Now();
    fs.searchStart = (fs.searchStart + 1) % kSceneActors;
    if (fs.searchStart < 0) fs.searchStart = 0;
    const int start = fs.searchStart;
    for (int i = 0; i < kSceneActors; ++i) {
        const int slot = (start + i) % kSceneActors;
        Actor& m = scene->actors[slot];
        if (m.state < 1 || IsProp(&m)) continue;
        if (m.serial == kMonsterSerial && m.hitPoints < 1) continue;
        if (m.actionStatus == kActorTurnTaken) {
            // The next search then begins one past the slot just served.
            fs.searchStart = slot;
            return slot;
        }
        if (m.serial != kMonsterSerial || m.actionStatus == kActorNoAction) continue;
        if (std::uint32_t(now - m.lastActionTick) < kMonsterRestMs) continue;
        const ConditionCounts counts = CountConditionKinds(m);
        // Level 0 gives 40 percent, level 3 gives 70, and from level 6 on the monster is certain
        // to decide.
        const int chance = std::min((m.level + 4) * 10, 100);
        if (!m.leaving && counts.cannotAct == 0 && m.x > 20) {
            const int frightener = CheckMonsterFear(m);
            if (const Actor* f = SceneActor(frightener)) {
                m.leaving = 1;
                // The destination of -30 lies beyond the -10 mark tested below, so the fleeing
                // monster does cross it and get removed.
                m.destX = kFleeTargetX;
                SendState(slot);
                char line[kLineBytes];
                std::snprintf(line, sizeof line, "%s takes fear of %s and flees!", m.name, f->name);
                PrintChat(line, kFightColour);
            }
        }
        // A leaving monster takes no more turns. The packet naming its slot goes out before the
        // slot is cleared.
        if (m.leaving) {
            if (m.x < kLeftSceneX) {
                SendPacket('A', 5, slot);
                ClearActor(m);
            }
            continue;
        }
        if (Random() % 100 < chance) {
            const Decision d = MonsterDecides(slot, m, counts);
            if (d == Decision::kActs) return slot;
            if (d == Decision::kNoActor) return -1;
            continue;
        }
        // A monster that loses the draw shifts its destination by -5 to 4 on each axis, then waits
        // for the next prompt.
        if (counts.cannotAct == 0) {
            m.destX += Random() % 10 - 5;
            m.destY += Random() % 10 - 5;
            SendState(slot);
        }
        m.actionStatus = kActorNoAction;
    }
    return -1;
}

bool RetargetIfNeeded(int slot) {
    Actor* a = SceneActor(slot);
    if (!a) return false;
    if (a->actionTarget < 0) return true;
    const Actor* t = SceneActor(a->actionTarget);
    // A monster must have hit points left to remain a target, while any other actor is kept even
    // at 0, so an action aimed at a fallen player still goes through.
    if (t && t->state >= 1 && (t->hitPoints > 0 || t->serial != kMonsterSerial)) return true;
    const SpellRecord* spells = SpellTable();
    // A spell with element 0 looks for an ally, pets included; any other action looks for an enemy
    // with pets left out.
    const bool friendly =
        spells && a->action > 0 && a->action < kSpellCount && spells[a->action].element == 0;
    a->actionTarget =
        friendly ? PickRandomTarget(*a, kTargetAlly, true) : PickRandomTarget(*a, kTargetEnemy, false);
    return a->actionTarget != -1;
}

int ResolveShownAction() {
    SceneBlock* scene = PacketScene();
    if (!scene) return kFightAwaitActions;
    if (scene->actionCode != -1) return kFightResolve;
    FightServerState& fs = TheFightServer();
    Actor* attacker = SceneActor(fs.turnAttacker);
    Actor* target = SceneActor(fs.turnTarget);
    // If the attacker or the target can no longer be found, the turn ends without a result.
    if (!attacker || !target) return kFightAwaitActions;
    const int action = fs.turnAction;
    const SpellRecord* spells = SpellTable();
    const bool group =
        action > 0 && action < kSpellCount && spells && spells[action].inUse && IsGroupSpell(spells[action]);
    int count = 0;
    if (action >= 0)
        for (const Actor& c : scene->actors)
            if (IsAreaTarget(c, *target, *attacker)) ++count;
    auto pkMark = [&](int value, const Actor& t) {
        if ((value < 0 || value == kResultInfected || value == kResultSummon) && t.playerKiller)
            attacker->struckPlayerKiller = 1;
    };
    int kind = 0;
    std::string text;
    if (fs.pendingCode != 0) {
        fs.pendingCode = 0;
        if (group) {
            // The targets are fixed before any of them changes.
            bool areas[kSceneActors] = {};
            for (int i = 0; i < kSceneActors; ++i)
                areas[i] = IsAreaTarget(scene->actors[i], *target, *attacker);
            for (int i = 0; i < kSceneActors; ++i) {
                if (!areas[i]) continue;
                // Each target starts from the announced extra, so a value changed for one does not
                // carry over to the next. The count is the same for all of them, taken before the
                // first result is applied.
                int extra = fs.turnExtra;
                const int value = ComputeActionEffectClamped(action, fs.turnAttacker, i, count, extra, text);
                ResolveActionOnTarget(i, value, extra, kind, text, fs.turnAttacker);
                pkMark(value, scene->actors[i]);
            }
        } else {
            int extra = fs.turnExtra;
            const int value =
                ComputeActionEffectClamped(action, fs.turnAttacker, fs.turnTarget, 1, extra, text);
            pkMark(value, *target);
            ResolveActionOnTarget(fs.turnTarget, value, extra, kind, text, fs.turnAttacker);
        }
    } else {
        // A code of 0 gives a plain miss to the announced target alone, even for a group spell.
        ResolveActionOnTarget(fs.turnTarget, kResultMiss, fs.turnExtra, kind, text, fs.turnAttacker);
    }
    return kFightAwaitActions;
}

void ResolveActionOnTarget(int targetSlot, int value, int extra, int& kind, std::string& text,
                           int attackerSlot) {
    Actor* target = SceneActor(targetSlot);
    if (!target || target->state < 1) return;
    const int hpBefore = target->hitPoints;
    // Applied before the packet is built, because the packet carries the kind and text as they
    // stand after this call.
    ApplyActionResult(1, *target, value, extra, &kind, text);
    PacketArgs args;
    args.a = 2;
    args.b = targetSlot;
    args.c = value;
    args.d = extra;
    args.number = kind;
    args.extra = text;
    SendPacket('A', args);
    // A tamed monster leaves the scene without dying: its slot is cleared and the return skips the
    // death steps below.
    if (target->tamed) {
        SendPacket('A', 4, targetSlot);
        ClearActor(*target);
        return;
    }
    // Only the blow that takes the target down counts as a kill; one that was at 0 beforehand is
    // not killed again.
    if (target->hitPoints > 0 || hpBefore == 0) return;
    const Actor* killer = SceneActor(attackerSlot);
    // A blank actor takes the place of a missing killer, so the packet and the sentence can still
    // be built.
    const Actor nobody{};
    const Actor& k = killer ? *killer : nobody;
    SendPacket('A', 3, targetSlot, k.serial, k.monsterId);
    if (target->serial > 0) {
        const std::string sentence = DeathSentence(*target, k);
        if (k.serial > 0) AppendDeathSentence(sentence);
        PrintChat(sentence, kFightColour);
        SendPacket('C', kDeathSentenceKind, kDeathSentenceSubCode, 0, 0, sentence);
    }
    // Comes last because the death packet and the sentence are made while the target is still as
    // the blow left it.
    KillActor(*target);
}
