/*
 * Draws what surrounds the actors of a scene: the reach ring, floating changes, labels and speech
 * bubbles, and also the weather and the fighter list. The labels, changes and visibility test work
 * from the actor's spriteRect, so the sprite must be drawn first in the same frame, while the ring
 * and bubble start from screenX and screenY. Some calls also change state: the bob steps, an
 * expired change is cleared and may remove a dead monster, and the window's meleeRect and the
 * actor's speechRect are rewritten. The struck slot, the snow flakes and the time of the last
 * typing sound are statics that last between frames.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/level_titles.h"
#include "frontend/shadow_text.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/cdib.h"
#include "platform/clock.h"
#include "platform/device_context.h"
#include "platform/game_random.h"
#include "platform/gdi.h"
#include "play/combat/fight_rules.h"
#include "play/play_rules.h"
#include "play/scene/actor_sprites.h"
#include "play/scene/scene_actions.h"
#include "play/scene/scene_actors.h"
#include "play/scene/scene_camera.h"
#include "play/scene/scene_paint.h"
#include "play/scene/scene_window.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "session/player_identity.h"
#include "sound/sound_tables.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_config.h"

namespace {

constexpr char kArial[] = "Arial";
constexpr platform::Colour kBlack = platform::Rgb(0, 0, 0);
constexpr platform::Colour kWhite = platform::Rgb(255, 255, 255);
constexpr platform::Colour kGreen = 0x00FF00;
constexpr platform::Colour kRed = 0x0000FF;
constexpr platform::Colour kPlayerLevelColour = 0x00CCFF;
constexpr platform::Colour kYellow = 0x00FFFF;
constexpr platform::Colour kNameColour = platform::Rgb(255, 255, 255);
// This and the next four values of lastChange stand for messages instead of points, so
// DrawLastChange tests for them before it prints a number.
constexpr int kTrophyGiven = 32759;
constexpr int kGoldGiven = 32764;
constexpr int kItemGiven = 32766;
constexpr int kItemUsed = 32765;
constexpr int kMiss = 32767;
constexpr std::uint32_t kChangeLifeMs = 1000;
constexpr std::uint32_t kChangeLifeDeadMs = 2000;
constexpr int kChangeRise = 40;
constexpr int kChangeWiden = 100;
// Hit points needed for an actor to stand up again once its last change has expired.
constexpr int kDeadPoseLimit = 11;
constexpr int kBarHeight = 5;
constexpr int kBarAbove = 18;
constexpr int kLevelAbove = 36;
constexpr int kNameAbove = 10;
constexpr int kNameWiden = 50;
constexpr int kBobTop = 32;
constexpr int kBobBottom = 2;
constexpr int kRingTicks = 32;
// An angle in radians: 32 steps of this make 6.28318, one full turn.
constexpr double kRingStep = 0.196349375;
// Radians per millisecond, so the ring turns half a radian a second, about 12.6 seconds for a
// whole turn.
constexpr double kRingSpeed = 0.0005;
constexpr int kRingPen = 3;
// The tick marks reach 9 pixels inward across and 3 down, the same 3 to 1 flattening as the ring
// itself.
constexpr int kRingInsetX = 9;
constexpr int kRingInsetY = 3;
constexpr int kPercent = 100;
// Item kinds 12 to 19 map to entries 0 to 7 of the hands table.
constexpr int kFirstHandClass = 12;
constexpr int kLastHandClass = 19;
constexpr int kBubbleMaxWidth = 200;
constexpr int kBubbleMaxHeight = 120;
constexpr int kBubbleAboveFeet = 110;
constexpr int kBubbleEdge = 4;
constexpr int kBubblePad = 4;
constexpr int kBubbleRim = 8;
constexpr int kTypingSound = 57;
constexpr int kPlayOnce = 1;
constexpr int kMinWeatherSide = 5;
constexpr int kPlayerOwned = 2147483647;

platform::DeviceContext* DcOf(CDIB& image) {
    return image.Dc();
}

// Draws the text twice, first in the back colour and then in the face colour moved by dx, dy, so
// the first copy shows as an edge. The rectangle is passed by value, and the caller's stays where
// it was.
void TextAt(platform::DeviceContext& dc, platform::Rect r, const std::string& text, platform::Colour back,
            platform::Colour face, int dx, int dy, int size, unsigned flags, const char* font = kArial) {
    DrawShadowText(dc, r, text, back, font, size, 0, flags);
    r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
    DrawShadowText(dc, r, text, face, font, size, 0, flags);
}

// A point in space with its step per paint; z is the distance into the picture. A flake that is
// not alive gets a new random place when DrawWeather next reaches it.
struct Flake {
    bool alive = false;
    int x = 0, y = 0, z = 0, dx = 0, dy = 0, dz = 0;
};
std::array<Flake, kSnowFlakes>& Flakes() {
    static std::array<Flake, kSnowFlakes> flakes;
    return flakes;
}

int Rand() {
    return platform::GameRand().Next();
}

// Drops points outside the image, so callers may pass the neighbours of an edge pixel.
void PutPixel(CDIB& image, int x, int y, std::uint8_t c) {
    if (x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight()) image.Row(y)[x] = c;
}

}  // namespace

int& StruckActor() {
    static int slot = -1;
    return slot;
}

// Maps kVisibleSpan units from the camera's left edge onto the client width: x at the left edge
// gives 0, and x a full span further gives clientWidth. Actors left of the view get negative
// values.
int ActorScreenX(int x, int clientWidth) {
    return (x - TheCameraState().leftEdge) * clientWidth / kVisibleSpan;
}

int IsActorHighlighted(int struck, int k) {
    const SceneBlock* scene = PacketScene();
    if (!scene || k < 0 || k >= kSceneActors) return 0;
    const Actor& a = scene->actors[k];
    if (a.serial < kMonsterSerial) return 0;
    // The struck actor is lit whatever the action is. The spell checks below only decide whether
    // others are lit with it.
    if (k == struck) return 1;
    const SpellRecord* spells = SpellTable();
    const int code = scene->actionCode;
    // These bounds protect both lookups that follow, since the action code can be negative and the
    // struck slot can be -1.
    if (struck < 0 || struck >= kSceneActors || !spells || code < 0 || code >= kSpellCount) return 0;
    if (!IsGroupSpell(spells[code])) return 0;
    // A group spell lights every actor that IsAlly pairs with the struck one.
    return IsAlly(a, scene->actors[struck]) ? 1 : 0;
}

int IsActorVisible(const CSceneWnd& window, const Actor& actor) {
    const std::int32_t* r = actor.spriteRect;
    // True when any part of the sprite overlaps the client area; a sprite that only touches an
    // edge from outside does not count.
    return r[0] < window.ClientWidth() && r[2] > 0 && r[1] < window.ClientHeight() && r[3] > 0 ? 1 : 0;
}

void DrawReachRing(CDIB& image, int x, int y, int rx, int ry, std::uint32_t now) {
    platform::DeviceContext* dc = DcOf(image);
    if (!dc) return;
    platform::Pen old = dc->SelectPen(platform::Pen{platform::PenStyle::kSolid, kRingPen, kWhite});
    // The start angle comes straight from the clock, so the ring turns steadily whatever the frame
    // rate and needs no stored state.
    const double phase = now * kRingSpeed;
    for (int i = 0; i < kRingTicks; ++i) {
        const double a = phase + i * kRingStep;
        if (a >= 2 * 3.14159265358979 + phase) break;
        dc->MoveTo({x + int(rx * std::cos(a)), y + int(ry * std::sin(a))});
        dc->LineTo({x + int((rx - kRingInsetX) * std::cos(a)), y + int((ry - kRingInsetY) * std::sin(a))});
    }
    // The earlier pen goes back, since later drawing shares this device context.
    dc->SelectPen(old);
}

void DrawWeaponReach(CSceneWnd& window, CDIB& image, Actor& actor, int) {
    // Cleared before any test, so each early return leaves an empty rectangle and not the reach of
    // an earlier frame.
    window.meleeRect = {};
    if (actor.serial < 1 || std::uint32_t(actor.serial) != PlayerSerial()) return;
    if (CountFightSides() != 0 || window.clickMode != SceneClickMode::kAttack || !OwnActorAwaitsAction())
        return;
    const ItemRecord* items = ItemTable();
    const HandRecord* hands = SmallTables().hands;
    // The weapon number indexes the item table, so 0, negative numbers and numbers past the end
    // must stop here.
    if (!items || actor.weapon < 1 || actor.weapon >= kItemCount) return;
    const int kind = items[actor.weapon].kind;
    if (kind < kFirstHandClass || kind > kLastHandClass) return;
    const int reach = hands[kind - kFirstHandClass].reach;
    // Reach is a percentage of the image width: 25 at width 800 gives rx 200 and ry 66, a circle
    // seen at a slant.
    const int rx = image.GetWidth() * reach / kPercent, ry = rx / 3;
    window.meleeRect = {actor.screenX - rx, actor.screenY - ry, actor.screenX + rx, actor.screenY + ry};
    DrawReachRing(image, actor.screenX, actor.screenY, rx, ry, platform::clock::TickCount());
}

int StepActorBob(Actor& actor) {
    // Keeps three random bits, a number from 0 to 7. With 0 to 2 the actor rests, with 4 to 7 it
    // moves one step, and with 3 it moves one step and then turns round.
    const int r = (Rand() & 224) >> 5;
    if (r >= 3) {
        if (actor.bobDirection == 0) actor.bobDirection = 1;
        actor.bob += actor.bobDirection;
        // The limits are checked after the step and only turn the direction, so bob can briefly
        // stand just beyond one of them.
        if (actor.bob > kBobTop) actor.bobDirection = -1;
        if (actor.bob < kBobBottom) actor.bobDirection = 1;
        if (r == 3) actor.bobDirection = -actor.bobDirection;
    }
    return actor.bob;
}

void DrawLastChange(CSceneWnd&, CDIB& image, Actor& actor, std::uint32_t now) {
    // A tick of 0 means that no change is waiting to be shown.
    if (actor.lastChangeTick == 0) return;
    const int v = actor.lastChange;
    std::string text;
    char buf[64];
    switch (v) {
        case kTrophyGiven:
            text = "Got Trophy";
            break;
        case kGoldGiven:
            std::snprintf(buf, sizeof buf, "Got %s", TheWorldConfig().goldName.c_str());
            text = buf;
            break;
        case kItemGiven:
            text = "Got Item";
            break;
        case kItemUsed:
            text = "Used Item";
            break;
        case kMiss:
            text = "MISS!";
            break;
        default:
            // The sign is dropped because the colour carries it: green for zero and gains, red for
            // losses, unless lastChangeKind picks the colour.
            text = std::to_string(std::abs(v));
            break;
    }
    platform::Colour colour = v >= 0 ? kGreen : kRed;
    if (actor.lastChangeKind == 1) colour = kGreen;
    if (actor.lastChangeKind == 2) colour = kRed;
    // The actor's own text replaces the number or message, except for a miss. strnlen keeps the
    // read inside the field even when no terminator fits.
    if (actor.lastChangeKind != 0 && actor.lastChangeText[0] && v != kMiss)
        text.assign(actor.lastChangeText, strnlen(actor.lastChangeText, sizeof actor.lastChangeText));
    const std::uint32_t life = actor.hitPoints <= 0 ? kChangeLifeDeadMs : kChangeLifeMs;
    const std::uint32_t t = now - actor.lastChangeTick;
    if (t <= life) {
        platform::DeviceContext* dc = DcOf(image);
        if (!dc || actor.serial < kMonsterSerial) return;
        // The text climbs and sinks again along a sine. With a life of 1000 ms it is 40 pixels up
        // at 550 ms and still about 11 up at the end, because the 1.1 stops the curve before it
        // returns to zero.
        const int rise = int(std::sin(3.14159265358979 * t / (1.1 * life)) * kChangeRise);
        const platform::Rect r{actor.spriteRect[0] - kChangeWiden, actor.spriteRect[1] - rise,
                               actor.spriteRect[2] + kChangeWiden, actor.spriteRect[3] - rise};
        TextAt(*dc, r, text, kBlack, colour, -1, -1, kLabelFontSize,
               platform::kDtCenter | platform::kDtSingleLine);
        return;
    }
    // Reached once the life is over. Clearing the tick makes the pose reset and removal below run
    // once for each change.
    actor.lastChange = 0;
    actor.lastChangeTick = 0;
    if (actor.hitPoints >= kDeadPoseLimit && !IsProp(&actor)) actor.pose = kStandingPose;
    // A dead monster leaves the scene here, after its last number has been shown for two seconds.
    // The caller goes on using the same Actor, so its fields must remain readable afterwards.
    if (IsMonster(&actor) && actor.hitPoints <= 0) ClearActor(actor);
}

void DrawActorLabel(CSceneWnd&, CDIB& image, const Actor& actor) {
    platform::DeviceContext* dc = DcOf(image);
    if (!dc) return;
    const std::int32_t* r = actor.spriteRect;
    const int width = r[2] - r[0];
    if ((IsMonster(&actor) || IsPlayerActor(&actor)) && actor.maxHitPoints > 0) {
        const platform::Rect bar{r[0], r[1] - kBarAbove, r[2], r[1] - kBarAbove + kBarHeight};
        dc->FillSolidRect({bar.left - 1, bar.top - 1, bar.right + 1, bar.bottom + 1}, kBlack);
        // Hit points are clamped to 0 and the maximum, so the bar never leaves its frame: 30 of
        // 120 on a sprite 50 wide fills 12 pixels.
        int fill = int(std::int64_t(width) * std::clamp(actor.hitPoints, 0, actor.maxHitPoints) /
                       actor.maxHitPoints);
        // Someone barely alive still shows one red pixel, which tells them from the dead.
        if (actor.hitPoints > 0) fill = std::max(fill, 1);
        if (fill > 0)
            dc->FillSolidRect({bar.left, bar.top, bar.left + fill, bar.bottom}, platform::Rgb(255, 0, 0));
    }
    std::string level;
    char buf[160];
    const std::string name(actor.name, strnlen(actor.name, sizeof actor.name));
    if (IsMonster(&actor)) {
        std::snprintf(buf, sizeof buf, "%s %d", GetElementName(actor.element).c_str(), actor.level);
        level = buf;
    } else if (IsPlayerActor(&actor)) {
        const bool hosts = IsSceneHostSerial(std::uint32_t(actor.serial));
        const int slot = FindHeroBySerNum(std::uint32_t(actor.serial));
        // The title stays empty when the player is not in the hero table, and the level is still
        // shown.
        const std::string title =
            slot >= 0 && HeroTable() ? GetHeroLevelTitle(HeroTable()[slot], actor.level) : std::string();
        std::snprintf(buf, sizeof buf, "%s%s %d%s", hosts ? "* " : "", title.c_str(), actor.level,
                      hosts ? " *" : "");
        level = buf;
    }
    if (!level.empty()) {
        // Starts at the sprite's left edge and runs well past its right one, since a title is
        // often wider than the sprite.
        const platform::Rect lr{r[0], r[1] - kLevelAbove, r[0] + std::max(width, 1) + 2 * kChangeWiden, r[1]};
        TextAt(*dc, lr, level, kBlack, IsPlayerActor(&actor) ? kPlayerLevelColour : kWhite, -1, -1,
               kLabelFontSize, platform::kDtLeft | platform::kDtSingleLine | platform::kDtNoClip);
    }
    std::string index;
    if (GetOption(kIndexNumbersOption)) {
        std::snprintf(buf, sizeof buf, " #%d", actor.slotIndex);
        index = buf;
    }
    std::string line = name + index;
    // An owned monster gets a longer line, such as Someone's Wolf 'Rex' #7. The word Someone is
    // used when the owner is not in the hero table, and the number appears only with the index
    // option.
    if (IsMonster(&actor) && actor.ownerSerial != 0 && actor.ownerSerial != kPlayerOwned) {
        const int owner = FindHeroBySerNum(std::uint32_t(actor.ownerSerial));
        const std::string ownerName =
            owner >= 0 && HeroTable()
                ? std::string(HeroTable()[owner].name,
                              strnlen(HeroTable()[owner].name, sizeof HeroTable()[owner].name))
                : std::string("Someone");
        const std::string nick(actor.petNickname, strnlen(actor.petNickname, sizeof actor.petNickname));
        std::snprintf(buf, sizeof buf, "%s's %s '%s'%s", ownerName.c_str(), name.c_str(), nick.c_str(),
                      index.c_str());
        line = buf;
    }
    const platform::Rect nr{r[0] - kNameWiden, r[1] - kNameAbove, r[2] + kNameWiden, r[3] - kNameAbove};
    TextAt(*dc, nr, line, kBlack, actor.playerKiller ? kRed : kNameColour, -2, -2, kLabelFontSize,
           platform::kDtCenter | platform::kDtSingleLine | platform::kDtNoClip);
}

std::size_t RevealedSpeech(const Actor& actor, std::uint32_t now) {
    const std::size_t length = strnlen(actor.bubbleText, sizeof actor.bubbleText);
    // Widened to 64 bits before multiplying, so a bubble that has been up for days does not
    // overflow. After 1500 ms, 45 characters are due, cut to the length of the text.
    const std::uint64_t typed = std::uint64_t(now - actor.bubbleStartTick) * kTypingCharsPerSecond / 1000;
    return std::size_t(std::min<std::uint64_t>(length, typed));
}

void DrawSpeechBubble(CDIB& image, Actor& actor, std::uint32_t now) {
    platform::DeviceContext* dc = DcOf(image);
    const int cw = image.GetWidth(), ch = image.GetHeight();
    if (!dc || cw < 1 || ch < 1) return;
    // Limits the text to a third of the width and a quarter of the height, and never more than 200
    // by 120: a 480 by 400 image allows 160 by 100.
    const int W = std::min(cw / 3, kBubbleMaxWidth), H = std::min(ch / 4, kBubbleMaxHeight);
    const std::string all(actor.bubbleText, strnlen(actor.bubbleText, sizeof actor.bubbleText));
    const std::size_t revealed = RevealedSpeech(actor, now);
    // Shared by all speakers, so several bubbles typing at once still make at most one click per
    // 200 ms.
    static std::uint32_t lastClick = 0;
    if (revealed < all.size() && now - lastClick >= kTypingClickMs) {
        lastClick = now;
        PlaySoundId(kTypingSound, kPlayOnce, 0);
    }
    const std::string text = all.substr(0, revealed);
    const std::string name(actor.name, strnlen(actor.name, sizeof actor.name));
    platform::Rect box{0, 0, W, H};
    platform::Font old = dc->SelectFont(platform::CreatePointFont(kLabelFontSize, kArial));
    // Only measures, and only the text revealed so far, so the bubble grows as the words appear.
    // The space gives an empty text the height of a line.
    dc->DrawText(text.empty() ? " " : text, box, platform::kDtCalcRect | platform::kDtWordBreak);
    box.right = std::min(box.right, W);
    box.bottom = std::min(box.bottom, H);
    int left = actor.screenX, bottom = actor.screenY - kBubbleAboveFeet;
    const int bw = box.Width(), bh = box.Height();
    // The right edge is corrected first and the left one second, so the left margin wins if both
    // cannot be kept.
    left = std::min(left, cw - kBubbleEdge - bw);
    left = std::max(left, kBubbleEdge);
    bottom = std::min(bottom, ch);
    platform::Rect textBox{left, bottom - bh, left + bw, bottom};
    const platform::Rect bubble{textBox.left - kBubblePad, textBox.top - kBubblePad,
                                textBox.right + kBubblePad, textBox.bottom + kBubblePad};
    const platform::Rect rim{bubble.left - kBubbleRim / 2, bubble.top - kBubbleRim / 2,
                             bubble.right + kBubbleRim / 2, bubble.bottom + kBubbleRim / 2};
    platform::Pen oldPen = dc->SelectPen(platform::Pen{platform::PenStyle::kSolid, 1, kBlack});
    platform::Brush oldBrush = dc->SelectBrush(platform::Brush::Solid(kWhite));
    const int corner = std::max(1, rim.Width() / 4);
    dc->RoundRect(rim, corner, corner);
    dc->SelectFont(platform::CreatePointFont(kSmallFontSize, kArial));
    platform::Rect tab{rim.left, rim.top - bh, rim.left + 1, rim.top};
    // Measures the name in the small font selected just above. The tab is then placed so that it
    // rests on the top of the rim.
    dc->DrawText(name.empty() ? " " : name, tab, platform::kDtCalcRect | platform::kDtSingleLine);
    tab = {rim.left, rim.top - tab.Height() - 2, rim.left + tab.Width() + 2 * kBubblePad, rim.top};
    dc->FillSolidRect({tab.left + 2, tab.top + 2, tab.right + 2, tab.bottom + 2}, kBlack);
    dc->FillSolidRect(tab, kWhite);
    // The earlier brush, pen and font are put back before the texts are drawn; DrawShadowText is
    // given its font by name and size.
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
    dc->SelectFont(old);
    DrawShadowText(*dc, tab, name, kBlack, kArial, kSmallFontSize, 0,
                   platform::kDtCenter | platform::kDtSingleLine);
    DrawShadowText(*dc, textBox, text, kBlack, kArial, kLabelFontSize, 0, platform::kDtWordBreak);
    // Stores the padded text area without the outer rim or the name tab.
    actor.speechRect[0] = bubble.left;
    actor.speechRect[1] = bubble.top;
    actor.speechRect[2] = bubble.right;
    actor.speechRect[3] = bubble.bottom;
}

void ResetSnow() {
    // Every flake becomes not alive, so the next snowfall starts from fresh random places.
    Flakes().fill(Flake{});
}

void DrawWeather(CDIB& image, CDIB* background, int code, int colour) {
    const int W = image.GetWidth(), H = image.GetHeight();
    // A picture this small has no room for a streak and would divide by nothing.
    if (W < kMinWeatherSide || H < kMinWeatherSide) return;
    int kind = code;
    // Large codes carry their own colour: 7200 means kind 7 with colour 200, replacing the
    // argument. The mask keeps the colour in a byte, so 4300 gives 44.
    if (code >= 4000) {
        kind = code / 1000;
        colour = code % 1000 & 255;
    }
    const std::uint8_t c = std::uint8_t(colour);
    // The last count must not exceed kSnowFlakes, because the snow loop indexes the flake array up
    // to it.
    static const int kCounts[3] = {100, 300, 1000};
    static const int kRain[3] = {1000, 3000, 10000};
    if (kind >= 1 && kind <= 3) {
        for (int i = 0; i < kRain[kind - 1]; ++i) {
            // The ranges keep the whole streak inside: y stops at H - 5 for the row y + 4, and x
            // starts at 2 for the column x - 2.
            const int y = Rand() % (H - 4), x = 2 + Rand() % (W - 3);
            const std::uint8_t v = image.Row(y)[x];
            // Rain has no colour of its own. It drags the pixel already there down and to the
            // left, so the streaks take on the colours of the scene.
            image.Row(y + 1)[x] = v;
            image.Row(y + 2)[x - 1] = v;
            image.Row(y + 3)[x - 1] = v;
            image.Row(y + 4)[x - 2] = v;
        }
    } else if (kind >= 4 && kind <= 6) {
        for (int i = 0; i < kCounts[kind - 4]; ++i) {
            // One short of each edge, because every speck is two pixels wide and two high.
            const int x = Rand() % (W - 1), y = Rand() % (H - 1);
            image.Row(y)[x] = image.Row(y)[x + 1] = image.Row(y + 1)[x] = image.Row(y + 1)[x + 1] = c;
        }
    } else if (kind >= 7 && kind <= 9) {
        auto& flakes = Flakes();
        const int n = kCounts[kind - 7];
        for (int i = 0; i < n; ++i) {
            Flake& f = flakes[std::size_t(i)];
            if (!f.alive) {
                f.alive = true;
                // New flakes spread over a space 8W wide, high and deep, centred across the view.
                // They drift by -2 to 1 in x and z and fall 10 units a paint.
                f.x = Rand() % (8 * W) - 4 * W;
                f.y = Rand() % (8 * W);
                f.z = Rand() % (8 * W);
                f.dx = Rand() % 4 - 2;
                f.dz = Rand() % 4 - 2;
                f.dy = -10;
            }
            f.x += f.dx, f.y += f.dy, f.z += f.dz;
            // Must come before the divisions below, as a flake can start at 0 or drift behind the
            // viewer.
            f.z = std::max(f.z, 1);
            // Perspective: with W 640, a flake at x 320 and z 1280 lands 160 right of the centre,
            // at 480, and at twice the distance only 80.
            const int sx = W / 2 + int(std::int64_t(f.x) * W / f.z);
            // Flake height grows upward while image rows grow downward, so the result is flipped;
            // y 0 falls at mid height.
            const int sy = H - 1 - (int(std::int64_t(f.y) * W / f.z) + H / 2);
            const int up = H - 1 - sy;
            // Flakes that leave the view, or come within a few pixels of its edge, are given up
            // and start anew on the next paint.
            if (sx < 3 || sx >= W - 2 || up < 3 || up >= H - 2) {
                f.alive = false;
                continue;
            }
            // The ground lies W units below eye level. A landing flake is written into the
            // background, and only when the sizes match, since sx and sy were worked out for this
            // image.
            if (f.y <= -W) {
                if (background && background->GetWidth() == W && background->GetHeight() == H)
                    PutPixel(*background, sx, sy, c);
                f.alive = false;
                continue;
            }
            PutPixel(image, sx, sy, c);
            // Nearer flakes look bigger: one pixel far away, four within 6W, and six within 2W.
            if (f.z < 6 * W) {
                PutPixel(image, sx + 1, sy, c);
                PutPixel(image, sx, sy + 1, c);
                PutPixel(image, sx + 1, sy + 1, c);
            }
            if (f.z < 2 * W) {
                PutPixel(image, sx + 2, sy, c);
                PutPixel(image, sx, sy + 2, c);
            }
        }
    }
}

int DumpFighters(platform::DeviceContext& dc, const platform::Rect& rect) {
    const SceneBlock* scene = PacketScene();
    if (!scene) return 0;
    std::string text = "--:\r\n";
    int lines = 0;
    char line[512];
    for (int i = 0; i < kSceneActors; ++i) {
        const Actor& a = scene->actors[i];
        // Any state above 0 is listed, including ghosts that the scene paint may be hiding. The
        // printed number is the actor's slot.
        if (a.state <= 0) continue;
        // The abilities are printed in a different order from the array: wisdom is entry 1 but
        // comes last. A line too long for the buffer is cut, not overrun.
        std::snprintf(
            line, sizeof line,
            "%2d: %s (0x%08X), hp:%d/%d, mp:%d/%d, A:%d, D:%d Str:%d, Sta:%d, Agi:%d, Dex:%d, Wis:%d, "
            "M.Rat:%d%% H.Rat:%d%%\r\n",
            i, std::string(a.name, strnlen(a.name, sizeof a.name)).c_str(), unsigned(a.serial), a.hitPoints,
            a.maxHitPoints, a.magicPoints, a.maxMagicPoints, a.attack, a.defence, a.abilities[0],
            a.abilities[2], a.abilities[3], a.abilities[4], a.abilities[1], a.magicRatio, a.handRatio);
        text += line;
        ++lines;
    }
    TextAt(dc, rect, text, kBlack, kYellow, -1, -1, kLabelFontSize,
           platform::kDtWordBreak | platform::kDtLeft);
    // Counts the listed actors only, without the heading line, so 0 means that nobody is in the
    // scene.
    return lines;
}
