// What every client does each scene tick: the animation pump and its four kinds, the results of a
// battle, the local player's actions on the board, and leaving a battle scene.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chat/chat_print.h"
#include "core/debug_log.h"
#include "core/game_message_box.h"
#include "core/main_frame.h"
#include "hero/hero_table.h"
#include "image/game_palette.h"
#include "minigames/minigame_services.h"
#include "minigames/tactics/tactics_files.h"
#include "minigames/tactics/tactics_game.h"
#include "minigames/tactics/tactics_rules.h"
#include "platform/clock.h"
#include "platform/game_random.h"
#include "platform/types.h"
#include "play/play_rules.h"
#include "play/scene/battle_log.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_config.h"

namespace {

// Besides pacing the walk, this is the half period of the tile blinks: elapsed time divided by it
// gives a count whose odd and even values pick the two overlays.
constexpr std::uint32_t kStepMs = 200;
constexpr std::uint32_t kBlinkMs = 1000;
constexpr std::uint32_t kSettleMs = 250;
constexpr std::uint32_t kAttackMs = 3000;
// Stays above kSkipWaitMs, so that a skipped attack leaves through its own stages and AfterAttack
// before the deadline set from this value can cut it off.
constexpr std::uint32_t kSkippedAttackMs = 750;
constexpr std::uint32_t kSkipWaitMs = 500;
constexpr std::uint32_t kStrikeMs = 2000;
constexpr std::uint32_t kPoseMs = 256;
constexpr std::uint32_t kLevelMs = 1500;
constexpr std::uint32_t kNextTurnMs = 250;
constexpr std::uint32_t kBattleOverMs = 10000;
constexpr std::uint32_t kResultsMs = 1200;
constexpr std::uint8_t kBlinkA = 216;
constexpr std::uint8_t kStrikeBlinkA = 50;
constexpr std::uint8_t kStrikeBlinkB = 122;
constexpr int kAttackLineColour = 50;
constexpr int kCriticalColour = 56;
constexpr int kMissColour = 241;
constexpr int kHitColour = 71;
constexpr int kLevelColour = 165;
constexpr int kRatingColour = 251;
constexpr int kZoomOption = 31;
constexpr std::uint32_t kEloMapFlag = 16;
constexpr double kEloScale = 0.0025;
constexpr double kEloFactor = 100.0 * 1000.0;
constexpr int kFloatKill = 1;

std::uint32_t Now() {
    return platform::clock::TickCount();
}

// The unsigned subtraction stays right when the 32-bit tick count wraps: from tick 0xFFFFFFF0 to
// tick 0x10 it gives 32 ms.
std::uint32_t Since(std::uint32_t tick) {
    return Now() - tick;
}

void Chat(std::string_view text, int paletteIndex) {
    PrintChat(text, PaletteColor(paletteIndex));
}

void ChatAndLog(std::string_view text, int paletteIndex) {
    Chat(text, paletteIndex);
    WriteBattleLog(0, text);
}

// Restarts the stage clock along with the stage number, so the waits in the Step functions count
// from the start of their own stage and not from the start of the animation.
void Stage(CurrentAnimation& a, int stage) {
    a.stage = stage;
    a.stageTick = Now();
}

// An activeTick of zero is what marks the player as idle, which lets PumpAnimations take the next
// record. The end time is kept because RunTacticsTurn holds bots back for kBotPauseMs after it.
void EndAnimation(CurrentAnimation& a) {
    a.activeTick = 0;
    TheTacticsLocal().lastAnimEnd = Now();
}

void Face(TacticsPiece& p, int toX, int toY) {
    // Facing 0 when the target lies more to the right than downward.
    p.facing = (toY - p.y) > (toX - p.x) ? 0 : 1;
}

// Copying through "%s" keeps a percent sign in the text from being read as a format, and a text
// longer than the field is cut but still terminated.
void SetFloat(TacticsPiece& p, const char* text, int kind) {
    p.floatTick = Now();
    p.floatKind = kind;
    std::snprintf(p.floatText, sizeof p.floatText, "%s", text);
}

void SetSpeech(TacticsPiece& p, const char* text) {
    p.speechTick = Now();
    std::snprintf(p.speechText, sizeof p.speechText, "%s", text);
}

void PlayPieceSet(TacticsPiece& p, int set) {
    p.lastSoundTick = Now();
    PlayTacticsSoundSet(set);
}

// The piece stands where it went and may strike: also when the move ran out of time (a view that
// never settled), or the host's turn would wait for an attack phase that never comes.
void FinishMove(const CurrentAnimation& a) {
    TacticsPiece* p = SlotPiece(a.c, a.a);
    if (!p) return;
    if (a.b == 1) {
        p->x = a.d;
        p->y = a.e;
    }
    p->pose = kPoseStanding;
    SetPhase(kPhaseAttack);
    MarkReachableTiles(a.c, a.a, true);
}

// Runs one stage per call: 0 plans the path, 1 waits for the view, 2 blinks the start tile, 3
// walks, 4 settles, and the last one hands over to FinishMove. Here a.c is the slot, a.a the
// piece, a.b is 1 for a real move, and a.d and a.e are the target tile.
void StepMove(CurrentAnimation& a) {
    TacticsPiece* p = SlotPiece(a.c, a.a);
    if (!p) {
        EndAnimation(a);
        return;
    }
    const TacticsPieceType* t = PieceType(p->type);
    bool moved = a.b == 1;
    switch (a.stage) {
        case 0: {
            SetBoardCentre((p->x + a.d) / 2, (p->y + a.e) / 2);
            Stage(a, 1);
            if (moved) AddRest(*p, -1);
            MarkReachableTiles(a.c, a.a, false);
            // Stays at -1 for a piece that does not move or has no known type. Stage 1 sends any
            // count of zero or less straight to settling, so a.path is read only when it holds
            // steps.
            a.steps = -1;
            if (moved && t) {
                a.steps = FindTacticsPath(*p, p->x, p->y, a.d, a.e, t->move, a.path, false, t->moveMask);
                if (a.steps > 0) {
                    int x = p->x, y = p->y;
                    SetOverlay(x, y, kOverlayOwnTile);
                    // Replays the path from the start tile to mark it. The last tile gets the same
                    // overlay as the start, the ones between get the walked one.
                    for (int i = 0; i < a.steps; ++i) {
                        StepTile(a.path[i], x, y);
                        SetOverlay(x, y, i + 1 == a.steps ? kOverlayOwnTile : kOverlayWalked);
                    }
                    // The deadline grows with the path, since the default given by StartAnimation
                    // does not depend on its length: 5 steps add 1000 ms to the safety margin.
                    a.endTick = Now() + kStepMs * std::uint32_t(a.steps) + kAnimSafetyMs;
                }
            }
            a.lastStep = -1;
            break;
        }
        case 1:
            // Holds the walk until the board view has come to rest. If it does not settle, the
            // deadline in StepAnimation finishes the move instead.
            if (BoardViewSliding()) break;
            if (a.steps <= 0) {
                Stage(a, 4);
            } else {
                if (t) PlayPieceSet(*p, t->moveSet);
                Stage(a, 2);
            }
            break;
        case 2:
            if (Since(a.stageTick) >= kBlinkMs) {
                SetOverlay(p->x, p->y, kOverlayOwnTile);
                Stage(a, 3);
                // The start tile has to be kept apart, because stage 3 overwrites p->x and p->y
                // while it still counts its steps from here.
                a.walkX = p->x;
                a.walkY = p->y;
            } else {
                SetOverlay(p->x, p->y, (Since(a.stageTick) / kStepMs) % 2 ? kBlinkA : kOverlayOwnTile);
            }
            break;
        case 3: {
            // The step number comes from elapsed time, so a late tick skips ahead instead of
            // slowing the walk: at 450 ms k is 2. Each new k replays the path from the start tile,
            // which keeps the position right even if k jumped over a value.
            int k = int(Since(a.stageTick) / kStepMs);
            if (k > a.lastStep && k <= a.steps) {
                PlayTacticsSound(kSoundStep);
                int x = a.walkX, y = a.walkY;
                for (int i = 0; i < k; ++i) StepTile(a.path[i], x, y);
                int nx = x, ny = y;
                // Looks one tile ahead so that the piece faces where it goes next. On the last
                // step there is no further entry in the path to read.
                if (k < a.steps) StepTile(a.path[k], nx, ny);
                p->x = x;
                p->y = y;
                Face(*p, nx, ny);
                p->pose = k % 2 ? kPoseStepping : kPoseStanding;
                p->walkTime = Now();
                a.lastStep = k;
            }
            // One period more than the steps need: with 3 steps the target is reached at 600 ms
            // and the stage ends at 800 ms, so the last tile is shown for a full step.
            if (Since(a.stageTick) >= kStepMs * std::uint32_t(a.steps + 1)) Stage(a, 4);
            break;
        }
        case 4:
            if (Since(a.stageTick) >= kSettleMs) Stage(a, 5);
            break;
        default:
            FinishMove(a);
            EndAnimation(a);
            break;
    }
}

// Closes an attack, skipped or carried out, on every client, but only the host passes the turn. It
// does so once movesLeft is used up or attackMask is empty: with movesLeft at 1, the decrement
// gives 0 and NextTurn is called. When NextTurn returns false the battle is ended instead. The
// defender is null after a skipped attack.
void AfterAttack(CurrentAnimation& a, TacticsPiece& attacker, TacticsPiece* defender) {
    TacticsBattle& b = Battle();
    ClearOverlay();
    b.movesLeft -= 1;
    if (b.movableMask != 0 && b.movesLeft > 0) {
        b.phase = kPhaseMove;
        TheTacticsLocal().acting = -1;
    }
    attacker.pose = kPoseStanding;
    if (defender) defender->pose = kPoseStanding;
    if (IsTacticsHost() && !(b.attackMask != 0 && b.movesLeft > 0) && b.phase != kPhaseOver) {
        if (!NextTurn()) EndBattle();
    }
    EndAnimation(a);
}

// The attacker is piece a.c of slot a.h, the defender piece a.b of slot a.a. With a.d equal to 1
// the stages run 0, 3, 4, then 5 on a level gain, then 6 and 7; otherwise they run 0, 2, 7. Stages
// 3 and 4 use the defender without a check, so they may be entered only when a.d is 1.
void StepAttack(CurrentAnimation& a) {
    TacticsPiece* attacker = SlotPiece(int(a.h), a.c);
    TacticsPiece* defender = a.d == 1 ? SlotPiece(a.a, a.b) : nullptr;
    if (!attacker || Battle().slots[a.h].serial == 0 || (a.d == 1 && (!defender || !defender->inUse))) {
        PrintToLog("StepAnimationAttack has unknown armyIndex.. aborting.. probably need to re-enter scene.");
        EndAnimation(a);
        return;
    }
    const TacticsPieceType* at = PieceType(attacker->type);
    switch (a.stage) {
        case 0: {
            std::uint32_t length = a.d == 1 ? kAttackMs : kSkippedAttackMs;
            a.endTick = Now() + length + kAnimSafetyMs;
            if (a.d != 1) {
                Stage(a, 2);
                break;
            }
            AddRest(*attacker, -1);
            Face(*attacker, defender->x, defender->y);
            Face(*defender, attacker->x, attacker->y);
            ChatAndLog(a.text1, kAttackLineColour);
            MarkReachableTiles(int(a.h), a.c, true);
            SetOverlay(defender->x, defender->y, kStrikeBlinkA);
            if (at) PlayPieceSet(*attacker, at->attackSet);
            if (GetOption(kZoomOption))
                SetBoardCentre((attacker->x + defender->x) / 2, (attacker->y + defender->y) / 2);
            // Remembered before any damage, so that striking a piece already at zero hit points
            // does not count as a kill in stage 4.
            a.wasAlive = defender->hp > 0;
            a.lastPoseSwitch = -1;
            Stage(a, 3);
            break;
        }
        case 2:
            if (Since(a.stageTick) >= kSkipWaitMs) Stage(a, 7);
            break;
        case 3: {
            std::uint32_t e = Since(a.stageTick);
            if (e < kBlinkMs)
                SetOverlay(defender->x, defender->y, (e / kStepMs) % 2 ? kStrikeBlinkB : kStrikeBlinkA);
            else
                SetOverlay(defender->x, defender->y, kStrikeBlinkA);
            // Ticks come more often than poses change, so the pose and sound are touched only when
            // this number changes. Over the 2000 ms it runs from 0 to 7, and the odd values 1, 3,
            // 5 and 7 are the strikes, giving up to four sounds.
            int phase = int(e / kPoseMs);
            if (phase != a.lastPoseSwitch) {
                a.lastPoseSwitch = phase;
                bool strike = phase % 2 == 1;
                attacker->pose = strike ? kPoseStriking : kPoseStanding;
                defender->pose = strike ? kPoseStruck : kPoseHurt;
                const TacticsWeapon* w = at ? Weapon(at->weapon) : nullptr;
                if (strike && w) {
                    // The miss flag is tested first and wins if the critical flag is set as well;
                    // stage 4 treats the two flags the same way.
                    int set = (a.f & kAttackFlagMiss)       ? w->missSet
                              : (a.f & kAttackFlagCritical) ? w->critSet
                                                            : w->hitSet;
                    PlayPieceSet(*attacker, set);
                }
            }
            if (e >= kStrikeMs) Stage(a, 4);
            break;
        }
        case 4: {
            const TacticsPieceType* dt = PieceType(defender->type);
            defender->pose = kPoseHurt;
            // The loss stops at zero while the floating text shows the full amount: 5 hit points
            // struck for 8 leave 0 and show "-8 HP". This must come before the kill test and the
            // LivePieces count below, which look at the result.
            defender->hp = std::max(defender->hp - a.e, 0);
            char text[200];
            bool miss = a.f & kAttackFlagMiss;
            if (miss)
                std::snprintf(text, sizeof text, "Miss!");
            else
                std::snprintf(text, sizeof text, "-%d HP", a.e);
            bool killed = a.wasAlive && defender->hp == 0;
            SetFloat(*defender, text, killed ? kFloatKill : 0);
            if ((a.f & kAttackFlagCritical) && !miss) ChatAndLog("   Critical Strike!", kCriticalColour);
            ChatAndLog(a.text2, miss ? kMissColour : kHitColour);
            int xp = a.g;
            if (killed) {
                // A kill doubles the experience sent with the record, so 10 becomes 20.
                xp *= 2;
                int slotColour = kSlotNameColour[a.a];
                std::snprintf(text, sizeof text, "%s loses a piece!", SlotName(a.a).c_str());
                ChatAndLog(text, slotColour);
                if (LivePieces(a.a) == 0) {
                    std::snprintf(text, sizeof text, "%s is out of pieces!!", SlotName(a.a).c_str());
                    ChatAndLog(text, slotColour);
                    TheTacticsLocal().outSlot = a.a;
                    TheTacticsLocal().outTick = Now();
                }
                if (dt) PlayPieceSet(*defender, dt->dieSet);
            } else if (a.e > 0 && dt) {
                PlayPieceSet(*defender, dt->hurtSet);
            }
            int next = 6;
            if (xp >= 1) {
                attacker->xp += xp;
                std::snprintf(text, sizeof text, "+%d XP", xp);
                SetSpeech(*attacker, text);
                if (attacker->xp >= XpForNextLevel(*attacker)) {
                    // Subtracted while the level is still the old one, so the test and the
                    // subtraction use the same threshold. The surplus is kept: with a threshold of
                    // 100, a total of 115 leaves 15. One attack raises the level once at most,
                    // because the test is not repeated.
                    attacker->xp -= XpForNextLevel(*attacker);
                    next = 5;
                }
            }
            Stage(a, next);
            break;
        }
        case 5:
            if (Since(a.stageTick) >= kLevelMs) {
                // The level rises only after kLevelMs, so the experience text from stage 4 stays
                // readable before SetSpeech replaces it with the new level.
                attacker->level += 1;
                PlayTacticsSound(kSoundTurnBegins);
                char text[200];
                std::snprintf(text, sizeof text, "%s's %s is now level %d", SlotName(int(a.h)).c_str(),
                              at ? at->name : "", attacker->level);
                for (const char* line :
                     {static_cast<const char*>(text), "   Agility increases by 1", "   Attack increases by 1",
                      "   Defense increases by 2", "   Max HP increases by 2", "   Max MP increases by 2"})
                    ChatAndLog(line, kLevelColour);
                std::snprintf(text, sizeof text, "Level %d", attacker->level);
                SetSpeech(*attacker, text);
                LevelUpHeal(*attacker);
                Stage(a, 6);
            }
            break;
        case 6:
            if (Since(a.stageTick) >= kLevelMs) Stage(a, 7);
            break;
        default:
            AfterAttack(a, *attacker, defender);
            break;
    }
}

// Runs when the deadline of StepNextTurn passes. The low nine bits of a.h become both the move
// mask and the attack mask, and a count of 0 in a.b stands for a full kArmyPieces moves. Clearing
// acting and selected drops choices left from the turn before.
void FinishNextTurn(CurrentAnimation& a) {
    TacticsBattle& b = Battle();
    b.phase = kPhaseMove;
    b.movableMask = b.attackMask = int(a.h & 511);
    b.turnSlot = a.a % kTacticsSlots;
    b.movesLeft = a.b == 0 ? kArmyPieces : a.b;
    TheTacticsLocal().acting = -1;
    TheTacticsLocal().selected = -1;
    NoteTurnBegun();
}

// Has no closing stage of its own: it sets a short deadline, and StepAnimation then calls
// FinishNextTurn. The stage test keeps the rest points from being added again on later ticks.
void StepNextTurn(CurrentAnimation& a) {
    if (a.stage == 0) {
        a.endTick = Now() + kNextTurnMs;
        if (a.a < kTacticsSlots)
            for (TacticsPiece& p : Battle().slots[a.a].pieces)
                if (p.inUse) AddRest(p, 1);
        if (a.a == MySlot()) TheTacticsLocal().yourTurnTick = Now();
        Stage(a, 1);
    }
}

// Announces the result at once and books it after kResultsMs. Moving on to stage 2 is what keeps
// the results from being booked twice.
void StepBattleOver(CurrentAnimation& a) {
    if (a.stage == 0) {
        a.endTick = Now() + kBattleOverMs;
        PrintChat("Tactics Battle Complete!", platform::Rgb(255, 255, 255));
        PrintChat(a.text1, platform::Rgb(255, 255, 255));
        SetPhase(kPhaseOver);
        TacticsLocal& l = TheTacticsLocal();
        const int places[kTacticsSlots] = {a.a, a.b, a.c, a.d};
        for (int i = 0; i < kTacticsSlots; ++i) l.winners[i] = places[i];
        l.winnerTick = Now();
        Stage(a, 1);
    } else if (a.stage == 1 && Since(a.stageTick) >= kResultsMs) {
        int places[kTacticsSlots] = {a.a, a.b, a.c, a.d};
        int mine = MySlot();
        // A client without a slot in the battle has no result to book and hears neither sound, but
        // still refreshes the slots.
        if (mine >= 0) {
            PlayTacticsSound(places[0] == mine ? kSoundWon : kSoundLost);
            BookTacticsResults(places);
        }
        RefreshSlotResults();
        Stage(a, 2);
        // Pulls the deadline to the present, so the check in StepAnimation ends the animation in
        // this same tick rather than after kBattleOverMs.
        a.endTick = Now();
    }
}

void StartAnimation(const TacticsAnimation& r) {
    CurrentAnimation& a = TheTacticsLocal().anim;
    a = CurrentAnimation{};
    // Unpacks four 4-bit fields from the low half of the handle and four bytes from arg1. A low
    // half of 0x2315 gives kind 2, a 3, b 1 and c 5; an arg1 of 0x01070A14 gives d 1, e 7, f 10
    // and g 20. What the letters mean depends on the kind.
    std::uint32_t low = r.handle & 0xFFFF;
    a.kind = int(low >> 12);
    a.a = int((low >> 8) & 15);
    a.b = int((low >> 4) & 15);
    a.c = int(low & 15);
    a.d = int(r.arg1 >> 24);
    a.e = int((r.arg1 >> 16) & 255);
    a.f = int((r.arg1 >> 8) & 255);
    a.g = int(r.arg1 & 255);
    a.h = r.arg2;
    a.text1 = r.text1;
    a.text2 = r.text2;
    a.activeTick = Now();
    // A tick count of exactly 0 would read as idle, so it is moved to 1.
    if (a.activeTick == 0) a.activeTick = 1;
    a.endTick = a.activeTick + kAnimDefaultMs;
    // Pieces and slots beyond the board's counts end the animation at once.
    bool valid = a.kind >= kAnimMove && a.kind <= kAnimBattleOver && a.c < kTacticsSlots + kArmyPieces;
    if (a.kind == kAnimMove) valid = a.a < kArmyPieces && a.c < kTacticsSlots;
    if (a.kind == kAnimAttack)
        valid = a.a < kTacticsSlots && a.b < kArmyPieces && a.c < kArmyPieces && a.h < kTacticsSlots;
    if (a.kind == kAnimNextTurn) valid = a.a < kTacticsSlots;
    if (a.kind == kAnimBattleOver)
        valid = a.a < kTacticsSlots && a.b < kTacticsSlots && a.c < kTacticsSlots && a.d < kTacticsSlots;
    if (!valid) EndAnimation(a);
}

}  // namespace

TacticsLocal& TheTacticsLocal() {
    // Created on the first call and not destroyed by this code, so references such as the anim
    // taken by the steppers stay valid for the whole run.
    static auto* local = new TacticsLocal();
    return *local;
}

void StepAnimation() {
    CurrentAnimation& a = TheTacticsLocal().anim;
    if (a.activeTick == 0) return;
    switch (a.kind) {
        case kAnimMove:
            StepMove(a);
            break;
        case kAnimAttack:
            StepAttack(a);
            break;
        case kAnimNextTurn:
            StepNextTurn(a);
            break;
        case kAnimBattleOver:
            StepBattleOver(a);
            break;
        default:
            EndAnimation(a);
            break;
    }
    // The signed difference keeps the test right across a wrap of the tick count: a deadline of
    // 0xFFFFFFFB seen at tick 5 gives 10, which is past. A stepper that ended its animation has
    // cleared activeTick, so a move is not finished a second time here.
    if (a.activeTick != 0 && std::int32_t(Now() - a.endTick) >= 0) {
        if (a.kind == kAnimNextTurn) FinishNextTurn(a);
        if (a.kind == kAnimMove) FinishMove(a);
        EndAnimation(a);
    }
}

void PumpAnimations() {
    CurrentAnimation& a = TheTacticsLocal().anim;
    if (a.activeTick != 0) {
        StepAnimation();
        return;
    }
    AnimationRing& r = TheAnimationRing();
    // Records wait in the ring while the view slides, so an animation does not start on a moving
    // board.
    if (r.Empty() || BoardViewSliding()) return;
    // Copied out before the tail moves on, because advancing it gives the entry back to the ring
    // for reuse.
    TacticsAnimation record = r.records[r.tail];
    r.tail = (r.tail + 1) % kAnimationRingSize;
    StartAnimation(record);
    StepAnimation();
}

void RunTacticsTurn() {
    // Draws and discards a number on each call, even without a battle, so the generator's state
    // also depends on how many ticks have passed.
    platform::GameRand().Next();
    if (!IsTacticsStarted()) return;
    TacticsBattle& b = Battle();
    std::uint32_t now = Now();
    for (int s = 0; s < kTacticsSlots; ++s)
        if (LivePieces(s) > 0) b.slots[s].lastAliveTick = now;
    TacticsLocal& l = TheTacticsLocal();
    int live = 0;
    for (int s = 0; s < kTacticsSlots; ++s) live += LivePieces(s) > 0;
    // Waiting until no animation is active lets the last attack play out before the host ends the
    // battle with fewer than two armies alive.
    if (l.anim.activeTick == 0 && live < 2 && b.phase != kPhaseOver) {
        if (IsTacticsHost()) EndBattle();
    } else if (l.anim.activeTick == 0 && TheAnimationRing().Empty() && Since(l.lastAnimEnd) > kBotPauseMs &&
               IsTacticsHost() && IsBotSerial(b.slots[b.turnSlot].serial)) {
        // The phase is read again after BotMove, so a move that switches to the attack phase at
        // once lets the bot attack in the same tick.
        if (b.phase == kPhaseMove) BotMove();
        if (b.phase == kPhaseAttack) BotAttack();
    }
    PumpAnimations();
}

// The Elo formula with 0.0025 as 1/400 and a factor of 100000. Equal ratings expect 0.5, so a win
// gives 50000 and a loss -50000. Against a rating 400 higher the expectation is 1/11: a win gives
// 90909, a loss -9090, with the fraction cut toward zero.
int RatingChange(int localRating, int otherRating, bool won) {
    double e = 1.0 / (std::pow(10.0, (otherRating - localRating) * kEloScale) + 1.0);
    return int(((won ? 1.0 : 0.0) - e) * kEloFactor);
}

// Takes slot numbers ordered from first place to last and compares the local player with each
// other occupied slot as a separate duel. Returns without booking if the local slot is not among
// them.
void BookTacticsResults(const int (&places)[kTacticsSlots]) {
    int mine = MySlot();
    int p = -1;
    for (int i = 0; i < kTacticsSlots; ++i)
        if (places[i] == mine) p = i;
    if (p < 0) return;
    std::uint32_t me = LocalSerial();
    const TacticsBattle& b = Battle();
    int change = 0;
    for (int q = 0; q < kTacticsSlots; ++q) {
        if (q == p) continue;
        const ArmySlot& other = b.slots[places[q]];
        if (other.serial == 0) continue;
        bool better = p < q;
        // The other's record counts what it did against me; mine the places on each side of me.
        AddStat(other.serial, better ? "w" : "l", 1);
        AddStat(me, better ? "l" : "w", 1);
        // Bots count for wins and losses but not for the rating. Each duel uses the rating stored
        // in the slot, so the order of opponents does not matter: second of three equally rated
        // players gets -50000 and 50000, in sum 0, and no message.
        if (!IsBotSerial(other.serial)) change += RatingChange(b.slots[mine].rating, other.rating, better);
    }
    // Without this map flag the rating stays as it is, while the wins and losses booked above
    // remain.
    if (GetCurrentMapFlags(kEloMapFlag) == 0) change = 0;
    if (change != 0) {
        AddStat(me, "r", change);
        char line[120];
        std::snprintf(line, sizeof line, "Your rating changes by %d to %d", change, GetStat(me, "r"));
        PrintToLog(line);
        Chat(line, kRatingColour);
    }
    int w = TheWorldConfig().tacticsWinGivesWarPoints;
    const Hero* hero = LocalHero();
    if (w < 1 || !hero || hero->guildNumber == 0) return;
    // Yields 0 for an empty slot, a bot, a hero not found in the table or one without a guild, and
    // the award loop skips each of these.
    auto guildOf = [&](int place) {
        std::uint32_t serial = b.slots[places[place]].serial;
        if (serial == 0 || IsBotSerial(serial)) return 0;
        int i = FindHeroBySerNum(serial);
        return i < 0 ? 0 : int(HeroTable()[i].guildNumber);
    };
    struct Award {
        int place;
        int points;
        const char* text;
    };
    // Integer division cuts the lower awards: a setting of 10 gives 10, 2 and 0 points. The texts
    // serve as formats, so each must take the points first and the guild second.
    const Award awards[] = {{0, w, "Tactics 1st place awarding %d wp against guild %d"},
                            {1, w / 4, "Tactics 2nd place awarding %d wp against guild %d"},
                            {2, w / 16, "Tactics 3rd place awarding %d wp against guild %d"}};
    for (const Award& aw : awards) {
        if (aw.place != p) continue;
        // Only opponents placed below the local player bring points, one award for each, so two of
        // them from the same guild count twice and the last place earns nothing.
        for (int q = p + 1; q < kTacticsSlots; ++q) {
            int guild = guildOf(q);
            if (guild == 0) continue;
            char line[120];
            std::snprintf(line, sizeof line, aw.text, aw.points, guild);
            PrintToLog(line);
            AddWarPoints(guild, aw.points);
        }
    }
}
