// The host's handling of requests, turns and the end of a battle, and the bots' policy.
#include <algorithm>
#include <cstdio>

#include "core/debug_log.h"
#include "minigames/tactics/tactics_files.h"
#include "minigames/tactics/tactics_game.h"
#include "minigames/tactics/tactics_rules.h"
#include "platform/clock.h"
#include "platform/game_random.h"
#include "sound/sound_tables.h"
#include "world/options.h"

namespace {

// Bounds both random searches in BotFormation, so a sparse or empty piece table cannot hang the
// host.
constexpr int kBotTries = 1000;

std::uint32_t Now() {
    return platform::clock::TickCount();
}

int Nibble(std::uint32_t v, int shift) {
    return int((v >> shift) & 15);
}

int LiveArmies() {
    int n = 0;
    for (int s = 0; s < kTacticsSlots; ++s) n += LivePieces(s) > 0;
    return n;
}

// The high 16 bits of a handle hold the message and bits 12 to 15 the animation kind, so both must
// match.
bool IsNextTurn(std::uint32_t handle) {
    return (handle >> 16) == kMsgAnimation && ((handle & 0xFFFF) >> 12) == kAnimNextTurn;
}

// A next-turn animation queued or playing: the turn slot moves only once it has played.
bool NextTurnPending() {
    const CurrentAnimation& a = TheTacticsLocal().anim;
    if (a.activeTick != 0 && a.kind == kAnimNextTurn) return true;
    const AnimationRing& r = TheAnimationRing();
    // The ring runs from tail to head and wraps at its size; tail equal to head means nothing is
    // queued.
    for (int i = r.tail; i != r.head; i = (i + 1) % kAnimationRingSize)
        if (IsNextTurn(r.records[i].handle)) return true;
    return false;
}

// The handle carries the piece in bits 12 to 15 and the move flag in bits 4 to 7; arg2 carries the
// row in its top byte and the column in the next, so 0x05070000 means row 5, column 7. A bad
// destination still gets an answer: the piece stays where it is and its move is spent.
void HandleMove(int slot, std::uint32_t handle, std::uint32_t arg2) {
    TacticsBattle& b = Battle();
    int piece = Nibble(handle, 12);
    int moved = Nibble(handle, 4);
    // A nibble can hold up to 15, so the index is checked before it is used to shift or to reach
    // into the army.
    if (piece >= kArmyPieces || !(b.movableMask & (1 << piece))) return;
    int row = int(arg2 >> 24), column = int((arg2 >> 16) & 255);
    if (moved == 1) {
        // The host marks the reachable tiles again itself and accepts only a destination that
        // carries the move mark.
        MarkReachableTiles(slot, piece, false);
        if (OverlayAt(row, column) != kOverlayMove) moved = 0;
    } else {
        moved = 0;
    }
    const TacticsPiece& p = b.slots[slot].pieces[piece];
    if (!moved) {
        row = p.x;
        column = p.y;
    }
    b.movableMask &= ~(1 << piece);
    SendAnimToAll(kAnimMove, piece, moved, slot, row, column, 0, 0, 0);
}

// Like HandleMove, this uses up the piece's bit even when the attack is turned down. The
// turned-down case is still sent to everybody, with zeros in place of target and damage.
void HandleAttack(int slot, std::uint32_t handle, std::uint32_t arg2) {
    TacticsBattle& b = Battle();
    int piece = Nibble(handle, 12), targetSlot = Nibble(handle, 8), target = Nibble(handle, 4);
    if (piece >= kArmyPieces || !(b.attackMask & (1 << piece))) return;
    int attack = int(arg2 >> 24) == 1 ? 1 : 0;
    if (targetSlot >= kTacticsSlots || target >= kArmyPieces) attack = 0;
    const TacticsPiece* d = attack ? SlotPiece(targetSlot, target) : nullptr;
    if (attack) {
        MarkReachableTiles(slot, piece, true);
        // A marked tile is all an attack needs: a fallen piece or one of the attacker's own may be struck.
        if (!d || !d->inUse || OverlayAt(d->x, d->y) != kOverlayAttack) attack = 0;
    }
    b.attackMask &= ~(1 << piece);
    if (!attack) {
        SendAnimToAll(kAnimAttack, 0, 0, piece, 0, 0, 0, 0, std::uint32_t(slot));
        return;
    }
    const TacticsPiece& a = b.slots[slot].pieces[piece];
    AttackOutcome o = ResolveTacticsAttack(a, *d, SlotName(slot), SlotName(targetSlot), 1);
    // The damage sent with the animation stops at 255, so a blow of 300 goes out as 255.
    SendAnimToAll(kAnimAttack, targetSlot, target, piece, 1, std::min(o.damage, 255), o.flags, o.xp,
                  std::uint32_t(slot), o.attackLine, o.resultLine);
}

}  // namespace

// The tick is stamped only on a real change, so setting the same phase again does not restart its
// clock.
void SetPhase(int phase) {
    if (Battle().phase != phase) {
        Battle().phase = phase;
        Battle().phaseTick = Now();
    }
}

void HandleTacticsRequest(std::uint32_t sender, std::uint32_t handle, std::uint32_t requester,
                          std::uint32_t arg2) {
    if (!IsTacticsStarted()) return;
    // The host sends its bots' requests to itself.
    bool bot = sender == LocalSerial() && IsBotSerial(requester);
    // A request must come from the player it names, except for the host's own bots. The next check
    // then drops whatever does not belong to the slot whose turn it is.
    if (requester != sender && !bot) return;
    int slot = SlotOfSerial(requester);
    if (slot < 0 || slot != Battle().turnSlot) return;
    switch (handle >> 16) {
        case kMsgMove:
            HandleMove(slot, handle, arg2);
            break;
        case kMsgAttack:
            HandleAttack(slot, handle, arg2);
            break;
        case kMsgEndTurn:
            // NextTurn fails when fewer than two armies live, which decides the battle. The phase
            // test keeps a late End Turn from announcing the winner again.
            if (!NextTurn() && Battle().phase != kPhaseOver) EndBattle();
            break;
        default:
            break;
    }
}

// Only queues the next-turn animation; turnSlot itself is not changed here. True means a hand-over
// is on its way, false that no opponent is left.
bool NextTurn() {
    if (LiveArmies() < 2) return false;
    // An End Turn pressed while the turn's last attack still plays hands the turn on once, not twice.
    if (NextTurnPending()) return true;
    const TacticsBattle& b = Battle();
    // Starts after the current slot and reaches that slot last: with four slots and turnSlot 2 the
    // order is 3, 0, 1, 2.
    for (int k = 1; k <= kTacticsSlots; ++k) {
        int s = (b.turnSlot + k) % kTacticsSlots;
        if (LivePieces(s) == 0) continue;
        std::uint32_t mask = 0;
        for (const TacticsPiece& p : b.slots[s].pieces)
            if (p.inUse && p.hp > 0 && p.rest + 1 >= RestThreshold()) mask |= std::uint32_t(p.mask);
        SendAnimToAll(kAnimNextTurn, s, MovesPerTurn(), 0, 0, 0, 0, 0, mask);
        return true;
    }
    return false;
}

// Ranks the slots by how recently each was alive, latest first, and sends the whole ranking with
// the winner's text.
void EndBattle() {
    int order[kTacticsSlots] = {0, 1, 2, 3};
    std::stable_sort(order, order + kTacticsSlots, [](int x, int y) {
        // The signed difference keeps the order right across a tick wrap: 5 minus 0xFFFFFFFB is
        // 10, so tick 5 counts as later. Equal ticks keep slot order because the sort is stable.
        return std::int32_t(Battle().slots[x].lastAliveTick - Battle().slots[y].lastAliveTick) > 0;
    });
    SetPhase(kPhaseOver);
    char text[200];
    std::snprintf(text, sizeof text, "%s is victorious!", SlotName(order[0]).c_str());
    SendAnimToAll(kAnimBattleOver, order[0], order[1], order[2], order[3], 0, 0, 0, 0, text);
}

void BeginTurn() {
    TacticsLocal& l = TheTacticsLocal();
    l.acting = -1;
    l.botPiece = -1;
    // NextTurnPending reads this tick; if the finished next-turn animation still looked active,
    // the next End Turn would be swallowed.
    l.anim.activeTick = 0;
    ResetTacticsAnimations();
    // A setting of 0 means no limit, so each piece of the army may move.
    Battle().movesLeft = MovesPerTurn() == 0 ? kArmyPieces : MovesPerTurn();
    PlayTacticsSound(kSoundTurnBegins);
    NoteTurnBegun();
}

void NoteTurnBegun() {
    const int slot = Battle().turnSlot;
    if (slot != MySlot()) return;
    char line[48];
    std::snprintf(line, sizeof line, "Your Turn! (tactics slot %d)", slot);
    PrintToLog(line);
}

// Fills the places one by one with random piece types. A place stays 0 when the tries run out or
// no usable type turns up.
std::string BotFormation() {
    std::int32_t formation[kArmyPieces] = {};
    for (int i = 0; i < kArmyPieces; ++i) {
        for (int tries = 0; tries < kBotTries; ++tries) {
            int id = 0;
            for (int k = 0; k < kBotTries && !PieceType(id); ++k) id = RandomInt(kTacticsTableSize);
            const TacticsPieceType* t = PieceType(id);
            if (!t) break;
            int held = 0;
            for (int j = 0; j < i; ++j) held += formation[j] == id;
            // A maxCount of 0 means unlimited. With a maxCount of 2 and two already held, 2 > 2
            // fails and another type is drawn.
            if (t->maxCount == 0 || t->maxCount > held) {
                formation[i] = id;
                break;
            }
        }
    }
    return FormationText(formation);
}

// Picks a random ready piece, finds the nearest living enemy and asks to move to the reachable
// tile closest to it. The piece and target are kept for BotAttack.
void BotMove() {
    TacticsLocal& l = TheTacticsLocal();
    TacticsBattle& b = Battle();
    // A piece already chosen must finish its attack first; BotAttack or BeginTurn sets this back
    // to -1.
    if (l.botPiece >= 0) return;
    int slot = b.turnSlot;
    ArmySlot& army = b.slots[slot];
    int candidates[kArmyPieces], count = 0;
    for (const TacticsPiece& p : army.pieces)
        if ((b.movableMask & p.mask) && p.inUse && p.hp > 0 && p.rest >= RestThreshold())
            candidates[count++] = p.index;
    if (count == 0) {
        SendTacticsRequest(kMsgEndTurn, army.serial, 0, 0, 0, 0, 0, 0, 0, 0);
        b.movableMask = b.attackMask = 0;
        return;
    }
    TacticsPiece& p = army.pieces[candidates[RandomInt(count)]];
    float best = -1;
    int targetSlot = -1, target = -1;
    for (int s = 0; s < kTacticsSlots; ++s) {
        if (s == slot || b.slots[s].serial == 0) continue;
        for (const TacticsPiece& e : b.slots[s].pieces) {
            if (!e.inUse || e.hp < 1) continue;
            // Closeness is one over the row-plus-column distance: 4 tiles give 0.25, 2 give 0.5.
            // The floor of 1 avoids dividing by zero, and the strict comparison lets the first of
            // equals win.
            float closeness = 1.0f / float(std::max(1, std::abs(e.x - p.x) + std::abs(e.y - p.y)));
            if (closeness > best) {
                best = closeness;
                targetSlot = s;
                target = e.index;
            }
        }
    }
    MarkReachableTiles(slot, p.index, false);
    int goalX = p.x, goalY = p.y;
    if (target >= 0) {
        goalX = b.slots[targetSlot].pieces[target].x;
        goalY = b.slots[targetSlot].pieces[target].y;
    }
    int bestX = -1, bestY = -1, bestDistance = 1 << 30;
    int side = Tactics().map.side;
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y) {
            std::uint8_t o = OverlayAt(x, y);
            // The piece's own tile competes too. If it wins, HandleMove finds no move mark there
            // and answers that the piece stays.
            if (o != kOverlayMove && o != kOverlayOwnTile) continue;
            int d = std::abs(goalX - x) + std::abs(goalY - y);
            if (d < bestDistance) {
                bestDistance = d;
                bestX = x;
                bestY = y;
            }
        }
    int moved = target >= 0 && bestX >= 0 ? 1 : 0;
    l.botPiece = p.index;
    p.botTargetFound = target >= 0;
    p.botTargetSlot = targetSlot;
    p.botTargetIndex = target;
    SendTacticsRequest(kMsgMove, army.serial, p.index, 0, moved, 0, moved ? bestX : 0, moved ? bestY : 0, 0,
                       0);
    // Cleared only after the request is sent, because HandleMove refuses a piece whose bit is
    // already gone.
    b.movableMask &= ~p.mask;
}

void BotAttack() {
    TacticsLocal& l = TheTacticsLocal();
    TacticsBattle& b = Battle();
    int slot = b.turnSlot;
    TacticsPiece* p = SlotPiece(slot, l.botPiece);
    if (!p) {
        // Nothing left to strike with in this attack phase: the turn would never end otherwise.
        SendTacticsRequest(kMsgEndTurn, b.slots[slot].serial, 0, 0, 0, 0, 0, 0, 0, 0);
        b.movableMask = b.attackMask = 0;
        return;
    }
    int attack = 0;
    if (p->botTargetFound) {
        // Reach is marked afresh from where the piece stands now, so the target chosen before the
        // move may prove out of range.
        MarkReachableTiles(slot, p->index, true);
        const TacticsPiece* t = SlotPiece(p->botTargetSlot, p->botTargetIndex);
        attack = t && OverlayAt(t->x, t->y) == kOverlayAttack ? 1 : 0;
    }
    // The request goes out even without a strike, so that HandleAttack spends the piece's attack
    // and answers.
    SendTacticsRequest(kMsgAttack, b.slots[slot].serial, p->index, attack ? p->botTargetSlot : 0,
                       attack ? p->botTargetIndex : 0, 0, attack, 0, 0, 0);
    b.attackMask &= ~p->mask;
    // Releases the piece, which lets BotMove choose the next one.
    l.botPiece = -1;
}

void PlayTacticsSound(int id) {
    if (id <= 0 || id >= kTacticsTableSize) return;
    TacticsSound& s = Tactics().sounds[std::size_t(id)];
    if (s.id == 0 || s.fileName[0] == '\0' || !Prefs().enableSoundCard) return;
    // The wave lies in the world's tactics folder, not in sfx: it is loaded from its own path once.
    CachedWave wave{s.cachedSlot, s.fileName};
    PlayCachedWave(&wave, 1);
    // Keeps the cache slot for the next play of the same sound.
    s.cachedSlot = wave.slot;
}

void PlayTacticsSoundSet(int set) {
    const TacticsSoundSet* s = SoundSet(set);
    // A count of zero must stop here, as it is the divisor of the random pick below.
    if (!s || s->count <= 0) return;
    // Sounds draw from their own generator: the game's one decides the battle on the host.
    static platform::GameRandom soundRandom;
    PlayTacticsSound(s->sounds[soundRandom.Next() % s->count]);
}
