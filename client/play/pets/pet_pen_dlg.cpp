/*
 * Runs the pet pen window: it paints the walking pets, a row of buttons and the current pet's
 * portrait, and turns mouse input into changes to pet records. Paint draws everything into the
 * off-screen picture back_, and WM_PAINT then copies that to the screen. Painting also has
 * effects: it recomputes layout_, walks the pets one step and decides which button is hovered.
 * Clicks are judged against the layout and hovered button of the latest paint, so nothing can be
 * hit before the first one. UpdatePetFace sets the eye and mouth values in ThePetWorld() that the
 * next paint uses.
 */
#include "play/pets/pet_pen_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "chat/slash_commands.h"
#include "core/button_bar_numbers.h"
#include "core/frame_services.h"
#include "core/game_message_box.h"
#include "core/help_file.h"
#include "core/main_frame.h"
#include "core/question_dialog.h"
#include "core/window_positions.h"
#include "frontend/actor_sprite.h"
#include "image/game_palette.h"
#include "platform/clock.h"
#include "platform/common_dialogs.h"
#include "platform/device_context.h"
#include "platform/game_random.h"
#include "platform/gdi.h"
#include "platform/message_ids.h"
#include "platform/path.h"
#include "platform/window_dc.h"
#include "play/combat/progression.h"
#include "play/items/panel_refresh.h"
#include "play/items/spell_book.h"
#include "play/pets/pet_animation.h"
#include "play/pets/pet_battle.h"
#include "play/pets/pet_life.h"
#include "play/pets/pet_portrait.h"
#include "play/pets/pet_state.h"
#include "play/play_windows.h"
#include "play/scene/actor_sprites.h"
#include "play/scene_block.h"
#include "sound/sound_tables.h"
#include "world/fixed_text.h"
#include "world/quest_parsers.h"

namespace {

using platform::Colour;
using platform::DeviceContext;
using platform::Point;
using platform::Rect;

// Colours are laid out as 0x00BBGGRR, so pure red is 0x0000FF and yellow, red plus green, is
// 0x00FFFF.
constexpr Colour kBlack = 0x000000;
constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kRed = 0x0000FF;
constexpr Colour kGreen = 0x00FF00;
constexpr Colour kYellow = 0x00FFFF;
constexpr Colour kDarkGreen = 0x005C00;
constexpr int kBarHeight = 48;
constexpr int kInset = 8;
constexpr int kStatsHeight = 54;
constexpr int kNeedRows = 8;
constexpr int kThumbnailFrame = 17;
constexpr std::uint32_t kFaceEveryMs = 100;
constexpr std::int32_t kHoverSleepy = 2500;
constexpr std::int32_t kButtonSleepy = 20000;
constexpr std::int32_t kWakeSleepy = 1000000;
constexpr std::int32_t kWhipLazy = 50000;
constexpr std::int32_t kPokeAngry = -200000;
// Squared so that PetAt needs no square root: a pet is hit when its point lies less than 16 pixels
// from the mouse.
constexpr int kHoverRadiusSquared = 256;
constexpr const char* kTempus = "Tempus Sans ITC";
constexpr const char* kHelpText =
    "To catch a monster and keep it as a pet you must first *charm/enchant* the creature, and then *tame* "
    "it.\r\nOnce you have tamed a pet you must care for it, feeding it a diet suitable for its element and "
    "making sure it doesn't revert to a wild state.";
constexpr const char* kChristenPrompt =
    "Please enter a (short) name for this pet.  One you can use to talk to your pet with.  (As in \"Charley, "
    "bite!\")";
constexpr const char* kLabels[kPenButtons] = {"Christen Pet", "Set Pet Free.", "Feed Meat", "Feed Veggie",
                                               "Feed Berries", "Wash Pet", "Play Game", "Dudurovove Owners Manual"};
// Indexed by button minus kButtonFeedMeat, so the order must follow the three feed buttons in
// PenButton.
constexpr const PetAnimStep* kFeedScripts[3] = {kFeedMeatScript, kFeedVeggieScript, kFeedBerriesScript};
const platform::DialogTemplate kTemplate{
    kPetPenTemplate, "DuduRovove Pen", platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU, 0, 0, 326, 213, {}};

// Button bar state that lives outside the dialog object. UpdateHover writes the mouse point,
// DrawPenButtons turns it into hovered, and OnLButtonDown acts on hovered. DrawPen counts the
// occupied slots for the messages in Paint. -1 means no button.
struct PenBar {
    int occupied = 0;
    int hovered = -1;
    int lastHovered = -1;
    Point mouse{-1, -1};
};
PenBar& Bar() {
    static PenBar bar;
    return bar;
}

Rect Shrink(const Rect& r, int dx, int dy) {
    return {r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}

// Multiplies in 64 bits before dividing and drops the fraction, so 1 of 3 gives 33. A maximum
// below 1 gives 0 instead of a division by zero. The result is not capped: 300 of 200 gives 150.
int Percent(std::int64_t value, std::int64_t maximum) {
    return maximum < 1 ? 0 : int(value * 100 / maximum);
}

// Puts back the mode, colour and font it changed, so callers can draw in any order. Prefix
// handling is off, so an ampersand in a pet's name is drawn as typed.
void Text(DeviceContext& dc, Rect r, std::string_view text, Colour colour, const char* face, int tenths,
          unsigned flags) {
    const platform::Font old = dc.SelectFont(platform::CreatePointFont(ScaleFont(tenths), face));
    const Colour oldColour = dc.SetTextColour(colour);
    const platform::BkMode oldMode = dc.SetBkMode(platform::BkMode::kTransparent);
    dc.DrawText(text, r, flags | platform::kDtNoPrefix);
    dc.SetBkMode(oldMode);
    dc.SetTextColour(oldColour);
    dc.SelectFont(old);
}

void Cross(DeviceContext& dc, const Rect& r, int width) {
    const platform::Pen old = dc.SelectPen(platform::Pen{platform::PenStyle::kSolid, width, kRed});
    dc.MoveTo({r.left, r.top});
    dc.LineTo({r.right, r.bottom});
    dc.MoveTo({r.right, r.top});
    dc.LineTo({r.left, r.bottom});
    dc.SelectPen(old);
}

void Frame(DeviceContext& dc, const Rect& r, Colour c) {
    dc.FrameRect(r, platform::Brush::Solid(c));
}

void Ellipse(DeviceContext& dc, const Rect& r, Colour fill, bool outline) {
    const platform::Pen oldPen =
        dc.SelectPen(outline ? platform::Pen{platform::PenStyle::kSolid, 1, kBlack}
                             : platform::Pen{platform::PenStyle::kNull, 1, 0});
    const platform::Brush oldBrush = dc.SelectBrush(platform::Brush::Solid(fill));
    dc.Ellipse(r);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

bool Occupied(int slot) {
    const PetPen* pen = ThePetPen();
    return pen && slot >= 0 && slot < kPetSlots && pen->pets[slot].state != kPetEmpty;
}

// The arguments must match the printf format, so strings go in as C pointers. Results longer than
// 255 characters are cut.
std::string Fmt(const char* format, auto... args) {
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Moves the value one unit and returns the direction taken, or 0 on arrival; DrawPen uses the sign
// of the x step to mirror a pet walking left.
int StepToward(std::int32_t& at, std::int32_t target) {
    if (at < target) return ++at, 1;
    if (at > target) return --at, -1;
    return 0;
}

}  // namespace

const platform::DialogTemplate& PetPenDialogTemplate() {
    return kTemplate;
}

const char* PenButtonLabel(int button) {
    return button >= 0 && button < kPenButtons ? kLabels[button] : "";
}

// Splits the client area into the bar along the bottom, the pen on the left half and the portrait
// on the right half. With a 640 by 400 client the bar starts at y 352, the pen is 8,8 to 312,344,
// and the portrait side starts at x 320.
PenLayout LayOutPen(const Rect& c, int mouthOpen) {
    PenLayout l;
    l.bar = {c.left, c.bottom - kBarHeight, c.right, c.bottom};
    const Rect rest{c.left, c.top, c.right, l.bar.top};
    const int middle = rest.left + rest.Width() / 2;
    l.pen = Shrink({rest.left, rest.top, middle, rest.bottom}, kInset, kInset);
    const Rect right{middle, rest.top, rest.right, rest.bottom};
    l.title = {right.left, right.top + 4, right.right, right.top + 28};
    l.stats = {right.left, l.title.bottom, right.right, l.title.bottom + kStatsHeight};
    const Rect remaining{right.left, l.stats.bottom, right.right, right.bottom};
    const int half = remaining.top + remaining.Height() / 2;
    const Rect upper{remaining.left, remaining.top, remaining.right, half};
    const Rect lower{remaining.left, half, remaining.right, remaining.bottom};
    // The belly spans nearly the whole lower part, and the mood and bars areas lie inside it, so
    // DrawFace has to draw the belly before them.
    l.belly = {lower.left, lower.top, lower.right - 4, lower.bottom};
    l.mood = {lower.left + lower.Width() / 3, lower.top, lower.left + lower.Width() * 2 / 3,
              lower.top + lower.Height() / 2};
    l.bars = {lower.left + lower.Width() / 3 + kInset, lower.top, lower.right - kInset, lower.bottom};
    Rect f = Shrink(upper, kInset, kInset);
    f.top += 10;
    f.bottom += 10;
    l.face = f;
    const int dx = f.Width() / 20, dy = f.Height() / 20;
    const int fx = f.left + f.Width() / 2, fy = f.top + f.Height() / 2;
    l.eyes[0] = Shrink({f.left, f.top, fx, fy}, dx, dy);
    l.eyes[1] = Shrink({fx, f.top, f.right, fy}, dx, dy);
    l.mouth = Shrink({f.left, fy, f.right, f.bottom}, dx, dy);
    l.opening = l.mouth;
    // mouthOpen works in reverse: 0 gives the full mouth height and 100 gives 30/130 of it. A
    // mouth 50 pixels high opens 50 pixels at 0 and 11 at 100.
    l.opening.bottom = l.mouth.top + l.mouth.Height() * (130 - mouthOpen) * 2 / 260;
    const int grow = l.opening.Width() / 5;
    // A negative inset enlarges the rectangle, here by a fifth of the opening's width on every
    // side.
    l.muzzle = Shrink(l.opening, -grow, -grow);
    // The area that takes a poke ends at the lower lip, so it grows and shrinks as the mouth
    // moves.
    l.poke = {f.left, f.top, f.right, l.opening.bottom};
    l.outlineWidth = std::max(1, f.Height() / 12);
    return l;
}

// Makes a third-size copy of the pet's sprite sheet on first use and keeps it per slot. The cache
// looks only at the slot, so a slot that gets another pet shows the old picture until its entry is
// cleared. Failures are not cached, and the next call tries again. The cache keeps the picture;
// callers must not delete it.
CDIB* LoadPetThumbnail(int slot) {
    PetPen* pen = ThePetPen();
    if (!pen || slot < 0 || slot >= kPetSlots) return nullptr;
    CDIB*& cached = ThePetWorld().thumbnails[slot];
    if (cached) return cached;
    const PetRecord& pet = pen->pets[slot];
    const std::string_view skin = FixedText(pet.skin);
    // The skin name comes from the pet record and goes on to form a file path, so a name that does
    // not pass as a single path component yields no thumbnail.
    if (!platform::path::IsSafeComponent(skin, sizeof pet.skin)) return nullptr;
    int mirror = 0;
    const std::string path = GetSpritePath(skin, mirror);
    if (path.empty()) return nullptr;
    CDIB sheet;
    // A side shorter than 3 pixels would become 0 when divided by 3 below.
    if (!sheet.Load(path, GamePalettePointer()) || sheet.GetWidth() < 3 || sheet.GetHeight() < 3) return nullptr;
    // These two corner pixels are read before masking and scaling can alter them, and are written
    // back into the small copy afterwards.
    const std::uint8_t marks[2] = {sheet.Pixel(0, 0), sheet.Pixel(1, 0)};
    MaskSpriteGuides(sheet, kMonsterSerial);
    auto* thumb = new CDIB;
    if (!thumb->Create(sheet.GetWidth() / 3, sheet.GetHeight() / 3, 0, GamePalettePointer())) {
        delete thumb;
        return nullptr;
    }
    sheet.StretchDraw(*thumb, nullptr, nullptr);
    thumb->Row(0)[0] = marks[0];
    if (thumb->GetWidth() > 1) thumb->Row(0)[1] = marks[1];
    cached = thumb;
    return cached;
}

// The window is opened before the art is loaded; DrawPen copes with a paint in between by filling
// the pen with plain green.
void LoadPetPenArt(CPetPenDlg& dialog) {
    dialog.Open();
    LoadPetArt();
}

CPetPenDlg::CPetPenDlg() : Dialog(kTemplate) {}

// The shared pointer is cleared only when it still names this dialog, so a newer pen window is
// left alone. The window is destroyed here, while the object is still a CPetPenDlg, so that its
// own WindowProc can still handle the closing messages.
CPetPenDlg::~CPetPenDlg() {
    if (ThePetWorld().penWindow == this) ThePetWorld().penWindow = nullptr;
    if (IsWindow()) DestroyWindow();
}

void CPetPenDlg::Open() {
    if (!IsWindow() && !CreateModeless(MainFrame())) return;
    ShowWindow(platform::SW_SHOW);
    Invalidate(false);
}

bool CPetPenDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    hover_ = -1;
    Bar() = PenBar{};  // a new pen window has no button under the pointer yet
    timer_ = 0;
    spare_[0] = spare_[1] = 0;
    ThePetWorld().penWindow = this;
    RestoreWindowPosition(*this, "PetCenter");
    return false;
}

// Hides the window rather than destroying it, so Open can show the same one again. WM_CLOSE ends
// up here too.
void CPetPenDlg::OnCancel() {
    StopAnimation();
    PlaySoundByName("CloseDialog.wav");
    ShowWindow(platform::SW_HIDE);
}

void CPetPenDlg::StopAnimation() {
    if (timer_ != 0 && IsWindow()) KillTimer(timer_);
    timer_ = 0;
    ThePetWorld().penOpen = false;
}

// While the window is hidden nothing is invalidated, and since the pets walk only in DrawPen, they
// stand still until it is shown again.
void CPetPenDlg::AnimateStep() {
    if (!IsWindow() || !IsWindowVisible()) return;
    UpdatePetFace();
    Invalidate(false);
}

void CPetPenDlg::UpdatePetFace() {
    const std::uint32_t now = platform::clock::TickCount();
    // Limits face changes to one per 100 ms; a lastFace_ of 0 means there was none yet. The
    // unsigned difference stays right when the tick count wraps: 20 minus 0xFFFFFFF0 is 36.
    if (lastFace_ != 0 && now - lastFace_ < kFaceEveryMs) return;
    lastFace_ = now;
    PetWorld& world = ThePetWorld();
    const PetRecord* pet = CurrentPet();
    if (!pet) return;
    const std::int32_t type = world.animation.type;
    int eye = 0;
    // Eyes are shut (0) while scrubbing. Otherwise they are fully open (100) below a sleepiness of
    // 500000 and close evenly above it, so 750000 gives 50. Past kAsleepAbove they stay shut.
    if (type != kStepScrub) {
        if (pet->sleepy < 500000)
            eye = 100;
        else if (pet->sleepy <= kAsleepAbove)
            eye = 100 - int((std::int64_t(pet->sleepy) - 500000) * 100 / 500000);
    }
    world.eyeOpen = eye;
    // Chewing swings between 0 and 100 about every 0.63 seconds; swallowing and scrubbing sway
    // between 80 and 100 about every 2.5 seconds. In other steps the mouth copies the eye value,
    // and because LayOutPen reads it in reverse, a wide-awake pet has a nearly closed mouth and a
    // sleeping one a gaping mouth.
    if (type == kStepChew)
        world.mouthOpen = int(std::sin(now * 0.01) * 50 + 50);
    else if (type == kStepSwallow || type == kStepScrub)
        world.mouthOpen = int(std::sin(now * 0.0025) * 10 + 90);
    else
        world.mouthOpen = eye;
}

// Picks the nearest pet to the point, or -1 when none is close enough. Pet positions are
// percentages of the pen: x 50 in a pen 304 pixels wide is 152 pixels from its left edge. DrawPen
// places the picture above that point, so the feet are what the mouse must be near. On equal
// distance the lower slot wins.
int CPetPenDlg::PetAt(Point p) const {
    const PetPen* pen = ThePetPen();
    const Rect& r = layout_.pen;
    if (!pen || !r.Contains(p)) return -1;
    int best = -1;
    std::int64_t bestDistance = kHoverRadiusSquared;
    for (int slot = 0; slot < kPetSlots; ++slot) {
        const PetRecord& pet = pen->pets[slot];
        if (pet.state == kPetEmpty) continue;
        const std::int64_t dx = p.x - (r.left + std::int64_t(pet.x) * r.Width() / 100);
        const std::int64_t dy = p.y - (r.top + std::int64_t(pet.y) * r.Height() / 100);
        if (dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            best = slot;
        }
    }
    return best;
}

// Moves during an animation are dropped, which freezes the hovered pet and the gaze point until it
// ends. Otherwise every mouse move over the window also makes the current pet a little less
// sleepy.
void CPetPenDlg::UpdateHover(int x, int y) {
    if (IsPetAnimating()) return;
    mouse_ = {x, y};
    Bar().mouse = mouse_;
    if (PetRecord* pet = CurrentPet()) ReduceSleepy(*pet, kHoverSleepy);
    hover_ = PetAt(mouse_);
}

// Asks for the cursor's present position, because UpdateHover ignored the moves made during the
// animation. With the cursor outside the client area hover_ keeps its old value.
void CPetPenDlg::RetestHover() {
    if (!IsWindow()) return;
    const Point p = ScreenToClient(platform::GetCursorPos());
    if (GetClientRect().Contains(p)) hover_ = PetAt(p);
}

void CPetPenDlg::OnLButtonDown(int x, int y) {
    if (IsPetAnimating()) return;
    const Point p{x, y};
    // Kept even when the click hits nothing else; OnPenButton later hands it to StartPetAnimation
    // as the starting point.
    click_ = p;
    PetRecord* pet = CurrentPet();
    if (!pet) return;
    if (layout_.pen.Contains(p)) {
        // A click on a pet selects it. A click on open ground whips the current pet and sends it
        // there, unless it is asleep.
        if (hover_ >= 0 && Occupied(hover_)) {
            SelectPet(hover_);
            InvalidateEquipWindow();
        } else if (hover_ < 0 && pet->state != kPetEmpty && pet->sleepy < kAsleepAbove) {
            const Rect& r = layout_.pen;
            if (r.Width() > 0 && r.Height() > 0) {
                // Turns the click into percentages of the pen: 152 pixels into a 304-pixel width
                // gives 50. DrawPen then walks the pet there one unit per paint.
                pet->targetX = (x - r.left) * 100 / r.Width();
                pet->targetY = (y - r.top) * 100 / r.Height();
            }
            PlaySoundByName("petWhip.wav");
            ReduceSleepy(*pet, kWakeSleepy);
            ReduceLazy(*pet, kWhipLazy);
        }
    } else if (layout_.poke.Contains(p) && pet->state != kPetEmpty) {
        // Unlike the whip, a poke also works on a sleeping pet.
        PlaySoundByName("petPoke.wav");
        ReduceSleepy(*pet, kWakeSleepy);
        ReduceAngry(*pet, kPokeAngry);
    } else if (layout_.bar.Contains(p) && Bar().hovered >= 0 && pet->state == kPetInPen && !IsLocalPlayerAfk()) {
        // hovered is -1 when the last paint drew the bar disabled. The pet's state and the away
        // status are tested again because they may have changed since then.
        OnPenButton(Bar().hovered);
    }
    // A button can run a modal dialog, so the window is checked before it is used again.
    if (IsWindow()) Invalidate(false);
}

void CPetPenDlg::OnPenButton(int button) {
    PetRecord* pet = CurrentPet();
    if (!pet) return;
    PetAnimation& a = ThePetWorld().animation;
    switch (button) {
        case kButtonChristen: {
            CQuestionDlg ask(this);
            ask.question = kChristenPrompt;
            ask.answer = std::string(FixedText(pet->nickname));
            if (ask.DoModal() == platform::IDOK)
                CopyFixedText(pet->nickname, std::string_view(ask.answer).substr(0, kNicknameChars));
            break;
        }
        case kButtonFree:
            if (GameMessageBox(this, "Release this pet back to the wild?", "Are You Sure?", platform::MB_YESNO) ==
                platform::IDYES) {
                PlaySoundByName("petFree.wav");
                PetCommand(kPetRelease);
            }
            break;
        case kButtonFeedMeat:
        case kButtonFeedVeggie:
        case kButtonFeedBerries: {
            // Veggie is button 3, so food is 1 and the waiting nutrients become 0, 1, 0. The meal
            // is parked in the animation state before its script starts; the pet's own stomach
            // fields are not touched here.
            const int food = button - kButtonFeedMeat;
            a.waitingFood = kMealAmount;
            for (int i = 0; i < 3; ++i) a.waitingNutrients[i] = i == food ? 1 : 0;
            PlaySoundByName("petFeed.wav");
            StartPetAnimation(kFeedScripts[food], click_.x, click_.y);
            break;
        }
        case kButtonWash:
            PlaySoundByName("petWash.wav");
            StartPetAnimation(kWashPetScript, click_.x, click_.y);
            break;
        case kButtonPlay:
            PlaySoundByName("petPlay.wav");
            StartPetAnimation(kPlayGameScript, click_.x, click_.y);
            break;
        case kButtonManual:
            ShowHelpContext(this, kPetHelpContext);
            break;
        default:
            break;
    }
}

// Draws the pets and also moves each by at most one percent per axis, so walking speed follows the
// paint rate. It must run before Paint looks at the occupied count.
void CPetPenDlg::DrawPen(const Rect& r) {
    DeviceContext& dc = *back_.Dc();
    PetArt& art = ThePetArt();
    if (art.pen.IsLoaded())
        art.pen.Draw(dc, &r, nullptr);
    else
        dc.FillSolidRect(r, kDarkGreen);
    PetPen* pen = ThePetPen();
    Bar().occupied = 0;
    if (!pen) return;
    platform::GameRandom& rand = platform::GameRand();
    const std::uint32_t ticks = platform::clock::TickCount();
    for (int slot = 0; slot < kPetSlots; ++slot) {
        PetRecord& pet = pen->pets[slot];
        if (pet.state == kPetEmpty) continue;
        ++Bar().occupied;
        CDIB* thumb = LoadPetThumbnail(slot);
        const int mirror = StepToward(pet.x, pet.targetX) < 0 ? 1 : 0;
        StepToward(pet.y, pet.targetY);
        const int px = r.left + int(std::int64_t(pet.x) * r.Width() / 100);
        const int py = r.top + int(std::int64_t(pet.y) * r.Height() / 100);
        // Without a thumbnail a yellow box of 24 pixels stands in for the pet.
        const int side = thumb ? thumb->GetHeight() : kPenButtonSide / 2;
        const Rect box{px - side / 2, py - side, px - side / 2 + side, py};
        // A sleeping pet has pose 3. Others roll anew on each paint: 30 percent get pose 4, a
        // tenth of the remaining 70 percent get pose 2, and the other 63 percent keep pose 1.
        int pose = 1;
        if (pet.sleepy > kAsleepAbove)
            pose = 3;
        else if (rand.Next() % 100 < 30)
            pose = 4;
        else if (rand.Next() % 100 < 10)
            pose = 2;
        if (thumb) {
            // Bobs between 0 and 16 pixels about every 12.6 seconds. Two abilities shift the
            // phase, so pets with different values do not move in step.
            const int lift = int((std::sin(pet.abilities[0] + pet.abilities[2] + ticks * 0.0005) + 1) * 8);
            DrawActorSprite(back_, px, py, *thumb, kStripFrameBase + pose, kShadowNone, lift, nullptr,
                            pet.wild > 500000 ? 1 : 0, mirror);
        } else {
            dc.FillSolidRect(box, kYellow);
        }
        // Pets in any occupied state other than kPetInPen are crossed out.
        if (pet.state == kPetSummoned || pet.state == kPetExhausted || pet.state == kPetRecalled) Cross(dc, box, 2);
        const Rect frame = Shrink(box, -8, -8);
        // Both frames use the same rectangle, so red covers white when the current pet is also the
        // hovered one.
        if (slot == ThePetWorld().currentSlot) Frame(dc, frame, kWhite);
        if (slot == hover_) Frame(dc, frame, kRed);
        if (pet.nickname[0] != '\0')
            Text(dc, {box.left - 40, box.top - 14, box.right + 40, box.top}, FixedText(pet.nickname), kWhite,
                 "Arial", 70, platform::kDtCenter | platform::kDtSingleLine | platform::kDtBottom);
    }
}

void CPetPenDlg::DrawPenButtons(const Rect& bar, bool disabled) {
    PenBar& state = Bar();
    // Buttons that do not fit are neither drawn nor clickable: a bar 300 pixels wide holds 6 of
    // the 8.
    const int count = std::min(kPenButtons, bar.Width() / kPenButtonSide);
    state.hovered = -1;
    for (int i = 0; i < count; ++i) {
        const Rect cell{bar.left + i * kPenButtonSide, bar.top, bar.left + (i + 1) * kPenButtonSide, bar.bottom};
        int row = 0;
        if (disabled) {
            row = 1;
        } else if (cell.Contains(state.mouse)) {
            // Bit 0x200 of the tick count flips every 512 ms, so the hovered icon alternates
            // between two rows.
            row = (platform::clock::TickCount() & 0x200) ? 2 : 3;
            state.hovered = i;
        }
        DrawPenIcon(&back_, i, row, cell.left, cell.top);
    }
    if (state.hovered >= 0) {
        // The rectangle reaches 24 pixels past the bar at top and bottom, so the label is centred
        // over the icons.
        Text(*back_.Dc(), {bar.left + 8, bar.top - 24, bar.right - 8, bar.bottom + 24}, kLabels[state.hovered],
             kWhite, kTempus, 120, platform::kDtCenter | platform::kDtSingleLine | platform::kDtVCenter);
        // Counts once per arrival on a button rather than once per paint. Leaving the button, or a
        // disabled bar, resets this.
        if (state.hovered != state.lastHovered)
            if (PetRecord* pet = CurrentPet()) ReduceSleepy(*pet, kButtonSleepy);
    }
    state.lastHovered = state.hovered;
}

// Needs a current pet and a fresh layout_, both of which Paint ensures. Later shapes cover earlier
// ones, so the order of the calls matters.
void CPetPenDlg::DrawFace() {
    DeviceContext& dc = *back_.Dc();
    PetWorld& world = ThePetWorld();
    PetRecord& pet = *CurrentPet();
    const PenLayout& l = layout_;
    const Colour diet = GetPetElementColor(pet.element);
    const Rect& f = l.face;
    const int cap = f.Width() / 8;
    Ellipse(dc, {f.left, f.top - cap, f.right, f.top + cap}, diet, false);
    Ellipse(dc, f, diet, false);
    Ellipse(dc, l.muzzle, diet, true);
    DrawPetBelly(dc, l.belly, pet);
    Text(dc, l.mood, PetMoodWord(pet.mood), kRed, "Arial", 90,
         platform::kDtCenter | platform::kDtSingleLine | platform::kDtVCenter);
    // The eyes follow the frisbee while it flies and the mouse at other times.
    const Point look = world.animation.type == kStepFrisbee ? world.animation.frisbee : mouse_;
    const Rect range = GetClientRect();
    const int shut = 100 - world.eyeOpen;
    DrawPetEye(dc, l.eyes[0], 0, pet, look, range, shut, shut);
    DrawPetEye(dc, l.eyes[1], 1, pet, look, range, shut, shut);
    DrawPetMouth(dc, l.mouth, l.opening, l.outlineWidth, kRed, kWhite);
    Text(dc, l.title, Fmt("%s  (%s %d)", pet.name, GetElementName(pet.element).c_str(), pet.level), kGreen, kTempus,
         130, platform::kDtCenter | platform::kDtSingleLine | platform::kDtVCenter);
    if (CDIB* thumb = LoadPetThumbnail(world.currentSlot))
        DrawActorSprite(back_, l.title.right - 24, l.title.top + 24, *thumb, kThumbnailFrame, kShadowNone, 0, nullptr,
                        0, 1);
    // A birth later than the clock counts as age 0. The age is shown as hours and minutes, taking
    // the clock as seconds: 7500 gives 2:05.
    const std::int32_t age = std::max(0, PetClock() - pet.birth);
    const Rect& s = l.stats;
    const int third = s.Width() / 3;
    const Rect health{s.left + 4, s.top, s.left + third, s.bottom};
    const int restWidth = s.Width() - third;
    const Rect first{s.left + third, s.top, s.left + third + restWidth * 45 / 100, s.bottom};
    const Rect second{first.right, s.top, s.right, s.bottom};
    Text(dc, health,
         Fmt("HP: %d%%\r\nMP: %d%%\r\nAge: %d:%02d", Percent(pet.hitPoints, pet.maxHitPoints),
             Percent(pet.magicPoints, pet.maxMagicPoints), age / 3600, age / 60 % 60),
         kYellow, kTempus, 100, platform::kDtLeft);
    auto ability = [&](int i) { return Percent(pet.abilities[i], 255); };
    auto marks = [&](int i) { return FormatTrainingMarks(pet, i); };
    // The scale ends at twice the default for the level, so a pet with exactly the default attack
    // or defence shows 50%.
    const std::int64_t attackMax = 2 * std::int64_t(DefaultMonsterAttack(pet.level));
    const std::int64_t defenseMax = 2 * std::int64_t(DefaultMonsterDefense(pet.level));
    // The strings from marks() are temporaries that last until the whole Text call is finished, so
    // their C pointers stay valid while Fmt runs.
    Text(dc, first,
         Fmt("Str: %3d%% %s\r\nWis: %3d%% %s\r\nSta: %3d%% %s\r\nA: %d%%", ability(0), marks(0).c_str(), ability(1),
             marks(1).c_str(), ability(2), marks(2).c_str(), Percent(pet.attack, attackMax)),
         kWhite, "Arial", 80, platform::kDtLeft);
    char xp[32], next[32];
    FormatShortNumber(xp, pet.experience);
    FormatShortNumber(next, XPToNextLevel(0, pet.level, pet.experience));
    Text(dc, second,
         Fmt("Agi: %3d%% %s\r\nDex: %3d%% %s\r\nXP: %s/%s\r\nD: %d%%", ability(3), marks(3).c_str(), ability(4),
             marks(4).c_str(), xp, next, Percent(pet.defense, defenseMax)),
         kWhite, "Arial", 80, platform::kDtLeft);
    const struct {
        const char* label;
        std::int32_t value, maximum;
    } needs[kNeedRows] = {{"Wild:", pet.wild, kNeedMax},     {"Hungry:", pet.hungry, kNeedMax},
                          {"Stupid:", pet.stupid, kNeedMax}, {"Sickly:", pet.sickly, kNeedMax},
                          {"Lazy:", pet.lazy, kNeedMax},     {"Dirty:", pet.dirty, kNeedMax},
                          {"Angry:", pet.angry, kNeedMax},   {"Sleepy:", pet.sleepy, kSleepyMax}};
    const Rect& b = l.bars;
    for (int i = 0; i < kNeedRows; ++i) {
        // Multiplying before dividing spreads the remainder and leaves no gaps: with a height of
        // 135 the rows start at 0, 16, 33 and so on, and the last ends at 135.
        const Rect row{b.left, b.top + b.Height() * i / kNeedRows, b.right, b.top + b.Height() * (i + 1) / kNeedRows};
        DrawNeedBar(dc, row, needs[i].label, needs[i].value, 0, needs[i].maximum, kWhite, kGreen);
    }
}

void CPetPenDlg::Paint() {
    const Rect c = GetClientRect();
    if (c.IsEmpty()) return;
    // The picture is created once at the client size and kept until WM_NCDESTROY; the window style
    // has no sizing border. If creation fails, nothing is drawn.
    if (!back_.IsLoaded() && !back_.Create(c.Width(), c.Height(), 0, GamePalettePointer())) return;
    DeviceContext& dc = *back_.Dc();
    dc.FillSolidRect(c, kBlack);
    PetWorld& world = ThePetWorld();
    layout_ = LayOutPen(c, world.mouthOpen);
    DrawPen(layout_.pen);
    PetRecord* pet = CurrentPet();
    const bool disabled = !pet || pet->state != kPetInPen || IsPetAnimating() || IsLocalPlayerAfk();
    DrawPenButtons(layout_.bar, disabled);
    // The current record can exist and still be an empty slot, so both cases lead to the messages
    // instead of the portrait.
    if (!pet || pet->state == kPetEmpty) {
        const unsigned centred = platform::kDtCenter | platform::kDtSingleLine | platform::kDtVCenter;
        if (Bar().occupied == 0) {
            Text(dc, layout_.title, "No Pets In Pen", kGreen, kTempus, 130, centred);
            Rect help{layout_.title.left + 8, layout_.title.bottom + 8, layout_.title.right - 8, layout_.bar.top - 8};
            Text(dc, help, kHelpText, kGreen, kTempus, 100, platform::kDtWordBreak);
        } else {
            Text(dc, layout_.title, "No Pet Selected", kGreen, kTempus, 130, centred);
        }
        return;
    }
    DrawFace();
    // Comes last so that the animation lies over the pen and the face.
    if (IsPetAnimating()) DrawPetAnimation(back_, *pet, c, layout_.mouth);
}

std::intptr_t CPetPenDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    using namespace platform;
    // Taken as signed halves, since client coordinates can be negative.
    const Point p{LowSigned(lParam), HighSigned(lParam)};
    switch (message) {
        case WM_DESTROY:
            // Saved while the window still exists and has a position to read.
            SaveWindowPosition(*this, "PetCenter");
            if (ThePetWorld().penWindow == this) ThePetWorld().penWindow = nullptr;
            break;
        case WM_NCDESTROY:
            back_.Free();
            break;
        case WM_ERASEBKGND:
            // Claims the background is erased, because the copy of back_ covers it; erasing first
            // would flicker.
            return 1;
        case WM_PAINT: {
            // Created even if Paint draws nothing, since beginning the paint is what marks the
            // window as up to date and stops further WM_PAINT messages.
            PaintDc dc(*this);
            Paint();
            if (back_.Dc()) {
                dc.SelectPalette(GamePalette());
                dc.BitBlt(0, 0, back_.GetWidth(), back_.GetHeight(), back_.Dc(), 0, 0);
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            UpdateHover(p.x, p.y);
            return 0;
        case WM_LBUTTONDOWN:
            OnLButtonDown(p.x, p.y);
            return 0;
        case WM_TIMER:
            AnimateStep();
            return 0;
        case WM_CLOSE:
            OnCancel();
            return 0;
        default:
            break;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}
