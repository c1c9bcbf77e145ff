/*
 * Draws one vessa's card as a single picture and copies it to the window. SetVessa stores the
 * numbers, Animate steps the counter and asks for a repaint, and OnPaint has Compose build the
 * picture in offscreen_ before one blit shows it. Compose lays down background_, then the hero's
 * sprites and icons or else the message, and last the text from DrawStatistics. Nothing is painted
 * until ReloadArt has loaded the background and OnSize has created offscreen_. SetVessa itself
 * asks for no repaint, so new values show with the next one.
 */
#include "frontend/vessa_card.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "frontend/hero_skin.h"
#include "frontend/level_titles.h"
#include "frontend/shadow_text.h"
#include "frontend/view_icons.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/game_palette.h"
#include "platform/clock.h"
#include "platform/message_map.h"
#include "platform/window_dc.h"
#include "play/play_rules.h"
#include "play/scene_block.h"
#include "session/player_identity.h"
#include "session/session_services.h"
#include "session/world_choice_services.h"
#include "world/art_path.h"
#include "world/game_tables.h"

namespace {

using platform::Rgb;
constexpr const char* kBackground = "createVessa.jpg";
constexpr platform::Colour kGold = Rgb(255, 204, 0);
constexpr platform::Colour kWhite = Rgb(255, 255, 255);
constexpr unsigned kFlags = platform::kDtNoPrefix | platform::kDtNoClip;
constexpr int kSkinFrameBase = 17;
constexpr int kSkinFrameCycle = 4;
constexpr int kWalkFrames[] = {9, 8, 4, 0, 1, 2, 6, 10};
constexpr int kIconSquare = 24;
constexpr int kIconColumnX = 4;
constexpr int kIconX = 8;
constexpr int kKillerIconY = 48;
constexpr int kIconStep = 20;
constexpr int kIconPeaceful = 0;
constexpr int kIconKiller = 1;
constexpr int kIconCheater = 9;
constexpr int kIconModder = 10;
constexpr int kIconHaloBase = 12;
constexpr int kIconHalo = 13;
constexpr platform::Rect kHaloArea{4, 125, 28, 250};
constexpr int kHaloBaseY = 233;
constexpr int kHaloBobY = 188;
constexpr double kHaloBobHeight = 50;
constexpr double kHaloBobRate = 0.0005;
constexpr int kHaloPointsEach = 1000;
constexpr int kMaxHalos = 10;
constexpr int kModderFlag = 0x2;
constexpr int kVariantMask = 3;
constexpr int kRatingDivisor = 1000;
// A day's 86400 seconds divided by ten, so dividing by it gives an age in tenths of a day.
constexpr std::uint32_t kSecondsPerTenthDay = 8640;
constexpr int kHuntingLevelOffset = 3;

// Bits 9 to 13 of the tick count 0..31, then back down while bit 14 is set.
int EffectCount(std::uint32_t now) {
    // The value moves one step every 512 ms. At tick 5120 it is 10; at 21504 bit 14 is set and the
    // same five bits give 31 - 10 = 21.
    int v = int((now >> 9) & 31);
    return (now & (1u << 14)) ? 31 - v : v;
}

// Counts the significant bits of huntDrums and takes off 3, so each further level needs twice the
// drums: 0 to 7 give 0, 8 gives 1, and 100 (7 bits) gives 4. The unsigned copy makes the shift
// bring in zeros, so the loop ends for a negative value too.
int HuntingLevel(const Hero& hero) {
    int bits = 0;
    for (std::uint32_t v = std::uint32_t(hero.huntDrums); v; v >>= 1) ++bits;
    return bits > kHuntingLevelOffset ? bits - kHuntingLevelOffset : 0;
}

// Class numbers start at 1 and table rows at 0. Null stands for a number outside 1..kClassCount or
// a missing table, and callers must test for it.
const ClassRecord* ValidClass(int classNumber) {
    const ClassRecord* classes = ClassTable();
    int index = classNumber - 1;
    if (!classes || index < 0 || index >= kClassCount) return nullptr;
    return &classes[index];
}

// The result points into the shared hero table, not to a copy, so what Compose loads through it
// stays with that hero.
Hero* HeroOfSerial(std::uint32_t serial) {
    Hero* heroes = HeroTable();
    int slot = FindHeroBySerNum(serial);
    if (!heroes || slot < 0 || slot >= kHeroSlots) return nullptr;
    return &heroes[slot];
}

// Text beyond 1023 characters is cut off, never written past the buffer.
std::string Format(const char* format, auto... args) {
    char text[1024];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Serial 0 is refused first, so a card without a vessa doesn't count as the player's own while
// PlayerSerial is also 0.
bool IsOwn(std::uint32_t serial) {
    return serial != 0 && serial == PlayerSerial();
}

}  // namespace

std::string CardLevelText(const VessaCardValues& v, bool own) {
    std::string level;
    const Hero* local = LocalHero();
    if (own && local) {
        // For the player's own vessa the level is worked out from the live experience and shown
        // with one decimal: 57 tenths are written as "5.7". The title below still follows v.level.
        int tenths = LevelWithTenths(local->classNumber - 1, local->experience);
        level = Format("%d.%d", tenths / 10, tenths % 10);
    } else {
        level = Format("%d", v.level);
    }
    std::string title = GetLevelTitle(v.classNumber - 1, v.level, v.variant & kVariantMask);
    return Format("Level %s %s%s\r\n\r\n", level.c_str(), title.c_str(), "");
}

std::string CardClassText(const VessaCardValues& v) {
    const ClassRecord* c = ValidClass(v.classNumber);
    if (!c) return {};
    return Format("%s (%d%% magic, %d%% hand)\r\n", GetLevelTitle(v.classNumber - 1, 0, 0).c_str(),
                  c->levelColumns[kColMagicRatio][0], c->levelColumns[kColHandRatio][0]);
}

// Whole thousands only: 2999 points give 2, and zero or negative points give 0. The count isn't
// capped here; Compose draws at most kMaxHalos pictures but writes the full number.
int CardHaloCount(std::int32_t haloPoints) {
    return haloPoints > 0 ? haloPoints / kHaloPointsEach : 0;
}

CVessaCard::CVessaCard() = default;
CVessaCard::~CVessaCard() {
    // The window goes while the card's members and message map still exist, since messages sent
    // during its destruction can still reach them.
    if (IsWindow()) DestroyWindow();
}

const platform::MessageMap& CVessaCard::GetMessageMap() const {
    using namespace platform;
    using C = CVessaCard;
    // Built once and shared by all cards; messages not listed here go on to the map of Window.
    static const MessageMap map{&Window::GetMessageMap(),
                                {
                                    OnMessage(WM_CREATE, &C::OnCreate),
                                    OnMessage(WM_SIZE, &C::OnSize),
                                    OnMessage(WM_ERASEBKGND, &C::OnEraseBkgnd),
                                    OnMessage(WM_PAINT, &C::OnPaint),
                                    OnMessage(WM_LBUTTONDOWN, &C::OnLButtonDown),
                                }};
    return map;
}

int CVessaCard::OnCreate(platform::CreateStruct*) {
    message_.clear();
    // An empty name keeps DrawStatistics from running, so a new card shows no figures until
    // SetVessa gives it a name.
    values_.name.clear();
    ReloadArt();
    return 0;
}

void CVessaCard::ReloadArt() {
    // May run before the window exists: the result is kept for OnPaint, and a repaint is requested
    // only when there is a window.
    backgroundLoaded_ = background_.Load(ArtPath(kBackground), GamePalettePointer()) != 0;
    if (IsWindow()) Invalidate(false);
}

void CVessaCard::OnSize(std::uintptr_t, std::intptr_t size) {
    int cx = platform::LowSigned(size), cy = platform::HighSigned(size);
    // A size without width keeps the previous off-screen picture instead of replacing it with an
    // empty one.
    if (cx <= 0) return;
    offscreen_.Free();
    offscreen_.Create(cx, cy, 0, GamePalettePointer());
}

int CVessaCard::SetVessa(std::uint32_t serial, const char* name, int defence, int attack, int hitPoints,
                         int maxHitPoints, int magicPoints, int maxMagicPoints, int level, int classNumber,
                         int gold, int experience, int strength, int stamina, int agility, int dexterity,
                         int wisdom, int variant) {
    values_.serial = serial;
    // Reads at most kCardNameChars characters, so a full name field without a terminator is not
    // overrun. A null name becomes empty, which hides the statistics.
    values_.name = name ? std::string(name, strnlen(name, kCardNameChars)) : std::string();
    values_.defence = defence;
    values_.attack = attack;
    values_.hitPoints = hitPoints;
    values_.maxHitPoints = maxHitPoints;
    values_.magicPoints = magicPoints;
    values_.maxMagicPoints = maxMagicPoints;
    values_.level = level;
    // Class -1 means "unchanged": the card keeps the class it already had.
    if (classNumber != -1) values_.classNumber = classNumber;
    values_.gold = gold;
    values_.experience = experience;
    values_.strength = strength;
    values_.stamina = stamina;
    values_.agility = agility;
    values_.dexterity = dexterity;
    values_.wisdom = wisdom;
    values_.variant = variant;
    // Cleared first so the previous vessa's mark can't stay. A live actor in the scene has
    // precedence; the hero table is asked only when no such actor was found.
    playerKiller_ = 0;
    bool fromScene = false;
    if (IsInScene()) {
        if (const auto* scene = reinterpret_cast<const SceneBlock*>(SceneBlockMemory())) {
            for (const Actor& a : scene->actors)
                if (a.state > 0 && std::uint32_t(a.serial) == serial) {
                    playerKiller_ = a.playerKiller;
                    fromScene = true;
                    break;
                }
        }
    }
    if (!fromScene)
        if (const Hero* hero = HeroOfSerial(serial)) playerKiller_ = hero->playerKiller;
    return 0;
}

void CVessaCard::Animate() {
    std::uint32_t now = platform::clock::TickCount();
    // Unsigned subtraction keeps working when the tick count wraps: from 0xFFFFFF00 to 0x10 is 272
    // ms, which is a step.
    if (now - lastStep_ <= kCardAnimateMs) return;
    lastStep_ = now;
    ++counter_;
    Invalidate(false);
}

void CVessaCard::DrawStatistics(platform::DeviceContext& dc, const platform::Rect& client) {
    const VessaCardValues& v = values_;
    const ClassRecord* c = ValidClass(v.classNumber);
    const bool own = IsOwn(v.serial);
    // r serves as a cursor: each block is drawn at its top left corner, then r.top moves down by a
    // fixed height for the next block.
    platform::Rect r = client;
    r.left += 16;
    DrawShadowText(dc, r, v.name, kWhite, "Tempus Sans ITC", -180, 1, kFlags);
    r.top += 32;
    DrawShadowText(dc, r, CardLevelText(v, own), kGold, "Arial", -110, 1, kFlags);
    r.top += 18;
    const std::string classText = CardClassText(v);
    DrawShadowText(dc, r, classText, kGold, "Arial", -90, 1, kFlags);
    // A class line too long for the card wraps: what follows moves down by its extra lines.
    const int wrapped = ShadowTextHeight(dc, r, classText, "Arial", -90, kFlags) -
                        ShadowTextHeight(dc, r, "M\r\n", "Arial", -90, kFlags);
    // The maximum with 0 matters for an empty class text, which may measure less than one line and
    // would pull the following lines up.
    r.top += 18 + std::max(0, wrapped);
    DrawShadowText(dc, r,
                   Format("HP: %d / %d     MP: %d / %d\r\nA: %d   D: %d", v.hitPoints, v.maxHitPoints,
                          v.magicPoints, v.maxMagicPoints, v.attack, v.defence),
                   kWhite, "Arial Bold", -90, 1, kFlags);
    r.left += 36;
    r.top += 36;
    // The ability limits are stored in the order strength, wisdom, stamina, agility, dexterity,
    // which is the order of the lines below. Without a valid class each limit shows as 0.
    auto most = [&](int i) { return c ? c->maxAbility[i] : 0; };
    DrawShadowText(
        dc, r,
        Format("STR: %d / %d\r\nWIS:  %d / %d\r\nSTA:  %d / %d\r\nAGI:   %d / %d\r\nDEX: %d / %d\r\n",
               v.strength, most(0), v.wisdom, most(1), v.stamina, most(2), v.agility, most(3), v.dexterity,
               most(4)),
        kWhite, "Arial", 90, 1, kFlags);
    r.top += 80;
    int need = c ? XPToNextLevel(v.classNumber - 1, v.level, v.experience) : 0;
    DrawShadowText(dc, r, Format("XP: %d\r\n (need: %d)", v.experience, need), kWhite, "Arial", 90, 1,
                   kFlags);
    r.left -= 36;
    // The closing lines hang from the bottom edge, so a wrapped class line doesn't move them.
    r.top = client.bottom - 50;
    std::string tail;
    const Hero* local = LocalHero();
    if (own && local) {
        tail =
            Format("\r\nHunting Skill: %d  Rating: %d", HuntingLevel(*local), local->rating / kRatingDivisor);
        if (showLastUse && local->lastIncarnationTime) {
            // Signed 64-bit arithmetic lets a time in the future come out negative, which then
            // counts as 0. 100000 seconds make 11 tenths, written as "1.1 days ago".
            std::int64_t ago = platform::clock::SecondsSince1970() - std::int64_t(local->lastIncarnationTime);
            std::int64_t tenths = ago > 0 ? ago / kSecondsPerTenthDay : 0;
            tail += Format("\r\nLast Used: %d.%d days ago", int(tenths / 10), int(tenths % 10));
        }
    }
    if (!tail.empty()) DrawShadowText(dc, r, tail, kGold, "Arial", -90, 1, kFlags);
}

// dc must be the context of offscreen_: the sprites are drawn straight into offscreen_ while
// everything else goes through dc, and both have to land in one picture.
void CVessaCard::Compose(platform::DeviceContext& dc, std::uint32_t now) {
    const platform::Rect client = GetClientRect();
    dc.StretchBlt(0, 0, client.Width(), client.Height(), background_.Dc(), 0, 0, background_.GetWidth(),
                  background_.GetHeight());
    // The background's top left pixel gives the colour that clears the patches behind the icons
    // and halos.
    const platform::Colour fill = platform::PaletteIndex(background_.Pixel(0, 0));
    Hero* hero = HeroOfSerial(values_.serial);
    if (hero) {
        LoadHeroSkin(*hero);
        if (hero->skinImage) {
            // Bit 15 flips every 32768 ms, the length of one full rise and fall of EffectCount, so
            // the sprites turn round when the effect is back at 0.
            const int mirror = (now & (1u << 15)) ? 1 : 0;
            const int seconds = int(platform::clock::SecondsSince1970() % kSkinFrameCycle);
            DrawActorSprite(offscreen_, *hero, 180, 220, kSkinFrameBase + seconds, EffectCount(now), mirror);
            DrawActorSprite(offscreen_, *hero, 240, 240, kWalkFrames[counter_ % 8], 0, mirror);
        }
        int y = kKillerIconY;
        // y advances only for icons really drawn, so a missing one leaves no gap. The cleared
        // squares overlap by 4 pixels but spare the 16-pixel icon above: the first covers 48 to
        // 64, and the second square starts at 64.
        auto icon = [&](int n) {
            dc.FillSolidRect({kIconColumnX, y - 4, kIconColumnX + kIconSquare, y - 4 + kIconSquare}, fill);
            DrawStatusIcon(dc, kIconX, y, n);
            y += kIconStep;
        };
        icon(playerKiller_ ? kIconKiller : kIconPeaceful);
        if (HeroCheaterMark(*hero) > 0) icon(kIconCheater);
        if (hero->flags & kModderFlag) icon(kIconModder);
        haloArea_ = kHaloArea;
        dc.FillSolidRect(haloArea_, fill);
        DrawStatusIcon(dc, kIconX, kHaloBaseY, kIconHaloBase);
        const int n = CardHaloCount(hero->haloPoints);
        // The halos bob between about 138 and 238, each one radian ahead of the one before so that
        // they spread out. At tick 0 the first is at 188 and the second at 188 + 42 = 230.
        for (int i = 0; i < kMaxHalos && i < n; ++i)
            DrawStatusIcon(dc, kIconX, kHaloBobY + int(kHaloBobHeight * std::sin(now * kHaloBobRate + i)),
                           kIconHalo);
        if (n > 0) DrawShadowText(dc, haloArea_, std::to_string(n), kWhite, "Verdana", -70, 1, kFlags);
    } else if (!message_.empty()) {
        DrawShadowText(dc, client, "?", kGold, "Verdana", -960, 4, kFlags);
        platform::Rect lower{client.left, client.top + client.Height() * 2 / 3, client.right,
                             client.bottom - 12};
        DrawShadowText(dc, lower, message_, kWhite, "Tempus Sans ITC", 180, 1,
                       kFlags | platform::kDtCenter | platform::kDtBottom);
    }
    // Independent of the hero lookup, so a vessa absent from the hero table still shows the
    // figures given to SetVessa.
    if (!values_.name.empty()) DrawStatistics(dc, client);
}

void CVessaCard::OnPaint() {
    // Constructed before the early return, because the window must be validated even when there is
    // nothing to draw; otherwise WM_PAINT would keep coming.
    platform::PaintDc dc(*this);
    if (!backgroundLoaded_ || !background_.Dc() || !offscreen_.Dc()) return;
    dc.SelectPalette(GamePalette());
    Compose(*offscreen_.Dc(), platform::clock::TickCount());
    dc.BitBlt(0, 0, offscreen_.GetWidth(), offscreen_.GetHeight(), offscreen_.Dc(), 0, 0);
}

void CVessaCard::OnLButtonDown(std::uint32_t, platform::Point p) {
    if (haloArea_.Contains(p)) DoSlashCommand("/halo");
}
