/*
 * Finds, loads and prepares the sprite sheets of the actors in a scene. LoadActorSprite drives the
 * rest: it picks a path by whether the actor is a player or a monster, swaps an unusable sheet for
 * a fallback, paints out the guide marks, counts the frames, then scales and recolours. A sheet is
 * a row of frames as wide as the sheet is high, and its top left pixel gives the background
 * colour. The actor owns the resulting sheet until FreeActorSprite deletes it.
 */
#include "play/scene/actor_sprites.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "chat/chat_state.h"
#include "frontend/skin_categories.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/cdib.h"
#include "image/game_palette.h"
#include "platform/files.h"
#include "platform/path.h"
#include "play/play_windows.h"
#include "play/scene_block.h"
#include "play/script/text_helpers.h"
#include "session/packet_scene.h"
#include "world/game_tables.h"
#include "world/world_state.h"

namespace {

constexpr int kGroundGuideSixth = 6;
constexpr int kPlayerGuideFrames = 5;
constexpr int kFramesWithCastPose = 7;
constexpr int kBlankMargin = 4;
constexpr int kMinScaledHeight = 6;
constexpr int kMinScaledWidth = 30;
constexpr int kScalePercentBase = 10;
constexpr int kScaleQuarter = 4;
constexpr int kCensorQuery = 0;
constexpr int kSpriteEffectMax = 9;
constexpr int kMirrorName = 1;

std::string Text(const char* field, std::size_t size) {
    return std::string(field, strnlen(field, size));
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string SkinPath(std::string_view skin) {
    return ProgramFolder() + "\\skins\\" + std::string(skin) + ".bmp";
}

// A player's own skin is refused when it cannot be drawn or may not be shown.
bool Unusable(const CDIB& sheet, std::string_view skin, int serial) {
    // Sheets with a serial below 1 do not count as blank, so for monsters loading and the censor
    // decide.
    return !sheet.IsLoaded() || IsSkinCensored(skin, kCensorQuery) || IsSkinBlank(sheet, serial);
}

// Keys and classes come from peers; the class title checks both ranges.
std::string ClassDefaultSkin(const Actor& a) {
    return GetClassTitle(a.skinKey, a.classId - 1);
}

// The pixel budget must be set before Load to apply to it. An empty path, which the callers pass
// for a refused name, ends like a failed load, with an unloaded sheet.
void LoadSheet(CDIB& sheet, const std::string& path) {
    sheet.SetPixelBudget(kSkinPixelBudget);
    if (path.empty() || !sheet.Load(path, GamePalettePointer())) sheet.Free();
}

}  // namespace

int& LastSpellShown() {
    static int spell = 0;
    return spell;
}

// The name "mirror" stands for the local hero's own skin and sets mirror to 1; in other cases
// mirror is 0. A picture in the current world's folder goes before the shared one of the same
// name. The shared path is returned without a look at the disk, so the load may still fail.
std::string GetSpritePath(std::string_view name, int& mirror) {
    mirror = 0;
    const Hero* me = LocalHero();
    if (me && me->state >= 1 && EqualsNoCase(name, "mirror")) {
        const std::string skin = Text(me->skinName, sizeof me->skinName);
        if (!platform::path::IsSafeComponent(skin)) return {};
        mirror = kMirrorName;
        return SkinPath(skin);
    }
    // Monster and prop names reach us from peers and world files: one plain component only.
    if (!platform::path::IsSafeComponent(name)) return {};
    const std::string world = CurrentWorldName();
    if (!world.empty() && platform::path::IsSafeComponent(world)) {
        const std::string own =
            ProgramFolder() + "\\worlds\\" + world + "\\monsters\\" + std::string(name) + ".bmp";
        if (platform::fs::Exists(own)) return own;
    }
    return ProgramFolder() + "\\monsters\\" + std::string(name) + ".bmp";
}

// The pointer is cleared because LoadActorSprite takes a non-null sprite as already loaded.
void FreeActorSprite(Actor& actor) {
    delete actor.sprite;
    actor.sprite = nullptr;
}

int LoadActorSprite(Actor& actor, int colourCode) {
    const std::string skin = Text(actor.skinName, sizeof actor.skinName);
    // A loaded sprite is kept even if the skin name has changed since; free it first to load
    // another.
    if (actor.sprite || skin.empty()) return actor.sprite ? 1 : 0;
    auto* sheet = new CDIB();
    // The actor owns the sheet from here on, so the failure path below can delete it through
    // FreeActorSprite.
    actor.sprite = sheet;
    const bool player = actor.serial >= 1;
    int mirror = 0;
    if (player)
        LoadSheet(*sheet, platform::path::IsSafeComponent(skin) ? SkinPath(skin) : std::string());
    else
        LoadSheet(*sheet, GetSpritePath(skin, mirror));
    actor.mirror = mirror;
    if (Unusable(*sheet, skin, actor.serial)) {
        if (player) {
            const std::string fallback = ClassDefaultSkin(actor);
            LoadSheet(*sheet, platform::path::IsSafeComponent(fallback) ? SkinPath(fallback) : std::string());
        } else {
            LoadSheet(*sheet, ProgramFolder() + "\\monsters\\" + std::string(kFallbackMonsterImage) + ".bmp");
        }
    }
    // The height test also protects the division that counts the frames.
    if (!sheet->IsLoaded() || sheet->GetHeight() < 1) {
        FreeActorSprite(actor);
        actor.frameCount = 0;
        return 0;
    }
    MaskSpriteGuides(*sheet, actor.serial);
    actor.frameCount = sheet->GetWidth() / sheet->GetHeight();
    // Scaling may delete the sheet and return a new one, so after this step use actor.sprite and
    // not the local pointer. The frame count was taken from the unscaled sheet.
    if (actor.serial == kMonsterSerial && actor.spriteEffect != 0 && actor.spriteEffect < kSpriteEffectMax)
        actor.sprite = ScaleMonsterSprite(actor.sprite, actor.spriteEffect);
    // The chat's palette override, while set, stands in for every sprite's own colours.
    const std::int32_t paletteOverride = TheChatState().paletteOverride;
    RecolorDib(*actor.sprite, paletteOverride >= 1 ? paletteOverride : colourCode);
    // The scene's own colour code comes last, over the recolouring just done.
    if (const SceneBlock* scene = PacketScene(); scene && scene->colourCode > 0)
        RecolorDib(*actor.sprite, scene->colourCode);
    return 1;
}

// Takes over the sheet: on success the old one is deleted and the caller must keep the returned
// pointer. With a factor of 0 or out of range, or when the new sheet cannot be created, the same
// sheet comes back unchanged.
CDIB* ScaleMonsterSprite(CDIB* sheet, int factor) {
    if (!sheet || !sheet->IsLoaded() || factor == 0 || factor < kMinScale || factor > kMaxScale) return sheet;
    const int w = sheet->GetWidth(), h = sheet->GetHeight();
    int nw, nh;
    // Negative factors take off a tenth per step: -3 turns 200 by 40 into 140 by 28. Positive ones
    // add a quarter per step: 2 turns it into 300 by 60.
    if (factor < 0) {
        nw = w * (factor + kScalePercentBase) * kScalePercentBase / 100;
        nh = h * (factor + kScalePercentBase) * kScalePercentBase / 100;
    } else {
        nw = w + w * factor / kScaleQuarter;
        nh = h + h * factor / kScaleQuarter;
    }
    // A result lower than 6 pixels becomes 30 by 6, room for five square frames, whatever the
    // sheet's width was.
    if (nh < kMinScaledHeight) {
        nw = kMinScaledWidth;
        nh = kMinScaledHeight;
    }
    const int bg = sheet->Pixel(0, 0);
    auto* scaled = new CDIB();
    if (!scaled->Create(nw, nh, bg, GamePalettePointer())) {
        delete scaled;
        return sheet;
    }
    const platform::Rect target{0, 0, nw, nh};
    sheet->StretchDraw(*scaled, &target, nullptr);
    // The second top-row pixel says whether the sheet carries a shadow: it must survive scaling.
    if (w > 1 && nw > 1) scaled->Row(0)[1] = sheet->Pixel(1, 0);
    delete sheet;
    return scaled;
}

// Paints the guide marks over with the background colour. The mode is the actor's serial: it
// chooses the frame width and which frames lose their ground line.
void MaskSpriteGuides(CDIB& sheet, int mode) {
    if (!sheet.IsLoaded()) return;
    const int w = sheet.GetWidth(), h = sheet.GetHeight();
    if (w < 1 || h < 1) return;
    const int s = mode == kGuideMode48 ? kGuideFrame48 : h;
    const int n = w / s;
    const std::uint8_t bg = sheet.Pixel(0, 0);
    auto clear = [&](int row, int from, int to) {
        if (row < 0 || row >= h) return;
        from = std::max(from, 0);
        to = std::min(to, w);  // guide ranges of narrow sheets stop at the edge
        if (from < to) std::memset(sheet.Row(row) + from, bg, std::size_t(to - from));
    };
    // Starts at the third pixel: the first holds the background colour and the second the shadow
    // mark, and both are read later.
    clear(0, 2, w);
    clear(h - 1, 0, w);
    for (int x = 0; x < w; x += s)
        for (int y = 0; y < h; ++y) sheet.Row(y)[x] = bg;
    if (mode < -2) return;
    // For a height of 60 the ground guide is rows 50 and 49.
    const int r = h - h / kGroundGuideSixth;
    for (int row : {r, r - 1}) {
        if (mode > 0) {
            // Players keep these rows in the first frame, and from seven frames on in the sixth
            // too. With 60 pixel frames, columns 60 to 298 are cleared, then 360 up to near the
            // end of the last whole frame.
            clear(row, s, kPlayerGuideFrames * s - 1);
            if (n >= kFramesWithCastPose) clear(row, (kPlayerGuideFrames + 1) * s, n * s - 1);
        } else {
            clear(row, s, w);
        }
    }
}

int IsSkinBlank(const CDIB& sheet, int serial) {
    if (!sheet.IsLoaded()) return 1;
    if (serial < 1) return 0;
    const int h = sheet.GetHeight(), w = sheet.GetWidth();
    // Stops above the ground guide, which is still in the sheet when LoadActorSprite asks. A
    // height of 60 gives 46, so rows 4 to 45 are examined.
    const int lastRow = kPlayerGuideFrames * h / kGroundGuideSixth - kBlankMargin;
    if (h < kMinSkinHeight || lastRow < kPlayerGuideFrames) return 1;
    // A skin needs its five standing and walking frames; a narrower sheet would be read past its edge.
    if (w / h < kPlayerGuideFrames) return 1;
    const std::uint8_t bg = sheet.Pixel(0, 0);
    int differing = 0;
    // Counting covers the second to fifth frames; at a height of 60 that is columns 64 to 295.
    const int right = std::min(w - 1, kPlayerGuideFrames * h - kBlankMargin - 1);
    for (int y = kBlankMargin; y <= lastRow - 1; ++y)
        for (int x = h + kBlankMargin; x <= right; ++x)
            if (sheet.Pixel(x, y) != bg) ++differing;
    // A count equal to the limit still means blank.
    return differing > kBlankPixelLimit ? 0 : 1;
}
