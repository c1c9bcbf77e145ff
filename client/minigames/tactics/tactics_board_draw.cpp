// The tactics scene's picture: the board with elevation, overlays and pieces, the piece and tile
// information, the army column, the buttons with their hints, and the banners.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/frame_commands.h"
#include "frontend/shadow_text.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/game_palette.h"
#include "minigames/minigame_services.h"
#include "minigames/tactics/tactics_anim.h"
#include "minigames/tactics/tactics_game.h"
#include "minigames/tactics/tactics_rules.h"
#include "minigames/tactics/tactics_view.h"
#include "platform/clock.h"
#include "platform/device_context.h"
#include "platform/game_random.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/message_ids.h"
#include "world/options.h"

namespace {

using platform::Point;
using platform::Rect;

// Draws the tactics scene into an 8-bit picture and turns mouse presses into board actions.
// RenderTacticsBoard paints the board first, then piece information, the army column, the buttons
// and the banners, each over what came before. Hit testing happens while drawing: the tile, army
// row and button under the mouse are stored in the shared view, and OnTacticsBoardMouseDown acts
// on what the last frame stored. Text goes through the device context and is left out when there
// is none, but the hover state is still updated.
constexpr int kHalfCell = kTileCellWidth / 2;
constexpr int kHalfCellHeight = kTileCellHeight / 2;
constexpr int kElevationBlock = 64;
constexpr int kDiagonalStep = 32;
constexpr std::uint8_t kHoverIndex = 195;
constexpr int kShadowEllipseIndex = 15;
constexpr int kShadowSide = 64;
constexpr std::uint32_t kIdleAfterWalkMs = 500;
constexpr int kIdleChance = 100;
constexpr std::uint32_t kSinkMs = 1000;
constexpr std::uint32_t kExpressionMs = 1800;
constexpr std::uint32_t kExpressionRiseAfterMs = 700;
constexpr std::uint32_t kFloatMs = 2000;
constexpr std::uint32_t kPieceInfoHoverMs = 400;
constexpr std::uint32_t kYourTurnMs = 2000;
constexpr std::uint32_t kSlideInMs = 750;
constexpr std::uint32_t kReminderMs = 30000;
constexpr std::uint32_t kWaitShownAfterS = 11;
// 4096 ms times this rate is about 6.28, one full turn of the sine, so the bob goes on without a
// jump when the masked clock starts again at 0.
constexpr float kBobRate = 0.0015332f;
constexpr int kBobHeight = 4;
constexpr int kArmyRowTop = 40;
constexpr int kArmyRowWidth = 40;
constexpr int kArmyRowHeight = 20;
constexpr int kArmyRowStep = 24;
constexpr int kZoomOption = 31;
constexpr int kFloatKill = 1;
constexpr platform::Colour kOrange = platform::Rgb(255, 204, 0);
constexpr platform::Colour kYellow = platform::Rgb(255, 255, 0);
constexpr platform::Colour kWhite = platform::Rgb(255, 255, 255);
constexpr platform::Colour kRed = platform::Rgb(255, 0, 0);
constexpr platform::Colour kMagenta = platform::Rgb(255, 0, 255);

const char* const kButtonHints[kHudButtons] = {
    "This button toggles the MVN Tactics Hud",
    "This button rotates the map 90 degrees counter-clockwise",
    "This button rotates the map 90 degrees clockwise",
    "Press this button to skip the move phase.",
    "Press this button to skip the attack phase.",
    "Press this button to forfeit the rest of your turn.",
};
constexpr int kButtonPicture[kHudButtons] = {kButtonMain,     kButtonRotateLeft, kButtonRotateRight,
                                             kButtonSkipMove, kButtonSkipAttack, kButtonEndTurn};

std::uint32_t HostSerial() {
    const Hero* me = LocalHero();
    return me ? me->sceneHostSerial : 0;
}

// Every other pixel of the cell's diamond, or its outline two pixels wide.
void DrawDiamond(CDIB& picture, int left, int top, std::uint8_t index, bool outline) {
    for (int dy = 0; dy < kTileCellHeight; ++dy) {
        int y = top + dy;
        if (y < 0 || y >= picture.GetHeight()) continue;
        // Each line away from the middle takes two pixels off both ends, so 10 lines off the
        // middle the diamond starts 20 pixels in.
        int fromCentre = std::abs(dy - kHalfCellHeight) * 2;
        int x0 = left + fromCentre, x1 = left + kTileCellWidth - fromCentre;
        std::uint8_t* row = picture.Row(y);
        // Clipping keeps the writes inside the row. The pattern below follows picture coordinates,
        // not cell ones, so it runs on evenly from one cell to the next and lets the tile show
        // through.
        for (int x = std::max(x0, 0); x < std::min(x1, picture.GetWidth()); ++x) {
            if (outline) {
                if (x - x0 < 2 || x1 - x <= 2) row[x] = index;
            } else if (((x + y) & 1) == 0) {
                row[x] = index;
            }
        }
    }
}

void DrawEllipse(CDIB& picture, int cx, int cy, int rx, int ry, std::uint8_t index) {
    for (int dy = -ry; dy <= ry; ++dy) {
        int y = cy + dy;
        if (y < 0 || y >= picture.GetHeight() || ry == 0) continue;
        int half = int(rx * std::sqrt(std::max(0.0, 1.0 - double(dy * dy) / double(ry * ry))));
        std::uint8_t* row = picture.Row(y);
        for (int x = std::max(cx - half, 0); x <= std::min(cx + half, picture.GetWidth() - 1); ++x)
            row[x] = index;
    }
}

bool AttackRunning() {
    const CurrentAnimation& a = TheTacticsLocal().anim;
    return a.activeTick != 0 && a.kind == kAnimAttack;
}

// Whether the piece of the turn slot may still move this turn.
bool MayStillMove(int slot, const TacticsPiece& p) {
    const TacticsBattle& b = Battle();
    return IsTacticsStarted() && slot == b.turnSlot && b.phase == kPhaseMove && (b.movableMask & p.mask);
}

// What the draw functions share during one frame. The time is read once, so all effects in a frame
// agree on it, and dc may be null.
struct Frame {
    CDIB& picture;
    platform::DeviceContext* dc;
    int width, height;
    std::uint32_t now;
};

// Draws shadow, body, expression and texts around the cell centre cx, cy. It also changes the
// piece, since the idle step flips its pose here. The slot picks the team picture without a check,
// so it must be a valid one.
void DrawPiece(Frame& f, int slot, TacticsPiece& p, int cx, int cy) {
    const TacticsPieceType* t = PieceType(p.type);
    const CDIB* strip = t ? t->team[std::size_t(slot)].get() : nullptr;
    const TacticsMap& m = Tactics().map;
    // Shadow under the feet.
    const CDIB& shadow = m.interface[kMiscStandard64];
    if (shadow.IsLoaded() && shadow.GetHeight() >= kShadowSide && shadow.GetWidth() >= kShadowSide) {
        Rect src{0, 0, kShadowSide, kShadowSide};
        f.picture.DrawSprite(shadow, cx - kShadowSide / 2, cy - kShadowSide / 2, &src, 0, 0, 0);
    } else {
        DrawEllipse(f.picture, cx, cy, kHalfCell / 3, kHalfCellHeight / 3, kShadowEllipseIndex);
    }
    if (!strip || !strip->IsLoaded()) return;
    int side = strip->GetHeight();
    // Frames are squares side by side, so the height gives their size: a strip of 640 by 64 holds
    // ten.
    int frames = side > 0 ? strip->GetWidth() / side : 0;
    // Idle stepping of a standing piece.
    if (!AttackRunning() && p.hp > 0 && (p.pose == kPoseStanding || p.pose == kPoseStepping) &&
        f.now - p.walkTime > kIdleAfterWalkMs) {
        platform::GameRand().Next();
        // 100 chances in 4096 make about one flip in 41 frames for each standing piece, so the
        // pace follows the frame rate.
        if ((platform::GameRand().Next() & 4095) < kIdleChance)
            p.pose = p.pose == kPoseStanding ? kPoseStepping : kPoseStanding;
    }
    // Poses above 100 share the frames of the lower ones: 103 shows frame 3. A frame outside the
    // strip falls back to 1, or to 0 when the strip has just one.
    int frame = p.pose > 100 ? p.pose - 100 : p.pose;
    if (frame <= 0 || frame >= frames) frame = frames > 1 ? 1 : 0;
    int lift = 0;
    // The sine plus 1 runs from 0 to 2, so a piece that can still move floats 0 to 8 pixels above
    // its place.
    if (MayStillMove(slot, p))
        lift = int((std::sin(float((f.now & 4095) + std::uint32_t(p.x)) * kBobRate) + 1.0f) * kBobHeight);
    int mode = 0;
    int sink = 0;
    const CurrentAnimation& a = TheTacticsLocal().anim;
    // While an attack plays, mode 6 goes to every piece except the attacker and the defender, so
    // the two stand apart from the rest.
    if (AttackRunning()) {
        const TacticsPiece* attacker = SlotPiece(int(a.h), a.c);
        const TacticsPiece* defender = a.d == 1 ? SlotPiece(a.a, a.b) : nullptr;
        if (&p != attacker && &p != defender) mode = 6;
    }
    // A kill text switches the piece to mode 4 even before its hp reaches 0, but it starts to sink
    // only when the hp is gone.
    if (p.hp <= 0 || (p.floatKind == kFloatKill && p.floatText[0])) {
        mode = 4;
        // The cap at one second leaves a dead piece fully sunk. With a 64 pixel frame, 250 ms
        // after floatTick it has sunk 16 pixels.
        std::uint32_t since = std::min(f.now - p.floatTick, kSinkMs);
        sink = p.hp <= 0 ? int(std::int64_t(side) * since / kSinkMs) : 0;
    }
    int left = cx - side / 2, top = cy - side + kHalfCellHeight / 2 - lift + sink;
    // The source loses at the bottom as many lines as the piece has moved down, so the feet line
    // stays put and the body seems to go into the ground. Fully sunk, the rectangle is empty and
    // nothing is drawn.
    Rect src{frame * side, 0, frame * side + side, side - sink};
    if (src.bottom > src.top) f.picture.DrawSprite(*strip, left, top, &src, 0, mode, p.facing == 1 ? 1 : 0);
    // Expression after a sound.
    const CDIB& faces = m.interface[kMiscExpressions];
    std::uint32_t sound = f.now - p.lastSoundTick;
    if (p.lastSoundTick != 0 && sound < kExpressionMs && faces.IsLoaded()) {
        int fs = faces.GetHeight();
        // Still for 700 ms, then up one pixel every 50 ms: at 1200 ms the face is 10 pixels
        // higher.
        int rise = sound > kExpressionRiseAfterMs ? int((sound - kExpressionRiseAfterMs) / 50) : 0;
        Rect fsrc{0, 0, std::min(fs, faces.GetWidth()), fs};
        f.picture.DrawSprite(faces, cx - fs / 2, top - fs - rise, &fsrc, 0, 0, 0);
    }
    if (!f.dc) return;
    auto rising = [&](std::uint32_t tick, const char* text, platform::Colour colour, const char* face,
                      int dy) {
        std::uint32_t since = f.now - tick;
        if (tick == 0 || !text[0] || since >= kFloatMs) return;
        int up = int(since / 1000);
        Rect r{cx - kHalfCell, top - 20 - up + dy, cx + kHalfCell, top - up + dy};
        DrawShadowText(*f.dc, r, text, colour, face, 100, 1, platform::kDtCenter | platform::kDtSingleLine);
    };
    rising(p.floatTick, p.floatText, kRed, "Verdana bold", 0);
    // Placed 20 pixels above the float text, so that both can be read at once.
    rising(p.speechTick, p.speechText, kMagenta, "Verdana", -20);
}

struct PieceRef {
    int slot = -1;
    TacticsPiece* piece = nullptr;
};

// Where the selected piece could strike from the hovered tile, while it is the local player's move.
void UpdateAttackPreview(const TacticsView& v) {
    const TacticsLocal& l = TheTacticsLocal();
    // A queued animation may still change the board, so the preview waits until none is running
    // and the ring is empty.
    const bool idle = l.anim.activeTick == 0 && TheAnimationRing().Empty();
    if (v.hoverValid && idle && IsMyMoveTurn() && OverlayAt(v.hoverRow, v.hoverColumn) == kOverlayMove)
        MarkAttackPreview(LocalSerial(), l.selected, v.hoverRow, v.hoverColumn);
    else if (Tactics().map.attackPreview.IsLoaded())
        Tactics().map.attackPreview.Fill(0);
}

// Draws each cell completely, with its blocks, marks and piece, before the next, so cells that
// come later in the walk cover earlier ones. The old hover is saved first because the mouse is
// tested only after a cell's marks are drawn; the highlight therefore trails the mouse by one
// frame.
void DrawBoard(Frame& f) {
    TacticsMap& m = Tactics().map;
    TacticsView& v = TheTacticsView();
    v.hadHover = v.hoverValid;
    v.lastHoverRow = v.hoverRow;
    v.lastHoverColumn = v.hoverColumn;
    v.hoverValid = false;
    v.tilesDrawn = v.blocksDrawn = 0;
    int side = m.side;
    // One entry for each cell, at row * side + column, which spares a search through all armies
    // per cell. The bounds test below keeps the index inside; if two pieces share a cell, the
    // later one is drawn.
    std::vector<PieceRef> standing(std::size_t(side * side));
    for (int s = 0; s < kTacticsSlots; ++s) {
        if (Battle().slots[s].serial == 0) continue;
        for (TacticsPiece& p : Battle().slots[s].pieces)
            if (p.inUse && p.x >= 0 && p.y >= 0 && p.x < side && p.y < side)
                standing[std::size_t(p.x * side + p.y)] = {s, &p};
    }
    const CBookOfTacticsDlg* book = TheBookOfTactics();
    // A mouse over an army row, a button or the book panel must not reach the tile beneath. The
    // row and button are those of the previous frame, as they are tested after the board.
    bool mouseFree = v.hoverArmyRow < 0 && v.hoverButton < 0 && !(book && book->IsMouseOverBookPanel());
    int hoverSlot = -1, hoverPiece = -1;
    WalkBoard(side, v.rotation, [&](int d, int column, int x, int y) {
        int elevation = GetTileElevation(x, y);
        // Even diagonals move half a cell to the left, so neighbouring rows of diamonds interlock.
        // The view column lands at the middle of the width.
        int left = (column - v.viewColumn) * kTileCellWidth - (d % 2 == 0 ? kHalfCell : 0) + f.width / 2;
        // Each diagonal lies 32 pixels lower and elevation lifts the cell. At height 600, three
        // diagonals past the view and elevation 64 give 96 + 300 - 64 = 332.
        int top = (d - v.viewDiagonal) * kDiagonalStep + f.height / 2 - elevation;
        if (x == m.centreRow && y == m.centreColumn) {
            v.targetColumn = column;
            // Counts the lift of the centre tile too: at elevation 64 the target is two diagonals
            // further up, where its top is really drawn.
            v.targetDiagonal = d - elevation / kDiagonalStep;
        }
        ++v.tilesDrawn;
        const TacticsTile* tile = TileType(GetTileType(x, y));
        if (tile && tile->image && tile->image->IsLoaded()) {
            // Stacks from the ground up, so each block covers the one below. Elevation 128 draws
            // three blocks, at 128, 64 and 0 pixels under the top.
            for (int k = elevation / kElevationBlock; k >= 0; --k) {
                f.picture.DrawSprite(*tile->image, left, top + k * kElevationBlock, nullptr, 0, 0, 0);
                ++v.blocksDrawn;
            }
        } else if (f.dc) {
            Rect cell{left, top, left + kTileCellWidth, top + kTileCellHeight};
            DrawShadowText(*f.dc, cell, TacticsText("Tile%d", GetTileType(x, y)), kYellow, "Arial", -100, 0,
                           platform::kDtCenter | platform::kDtVCenter | platform::kDtSingleLine);
        }
        bool hovered = v.lastHoverRow == x && v.lastHoverColumn == y && v.hadHover;
        if (hovered) {
            DrawDiamond(f.picture, left, top, kHoverIndex, false);
        } else {
            if (std::uint8_t o = OverlayAt(x, y)) DrawDiamond(f.picture, left, top, o, false);
            // The preview has one pixel for each cell, with the column across and the row down.
            // The size test matters because the image may not match the board, and index 0 means
            // no mark.
            if (m.attackPreview.IsLoaded() && y < m.attackPreview.GetWidth() &&
                x < m.attackPreview.GetHeight())
                if (std::uint8_t a = m.attackPreview.Pixel(y, x)) DrawDiamond(f.picture, left, top, a, true);
        }
        int cx = left + kHalfCell, cy = top + kHalfCellHeight;
        PieceRef here = standing[std::size_t(x * side + y)];
        if (here.piece) DrawPiece(f, here.slot, *here.piece, cx, cy);
        // The mouse inside the raised cell's diamond hovers the tile; the last one drawn wins.
        Point mp = v.mouse;
        // The last condition narrows the box to the diamond: the further to the side, the less
        // height remains. With a half cell of 64, a mouse 20 pixels from the centre may be at most
        // 21 pixels above or below it.
        if (mouseFree && mp.x >= left && mp.x < left + kTileCellWidth && mp.y >= top &&
            mp.y < top + kTileCellHeight && (kHalfCell - std::abs(mp.x - cx)) / 2 > std::abs(mp.y - cy)) {
            v.hoverValid = true;
            v.hoverRow = x;
            v.hoverColumn = y;
            hoverSlot = here.piece ? here.slot : -1;
            hoverPiece = here.piece ? here.piece->index : -1;
        }
    });
    // Runs after the walk, so a changed preview is seen from the next frame on.
    if (v.hoverValid != v.hadHover || v.hoverRow != v.lastHoverRow || v.hoverColumn != v.lastHoverColumn)
        UpdateAttackPreview(v);
    // Only a change of piece restarts the time, so moving the mouse within one tile doesn't delay
    // the information panel.
    if (hoverSlot != v.hoverSlot || hoverPiece != v.hoverPiece) {
        v.hoverSlot = hoverSlot;
        v.hoverPiece = hoverPiece;
        v.hoverSince = f.now;
    }
    // After a rotation the old view position means nothing, so the view jumps to the target. This
    // frame was still laid out with the old position, hence the request to draw again.
    if (v.rotationChanged) {
        v.viewColumn = v.targetColumn;
        v.viewDiagonal = v.targetDiagonal;
        v.redrawRequested = true;
    } else {
        if (v.viewColumn != v.targetColumn) v.viewColumn += v.viewColumn < v.targetColumn ? 1 : -1;
        // Otherwise the view glides by one column and at most two diagonals a frame; a gap of 5
        // diagonals closes in three frames as 2, 2 and 1.
        int dd = std::clamp(v.targetDiagonal - v.viewDiagonal, -2, 2);
        v.viewDiagonal += dd;
    }
}

std::string HoverPieceLines(const TacticsPiece& p, int slot) {
    const TacticsPieceType* t = PieceType(p.type);
    if (!t) return {};
    // DrawPieceInfo cuts at the first line break to give this line the colour of its slot, so the
    // name has to stay alone on it.
    std::string s = TacticsText("%s #%d, lev %d\r\n", SlotName(slot).c_str(), p.index, p.level);
    s += TacticsText("HP: %d/%d\r\n", p.hp, PieceMaxHp(p));
    if (t->mp > 0) s += TacticsText("MP: %d/%d\r\n", p.mp, PieceMaxMp(p));
    s += TacticsText("STR: %d\r\nDEF: %d\r\nAGI: %d\r\nRST: %d\r\n", PieceStrength(p), PieceDefence(p),
                     PieceAgility(p), p.rest);
    // A type without a minimum range shows one number, such as 3, and others show both ends, such
    // as 2-5.
    s += t->minRange ? TacticsText("RNG: %d-%d\r\n", t->minRange, t->range)
                     : TacticsText("RNG: %d\r\n", t->range);
    s += TacticsText("MOB: %d\r\n", t->move) + TerrainMaskText(t->moveMask) + "\r\n";
    if (const TacticsWeapon* w = Weapon(t->weapon))
        s += TacticsText("WPN: %s, %d dmg\r\n", w->name, w->damageFactor);
    return s;
}

// The tile line appears at once, while the piece panel waits until the mouse has been on the same
// piece for more than 400 ms.
void DrawPieceInfo(Frame& f) {
    if (!f.dc) return;
    TacticsView& v = TheTacticsView();
    if (v.hoverValid) {
        const TacticsTile* tile = TileType(GetTileType(v.hoverRow, v.hoverColumn));
        std::string line = TacticsText("%s (%d,%d) elev: %d %s", tile ? tile->name : "", v.hoverRow,
                                       v.hoverColumn, GetTileElevation(v.hoverRow, v.hoverColumn),
                                       TerrainMaskText(GetTileFlags(v.hoverRow, v.hoverColumn)).c_str());
        DrawShadowText(*f.dc, Rect{0, 4, f.width, 24}, line, kOrange, "verdana", 90, 1,
                       platform::kDtCenter | platform::kDtSingleLine);
    }
    TacticsPiece* p = SlotPiece(v.hoverSlot, v.hoverPiece);
    if (!p || f.now - v.hoverSince <= kPieceInfoHoverMs) return;
    Rect r{f.width - 200, 30, f.width - 4, f.height};
    std::string lines = HoverPieceLines(*p, v.hoverSlot);
    std::size_t first = lines.find("\r\n");
    DrawShadowText(*f.dc, r, lines.substr(0, first), PaletteColor(kSlotNameColour[v.hoverSlot]), "Verdana",
                   90, 1, platform::kDtSingleLine);
    r.top += 16;
    DrawShadowText(*f.dc, r, lines.substr(first + 2), kWhite, "Verdana", 90, 1, 0);
    const TacticsLocal& l = TheTacticsLocal();
    int mine = MySlot();
    // The acting piece goes before the selected one, so in the attack phase the odds are those of
    // the piece about to strike. Without either there is no piece and no odds are shown.
    const TacticsPiece* own = SlotPiece(mine, l.acting >= 0 ? l.acting : l.selected);
    if (IsMyTurn() && v.hoverSlot != mine && own) {
        std::string odds =
            TacticsText("~Damage: %d hp  XP:%d\r\nMiss: %d%%  Crit: %d%%", int(ExpectedDamage(*own, *p)),
                        AttackXp(*own, *p), MissChance(*own, *p), CritChance(*own, *p));
        DrawShadowText(*f.dc, Rect{r.left, r.top + 190, r.right, r.bottom}, odds, kOrange, "Verdana", 90, 1,
                       0);
    }
}

// The row follows the piece index, so unused pieces leave a gap: piece 3 spans 112 to 132.
Rect ArmyRowRect(int index) {
    return Rect{0, kArmyRowTop + index * kArmyRowStep, kArmyRowWidth,
                kArmyRowTop + index * kArmyRowStep + kArmyRowHeight};
}

void DrawArmyColumn(Frame& f) {
    TacticsView& v = TheTacticsView();
    // Reset before the early return, so a player without an army never keeps an old row.
    v.hoverArmyRow = -1;
    int mine = MySlot();
    if (mine < 0) return;
    const TacticsLocal& l = TheTacticsLocal();
    int slide = 0;
    // The column comes in from the right when the player's turn starts: a full width away at
    // first, half of it after 375 ms and in place at 750 ms.
    if (l.yourTurnTick != 0 && f.now - l.yourTurnTick < kSlideInMs)
        slide = int(std::int64_t(f.width) * (kSlideInMs - (f.now - l.yourTurnTick)) / kSlideInMs);
    for (int i = 0; i < kArmyPieces; ++i) {
        const TacticsPiece* p = SlotPiece(mine, i);
        if (!p || !p->inUse) continue;
        Rect r = ArmyRowRect(i);
        // Tested on the resting rectangle, before it is narrowed and shifted, so the row under the
        // mouse doesn't change while the column slides.
        if (r.Contains(v.mouse)) v.hoverArmyRow = i;
        bool mayAct =
            MayStillMove(mine, *p) || (Battle().phase == kPhaseAttack && (Battle().attackMask & (1 << i)));
        // A piece that can't act now gets a row 13 pixels shorter, 27 instead of 40.
        if (!mayAct) r.right -= kArmyRowWidth / 3;
        r.left += slide;
        r.right += slide;
        int colour = v.hoverArmyRow == i ? kRecolourTo[2][mine] : kRecolourTo[1][mine];
        DrawDitherRect(f.picture, r, colour);
        const TacticsPieceType* t = PieceType(p->type);
        // At least 1, so the division below holds for an unknown type or a maximum of 0.
        int full = t && PieceMaxHp(*p) > 0 ? PieceMaxHp(*p) : 1;
        // The clamp keeps the bar within the row. With 5 of 10 hp, a row 20 pixels high shows 10
        // of red, filled from the bottom.
        int bar = int(std::int64_t(r.Height()) * std::clamp(p->hp, 0, full) / full);
        if (f.dc) {
            f.dc->FillSolidRect(Rect{r.right - 4, r.top, r.right, r.bottom}, platform::Rgb(0, 0, 0));
            f.dc->FillSolidRect(Rect{r.right - 4, r.bottom - bar, r.right, r.bottom}, kRed);
            DrawShadowText(*f.dc, r, std::to_string(i), kOrange, "Verdana Bold", 120, 1,
                           platform::kDtCenter | platform::kDtVCenter | platform::kDtSingleLine);
        }
    }
    if (v.hoverArmyRow >= 0) v.hint = "Click to center view on one of your pieces.";
    if (f.dc && l.yourTurnTick != 0 && f.now - l.yourTurnTick < kYourTurnMs)
        DrawShadowText(*f.dc, Rect{0, f.height / 4, f.width, f.height}, "Your Turn!", kOrange, "Verdana",
                       -380, 2, platform::kDtCenter | platform::kDtVCenter | platform::kDtSingleLine);
}

// The first case that fits wins, so a finished battle is announced before anything about turns.
// The seconds count from the start of the phase and appear once 11 have passed.
std::string TurnBanner(std::uint32_t now) {
    const TacticsBattle& b = Battle();
    if (b.phase == kPhaseOver) return "Battle Over";
    if (IsTacticsStarted()) {
        std::uint32_t waited = (now - b.phaseTick) / 1000;
        std::string seconds =
            waited >= kWaitShownAfterS ? TacticsText("(%d s.)", int(waited)) : std::string();
        return TacticsText("Waiting for %s to %s. %s", SlotName(b.turnSlot).c_str(),
                           b.phase == kPhaseAttack ? "attack" : "move", seconds.c_str());
    }
    if (IsTacticsScene() && HostSerial() != 0)
        return TacticsText("Waiting for %s to launch battle", SerialName(HostSerial()).c_str());
    return "Perhaps YOU would like to HOST a MVN Tactics battle?";
}

// Draws the buttons and settles the hint. Later assignments win: a button's hint replaces the turn
// advice, and an army row under the mouse keeps the turn advice from replacing its own hint. This
// must run after DrawArmyColumn, which sets the row and its hint.
void DrawHud(Frame& f) {
    TacticsView& v = TheTacticsView();
    const TacticsMap& m = Tactics().map;
    v.hoverButton = -1;
    for (int b = 0; b < kHudButtons; ++b) {
        Rect r = HudButtonRect(b, f.width, f.height);
        bool enabled = HudButtonEnabled(b);
        if (r.Contains(v.mouse)) v.hoverButton = b;
        const CDIB& strip = m.interface[std::size_t(kButtonPicture[b])];
        if (!strip.IsLoaded()) continue;
        int side = strip.GetHeight();
        const bool held =
            v.hoverButton == b && (platform::GetAsyncKeyState(platform::VK_LBUTTON) & 0x8000) != 0;
        // Frames in a button strip: 0 disabled, 1 at rest, 2 under the mouse, 3 pressed.
        int frame = !enabled ? 0 : held ? 3 : v.hoverButton == b ? 2 : 1;
        Rect src{frame * side, 0, frame * side + side, side};
        // A strip too short for the wanted state shows its first frame instead of reading past the
        // end.
        if (src.right > strip.GetWidth()) src = Rect{0, 0, std::min(side, strip.GetWidth()), side};
        f.picture.DrawSprite(strip, r.left, r.top, &src, 0, 0, 0);
    }
    if (v.hoverButton < 0 && v.hoverArmyRow < 0) v.hint.clear();
    if (IsMyTurn() && v.hoverArmyRow < 0) {
        if (Battle().phase == kPhaseAttack)
            v.hint = "Click on a highlighted piece to attack it, or 'skip attack'.";
        else if (TheTacticsLocal().selected >= 0)
            v.hint = "Click on a highlighted tile to move piece.";
        else
            v.hint = "Click on the piece you want to move.";
    }
    if (v.hoverButton >= 0) v.hint = kButtonHints[v.hoverButton];
    if (IsMyTurn()) {
        // Counts full half minutes of the phase: 65 s gives 2. The sound plays only when the count
        // grows, and a new phase brings it back to 0 without a sound.
        int step = int((f.now - Battle().phaseTick) / kReminderMs);
        if (step > v.reminderStep) PlayTacticsSound(kSoundReminder);
        v.reminderStep = step;
    } else {
        v.reminderStep = 0;
    }
    if (!f.dc) return;
    if (!v.hint.empty())
        DrawShadowText(*f.dc, Rect{88, f.height - 20, f.width, f.height}, v.hint, kOrange, "Verdana", 120, 1,
                       platform::kDtSingleLine);
    const TacticsBattle& b = Battle();
    platform::Colour colour =
        IsTacticsStarted() && b.phase != kPhaseOver ? PaletteColor(kSlotNameColour[b.turnSlot & 3]) : kOrange;
    DrawShadowText(*f.dc, Rect{0, f.height - 100, f.width, f.height - 76}, TurnBanner(f.now), colour,
                   "Verdana", 120, 1, platform::kDtSingleLine | platform::kDtCenter);
}

void DrawBanners(Frame& f) {
    if (!f.dc) return;
    const TacticsLocal& l = TheTacticsLocal();
    // A negative first winner means there is no result to show yet.
    if (Battle().phase == kPhaseOver && l.winners[0] >= 0) {
        int top = f.height / 4;
        std::string first = SlotName(l.winners[0]);
        if (!first.empty())
            DrawShadowText(*f.dc, Rect{0, top, f.width, top + 50}, first + " wins!", kOrange, "Verdana", -380,
                           2, platform::kDtCenter | platform::kDtSingleLine);
        const char* places[] = {"2nd place: %s", "3rd place: %s"};
        for (int i = 0; i < 2; ++i) {
            std::string name = l.winners[i + 1] >= 0 ? SlotName(l.winners[i + 1]) : std::string();
            // Skipped before the line moves down, so a missing second place leaves no gap and the
            // third takes its position.
            if (name.empty()) continue;
            top += 50;
            DrawShadowText(*f.dc, Rect{0, top, f.width, top + 40}, TacticsText(places[i], name.c_str()),
                           kOrange, "Verdana", -300, 2, platform::kDtCenter | platform::kDtSingleLine);
        }
    }
    // This banner runs on its own timer and can appear in any phase.
    if (l.outSlot >= 0 && f.now - l.outTick < kOutOfPiecesBannerMs)
        DrawShadowText(*f.dc, Rect{0, f.height / 2, f.width, f.height / 2 + 40},
                       SlotName(l.outSlot) + " is out of pieces!",
                       PaletteColor(kSlotNameColour[l.outSlot & 3]), "Verdana", -300, 2,
                       platform::kDtCenter | platform::kDtSingleLine);
}

}  // namespace

// Gives the place of a button for both drawing and hit testing. The rows hang from the bottom edge
// and the rotation buttons from the right edge: in a window of 800 by 600 the main button spans 8
// to 72 across and 526 to 590 down. An unlisted number gets the place of the end turn button.
Rect HudButtonRect(int button, int width, int height) {
    constexpr int kActionSide = 48;
    switch (button) {
        case kHudMain:
            return Rect{8, height - 74, 72, height - 10};
        case kHudRotateLeft:
            return Rect{width - 110, height - 74, width - 110 + kActionSide, height - 74 + kActionSide};
        case kHudRotateRight:
            return Rect{width - 58, height - 74, width - 58 + kActionSide, height - 74 + kActionSide};
        case kHudSkipMove:
            return Rect{78, height - 74, 126, height - 74 + kActionSide};
        case kHudSkipAttack:
            return Rect{130, height - 74, 178, height - 74 + kActionSide};
        default:
            return Rect{182, height - 74, 230, height - 74 + kActionSide};
    }
}

// Used for the picture and again on a press, so a greyed button does nothing. Skipping an attack
// also needs an acting piece, while the main and rotation buttons work at any time.
bool HudButtonEnabled(int button) {
    const TacticsLocal& l = TheTacticsLocal();
    switch (button) {
        case kHudSkipMove:
            return IsMyMoveTurn();
        case kHudSkipAttack:
            return IsMyTurn() && Battle().phase == kPhaseAttack && l.acting >= 0;
        case kHudEndTurn:
            return IsMyTurn();
        default:
            return true;
    }
}

// Paints one frame and tells the caller what kind it was: 2 for the first frame after a rotation,
// 1 while an attack is in stage 3 with the zoom option on, and 0 otherwise. Note that height comes
// before width in the parameters.
int RenderTacticsBoard(CDIB& picture, platform::DeviceContext* dc, int height, int width) {
    picture.Fill(0);
    TacticsMap& m = Tactics().map;
    // Without a usable map the picture stays blank. The limits on the side also bound the cell
    // table that DrawBoard allocates.
    if (!m.loaded || !m.picture.IsLoaded() || m.picture.GetWidth() != m.picture.GetHeight() ||
        m.side < kTacticsMinBoard || m.side > kTacticsMaxBoard)
        return 0;
    Frame f{picture, dc, width, height, platform::clock::TickCount()};
    DrawBoard(f);
    DrawPieceInfo(f);
    DrawArmyColumn(f);
    DrawHud(f);
    DrawBanners(f);
    TacticsView& v = TheTacticsView();
    // Cleared only after DrawBoard has used it to jump to the new centre. Clearing it earlier
    // would make the view glide there from a position that belongs to the old rotation.
    if (v.rotationChanged) {
        v.rotationChanged = false;
        return 2;
    }
    const CurrentAnimation& a = TheTacticsLocal().anim;
    if (AttackRunning() && a.stage == 3 && GetOption(kZoomOption)) return 1;
    return 0;
}

// Tries buttons first, then army rows, then the board; a right press goes straight to the board.
// The new mouse point takes effect with the next frame, while the targets used here come from the
// last one.
void OnTacticsBoardMouseDown(Point point, bool rightButton) {
    TacticsView& v = TheTacticsView();
    v.mouse = point;
    if (!rightButton) {
        if (v.hoverButton >= 0 && HudButtonEnabled(v.hoverButton)) {
            PlayTacticsSound(kSoundButton);
            switch (v.hoverButton) {
                case kHudMain:
                    ToggleBookOfTactics(0);
                    break;
                case kHudRotateLeft:
                    RotateBoard(1);
                    break;
                case kHudRotateRight:
                    RotateBoard(-1);
                    break;
                case kHudSkipMove:
                    SkipMove();
                    break;
                case kHudSkipAttack:
                    SkipAttack();
                    break;
                default:
                    EndTurn();
                    break;
            }
            return;
        }
        if (v.hoverArmyRow >= 0) {
            // Sets the centre even when the piece can't be selected now, so a row always works as
            // a way to find a piece. The view then glides there over the next frames.
            if (const TacticsPiece* p = SlotPiece(MySlot(), v.hoverArmyRow)) SetBoardCentre(p->x, p->y);
            SelectPiece(v.hoverArmyRow);
            PlayTacticsSound(kSoundButton);
            return;
        }
    }
    // The tile is hovered only when no button, row or panel was in the way, so a press on a
    // disabled button doesn't fall through to the board.
    if (v.hoverValid) OnTacticsBoardClick(v.hoverRow, v.hoverColumn, rightButton);
}
