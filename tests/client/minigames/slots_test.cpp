// The slot machine: strips and stops from the seeded generator against the reference, the pay
// table, slots.ini and the price of a play.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "hero/hero.h"
#include "minigames/slots_dlg.h"
#include "minigames_fixture.h"
#include "platform/dialog_template.h"
#include "platform/game_random.h"
#include "play/items/possessions.h"
#include "world/world_config.h"

namespace {

// lcg_reference.py: a reel's sum of symbol x (position + 1) and its first ten positions.
struct StripDigest {
    // Multiplying by the position makes the sum depend on order as well as content: 3 then 7 at
    // the start of a strip gives 3 + 14 = 17, while 7 then 3 gives 7 + 6 = 13.
    int weighted;
    std::array<int, 10> head;
};
constexpr StripDigest kSeed12345Strips[kSlotReels] = {{25295, {4, 7, 7, 3, 7, 7, 7, 7, 7, 7}},
                                                      {24833, {7, 4, 5, 7, 7, 7, 7, 7, 7, 2}},
                                                      {26607, {7, 5, 3, 3, 6, 7, 2, 7, 1, 2}}};

class Slots : public MiniGameTest {
protected:
    // The window made (its own set-up resets once), then one reset from a known seed.
    void Open(std::uint32_t seed) {
        // A failed ASSERT here returns from Open alone, so the calling test still runs its next
        // line.
        ASSERT_TRUE(machine.CreateModeless(nullptr));
        platform::GameRand().Seed(seed);
        machine.ResetMachine();
    }
    int SpinToTheEnd() {
        int steps = 0;
        // The cap keeps a reel that never stops from hanging the run; the seeded plays below need
        // 91 and 84 steps.
        while (machine.Spinning() && steps < 1000) {
            machine.StepReels();
            ++steps;
        }
        return steps;
    }
    // Has no window until Open is called. The seeded-play test leaves this one alone and makes its
    // own for each case.
    CSlotsDlg machine;
};

TEST_F(Slots, StripsEqualTheReferenceBuild) {
    Open(12345);
    for (int r = 0; r < kSlotReels; ++r) {
        const CSlotsDlg::Strip& strip = machine.Strips()[std::size_t(r)];
        int weighted = 0;
        std::array<int, kSlotSymbols> counts{};
        for (int i = 0; i < kSlotStripLength; ++i) {
            weighted += strip[std::size_t(i)] * (i + 1);
            // Must be fatal and come before the count: a negative symbol marks an empty position
            // and, cast to size_t, would index far outside counts.
            ASSERT_GE(strip[std::size_t(i)], 0) << "the default percents fill the strip";
            ++counts[std::size_t(strip[std::size_t(i)])];
        }
        EXPECT_EQ(weighted, kSeed12345Strips[r].weighted) << r;
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(strip[std::size_t(i)], kSeed12345Strips[r].head[std::size_t(i)]);
        // A symbol's percent is the exact number of positions it takes on the strip, not a chance
        // drawn for each position.
        for (int s = 0; s < kSlotSymbols; ++s)
            EXPECT_EQ(counts[std::size_t(s)], DefaultSlotSettings()[std::size_t(s)].percent);
    }
}

TEST_F(Slots, ASeededPlayStopsWhereTheReferenceStopsAndPays) {
    struct Case {
        std::uint32_t seed;
        std::array<int, kSlotReels> positions;
        int steps;
        std::array<int, kSlotReels> line;
        int pay;
    };
    for (const Case& c : std::vector<Case>{{12345, {1488, 3216, 2690}, 91, {3, 4, 7}, 0},
                                           {1, {1632, 1152, 2065}, 84, {7, 7, 3}, 5}}) {
        CSlotsDlg fresh;
        ASSERT_TRUE(fresh.CreateModeless(nullptr));
        platform::GameRand().Seed(c.seed);
        fresh.ResetMachine();
        // The recorded codes outlive the window, so without this the second case would also see
        // the codes of the first.
        RecordedGiftCodes().clear();
        // The generator is not seeded again after the reset, so the stops depend on how many draws
        // the strips took as well as on the seed.
        fresh.Play();
        ASSERT_TRUE(fresh.Spinning());
        int steps = 0;
        while (fresh.Spinning() && steps < 1000) {
            fresh.StepReels();
            ++steps;
        }
        EXPECT_EQ(steps, c.steps) << c.seed;
        for (int r = 0; r < kSlotReels; ++r) {
            EXPECT_EQ(fresh.ReelPosition(r), c.positions[std::size_t(r)]) << c.seed;
            EXPECT_EQ(fresh.PayLineSymbol(r), c.line[std::size_t(r)]) << c.seed;
        }
        // The price is recorded before the winnings, and a losing play adds no second code, not
        // even a zero one.
        std::vector<std::string> codes{"-G10"};
        if (c.pay) codes.push_back("G" + std::to_string(c.pay));
        EXPECT_EQ(RecordedGiftCodes(), codes) << c.seed;
        EXPECT_EQ(fresh.LastPayout(), c.pay);
        EXPECT_TRUE(fresh.GetDlgItem(kIdcSlotsPlay)->IsWindowEnabled());
        fresh.DestroyWindow();
    }
}

// Only the first reel's symbol can pay. 3, 5, 3 is a pair because reels one and three agree, but
// 5, 3, 3 pays nothing although two reels match, since the 5 stands alone.
TEST(SlotPayout, TheFirstReelsSymbolOnTwoOrThreeReels) {
    const auto& table = DefaultSlotSettings();
    EXPECT_EQ(SlotPayout(table, 3, 3, 5), 50);
    EXPECT_EQ(SlotPayout(table, 3, 5, 3), 50);
    EXPECT_EQ(SlotPayout(table, 5, 3, 3), 0);
    EXPECT_EQ(SlotPayout(table, 0, 0, 0), 1000000);
    EXPECT_EQ(SlotPayout(table, 7, 7, 2), 5);
    EXPECT_EQ(SlotPayout(table, -1, -1, -1), 0) << "empty positions never match";
}

TEST_F(Slots, APlayCostsTenGoldAndNineIsTooFew) {
    const std::string money = TheWorldConfig().goldName;
    // The config is shared by all tests, so the name is changed just for Open and put back before
    // the first check. The caption still says Acorns afterwards because the button keeps the text
    // it was given.
    TheWorldConfig().goldName = "Acorns";
    Open(7);
    TheWorldConfig().goldName = money;
    EXPECT_EQ(machine.GetDlgItem(kIdcSlotsPlay)->GetWindowText(), "Play (10 Acorns)") << "the world's money";
    Vessa().gold = 9;
    machine.Play();
    EXPECT_FALSE(machine.Spinning());
    EXPECT_TRUE(RecordedGiftCodes().empty());
    // Exactly the price is enough. The single code expected below also shows that the refused try
    // at 9 gold recorded nothing.
    Vessa().gold = 10;
    machine.Play();
    EXPECT_TRUE(machine.Spinning());
    EXPECT_FALSE(machine.GetDlgItem(kIdcSlotsPlay)->IsWindowEnabled());
    EXPECT_EQ(RecordedGiftCodes(), std::vector<std::string>{"-G10"});
    SpinToTheEnd();
    EXPECT_FALSE(machine.Spinning());
}

TEST_F(Slots, TheWorldsTableReplacesTheDefaultsKeyByKey) {
    // Each section is a symbol, and a key left out keeps its default: symbol 3 gets the new pair
    // pay of 77 but still pays 3000 for three. A negative percent puts the symbol on no position.
    WriteWorldFile("slots.ini", "[7]\npercent=60\n[3]\ndouble=77\n[0]\npercent=-5\n");
    Open(3);
    EXPECT_EQ(machine.Settings()[3].pairPays, 77);
    EXPECT_EQ(machine.Settings()[3].triplePays, 3000);
    int sevens = 0, zeros = 0;
    // Each comparison adds 1 or 0, so one pass counts both symbols.
    for (int v : machine.Strips()[0]) sevens += v == 7, zeros += v == 0;
    EXPECT_GE(sevens, 43) << "a sum above 100 overwrites earlier symbols";
    EXPECT_EQ(zeros, 0);
}

// Needs neither a window nor the fixture. The check returns what it found, so an empty result is
// the pass.
TEST(SlotsTemplate, Builds) {
    EXPECT_TRUE(platform::CheckDialogTemplate(SlotsDialogTemplate()).empty());
}

}  // namespace
