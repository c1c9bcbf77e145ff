/*
 * Draws the strip of function keys F2 to F12 at the bottom of the scene and handles clicks on it.
 * F2 to F4 show the current weapon, spell and item, while F5 to F12 show what the hero has bound
 * to them. PaintHotKeyBar works out where the bar lies and stores that origin, and
 * OnHotKeyBarClick uses it to turn a click into a key, so a paint has to come before clicks can
 * land correctly. ActionOf serves both, which keeps the picture on a key and its right-click
 * action in agreement.
 */
#include "play/items/hot_key_bar.h"

#include <algorithm>
#include <cstdio>

#include "core/vessas_view.h"
#include "frontend/shadow_text.h"
#include "frontend/view_panels.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "minigames/tactics/tactics_view.h"
#include "platform/device_context.h"
#include "platform/input.h"
#include "play/items/art_strips.h"
#include "play/items/hot_keys.h"
#include "play/items/panel_refresh.h"
#include "play/items/possessions.h"
#include "play/items/spell_book.h"
#include "play/play_rules.h"
#include "play/scene/scene_actions.h"
#include "play/scene/scene_window.h"
#include "play/script/script_state.h"
#include "session/peer_session.h"
#include "world/game_tables.h"
#include "world/item_art.h"

namespace {

constexpr int kFirstKey = 2;
constexpr int kLastFixedKey = 4;
constexpr int kLastKey = 12;
constexpr int kNarrowestClient = 624;
constexpr int kLowestClient = 256;
constexpr int kKeySide = 48;
constexpr int kSpellIconKind = 50;
constexpr int kMostIconFrame = 8;
constexpr int kCountWidth = 24;
constexpr int kCountHeight = 16;
constexpr char kFace[] = "Verdana bold";
constexpr platform::Colour kOrange = platform::Rgb(255, 204, 0);
constexpr platform::Colour kGrey = platform::Rgb(128, 128, 128);
constexpr platform::Colour kBlack = platform::Rgb(0, 0, 0);
constexpr platform::Colour kRed = platform::Rgb(255, 0, 0);
constexpr platform::Colour kWhite = platform::Rgb(255, 255, 255);
constexpr unsigned kTextFlags = platform::kDtNoPrefix | platform::kDtSingleLine;

// Written by each paint and read by the click handler; until the first paint it is the client's
// top left corner.
platform::Point& BarOrigin() {
    static platform::Point origin{0, 0};
    return origin;
}

CSceneWnd* Scene() {
    return TheSceneFightState().sceneWindow;
}

// The action a key stands for: 1 weapon, 2 spell, 3 item, 0 none; with the spell or item.
struct KeyAction {
    int kind = 0;
    int id = 0;
};

// The fixed keys follow the current selection and ignore the hero's bindings. The others are
// stored from index 0 for F1, so F5 reads hotKeys[4]; an unbound key or a missing hero gives kind
// 0.
KeyAction ActionOf(int key) {
    if (key == 2) return {kHotKeyWeapon, GetWeaponItem()};
    if (key == 3) return {kHotKeySpell, SelectedSpell()};
    if (key == 4) return {kHotKeyItem, GetCurrentItem()};
    const Hero* me = LocalHero();
    if (me == nullptr || !IsHotKeyBound(key)) return {};
    const HeroHotKey& pair = me->hotKeys[key - 1];
    return {pair.kind, pair.value};
}

// The bottom and right edges are drawn last and so own the two corners they share with the top and
// left ones. Swapping the colours turns a sunken look into a raised one.
void Frame3d(platform::DeviceContext& dc, const platform::Rect& r, platform::Colour topLeft,
             platform::Colour bottomRight) {
    dc.FillSolidRect({r.left, r.top, r.right, r.top + 1}, topLeft);
    dc.FillSolidRect({r.left, r.top, r.left + 1, r.bottom}, topLeft);
    dc.FillSolidRect({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    dc.FillSolidRect({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

// Copies a frame of a strip into the key, cropped to its middle 48 pixels.
void DrawFrame(CDIB& canvas, const platform::Rect& key, const CDIB& strip, int frame, int w, int h) {
    // A frame that would run past the end of the strip is skipped whole, as are the zero sizes of
    // art without a picture.
    if (!strip.IsLoaded() || w <= 0 || h <= 0 || frame < 0 || (frame + 1) * w > strip.GetWidth()) return;
    // Frame 2 of a strip of 64 by 64 frames is cropped by 8 on each side and copied from x
    // 136..184, y 8..56. A frame smaller than the key isn't centred: it is copied whole to the top
    // left corner.
    const int cropX = std::max(0, (w - kKeySide) / 2), cropY = std::max(0, (h - kKeySide) / 2);
    const int left = frame * w + cropX, top = cropY;
    const int right = left + std::min(w, kKeySide), bottom = top + std::min(h, kKeySide);
    BlitStripFrame(canvas, key.left, key.top, strip, left, top, right, bottom, -1);
}

void DrawSpellIcon(CDIB& canvas, const platform::Rect& key, int spell) {
    const SpellRecord* spells = SpellTable();
    if (spells == nullptr || spell < 0 || spell >= kSpellCount || !spells[spell].inUse) return;
    const SpellRecord& s = spells[spell];
    // A spell with a positive variant names its own sheet and frame. Any other takes sheet 0 with
    // its element as the frame, held to 0..8, so element 12 would show frame 8.
    const int sheet = s.imageVariant > 0 ? s.imageVariant : 0;
    const int frame = s.imageVariant > 0 ? s.imageIndex : std::clamp(s.element, 0, kMostIconFrame);
    int w = 0, h = 0;
    CDIB& strip = GetItemArtDib(kSpellIconKind, sheet, &w, &h);
    DrawFrame(canvas, key, strip, frame, w, h);
}

// Draws the item's picture; false when the vessa holds none of it (the key is dimmed).
bool DrawItem(CDIB& canvas, const platform::Rect& key, int item, bool showCount) {
    const ItemRecord* items = ItemTable();
    // An item that can't be drawn reports true, so its key stays empty without being dimmed.
    if (items == nullptr || item <= 0 || item >= kItemCount || !items[item].inUse) return true;
    const ItemRecord& it = items[item];
    int w = 0, h = 0;
    CDIB& strip = GetItemArtDib(it.kind, it.imageVariant, &w, &h);
    DrawFrame(canvas, key, strip, it.imageIndex, w, h);
    // Counted even when the number isn't shown, because the result that decides the dimming
    // depends on it.
    const int count = GetItemCount(LocalHero(), item);
    if (showCount) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", count);
        DrawShadowText(*canvas.Dc(),
                       {key.right - kCountWidth, key.bottom - kCountHeight, key.right, key.bottom}, text,
                       kWhite, kFace, 90, 1, kTextFlags | platform::kDtRight);
    }
    return count >= 1;
}

// The key under a point of the bar, 0 for none.
int KeyAt(platform::Point p) {
    for (int key = kFirstKey; key <= kLastKey; ++key) {
        platform::Rect r;
        if (GetHotKeyRect(key, r) && r.Contains(p)) return key;
    }
    return 0;
}

}  // namespace

bool HotKeyBarFits(const platform::Rect& client) {
    // Both limits are exclusive: 625 by 257 is the smallest client that fits.
    return client.Width() > kNarrowestClient && client.Height() > kLowestClient;
}

bool HotKeyBarShown(const platform::Rect& client) {
    const CVessasView* view = MainView();
    return view != nullptr && view->HotKeyStripShown() && !CutSceneFlag() && HotKeyBarFits(client);
}

int HotKeyAt(platform::Point barPoint) {
    return KeyAt(barPoint);
}

void DrawHotKeyBar(CDIB& canvas, const platform::Rect& client) {
    if (!HotKeyBarShown(client)) return;
    const CSceneWnd* scene = Scene();
    // Without a scene, mode 0 matches none of the fixed keys and the point -1, -1 lies outside the
    // client, so nothing is highlighted or hovered.
    PaintHotKeyBar(canvas, client, scene ? int(scene->clickMode) : 0,
                   scene ? platform::Point{scene->mouseX, scene->mouseY} : platform::Point{-1, -1});
}

// Draws without asking whether the bar should be shown; DrawHotKeyBar makes that test. The mouse
// is in the same coordinates as the client rectangle.
void PaintHotKeyBar(CDIB& canvas, const platform::Rect& client, int mode, platform::Point mouse) {
    if (canvas.Dc() == nullptr) return;
    platform::DeviceContext& dc = *canvas.Dc();
    const platform::Point origin{client.left + (client.Width() - kHotKeyBarWidth) / 2,
                                 client.bottom - kHotKeyBarHeight};
    BarOrigin() = origin;
    const bool online = IsPlayingOnline() != 0;
    const int hovered = KeyAt({mouse.x - origin.x, mouse.y - origin.y});
    for (int key = kFirstKey; key <= kLastKey; ++key) {
        platform::Rect r;
        if (!GetHotKeyRect(key, r)) continue;
        r = {r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
        const KeyAction action = ActionOf(key);
        // Modes 1 to 3 belong to F2 to F4, so mode 2 lights F3. Bound keys are never lit this way.
        const bool matches = key <= kLastFixedKey && key - 1 == mode;
        if (matches)
            dc.FillSolidRect(r, kOrange);
        else
            DrawDitherRect(canvas, r, 0);
        Frame3d(dc, r, kBlack, kGrey);
        // The second frame lies one pixel further out with the colours swapped, giving the key a
        // ridged border.
        Frame3d(dc, {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, kGrey, kBlack);
        if (key > kLastFixedKey && action.kind == 0) continue;  // unbound: nothing, not even the label
        bool held = true;
        // Bare hands have id 0 and skip the drawing, which leaves the key undimmed.
        if (action.kind == kHotKeyWeapon && action.id > 0) {
            held = DrawItem(canvas, r, action.id, false);
        } else if (action.kind == kHotKeySpell) {
            DrawSpellIcon(canvas, r, action.id);
        } else if (action.kind == kHotKeyItem) {
            held = DrawItem(canvas, r, action.id, online);
        }
        // This second dither goes over the picture to dim it, unlike the earlier one that serves
        // as its background. The label follows so that it keeps its full colour.
        if (!held) DrawDitherRect(canvas, r, 0);
        char label[8];
        std::snprintf(label, sizeof label, "F%d", key);
        DrawShadowText(dc, {r.left + 2, r.top + 1, r.right, r.top + 16}, label, kRed, kFace, 90, 1,
                       kTextFlags);
    }
    // Drawn after all the keys, in the 20 pixels above the bar, so that no key paints over it.
    if (hovered != 0)
        DrawShadowText(dc, {origin.x, origin.y - 20, origin.x + kHotKeyBarWidth, origin.y},
                       GetHotKeyTooltip(hovered), kRed, kFace, 120, 1, kTextFlags);
}

// The result tells whether the bar took the click: 0 when the bar is hidden, the game is offline
// or no key was hit, and 1 for a hit on a key even if nothing came of it.
int OnHotKeyBarClick(bool rightButton, bool pressed, int x, int y) {
    const CSceneWnd* scene = Scene();
    if (scene == nullptr || !IsPlayingOnline()) return 0;
    if (!HotKeyBarShown(scene->GetClientRect())) return 0;
    const int key = KeyAt({x - BarOrigin().x, y - BarOrigin().y});
    if (key == 0) return 0;
    if (rightButton) {
        // Right-button releases and right clicks on the fixed keys are swallowed without any
        // action.
        if (!pressed || key <= kLastFixedKey) return 1;
        const KeyAction action = ActionOf(key);
        // Only an item still held is used on oneself. OnFunctionKey goes first so that the key has
        // taken effect by the time ActOnSelf runs.
        if (action.kind == kHotKeyItem && GetItemCount(LocalHero(), action.id) >= 1) {
            OnFunctionKey(key);
            ActOnSelf();
        }
        return 1;
    }
    // A negative key state means that the key is down. With Ctrl the click is passed on as the
    // function key itself, F5 as VK_F1 + 4, and this works for unbound keys too.
    if (platform::GetKeyState(platform::VK_CONTROL) < 0) {
        if (CVessasView* view = MainView()) view->OnHotKey(platform::VK_F1 + std::uint32_t(key - 1), 0);
        return 1;
    }
    if (key <= kLastFixedKey || IsHotKeyBound(key)) OnFunctionKey(key);
    return 1;
}
