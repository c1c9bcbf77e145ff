// Halo points: the window's texts, what a purchase takes and gives, and who may buy.
#include <gtest/gtest.h>

#include <string>

#include "box_answers.h"
#include "community/community_resources.h"
#include "community/halo_points_dlg.h"
#include "community_fixture.h"
#include "hero/hero_table.h"

namespace community_test {
namespace {

// Drives the halo dialog through its own controls and then reads back its texts and the hero's
// fields. Buy writes the amount into the edit field and sends the click of the purchase button, so
// the dialog itself parses, checks and charges, and the outcome shows in unspentPP and haloPoints.
// The last test leaves the dialog out and calls AddHaloPoints directly to check the limits at both
// ends.
class HaloTest : public CommunityTest {
protected:
    CHaloPointsDlg& Dialog() { return *HaloPointsDialog(); }
    void Buy(const std::string& amount) {
        Dialog().SetDlgItemText(kIdcHaloAmount, amount);
        Dialog().SendMessage(platform::WM_COMMAND,
                             std::uintptr_t(kIdcHaloPurchase) | (std::uintptr_t(platform::BN_CLICKED) << 16));
    }
};

TEST_F(HaloTest, TextsFollowThePoints) {
    ASSERT_NE(HaloPointsDialog(), nullptr);
    // 1250 points make one whole halo of 1000 with 250 left over, so 1000 - 250 = 750 are still
    // needed.
    LocalHero()->haloPoints = 1250;
    ShowHaloPoints();
    EXPECT_EQ(Dialog().GetDlgItemText(kIdcHaloCount), "You have 1 Halo");
    EXPECT_EQ(Dialog().GetDlgItemText(kIdcHaloProgressText),
              "Progress towards next Halo (750 Halo Points needed):");
    LocalHero()->haloPoints = 3000;
    Dialog().Refresh();
    EXPECT_EQ(Dialog().GetDlgItemText(kIdcHaloCount), "You have 3 Halos");
}

TEST_F(HaloTest, APurchaseSpendsPowerPointsWithinTheLimits) {
    Hero& me = *LocalHero();
    me.unspentPP = 5000;
    ShowHaloPoints();
    for (const char* refused : {"0", "-3", "1000000", "lots"}) {
        Buy(refused);
        EXPECT_EQ(me.unspentPP, 5000) << refused;
        EXPECT_EQ(me.haloPoints, 0) << refused;
    }
    // Each point costs 1000 PP: 5000 - 3 * 1000 leaves 2000.
    Buy("3");
    EXPECT_EQ(me.unspentPP, 2000);
    EXPECT_EQ(me.haloPoints, 3);
    {
        BoxAnswers boxes({platform::IDOK});
        Buy("4");
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].caption, "Insufficient PP!");
        EXPECT_EQ(boxes.seen[0].text,
                  "To purchase 4 halo points would cost 4000 PP, \r\nand you only have 2000 PP.");
    }
    me.haloPoints = 999998;
    Buy("2");
    EXPECT_EQ(me.haloPoints, kHaloPointsMax);
    EXPECT_EQ(me.unspentPP, 0) << "the points are spent even past the cap";
}

TEST_F(HaloTest, OtherSlotsCannotBuy) {
    ShowHaloPoints();
    EXPECT_TRUE(Dialog().GetDlgItem(kIdcHaloPurchase)->IsWindowEnabled());
    Dialog().SetHaloTarget(1);
    EXPECT_FALSE(Dialog().GetDlgItem(kIdcHaloPurchase)->IsWindowEnabled());
}

TEST_F(HaloTest, AVessaThatCheatedCannotBuy) {
    TypeCheat();
    ShowHaloPoints();
    EXPECT_FALSE(Dialog().GetDlgItem(kIdcHaloPurchase)->IsWindowEnabled());
}

TEST(HaloPoints, StayWithinTheirRange) {
    Hero h{};
    AddHaloPoints(h, -5);
    EXPECT_EQ(h.haloPoints, 0);
    // The low 32 bits of this amount are all zero, so cutting it to 32 bits would add nothing and
    // miss the cap.
    AddHaloPoints(h, std::int64_t{5} << 40);
    EXPECT_EQ(h.haloPoints, kHaloPointsMax);
}

}  // namespace
}  // namespace community_test
