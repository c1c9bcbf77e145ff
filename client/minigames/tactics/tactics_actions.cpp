// The local player's actions on the board, the view centre, and leaving a battle scene.
#include <cstdio>

#include "core/game_message_box.h"
#include "core/main_frame.h"
#include "minigames/minigame_services.h"
#include "minigames/tactics/tactics_files.h"
#include "minigames/tactics/tactics_game.h"
#include "minigames/tactics/tactics_rules.h"
#include "minigames/tactics/tactics_view.h"

namespace {

constexpr int kMessageBoxYesNo = 4;
constexpr int kAnswerYes = 6;

bool MayAttack(int piece) {
    // Each piece owns one bit, so piece 3 is tested with 1 << 3 = 8. The check for a negative
    // piece must come before the shift, because -1 stands for no acting piece.
    return IsMyTurn() && Battle().phase == kPhaseAttack && piece >= 0 && (Battle().attackMask & (1 << piece));
}

}  // namespace

bool BoardViewSliding() {
    const TacticsView& v = TheTacticsView();
    return v.viewColumn != v.targetColumn || v.viewDiagonal != v.targetDiagonal;
}

// A tile off the board is ignored rather than clamped, so callers can pass clicks unchecked.
void SetBoardCentre(int row, int column) {
    TacticsMap& m = Tactics().map;
    if (row >= 0 && column >= 0 && row < m.side && column < m.side) {
        m.centreRow = row;
        m.centreColumn = column;
    }
}

void CentreOnArmy(int slot) {
    if (slot < 0 || slot >= kTacticsSlots) return;
    int n = 0, rows = 0, columns = 0;
    for (const TacticsPiece& p : Battle().slots[slot].pieces)
        if (p.inUse && p.hp > 0) {
            ++n;
            rows += p.x;
            columns += p.y;
        }
    // The centre is the integer average of the living pieces: rows 2, 3 and 5 give 10 / 3 = 3.
    // With none alive the view stays put and the division is avoided.
    if (n > 0) SetBoardCentre(rows / n, columns / n);
}

void SelectPiece(int piece) {
    int slot = MySlot();
    TacticsPiece* p = SlotPiece(slot, piece);
    TacticsLocal& l = TheTacticsLocal();
    // A piece that has moved stays in acting until it attacks or skips, and until then no other
    // piece can be selected.
    if (!p || !p->inUse || p->hp <= 0 || !IsMyTurn() || Battle().phase != kPhaseMove || l.acting >= 0) return;
    if (!(Battle().movableMask & p->mask)) return;
    l.selected = piece;
    MarkReachableTiles(slot, piece, false);
    if (const TacticsPieceType* t = PieceType(p->type)) PlayTacticsSoundSet(t->selectSet);
}

void SkipMove() {
    TacticsLocal& l = TheTacticsLocal();
    if (l.selected < 0 || !IsMyMoveTurn()) return;
    // The piece becomes the acting one without travelling, so it may still attack. The request
    // carries 0 where a real move carries 1 and its target tile.
    l.acting = l.selected;
    l.selected = -1;
    SendTacticsRequest(kMsgMove, LocalSerial(), l.acting, 0, 0, 0, 0, 0, 0, 0);
    Battle().movableMask &= ~(1 << l.acting);
}

void SkipAttack() {
    TacticsLocal& l = TheTacticsLocal();
    if (!MayAttack(l.acting)) return;
    SendTacticsRequest(kMsgAttack, LocalSerial(), l.acting, 0, 0, 0, 0, 0, 0, 0);
    ClearOverlay();
    // The bit is cleared before acting is reset, since the shift needs the piece's number.
    Battle().attackMask &= ~(1 << l.acting);
    l.acting = -1;
}

void EndTurn() {
    if (!IsMyTurn()) return;
    SendTacticsRequest(kMsgEndTurn, LocalSerial(), 0, 0, 0, 0, 0, 0, 0, 0);
    // Empty masks block further selections and attacks at once, without waiting for an answer to
    // the request.
    Battle().movableMask = Battle().attackMask = 0;
    TheTacticsLocal().acting = -1;
}

// A right click only recentres the view. A left click is settled by what lies on the tile: open
// ground means a move or a skipped attack, another slot's piece an attack, and an own piece a
// selection.
void OnTacticsBoardClick(int x, int y, bool rightButton) {
    if (rightButton) {
        SetBoardCentre(x, y);
        return;
    }
    TacticsLocal& l = TheTacticsLocal();
    l.clickX = x;
    l.clickY = y;
    PlayTacticsSound(kSoundClickTile);
    int mine = MySlot();
    int slot = -1;
    TacticsPiece* target = PieceAt(x, y, &slot);
    // A fallen piece is ground to walk on, unless it lies where the acting piece may strike: the
    // host lets such a blow stand.
    if (target && target->hp <= 0 &&
        !(slot != mine && MayAttack(l.acting) && OverlayAt(x, y) == kOverlayAttack))
        target = nullptr;
    if (!target) {
        TacticsPiece* p = SlotPiece(mine, l.selected);
        const TacticsPieceType* t = p ? PieceType(p->type) : nullptr;
        if (p && t && IsMyMoveTurn()) {
            std::uint8_t path[kPathBufferSize];
            int steps = FindTacticsPath(*p, p->x, p->y, x, y, t->move, path, false, t->moveMask);
            // Fewer than one step means no usable path, and the click then does nothing more.
            if (steps >= 1) {
                int px = p->x, py = p->y;
                // The start tile gets the base mark and each step the next number, so a path of
                // three steps is marked base + 1, + 2 and + 3.
                SetOverlay(px, py, kOverlayPlannedPath);
                for (int i = 0; i < steps; ++i) {
                    StepTile(path[i], px, py);
                    SetOverlay(px, py, std::uint8_t(kOverlayPlannedPath + 1 + i));
                }
                l.acting = l.selected;
                SendTacticsRequest(kMsgMove, LocalSerial(), l.acting, 0, 1, 0, x, y, 0, 0);
                l.selected = -1;
                Battle().movableMask &= ~(1 << l.acting);
            }
            return;
        }
        // Clicking a marked tile without a target gives up the attack, but only when no living
        // enemy stands on an attack mark. That way a near miss does not waste a possible blow.
        if (MayAttack(l.acting) && OverlayAt(x, y) != 0) {
            bool enemyMarked = false;
            for (int s = 0; s < kTacticsSlots; ++s) {
                if (s == mine) continue;
                for (const TacticsPiece& e : Battle().slots[s].pieces)
                    if (e.inUse && e.hp > 0 && OverlayAt(e.x, e.y) == kOverlayAttack) enemyMarked = true;
            }
            if (!enemyMarked) SkipAttack();
        }
        return;
    }
    if (slot != mine) {
        if (!MayAttack(l.acting)) return;
        // The marks are rebuilt for attacking first, because the test below relies on the overlay
        // showing this piece's reach.
        MarkReachableTiles(mine, l.acting, true);
        if (OverlayAt(x, y) != kOverlayAttack) return;
        SendTacticsRequest(kMsgAttack, LocalSerial(), l.acting, slot, target->index, 0, 1, 0, 0, 0);
        // The local bit is dropped right after sending, so a second click cannot send the same
        // attack again.
        Battle().attackMask &= ~(1 << l.acting);
        l.acting = -1;
        ClearOverlay();
        return;
    }
    SelectPiece(target->index);
}

// Returns 0 when there is nothing to ask, 1 when the player agrees to leave and -1 when the player
// stays. Someone who neither hosts nor holds a slot is not asked.
int ConfirmLeaveTacticsScene() {
    if (!IsTacticsScene()) return 0;
    bool host = IsTacticsHost();
    if (!host && MySlot() < 0) return 0;
    bool started = IsTacticsStarted();
    bool several = UsedSlots() > 1;
    const char* text;
    if (host && started && several)
        text =
            "You are hosting this battle, if you leave the scene the battle will be terminated prematurely. "
            "The "
            "other players will probably be sad.\r\n\r\nDo you REALLY want to kill the battle?";
    else if (!host && started && several)
        text =
            "If you leave the battle now, it will be reported as a loss.  Which is OK with me, but I want to "
            "keep "
            "you in the loop.\r\n\r\nDo you want to forfeit the battle?";
    else if (host && several)
        text =
            "While there is no battle in progress right this second, you ARE the host of this battle. And "
            "leaving "
            "this battle scene will cause it to be destroyed, ending all hope of a battle beginning.. unless "
            "you "
            "host again, of course, in which case it will all be fine.\r\n\r\nDo you want to cancel this "
            "battle "
            "scene?";
    else if (host)
        text =
            "If you exit this scene, you will delete this MVN Tactics Battle.. It won't be here when you get "
            "back. "
            "This is a one way trip.  Everyone will be booted from the scene.  There will be no going "
            "back.\r\n\r\nDo you want to cancel this battle scene?";
    else
        text =
            "If you leave now, since you are NOT the host, there is some small chance, but no guarantee, "
            "that you "
            "might be able to re-enter the battle later and maybe pick up where you left off.  Maybe. Or "
            "maybe "
            "you will just instantly be marked a loser or something.  Maybe.\r\n\r\nDo you want to exit this "
            "battle scene?";
    // Anything but Yes counts as staying.
    if (GameMessageBox(MainFrame(), text, "Abandon this MVN Tactics Battle?", kMessageBoxYesNo) != kAnswerYes)
        return -1;
    PlayTacticsSound(kSoundLeave);
    return 1;
}

void OnPickFormationPiece(int command) {
    int cell = TheTacticsLocal().menuCell;
    if (cell < 0 || cell >= kArmyPieces) return;
    WriteFormationEntry(0, cell, FormationPieceForCommand(command));
    // The box is read back after the write, so the whole formation is submitted and not just the
    // changed cell.
    SubmitFormation(ReadFormationBox(0));
}
