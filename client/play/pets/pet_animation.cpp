/*
 * Plays the pen window's care scripts and applies their effects to the pet. StartPetAnimation
 * stores the script and the item's starting point, and StartPetAnimStep sets up one step with its
 * start tick and duration. DrawPetAnimation, called on each paint, derives positions from the
 * elapsed ticks and moves on when a step's time is up. The running state sits in
 * ThePetWorld().animation, where stepDone guards one-time effects and waitingFood holds a meal
 * until it is swallowed.
 */
#include "play/pets/pet_animation.h"

#include <algorithm>
#include <cmath>

#include "image/game_palette.h"
#include "platform/clock.h"
#include "platform/device_context.h"
#include "platform/game_random.h"
#include "platform/gdi.h"
#include "play/pets/pet_pen_dlg.h"
#include "play/pets/pet_portrait.h"
#include "sound/sound_tables.h"
#include "world/art_path.h"

namespace {

using platform::Point;
using platform::Rect;

constexpr std::int32_t kFlySleepy = 20000;
constexpr std::int32_t kChewAngry = 100000;
constexpr std::int32_t kBurpAbove = 800000;
constexpr int kFallingBlock = 32;
constexpr std::int32_t kCutShort = 100;
constexpr int kBubbles = 50;
constexpr std::int32_t kScrubDirty = 10000;
constexpr std::int32_t kScrubSleepy = -20000;
constexpr std::int32_t kGameAngry = 50000;
constexpr std::int32_t kFrisbeeStupid = 5000;
constexpr int kIconHalf = 24;

Point MouthCentre(const Rect& mouth) {
    return {(mouth.left + mouth.right) / 2, (mouth.top + mouth.bottom) / 2};
}

// Paints come many times per step; the stepDone latch lets the sound and the mood change through
// on the first one. StartPetAnimStep opens the latch again.
void Once(PetAnimation& a, const char* sound, PetRecord& pet, std::int32_t angry) {
    if (a.stepDone) return;
    a.stepDone = true;
    PlaySoundByName(sound);
    ReduceAngry(pet, angry);
}

// The meal counts once, whenever it reaches the stomach.
void Eat(PetRecord& pet, PetAnimation& a) {
    // Zero waitingFood marks the meal as already eaten, so the repeated calls from Swallow and the
    // call at the step's end add it once.
    if (a.waitingFood == 0) return;
    pet.stomach = std::min(kNeedMax, pet.stomach + a.waitingFood);
    for (int i = 0; i < 3; ++i) pet.nutrients[i] += a.waitingNutrients[i];
    a.waitingFood = 0;
    for (std::int32_t& n : a.waitingNutrients) n = 0;
}

void Swallow(CDIB& back, PetRecord& pet, PetAnimation& a, std::uint32_t e, const Rect& mouth) {
    if (!a.stepDone) {
        a.stepDone = true;
        PlaySoundByName("petSwallow.wav");
        // Runs on the step's first paint, before Eat, so the burp depends on how full the stomach
        // was without this meal.
        if (pet.stomach > kBurpAbove) PlaySoundByName("petBurp.wav");
    }
    PetWorld& world = ThePetWorld();
    const Rect& s = world.stomach;
    const Point c = MouthCentre(mouth);
    const int d = std::max(1, a.duration);
    // The block's lower edge slides from the mouth to the stomach's bottom. With the mouth at 100,
    // the bottom at 300 and 350 of 700 ticks gone, it is at 200, and the top at 168.
    const int bottom = c.y + int(std::int64_t(s.bottom - c.y) * std::min<std::int64_t>(e, d) / d);
    const int top = bottom - kFallingBlock;
    const int fill = world.stomachFillY;
    if (bottom > fill) Eat(pet, a);
    // Once the whole block is under the fill line nothing is left to draw, so the step is
    // shortened to end early.
    if (top >= fill) {
        a.duration = kCutShort;
        return;
    }
    const int third = s.Width() / 3;
    // Clipped at the fill line, so the block seems to sink into the contents.
    if (platform::DeviceContext* dc = back.Dc())
        dc->FillSolidRect({s.left + third, top, s.right - third, std::min(bottom, fill)}, a.itemColour);
}

void Bubbles(CDIB& back, Point centre) {
    platform::DeviceContext* dc = back.Dc();
    if (!dc) return;
    platform::GameRandom& rand = platform::GameRand();
    const platform::Pen old = dc->SelectPen(platform::Pen{platform::PenStyle::kSolid, 1, 0xFFFFFF});
    // The null brush leaves the circles hollow. Both old objects are selected back below, as the
    // back buffer's context is shared with other drawing.
    const platform::Brush oldBrush = dc->SelectBrush(platform::Brush::Null());
    for (int i = 0; i < kBubbles; ++i) {
        const int radius = 1 + rand.Next() % 8;
        const int x = centre.x + rand.Next() % 101 - 50, y = centre.y + rand.Next() % 101 - 50;
        dc->Ellipse({x - radius, y - radius, x + radius, y + radius});
    }
    dc->SelectBrush(oldBrush);
    dc->SelectPen(old);
}

}  // namespace

// Each list must end in an entry of type kStepNone: StartPetAnimStep stops there and no length is
// stored. The middle number picks the icon of a fly step; other step types don't read it.
const PetAnimStep kFeedMeatScript[] = {{kStepFly, 0, 700}, {kStepChew, 0, 2000}, {kStepSwallow, 0, 700}, {}};
const PetAnimStep kFeedVeggieScript[] = {{kStepFly, 1, 700}, {kStepChew, 0, 2000}, {kStepSwallow, 0, 700}, {}};
const PetAnimStep kFeedBerriesScript[] = {{kStepFly, 2, 700}, {kStepChew, 0, 2000}, {kStepSwallow, 0, 700}, {}};
const PetAnimStep kWashPetScript[] = {{kStepFly, 3, 700}, {kStepScrub, 0, 4000}, {}};
const PetAnimStep kPlayGameScript[] = {{kStepFly, 4, 700}, {kStepFrisbee, 0, 4000}, {}};

PetArt& ThePetArt() {
    static PetArt art;
    return art;
}

void LoadPetArt() {
    PetArt& art = ThePetArt();
    art.buttons.Free();
    art.pen.Free();
    art.buttons.Load(ArtPath("petButtons.bmp"), GamePalettePointer());
    art.pen.Load(ArtPath("petPen.jpg"), GamePalettePointer());
    ThePetWorld().penOpen = true;
}

platform::Colour FlyingItemColour(int icon) {
    constexpr platform::Colour kColours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0xFF00FF};
    // Icons outside 0 to 4 take the nearest end's colour instead of reading past the table.
    return kColours[std::clamp(icon, 0, 4)];
}

void StartPetAnimation(const PetAnimStep* script, int x, int y) {
    PetAnimation& a = ThePetWorld().animation;
    a.script = script;
    a.source = {x, y};
    StartPetAnimStep(0);
}

void StartPetAnimStep(int step) {
    PetAnimation& a = ThePetWorld().animation;
    a.step = step;
    a.stepDone = false;
    // A null script counts as an ended one, so StartPetAnimation with null stops whatever is
    // running.
    a.type = a.script ? a.script[step].type : kStepNone;
    if (a.type != kStepNone) {
        a.startTick = platform::clock::TickCount();
        a.duration = a.script[step].duration;
        return;
    }
    a.script = nullptr;
    a.startTick = 0;
    a.duration = 0;
    if (CPetPenDlg* pen = ThePetWorld().penWindow) pen->RetestHover();
}

void DrawPetAnimation(CDIB& back, PetRecord& pet, const Rect& portrait, const Rect& mouth) {
    (void)portrait;
    PetAnimation& a = ThePetWorld().animation;
    if (a.type == kStepNone || !a.script) return;
    const std::uint32_t e = platform::clock::TickCount() - a.startTick;
    // The time check comes before drawing, so the paint that ends a step draws no item and the
    // next step appears on the following paint.
    if (e >= std::uint32_t(std::max(0, a.duration))) {
        // Into an empty stomach the falling meal passes the fill line only in the step's last
        // moments, which a slow paint can miss: by the step's end the meal is down.
        if (a.type == kStepSwallow) Eat(pet, a);
        a.stepDone = false;
        StartPetAnimStep(a.step + 1);
        return;
    }
    const Point c = MouthCentre(mouth);
    switch (a.type) {
        case kStepFly: {
            const int icon = a.script[a.step].icon;
            // Stored for the later swallow step, which draws the falling block in this colour.
            a.itemColour = FlyingItemColour(icon);
            const int d = std::max(1, a.duration);
            // Straight-line motion from source to mouth; the 64-bit product keeps distance times
            // ticks from overflowing.
            const int x = a.source.x + int(std::int64_t(c.x - a.source.x) * e / d);
            const int y = a.source.y + int(std::int64_t(c.y - a.source.y) * e / d);
            DrawPenIcon(&back, icon + 2, 0, x - kIconHalf, y - kIconHalf);
            // Applied on each paint of the step, unlike the one-time effects behind Once.
            ReduceSleepy(pet, kFlySleepy);
            break;
        }
        case kStepChew:
            Once(a, "petChew.wav", pet, kChewAngry);
            break;
        case kStepSwallow:
            Swallow(back, pet, a, e, mouth);
            break;
        case kStepScrub: {
            Once(a, "petScrub.wav", pet, kGameAngry);
            Bubbles(back, {c.x, c.y - 32});
            const int x = c.x + int(std::cos(e * 0.004) * 32), y = c.y - 32 + int(std::sin(e * 0.005) * 32);
            DrawPenIcon(&back, kIconSoap + 2, 0, x - kIconHalf, y - kIconHalf);
            ReduceDirty(pet, kScrubDirty);
            // The amount is negative, so it works in the opposite direction to the fly and frisbee
            // steps.
            ReduceSleepy(pet, kScrubSleepy);
            break;
        }
        case kStepFrisbee: {
            Once(a, "petFrisbee.wav", pet, kGameAngry);
            // The two axes run at different rates, about 1571 ticks a cycle across and 1257 down,
            // so the frisbee weaves rather than tracing a plain ellipse.
            a.frisbee = {c.x + int(std::cos(e * 0.004) * 150), c.y - 32 + int(std::sin(e * 0.005) * 60)};
            DrawPenIcon(&back, kIconFrisbee + 2, 0, a.frisbee.x - kIconHalf, a.frisbee.y - kIconHalf);
            ReduceStupid(pet, kFrisbeeStupid);
            ReduceSleepy(pet, kFlySleepy);
            break;
        }
        default:
            break;
    }
}

void DrawPenIcon(CDIB* back, int column, int row, int x, int y) {
    const CDIB& sheet = ThePetArt().buttons;
    if (!back || !back->IsLoaded() || !sheet.IsLoaded()) return;
    // Skips the one-pixel frame around each cell: column 5 spans x from 246 up to 293, out of a
    // 49-pixel pitch.
    const Rect cell{kPenCellPitch * column + 1, kPenCellPitch * row + 1, kPenCellPitch * column + 1 + kPenCellInside,
                    kPenCellPitch * row + 1 + kPenCellInside};
    back->CopyFrom(sheet, x, y, &cell, sheet.Pixel(0, 0));
}
