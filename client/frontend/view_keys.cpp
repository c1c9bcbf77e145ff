// The main view's input: the function-key hot keys and the Hot Keys window, the mini-map's walk,
// centring and cursor, the mini-map's overlays and the dissolve effect.
#include <cmath>

#include "core/app_state.h"
#include "core/help_file.h"
#include "core/vessas_view.h"
#include "frontend/roster_rows.h"
#include "frontend/shadow_text.h"
#include "frontend/view_panels.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "platform/clock.h"
#include "platform/controls_list_view.h"
#include "platform/game_random.h"
#include "platform/input.h"
#include "platform/message_ids.h"
#include "platform/window_dc.h"
#include "play/play_rules.h"
#include "sound/sound_services.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_state.h"

namespace {

constexpr int kFKeys = 12;
constexpr int kFirstBindableKey = 5;  // F5..F12 take bindings
constexpr int kOptionHotKeyPopup = 0;
constexpr int kHotKeyEquipment = 1;
constexpr int kHotKeySpell = 2;
constexpr int kHotKeyItem = 3;
constexpr int kTabEquipment = 5;
constexpr int kTabSpells = 6;
constexpr int kTabItems = 8;
constexpr int kBarTabItems = 0;
constexpr int kBarTabSpells = 1;
constexpr int kBarTabEquipment = 2;
constexpr int kVessaPage = 0;
constexpr int kMiniMapMiddle = kMiniMapSide / 2;
constexpr int kUnitsPerCell = 256;
constexpr int kSpeedFirstMap = 3200;
constexpr int kSpeedOtherMaps = 4800;
constexpr int kDoubleSpeedFlag = 1;
constexpr int kWalkableCursor = 0;
constexpr int kBlockedCursor = 3;
constexpr int kHeroDot = 4;
constexpr int kHeroDotOffset = kMiniMapMiddle - 2;
constexpr int kDissolveCellsPerSquare = 8;
constexpr int kLinkMarker = 8;
constexpr int kLinkMarkerOffset = kMiniMapMiddle - 4;
constexpr int kLinkLabelWidth = 80;
constexpr int kLinkLabelHeight = 20;
constexpr unsigned kLinkLabelFormat = 0x900;  // no prefix, no clip
constexpr std::uint32_t kMapNamesLinks = 0x20;
constexpr std::uint32_t kMapHidesLinkMarkers = 0x40000;

void ErrorSound() {
    PlaySoundByName("bell2.wav");
}

}  // namespace

// Returns 0 for F1 up to 11 for F12, or -1 for other keys. It relies on the twelve key codes being
// consecutive.
int FunctionKeyIndex(std::uint32_t vk) {
    if (vk >= platform::VK_F1 && vk <= platform::VK_F12) return int(vk - platform::VK_F1);
    return -1;
}

// A plain function key is carried out by OnFunctionKey; with Ctrl it is bound to what the open
// panel tab offers. True means the key was taken, which includes Ctrl with F1 to F4, although
// those can't be bound.
bool CVessasView::OnHotKey(std::uint32_t key, std::uint32_t) {
    const int index = FunctionKeyIndex(key);
    if (!IsIncarnated() || index < 0) return false;
    // GetKeyState sets the top bit while a key is down, which makes the result negative.
    const bool ctrl = platform::GetKeyState(platform::VK_CONTROL) < 0;
    if (!ctrl) {
        OnFunctionKey(index + 1);
        return true;
    }
    const int fKey = index + 1;
    if (fKey < kFirstBindableKey) return true;
    Hero* local = LocalHero();
    if (!local) return true;
    // A reference into the local hero, so the assignments below change the binding itself. The
    // array counts from F1: F5 is entry 4.
    HeroHotKey& binding = local->hotKeys[index];
    switch (panelTab_) {
        case kTabEquipment:
            // Only the kind is set: an equipment key opens a tab and needs no value, so the old
            // value stays.
            binding.kind = kHotKeyEquipment;
            break;
        case kTabSpells:
            binding.kind = kHotKeySpell;
            binding.value = spellBook_.SelectSpell(-1);
            break;
        case kTabItems:
            binding.kind = kHotKeyItem;
            binding.value = itemList_.SelectItem(-1);
            break;
        default:
            // Other tabs have nothing to bind: the sound plays and the old binding is kept.
            ErrorSound();
            break;
    }
    hotKeyEntries_.UpdateKeyEntry(fKey, binding.kind, binding.value);
    if (GetOption(kOptionHotKeyPopup)) ShowHotKeysDialog(true);
    return true;
}

// n counts from 1, unlike FunctionKeyIndex. The state and range are checked again here because the
// function can be called without going through OnHotKey.
void OnFunctionKey(int n) {
    CVessasView* view = MainView();
    if (!IsIncarnated() || !view || n < 1 || n > kFKeys) return;
    PlaySoundByName("ListClick.wav");
    CButtonBarWnd& bar = view->ButtonBar();
    // Read before any SelectTab call, so the decisions below rest on the page that was open when
    // the key was pressed.
    const bool offVessaPage = bar.Page() != kVessaPage;
    if (n == 1) {
        ShowHelpContents(view);
        return;
    }
    if (n <= 4) {
        if (offVessaPage) bar.SelectTab(n == 2 ? kBarTabEquipment : n == 3 ? kBarTabSpells : kBarTabItems);
        return;
    }
    const Hero* local = LocalHero();
    if (!local) return;
    // n is at least 5 here, so the first four entries are never read.
    const HeroHotKey& binding = local->hotKeys[n - 1];
    switch (binding.kind) {
        case kHotKeyEquipment:
            if (offVessaPage) bar.SelectTab(kBarTabEquipment);
            break;
        case kHotKeySpell:
            if (offVessaPage) {
                bar.SelectTab(kBarTabSpells);
                view->SelectSpellInBook(binding.value);
            }
            break;
        case kHotKeyItem:
            if (offVessaPage) {
                bar.SelectTab(kBarTabItems);
                view->SelectItemInList(binding.value);
            }
            break;
        // A key that was never bound, or has an unknown kind, plays the error sound after the
        // click.
        default:
            ErrorSound();
            break;
    }
}

// Copies all bindings from F5 to F12 into the window's entries, while OnHotKey updates just the
// one it changed.
void CVessasView::RefreshHotKeysDialog() {
    const Hero* local = LocalHero();
    if (!local) return;
    for (int k = kFirstBindableKey; k <= kFKeys; ++k)
        hotKeyEntries_.UpdateKeyEntry(k, local->hotKeys[k - 1].kind, local->hotKeys[k - 1].value);
}

// Hiding works in every mode. Showing works only in the scene, and a request made elsewhere is
// dropped, not kept for later.
void ShowHotKeysDialog(bool show) {
    CVessasView* view = MainView();
    if (!view) return;
    if (!show)
        view->HotKeys().ShowWindow(platform::SW_HIDE);
    else if (ViewMode() == kModeScene)
        view->HotKeys().ShowWindow(platform::SW_SHOW);
}

void ShowHotKeyStrip(bool on) {
    if (CVessasView* view = MainView()) view->ShowHotKeyStrip(on);
}

void CVessasView::ShowHotKeyStrip(bool show) {
    // Outside the scene a request to show is stored as false, so it must be made again once the
    // scene is open. The panes are laid out anew in either case.
    hotKeyStrip_ = show && ViewMode() == kModeScene;
    LayoutPanes();
}

// ---- mini-map ----

MiniMapCell MiniMapCellAt(platform::Point p, const platform::Rect& miniMap, int centreX, int centreY) {
    MiniMapCell cell;
    cell.inside = miniMap.Contains(p);
    // The mini-map's middle pixel stands for the map centre, one pixel per cell. With the centre
    // at 100, a point 10 pixels right of the middle gives cell 110.
    const int mapX = p.x - miniMap.left + centreX;
    const int mapY = p.y - miniMap.top + centreY;
    // Negative cells are raised to 0, but there is no upper limit. The cell is filled in even for
    // a point outside, so callers must look at inside first.
    cell.x = std::max(0, mapX - kMiniMapMiddle);
    cell.y = std::max(0, mapY - kMiniMapMiddle);
    return cell;
}

int WalkToMiniMapPoint(int x, int y) {
    CVessasView* view = MainView();
    if (!view) return 0;
    const WorldState& world = TheWorldState();
    MiniMapCell cell = MiniMapCellAt({x, y}, view->Layout().miniMap, world.mapCenterX, world.mapCenterY);
    if (!cell.inside) return 0;
    // The flag doubles either speed: 3200 becomes 6400 on map 0, and 4800 becomes 9600 on the
    // others.
    int speed = world.mapNumber == 0 ? kSpeedFirstMap : kSpeedOtherMaps;
    int flags = 0;
    GetEquippedClassFlags(0, &flags);
    if (flags & kDoubleSpeedFlag) speed *= 2;
    PlaySoundByName("walk.wav");
    // Positions are finer than cells: cell 10 starts at 2560. DrawMiniMapOverlays divides by the
    // same 256 to get back.
    WalkCharacterTo(0, cell.x * kUnitsPerCell, cell.y * kUnitsPerCell, speed);
    return 1;
}

int CenterMapOnMiniMapPoint(int x, int y) {
    CVessasView* view = MainView();
    if (!view) return 0;
    const platform::Rect& mini = view->Layout().miniMap;
    if (!mini.Contains(platform::Point{x, y})) return 0;
    WorldState& world = TheWorldState();
    // Moves the shared map centre by the click's distance from the middle, so the clicked cell
    // becomes the new centre. A click on the middle changes nothing.
    world.mapCenterX += x - mini.left - kMiniMapMiddle;
    world.mapCenterY += y - mini.top - kMiniMapMiddle;
    return 1;
}

void CVessasView::OnMouseMove(std::uint32_t, platform::Point p) {
    if (ViewMode() == kModeWorldMap) {
        const WorldState& world = TheWorldState();
        // The same cell the click walks to.
        MiniMapCell cell = MiniMapCellAt(p, layout_.miniMap, world.mapCenterX, world.mapCenterY);
        if (cell.inside) {
            lastCursorCell_ = cell;
            bool walkable = IsCellWalkable(cell.x, cell.y) != 0;
            platform::SetCursor(App().cursors[std::size_t(walkable ? kWalkableCursor : kBlockedCursor)]);
        }
    }
    // Runs in every mode, so the usual mouse handling isn't lost when the cursor has been set.
    Default();
}

// square is in map cells and selects what is near enough to draw; the rectangles drawn are in
// pixels relative to the map centre. Links come first, so hero dots lie on top of them.
void DrawMiniMapOverlays(platform::DeviceContext& dc, const platform::Rect&, const platform::Rect& square,
                         bool showAll) {
    const WorldState& world = TheWorldState();
    const bool hideMarkers = GetCurrentMapFlags(kMapHidesLinkMarkers) != 0;
    const bool nameAll = GetCurrentMapFlags(kMapNamesLinks) != 0;
    for (int i = 0; i < kMapLinks; ++i) {
        const MapLinkFacts link = MapLinkFactsAt(i);
        if (!link.inUse || !square.Contains(platform::Point{link.x, link.y})) continue;
        // The offset is half a marker short of the middle, which centres the 8-pixel marker on its
        // link.
        platform::Rect m{link.x - world.mapCenterX + kLinkMarkerOffset,
                         link.y - world.mapCenterY + kLinkMarkerOffset, 0, 0};
        m.right = m.left + kLinkMarker;
        m.bottom = m.top + kLinkMarker;
        // A link is active when its type is at least 1 and it either needs no token or the needed
        // one is held.
        const bool active = link.type >= 1 && (link.requiredToken == 0 || HasToken(link.requiredToken));
        // Link 0 counts as named whatever its own setting, so it keeps its marker on maps that
        // hide the others.
        const bool named = link.alwaysNamed || i == 0;
        if (active) {
            if (named || !hideMarkers) dc.FillSolidRect(m, platform::Rgb(255, 255, 255));
            if (!link.name.empty() && (named || nameAll)) {
                // 80 pixels wider on each side and 20 higher and lower than the marker, which
                // makes 168 by 48 pixels for the name.
                platform::Rect label{m.left - kLinkLabelWidth, m.top - kLinkLabelHeight,
                                     m.right + kLinkLabelWidth, m.bottom + kLinkLabelHeight};
                DrawShadowText(dc, label, link.name, platform::Rgb(255, 255, 0), "Tempus Sans ITC", -100, 1,
                               kLinkLabelFormat);
            }
        } else if (showAll) {
            // Inactive links get a smaller 4-pixel square. White means that only the token is
            // missing; grey means that the type itself is 0 or less.
            platform::Rect inner{m.left + 2, m.top + 2, m.right - 2, m.bottom - 2};
            dc.FillSolidRect(inner,
                             link.type > 0 ? platform::Rgb(255, 255, 255) : platform::Rgb(128, 128, 128));
        }
    }
    const Hero* heroes = HeroTable();
    const Hero* local = LocalHero();
    // Without a local hero there is no map to compare with, so only the links are drawn.
    if (!heroes || !local) return;
    for (int i = 0; i < kHeroSlots; ++i) {
        const Hero& h = heroes[i];
        if (h.state <= 0 || h.map != local->map) continue;
        const int hx = h.x / kUnitsPerCell, hy = h.y / kUnitsPerCell;
        if (!square.Contains(platform::Point{hx, hy})) continue;
        const int x = hx - world.mapCenterX + kHeroDotOffset;
        const int y = hy - world.mapCenterY + kHeroDotOffset;
        // Red marks a hero with a scene host serial, green one without.
        dc.FillSolidRect({x, y, x + kHeroDot, y + kHeroDot},
                         h.sceneHostSerial ? platform::Rgb(255, 0, 0) : platform::Rgb(0, 255, 0));
    }
}

// ---- dissolve ----

int CVessasView::Dissolve(std::uint32_t duration, platform::Colour colour, int n) {
    // Also guards the remainder and the divisions by n below.
    if (n <= 0) return 0;
    platform::Rect c = GetClientRect();
    platform::TargetDc dc(ClientDrawTarget());
    const std::uint32_t start = platform::clock::TickCount();
    // A frozen clock must not hold the program here.
    const int most = n * n * kDissolveCellsPerSquare;
    int cells = 0;
    while (platform::clock::TickCount() - start < duration && cells < most) {
        // Squares are picked at random and may repeat, so some can remain uncovered; the fill
        // after the loop closes them.
        int i = platform::GameRand().Next() % n, j = platform::GameRand().Next() % n;
        // Each edge uses the same formula as its neighbour's, so rounding leaves no gaps: a width
        // of 100 with n = 3 gives 0 to 33, 33 to 66 and 66 to 100.
        dc.FillSolidRect(
            {c.Width() * i / n, c.Height() * j / n, c.Width() * (i + 1) / n, c.Height() * (j + 1) / n},
            colour);
        ++cells;
    }
    dc.FillSolidRect(c, colour);
    // Counts squares drawn, repeats included, not distinct ones.
    return cells;
}

// ---- roster rows ----

std::intptr_t CVessasView::OnDrawItem(std::uintptr_t controlId, std::intptr_t drawItem) {
    auto* item = reinterpret_cast<const platform::DrawItemStruct*>(drawItem);
    if (int(controlId) != kRosterListId || !item) return Default();
    // The cast gives null for a window that isn't a list view, and the message then gets its
    // default handling.
    auto* list = dynamic_cast<platform::ListView*>(platform::Window::FromHandle(item->hwndItem));
    if (!list) return Default();
    DrawRosterRow(*list, *item);
    return 1;
}
