// The pen window: its picture, the mouse on pets and the care animations.
#include <gtest/gtest.h>

#include "golden_image.h"
#include "image/game_palette.h"
#include "pets_fixture.h"
#include "platform/files.h"
#include "platform/null_backend.h"
#include "play/pets/pet_animation.h"
#include "play/pets/pet_pen_dlg.h"
#include "play/pets/pet_portrait.h"
#include "play/pets/pet_state.h"
#include "world/fixed_text.h"

namespace pets_test {
namespace {

// Adds the pen window and its pictures to the pet fixture. Tests fill the pen first, then call
// Open and drive the mouse handlers directly; painting happens when Pump delivers the messages.
class PetPenWindow : public PetsTest {
protected:
    PetPenWindow() {
        for (const char* art : {"petButtons.bmp", "petPen.jpg"})
            platform::fs::Copy(test_support::GameDir() + "/art/" + art, programDir / "art/" + art, false);
        // Reads the palette from the program folder, where the base constructor has already copied
        // it.
        LoadGamePalette(programDir.Path());
    }
    // Runs before the base destructor, so the window is gone by the time the window system is shut
    // down.
    ~PetPenWindow() override {
        if (pen.IsWindow()) pen.DestroyWindow();
    }
    void Open() {
        LoadPetPenArt(pen);
        Pump();
    }
    platform::Point Centre(const platform::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // Pet positions are percentages of the pen, not pixels: the pet of slot 1 stands at 45, 60, so
    // it is found 45 hundredths across and 60 hundredths down.
    platform::Point PenPointOf(const PetRecord& pet) {
        const platform::Rect& r = pen.Layout().pen;
        return {r.left + pet.x * r.Width() / 100, r.top + pet.y * r.Height() / 100};
    }
    CPetPenDlg pen;
};

TEST_F(PetPenWindow, GoldenPenWithThreePets) {
    PetRecord& wolf = MakePet(0, kWolf, 3);
    CopyFixedText(wolf.nickname, "Rex");
    wolf.angry = 700000;  // slanted lids
    wolf.hungry = 500000;  // a yellow bar
    wolf.dirty = 1000000;  // a red bar to the edge
    wolf.stomach = 500000;
    wolf.nutrients[0] = 3;
    wolf.nutrients[2] = 1;
    // Colours 22 of the 64 entries and leaves black gaps between them, so a shifted gut picture
    // would not match.
    for (int i = 0; i < 64; i += 3) wolf.digestion[i] = 0x4040FF;
    MakePet(1, kOwl, 2).state = kPetSummoned;
    MakePet(2, kDrake, 5).sleepy = 1500000;
    Open();
    // Set after the window is open, so a second paint is needed to bring the highlight into the
    // picture.
    ThePetWorld().gutHighlight = 64;
    pen.Invalidate(false);
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/pets/pen_three_pets.png", pen.GetWindowRect()), 0);
}

TEST_F(PetPenWindow, GoldenEmptyPen) {
    Open();
    EXPECT_EQ(test_support::CompareWithGolden("data/pets/pen_empty.png", pen.GetWindowRect()), 0);
}

// One click handler does three things, depending on where it lands: on a pet it selects, on bare
// pen floor it whips the selected pet, on the face it pokes.
TEST_F(PetPenWindow, ClicksSelectWhipAndPoke) {
    MakePet(0, kWolf, 3);
    PetRecord& owl = MakePet(1, kOwl, 3);
    Open();
    const platform::Point owlAt = PenPointOf(owl);
    pen.UpdateHover(owlAt.x + 3, owlAt.y);
    EXPECT_EQ(pen.HoveredPet(), 1);
    pen.OnLButtonDown(owlAt.x + 3, owlAt.y);
    EXPECT_EQ(ThePetWorld().currentSlot, 1);

    const platform::Rect& r = pen.Layout().pen;
    // Two pixels inside the lower left corner, away from both pets. The check below stops the test
    // if a pet is hovered there, because the click would then select and not whip.
    const platform::Point empty{r.left + 2, r.bottom - 2};
    pen.UpdateHover(empty.x, empty.y);
    ASSERT_EQ(pen.HoveredPet(), -1);
    owl.sleepy = 1500000;  // asleep: the whip does nothing
    pen.OnLButtonDown(empty.x, empty.y);
    EXPECT_EQ(owl.targetX, owl.x);
    EXPECT_EQ(owl.sleepy, 1500000);
    owl.sleepy = 0;
    owl.lazy = 100000;
    pen.OnLButtonDown(empty.x, empty.y);
    // The whip sends the pet to the clicked point, turned back from pixels into percent, and
    // halves lazy from 100000 to 50000.
    EXPECT_EQ(owl.targetX, (empty.x - r.left) * 100 / r.Width());
    EXPECT_EQ(owl.targetY, (empty.y - r.top) * 100 / r.Height());
    EXPECT_EQ(owl.lazy, 50000);
    EXPECT_TRUE(SoundPlayed("petwhip.wav"));

    owl.sleepy = 1500000;
    owl.angry = 100000;
    const platform::Point face = Centre(pen.Layout().eyes[0]);
    pen.OnLButtonDown(face.x, face.y);
    // A poke adds 200000 to angry and takes 1000000 off sleepy, enough to wake this pet from
    // 1500000.
    EXPECT_EQ(owl.angry, 300000);
    EXPECT_EQ(owl.sleepy, 500000);
}

// Follows a meal from click to burp by stepping the virtual clock. The test never goes online, so
// the needs stand still by themselves and the exact numbers come from the feeding.
TEST_F(PetPenWindow, FeedingPlaysItsStepsAndCountsTheMealOnce) {
    PetRecord& wolf = MakePet(0, kWolf, 3);
    wolf.stomach = 950000;
    wolf.angry = 500000;
    Open();
    const platform::Point meat = Centre(pen.Layout().bar);
    // Five pixels into the third button of the bar; the centre point supplies just the height.
    pen.UpdateHover(pen.Layout().bar.left + 2 * kPenButtonSide + 5, meat.y);
    pen.Invalidate(false);
    Pump();  // the bar learns the hovered button
    pen.OnLButtonDown(pen.Layout().bar.left + 2 * kPenButtonSide + 5, meat.y);
    EXPECT_TRUE(SoundPlayed("petfeed.wav"));
    ASSERT_EQ(ThePetWorld().animation.type, kStepFly);
    // Time moves first and the repaint follows, because the animation advances when the window
    // paints.
    auto frame = [&](std::uint32_t ms) {
        platform::null_backend::AdvanceTime(ms);
        pen.Invalidate(false);
        Pump();
    };
    frame(700);
    EXPECT_EQ(ThePetWorld().animation.type, kStepChew);
    frame(10);
    EXPECT_TRUE(SoundPlayed("petchew.wav"));
    EXPECT_EQ(wolf.angry, 400000);
    frame(2000);
    EXPECT_EQ(ThePetWorld().animation.type, kStepSwallow);
    // The limit of 30 frames, 900 ms in all, ends the loop even if swallowing never does; the
    // check for kStepNone then fails.
    for (int i = 0; i < 30 && ThePetWorld().animation.type == kStepSwallow; ++i) frame(30);
    EXPECT_TRUE(SoundPlayed("petswallow.wav"));
    EXPECT_TRUE(SoundPlayed("petburp.wav"));
    EXPECT_EQ(wolf.stomach, 1000000);
    // Swallowing spans several frames, yet the meal must add a single unit.
    EXPECT_EQ(wolf.nutrients[0], 1);
    EXPECT_EQ(wolf.nutrients[1] + wolf.nutrients[2], 0);
    EXPECT_EQ(ThePetWorld().animation.type, kStepNone);
}

TEST_F(PetPenWindow, WashingAndPlayingMoveTheNeeds) {
    PetRecord& wolf = MakePet(0, kWolf, 3);
    Open();
    wolf.dirty = 500000;
    wolf.sleepy = 0;
    StartPetAnimation(kWashPetScript, 10, 10);
    platform::null_backend::AdvanceTime(700);
    pen.Invalidate(false);
    Pump();  // fly ends
    // No time passes before this paint, so exactly one scrub is counted: dirty drops by 10000 and
    // sleepy rises by 20000.
    pen.Invalidate(false);
    Pump();  // one scrub frame
    EXPECT_EQ(wolf.dirty, 490000);
    EXPECT_EQ(wolf.sleepy, 20000);
    EXPECT_TRUE(SoundPlayed("petscrub.wav"));
    platform::null_backend::AdvanceTime(4000);
    pen.Invalidate(false);
    Pump();
    EXPECT_EQ(ThePetWorld().animation.type, kStepNone);
}

// Anger of 333333 leaves both ends at 10. At 666667 one end drops by 16 to -6 and the other grows
// by 11 to 21; the other side swaps the two, so the lids mirror each other.
TEST(PetPortrait, LidsSlantOnlyAboveAThirdOfAnger) {
    PetRecord pet{};
    const struct {
        int angry, side, a, b;
    } cases[] = {{333333, 0, 10, 10}, {666667, 0, 10 - 16, 10 + 11}, {666667, 1, 10 + 11, 10 - 16}};
    for (const auto& c : cases) {
        pet.angry = c.angry;
        int a = 10, b = 10;
        SlantedLids(pet, c.side, a, b);
        EXPECT_EQ(a, c.a) << c.angry;
        EXPECT_EQ(b, c.b) << c.angry;
    }
}

// Colours keep red in the low byte, so 0x00FFFF is yellow. The last argument is the full mark:
// 2000000 of 2000000 is as red as 1000000 of 1000000.
TEST(PetPortrait, NeedBarsGoFromGreenThroughYellowToRed) {
    EXPECT_EQ(NeedBarColour(0, 0, 1000000), 0x00FF00u);
    EXPECT_EQ(NeedBarColour(500000, 0, 1000000), 0x00FFFFu);
    EXPECT_EQ(NeedBarColour(1000000, 0, 1000000), 0x0000FFu);
    EXPECT_EQ(NeedBarColour(2000000, 0, 2000000), 0x0000FFu);
    PetRecord pet{};
    pet.nutrients[0] = 2;
    pet.nutrients[1] = 1;
    int total = 0;
    // The larger nutrient fills its channel and the other follows in proportion: 1 against 2 gives
    // half of 255, rounded down to 127 or 0x7F.
    EXPECT_EQ(GetStomachColor(pet, total), 0x007FFFu);
    EXPECT_EQ(total, 3);
}

}  // namespace
}  // namespace pets_test
