// The Book of Tactics' panel pages and the mouse on them.
#include "minigames/tactics/tactics_panels.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "frontend/shadow_text.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/game_palette.h"
#include "minigames/minigame_services.h"
#include "minigames/tactics/tactics_download.h"
#include "minigames/tactics/tactics_files.h"
#include "minigames/tactics/tactics_game.h"
#include "minigames/tactics/tactics_rules.h"
#include "minigames/tactics/tactics_view.h"
#include "platform/clock.h"
#include "platform/device_context.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/window.h"
#include "play/script/scene_script.h"
#include "world/world_state.h"

namespace {

using platform::Point;
using platform::Rect;

// Paints the book's status, army and stats pages and answers clicks on them. DrawBookPanel paints
// off screen through PaintBookPanel, which shows either the message from BookPanelText or one
// page. While drawing, the pages store their clickable areas in TheBookPanel(), and
// OnTacticsPanelClick tests the mouse against those, so a page must be painted before its clicks
// can be matched. Menu choices go on to the game's own action functions.
constexpr platform::Colour kOrange = platform::Rgb(255, 204, 0);
constexpr platform::Colour kWhite = platform::Rgb(255, 255, 255);
constexpr platform::Colour kShade = platform::Rgb(128, 128, 128);
constexpr int kPlayerRowHeight = 17;
// Palette index of slot 0's minimap dots; slot 2 uses 251.
constexpr int kDotIndex = 249;
constexpr int kMenuPickTitle = 1;
constexpr unsigned kLine = platform::kDtSingleLine;

// In a scene of this vessa's (hosted or joined).
bool InSceneNow() {
    const Hero* me = LocalHero();
    return me && me->sceneHostSerial != 0;
}

std::string VessaName() {
    const Hero* me = LocalHero();
    return me ? me->name : "";
}

void Text(platform::DeviceContext& dc, const Rect& r, const std::string& text, platform::Colour colour,
          const char* face, int size, unsigned flags = 0) {
    DrawShadowText(dc, r, text, colour, face, size, 1, flags);
}

// Lays out the minimap, the player list and a hint from top to bottom. The variable top carries
// the next free line, so the hint moves down as players join.
void DrawStatusPage(CDIB& panel, platform::DeviceContext& dc) {
    BookPanelState& s = TheBookPanel();
    const TacticsMap& m = Tactics().map;
    const TacticsBattle& b = Battle();
    int w = panel.GetWidth(), h = panel.GetHeight();
    // The minimap is a square no wider than the panel and at most half its height: 300 by 500
    // gives 250.
    int side = std::max(0, std::min(w, h / 2));
    // Kept because the click code converts minimap points back to tiles with the same size.
    s.minimapSide = side;
    Rect mini{0, 0, side, side};
    if (side > 0) const_cast<CDIB&>(m.picture).StretchDraw(panel, &mini, nullptr);
    // The side test guards the divisions by m.side below.
    if (IsTacticsStarted() && m.side > 0)
        for (int slot = 0; slot < kTacticsSlots; ++slot) {
            if (b.slots[slot].serial == 0 || LivePieces(slot) == 0) continue;
            for (const TacticsPiece& p : b.slots[slot].pieces) {
                if (!p.inUse) continue;
                // A piece's x is its row and y its column, so the two swap on screen. On a 64-tile
                // map drawn 200 wide, row 10 and column 20 land at x 62, y 31.
                int x = p.y * side / m.side, y = p.x * side / m.side;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h)
                            panel.Row(y + dy)[x + dx] = std::uint8_t(kDotIndex + slot);
            }
        }
    int top = side + 2;
    Text(dc, Rect{4, top, w, top + 18}, "Players:", kOrange, "Verdana", 110, kLine);
    top += 18;
    for (int slot = 0; slot < kTacticsSlots; ++slot) {
        // Emptied first, so that a slot whose player has left does not keep a clickable row from
        // an earlier paint.
        s.playerRows[slot] = Rect{};
        const ArmySlot& a = b.slots[slot];
        if (a.serial == 0) continue;
        Rect row{4, top, w, top + kPlayerRowHeight};
        s.playerRows[slot] = row;
        platform::Colour colour = PaletteColor(kSlotNameColour[slot]);
        if (IsTacticsStarted() && b.turnSlot == slot)
            Text(dc, Rect{0, top, 12, row.bottom}, ">", kWhite, "Arial Bold", 90, kLine);
        Text(dc, Rect{14, top, w / 2, row.bottom}, TacticsText("%d: %s", slot, SlotName(slot).c_str()),
             colour, "Verdana", 90, kLine);
        // Shown as living pieces and their summed hp: " 3/41" means three pieces with 41 points
        // between them.
        int live = LivePieces(slot), hp = 0;
        for (const TacticsPiece& p : a.pieces)
            if (p.inUse && p.hp > 0) hp += p.hp;
        std::string health = live > 0 ? TacticsText(" %d/%d", live, hp) : std::string("dead");
        Text(dc, Rect{w / 2, top, w, row.bottom},
             TacticsText("v%04X %s", unsigned(a.checksum), health.c_str()), colour, "Verdana", 90, kLine);
        top += kPlayerRowHeight;
    }
    // The first case that fits wins, so the order matters: a host who can launch with more than
    // one slot used sees the launch hint before the advice to add bots. If none fits, no hint is
    // drawn.
    const char* hint = nullptr;
    if (IsTacticsStarted())
        hint = MySlot() >= 0 ? "MVN Tactics battle in progress."
                             : "MVN Tactics in progress, you are a spectator.";
    else if (IsTacticsHost() && CanLaunch() && UsedSlots() > 1)
        hint = "Press 'Launch Tactics Battle' button to begin!";
    else if (IsTacticsHost() && CanAddBot())
        hint =
            "You are hosting this battle. Select your map, settings, and army, then wait for more players, "
            "or "
            "add bots.";
    else if (CanHost())
        hint =
            "Press the 'Host Tactics Battle' button to create a MVN Tactics battle scene, with *you* as the "
            "host. ";
    else if (CanJoin())
        hint =
            "The battle has not yet begun, and there *is* room for you. Press the 'Join Tactics Battle' "
            "button "
            "to join in. ";
    else if (MySlot() >= 0)
        hint = "Select 'Army' from the combo box below to configure your army for the impending battle!";
    if (hint) Text(dc, Rect{4, top + 4, w - 4, h}, hint, kOrange, "Verdana", 90, platform::kDtWordBreak);
}

// White at the top and left and grey at the bottom and right make the cell look raised. The grey
// lines come last and so take the shared corners.
void Draw3dFrame(platform::DeviceContext& dc, const Rect& r) {
    dc.FillSolidRect(Rect{r.left, r.top, r.right, r.top + 1}, kWhite);
    dc.FillSolidRect(Rect{r.left, r.top, r.left + 1, r.bottom}, kWhite);
    dc.FillSolidRect(Rect{r.left, r.bottom - 1, r.right, r.bottom}, kShade);
    dc.FillSolidRect(Rect{r.right - 1, r.top, r.right, r.bottom}, kShade);
}

// The names belong to bits 0 to 3 by position: mask 5 gives "Earth Fire".
std::string TerrainNames(int mask) {
    std::string s;
    const char* names[] = {"Earth", "Air", "Fire", "Water"};
    for (int bit = 0; bit < 4; ++bit)
        if (mask & (1 << bit)) s += std::string(s.empty() ? "" : " ") + names[bit];
    return s;
}

// Draws the nine formation cells as a three by three grid with a text column to its right. The
// hovered cell found on the way selects the details and the hint.
void DrawArmyPage(CDIB& panel, platform::DeviceContext& dc, Point mouse) {
    BookPanelState& s = TheBookPanel();
    int w = panel.GetWidth(), h = panel.GetHeight();
    // Three cells fill the height less a small margin: 304 gives cells of 100. The lower limit
    // keeps a tiny panel from producing empty cells.
    int cell = std::max(1, (h - 4) / 3);
    std::int32_t formation[kArmyPieces] = {};
    // Box 0 is read from the file at every paint, so a newly picked piece shows at the next
    // repaint.
    ParseFormationText(ReadFormationBox(0), formation);
    int mine = MySlot();
    // Someone without a slot sees the pieces in the colours of slot 0.
    int colourSlot = mine >= 0 ? mine : 0;
    int seconds = int(platform::clock::TickCount() / 1000);
    s.hoveredCell = -1;
    for (int i = 0; i < kArmyPieces; ++i) {
        // The formation offsets are relative to the middle cell; adding 1 turns -1, 0 and 1 into
        // grid positions 0, 1 and 2.
        int gr = kFormationOffsets[i][0] + 1, gc = kFormationOffsets[i][1] + 1;
        Rect r{2 + gc * cell, 2 + gr * cell, 2 + (gc + 1) * cell, 2 + (gr + 1) * cell};
        // Stored before the picture test below, so that an empty cell can still be clicked to put
        // a piece in it.
        s.armyCells[i] = r;
        bool hovered = r.Contains(mouse);
        if (hovered) s.hoveredCell = i;
        dc.FillSolidRect(r, hovered ? kWhite : kOrange);
        Draw3dFrame(dc, r);
        const TacticsPieceType* t = PieceType(formation[i]);
        const CDIB* strip = t ? t->team[std::size_t(colourSlot)].get() : nullptr;
        if (!strip || !strip->IsLoaded()) continue;
        int side = strip->GetHeight();
        // Steps through frames 1 to 4 once a second. Mixing in the cell number keeps neighbours
        // out of step: at second 5, cell 0 shows frame 2 and cell 1 shows frame 1.
        int frame = ((seconds ^ i) & 3) + 1;
        int mode = 0;
        const TacticsPiece* p = SlotPiece(mine, i);
        // During a battle a fallen piece of the local player stops moving and is drawn in one
        // fixed frame with another drawing mode.
        if (IsTacticsStarted() && p && p->inUse && p->hp <= 0) {
            frame = 3;
            mode = 6;
        }
        // A strip too short for the frame falls back to its first one: with a side of 32 and a
        // width of 96, frame 3 would end at 128.
        if ((frame + 1) * side > strip->GetWidth()) frame = 0;
        Rect src{frame * side, 0, frame * side + side, side};
        panel.DrawSprite(*strip, r.left + (cell - side) / 2, r.top + (cell - side) / 2, &src, 0, mode, 0);
    }
    int textLeft = 4 + 3 * cell + 4;
    Rect text{textLeft, 2, w - 2, h - 2};
    Text(dc, text, TacticsText("%s's Army", VessaName().c_str()), kOrange, "Verdana", 110, kLine);
    text.top += 20;
    if (s.hoveredCell >= 0) {
        if (const TacticsPieceType* t = PieceType(formation[s.hoveredCell])) {
            const TacticsWeapon* weapon = Weapon(t->weapon);
            // These are the type's table values, without the gains that a piece in battle has from
            // its level.
            std::string about =
                std::string(t->name) + "\r\n" +
                TacticsText("HP:  %d  MP:  %d\r\nSTR: %d  DEF: %d\r\nAGI: %d  MOB: %d\r\nRANGE: %d-%d\r\n",
                            t->hp, t->mp, t->attack, t->defense, t->agility, t->move, t->minRange, t->range) +
                TerrainNames(t->moveMask) + "\r\n" + (weapon ? weapon->name : "");
            Text(dc, text, about, kWhite, "Verdana", 90, 0);
        }
    }
    std::string hint = !CanEditArmy() ? "Army locked at this time."
                       : s.hoveredCell >= 0
                           ? TacticsText("Right click to change piece #%d", s.hoveredCell)
                           : "To change a piece in your starting army formation, right-click in "
                             "one of the nine tiles and select the piece you want from the popop "
                             "menu.";
    Text(dc, Rect{textLeft, h - 60, w - 2, h - 2}, hint, kOrange, "Verdana", 90, platform::kDtWordBreak);
}

void DrawStatsPage(platform::DeviceContext& dc, int w) {
    // The counts come from the vessa's file: read when the page is first shown, not every repaint.
    if (TheBookPanel().lastPage != kBookPageStats) RefreshSlotResults();
    const TacticsBattle& b = Battle();
    Text(dc, Rect{4, 2, w, 20}, "Stats (relative to you):", kOrange, "Verdana", 110, kLine);
    // Left edges of the four columns; a width of 300 gives 4, 120, 180 and 240.
    int columns[] = {4, w * 2 / 5, w * 3 / 5, w * 4 / 5};
    int top = 22;
    const char* header[] = {"", "Rating", "Won", "Lost"};
    for (int c = 1; c < 4; ++c)
        Text(dc, Rect{columns[c], top, w, top + 18}, header[c], kOrange, "Verdana", 110, kLine);
    top += 18;
    for (int slot = 0; slot < kTacticsSlots; ++slot) {
        const ArmySlot& a = b.slots[slot];
        if (a.serial == 0) continue;
        platform::Colour colour = PaletteColor(kSlotNameColour[slot]);
        // At least 1, so a player with no counted battles shows 0% instead of dividing by zero.
        // With resultL 3 and resultW 1 the row reads "3 (75%)" under Won and "1 (25%)" under Lost.
        int all = std::max(1, a.resultL + a.resultW);
        std::string cells[] = {SlotName(slot), std::to_string(a.rating),
                               TacticsText("%d (%d%%)", a.resultL, a.resultL * 100 / all),
                               TacticsText("%d (%d%%)", a.resultW, a.resultW * 100 / all)};
        // Each cell ends where the next column starts, and the last one at the panel's edge.
        for (int c = 0; c < 4; ++c)
            Text(dc, Rect{columns[c], top, c < 3 ? columns[c + 1] : w, top + 18}, cells[c], colour, "Verdana",
                 110, kLine);
        top += 18;
    }
}

}  // namespace

// Created on first use and never deleted, so it stays valid until the program ends. Painting and
// clicking share this one object.
BookPanelState& TheBookPanel() {
    static auto* state = new BookPanelState();
    return *state;
}

// Returns the message that takes the place of the pages, or an empty string when they can be
// shown. The empty result comes only with a loaded map, which the pages and the click code rely
// on.
std::string BookPanelText() {
    std::string world = CurrentWorldName();
    if (InSceneNow() && !IsTacticsScene())
        return "You are in a scene, but it is not a MVN Tactics scene.  To play MVN Tactics you will need to "
               "exit "
               "this scene and enter a MVN Tactics scene, or start hosting one of your own.  \r\n\r\nBut get "
               "out of "
               "this one first :-)";
    std::string base = TacticsSourceBase();
    // Tested before the loaded map, so progress is shown during a download even if a map is
    // already in use.
    if (DownloadPhaseNow() != kDownloadIdle) {
        DownloadTexts t = DownloadProgressText();
        return TacticsText(
            "MVN Tactics Assets are currently being downloaded from: \r\n  %s\r\n\r\nCurrent Asset: \r\n  "
            "%s\r\n  %s\r\n\r\nProgress: \r\n  %s\r\n",
            base.c_str(), t.file.c_str(), t.count.c_str(), t.progress.c_str());
    }
    if (Tactics().map.loaded) return {};
    if (base.empty())
        return TacticsText(
            "Missing Assets\r\n\r\nYou do not appear to have any MVN Tactics resources, and this world (%s) "
            "apparently does not provide any.  For additional information please press the Tactics Help "
            "button.",
            world.c_str());
    // Once maps are listed, only the selected one is missing, so the wording speaks of that map
    // and not of all resources.
    if (TheBookPanel().mapsListed)
        return TacticsText(
            "Missing Assets\r\n\r\nYou do not appear to have the MVN Tactics resources for the selected "
            "map, but this world (%s) is willing to download them from: \r\n\r\n  %s\r\n\r\nTo begin, "
            "press the DOWNLOAD TACTICS button.",
            world.c_str(), base.c_str());
    return TacticsText(
        "Missing Assets\r\n\r\nYou do not appear to have any MVN Tactics resources, but this world (%s) is "
        "willing to download them from: \r\n\r\n  %s\r\n\r\nTo begin, press the DOWNLOAD TACTICS button.",
        world.c_str(), base.c_str());
}

void PaintBookPanel(CDIB& panel, int page, Point mouse) {
    panel.Fill(0);
    platform::DeviceContext* dc = panel.Dc();
    if (!dc) return;
    int w = panel.GetWidth(), h = panel.GetHeight();
    std::string text = BookPanelText();
    if (!text.empty()) {
        // Download and missing-asset messages are long and get the smaller font with wider
        // margins. The larger font is left for the wrong-scene message when a map is loaded and
        // nothing is downloading.
        bool texts = DownloadPhaseNow() != kDownloadIdle || !Tactics().map.loaded;
        Rect r = texts ? Rect{8, 20, w - 8, h - 8} : Rect{4, 4, w - 4, h - 4};
        Text(*dc, r, text, kOrange, "Verdana", texts ? 90 : 110, platform::kDtWordBreak);
        return;
    }
    BookPanelState& s = TheBookPanel();
    if (page == kBookPageArmy)
        DrawArmyPage(panel, *dc, mouse);
    else if (page == kBookPageStats)
        DrawStatsPage(*dc, w);
    else
        DrawStatusPage(panel, *dc);
    // Must come after the drawing, since DrawStatsPage compares it with its own page to notice a
    // change. While a message is shown it keeps its old value.
    s.lastPage = page;
}

// Paints into a bitmap of the rectangle's size and copies it in one step, so a half-drawn page is
// not seen. The mouse point must be relative to the panel's corner, because the cells are laid out
// from 0, 0.
void DrawBookPanel(platform::DeviceContext& dc, const Rect& rect, int page, Point mouse) {
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    CDIB panel;
    if (!panel.Create(rect.Width(), rect.Height(), 0, GamePalettePointer())) return;
    PaintBookPanel(panel, page, mouse);
    panel.Draw(dc, &rect, nullptr);
}

// Lists every known piece type. Those that cannot be chosen are greyed, not left out, so the
// player still sees them.
platform::Menu BuildPiecePickMenu(int cell) {
    using namespace platform;
    Menu menu;
    menu.AppendMenu(MF_STRING | MF_GRAYED, kMenuPickTitle, "Pick a piece for this slot");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kCmdLastFormationPiece, "SET TO EMPTY (NO PIECE)");
    std::int32_t formation[kArmyPieces] = {};
    ParseFormationText(ReadFormationBox(0), formation);
    for (int id = 1; id < kTacticsTableSize; ++id) {
        const TacticsPieceType* t = PieceType(id);
        if (!t) continue;
        int count = 0;
        // Adds 1 for each formation cell that already holds this type.
        for (int f : formation) count += f == id;
        const TacticsWeapon* weapon = Weapon(t->weapon);
        // The first number sums hp, attack, defense and agility, the second move and range: 10, 5,
        // 4, 3 with 4 and 1 reads "22/5".
        std::string power =
            TacticsText("%d/%d", t->hp + t->attack + t->defense + t->agility, t->move + t->range);
        std::string label = TacticsText("%s (%s %s)", t->name, power.c_str(), weapon ? weapon->name : "");
        if (count > 0) label += TacticsText(" x %d", count);
        // A maxCount of 0 or less means no limit. The cell's own piece is counted too, so a type
        // at its limit is greyed even where it stands.
        bool full = t->maxCount > 0 && count >= t->maxCount;
        // Without a requirement text the condition is not evaluated and the piece is open to
        // everyone.
        bool refused = t->requirements[0] && !EvaluateCondition(t->requirements);
        std::uint32_t flags = MF_STRING;
        if (cell >= 0 && cell < kArmyPieces && formation[cell] == id) flags |= MF_CHECKED;
        if (full || refused) flags |= MF_GRAYED;
        // The piece id is carried in the command number, so ids must stay below the one that
        // kCmdLastFormationPiece reserves for the empty choice.
        menu.AppendMenu(flags, kCmdFirstFormationPiece + id, label);
    }
    return menu;
}

void ShowPiecePickMenu(int cell, platform::Window* owner) {
    if (!owner || cell < 0 || cell >= kArmyPieces) return;
    // The command carries only the piece, so the cell has to be remembered separately before the
    // menu opens.
    TheTacticsLocal().menuCell = cell;
    platform::Menu menu = BuildPiecePickMenu(cell);
    Point at = platform::GetCursorPos();
    // With TPM_RETURNCMD the choice comes back as the result instead of as a message, and 0 means
    // the menu was closed without one.
    int id = platform::TrackPopupMenu(menu, platform::TPM_RIGHTBUTTON | platform::TPM_RETURNCMD, at, owner);
    if (id >= kCmdFirstFormationPiece && id <= kCmdLastFormationPiece)
        OnPickFormationPiece(id);
    else
        platform::SetCursorPos(at);
}

// Only the host gets this menu, and only on a slot held by a player who is not already a bot.
void ShowPlayerMenu(int slot, platform::Window* owner) {
    if (!owner || !IsTacticsHost() || slot < 0 || slot >= kTacticsSlots) return;
    std::uint32_t serial = Battle().slots[slot].serial;
    if (serial == 0 || IsBotSerial(serial)) return;
    TheTacticsLocal().menuSlot = slot;
    platform::Menu menu;
    menu.AppendMenu(platform::MF_STRING, kCmdMakeTacticsPlayerBot, "Make This Player a Bot");
    int id = platform::TrackPopupMenu(menu, platform::TPM_RIGHTBUTTON | platform::TPM_RETURNCMD,
                                      platform::GetCursorPos(), owner);
    if (id == kCmdMakeTacticsPlayerBot) MakeTacticsPlayerBot();
}

// Handles one click, with the point in the same panel coordinates as the painting. The stats page
// does not react to clicks.
void OnTacticsPanelClick(bool rightButton, Point point, Point panelSize, int page, platform::Window* owner) {
    BookPanelState& s = TheBookPanel();
    // While a message covers the panel, the stored areas belong to an earlier paint and must not
    // react.
    if (!BookPanelText().empty()) return;
    if (page == kBookPageArmy) {
        for (int i = 0; i < kArmyPieces; ++i) {
            if (!s.armyCells[i].Contains(point)) continue;
            // The right button edits the formation while that is allowed; the left one, during a
            // battle, centres the board on the living piece of that cell and selects it.
            if (rightButton && CanEditArmy()) {
                ShowPiecePickMenu(i, owner);
            } else if (!rightButton && IsTacticsStarted()) {
                const TacticsPiece* p = SlotPiece(MySlot(), i);
                if (p && p->inUse && p->hp > 0) {
                    SetBoardCentre(p->x, p->y);
                    SelectPiece(i);
                }
            }
            // A click inside a cell ends here even if it had no effect, as the cells do not
            // overlap.
            return;
        }
        return;
    }
    if (page != kBookPageStatus) return;
    for (int slot = 0; slot < kTacticsSlots; ++slot) {
        if (!s.playerRows[slot].Contains(point)) continue;
        if (rightButton)
            ShowPlayerMenu(slot, owner);
        else
            CentreOnArmy(slot);
        return;
    }
    int side = s.minimapSide, n = Tactics().map.side;
    (void)panelSize;
    if (!rightButton && side > 0 && point.x >= 0 && point.y >= 0 && point.x < side && point.y < side)
        SetBoardCentre(point.y * n / side, point.x * n / side);
}
