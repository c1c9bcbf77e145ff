// Peer numbering against lines a relay would pass on, and the NetPlayer table rules it relies on.
#include <gtest/gtest.h>

#include "fake_link.h"
#include "lobby_line.h"

using netlib_test::LinkFixture;

namespace {

constexpr std::int32_t kWaitMs = 4000;

class NumberingTest : public LinkFixture {
protected:
    // Returns 0 while the number is still open and 1 once it is settled. The first call starts the
    // numbering, so tests make it before they step.
    int GetInfo(std::int32_t serial, std::int32_t& index, std::int32_t& tladdr, std::int32_t& host) {
        return QFNGetMyNetworkInfo(&index, &tladdr, &host, serial, kWaitMs);
    }
    // Runs steps in 500 ms strides until `ms` have passed.
    void StepFor(std::uint32_t ms) {
        // The library steps before each stride and once more at the end: 4000 ms gives nine steps,
        // at 0, 500 and so on up to 4000. A length that is no multiple of 500 is rounded up.
        for (std::uint32_t t = 0; t < ms; t += 500) {
            QFNStepper();
            Advance(500);
        }
        QFNStepper();
    }
};

TEST_F(NumberingTest, LowestSerialBecomesHostAndAnswersTheOther) {
    std::int32_t index = -1, tladdr = -1, host = -1;
    ASSERT_EQ(GetInfo(5, index, tladdr, host), 0);
    QFNStepper();
    EXPECT_EQ(TakeWritten(), ":QF?00000005\r");
    Feed(qfnet::BuildNumberingRequest(9));
    StepFor(kWaitMs);
    // Then one request whenever more than a second has passed (at 1.5 s and 3 s of 500 ms steps).
    EXPECT_EQ(TakeWritten(), ":QF?00000005\r:QF?00000005\r");
    // The request from 9 does not stand in the way, because only a lower serial keeps a player
    // from becoming host.
    ASSERT_EQ(GetInfo(5, index, tladdr, host), 1);
    EXPECT_EQ(tladdr, 1);
    EXPECT_EQ(host, 1);
    ASSERT_GE(index, 0);
    EXPECT_EQ(players_[std::size_t(index)].serial, 5);

    Feed(qfnet::BuildNumberingRequest(9));
    QFNStepper();
    // The answer reads as asker 9, number 02, host 5. The host itself holds number 1.
    EXPECT_EQ(TakeWritten(), ":QF!000000090200000005\r");
    // The same player asking again gets the same number.
    Feed(qfnet::BuildNumberingRequest(9));
    QFNStepper();
    EXPECT_EQ(TakeWritten(), ":QF!000000090200000005\r");
}

TEST_F(NumberingTest, HigherSerialKeepsAskingUntilTheHostAnswers) {
    std::int32_t index = -1, tladdr = -1, host = -1;
    ASSERT_EQ(GetInfo(9, index, tladdr, host), 0);
    Feed(qfnet::BuildNumberingRequest(5));
    // Serial 5 is lower than 9, so the end of the wait brings no host claim here, and the asking
    // goes on.
    StepFor(kWaitMs + 1000);
    EXPECT_EQ(GetInfo(9, index, tladdr, host), 0);
    EXPECT_FALSE(qfnet::Lib().numbering.isHost);
    TakeWritten();
    // Requests are more than a second apart, so 1500 ms is long enough to catch one.
    StepFor(1500);
    EXPECT_NE(TakeWritten().find(":QF?00000009\r"), std::string::npos) << "still asking";

    Feed(qfnet::BuildNumberingAnswer(9, 2, 5));
    QFNStepper();
    ASSERT_EQ(GetInfo(9, index, tladdr, host), 1);
    EXPECT_EQ(tladdr, 2);
    EXPECT_EQ(host, 0);
    // One answer fills two records: the host's serial under number 1 and the player's own under
    // the number it was given.
    std::int32_t hostIndex = GetPlayerFromTLADDR(1);
    EXPECT_EQ(players_[std::size_t(hostIndex)].serial, 5);
    EXPECT_EQ(players_[std::size_t(GetPlayerFromTLADDR(2))].serial, 9);
}

// A lower asker counts for one round of waiting only. Serial 9 gives way to 5 in the first round,
// hears nobody in the second and then takes number 1 as host.
TEST_F(NumberingTest, AskerWhoLeftWithoutAnsweringIsForgottenAtTheRestart) {
    std::int32_t index = -1, tladdr = -1, host = -1;
    GetInfo(9, index, tladdr, host);
    Feed(qfnet::BuildNumberingRequest(5));
    StepFor(kWaitMs + 500);  // restarts: 5 asked
    StepFor(kWaitMs + 500);  // nobody lower asked this time
    ASSERT_EQ(GetInfo(9, index, tladdr, host), 1);
    EXPECT_EQ(host, 1);
    EXPECT_EQ(tladdr, 1);
}

TEST_F(NumberingTest, HostGivesNoAnswerFromAFullTable) {
    std::int32_t index = -1, tladdr = -1, host = -1;
    GetInfo(5, index, tladdr, host);
    StepFor(kWaitMs);
    ASSERT_EQ(GetInfo(5, index, tladdr, host), 1);
    // Looking up an unknown number creates its record. The host already has number 1, so 2 to 64
    // use up the other 63 of the 64 places.
    for (std::int32_t t = 2; t <= 64; ++t) ASSERT_GE(GetPlayerFromTLADDR(t), 0);
    TakeWritten();
    Feed(qfnet::BuildNumberingRequest(0x77));
    QFNStepper();
    EXPECT_EQ(TakeWritten(), "");
    // An answer numbering a TLADDR outside the table is dropped too.
    Feed(":QF!00000077FF00000005\r:QF!0000007700000005\r:QF!zz\r");
    QFNStepper();
    for (const auto& p : players_) EXPECT_NE(p.serial, 0x77);
}

TEST_F(NumberingTest, HostStepsDownOnlyForAHostTheServerListed) {
    std::int32_t index = -1, tladdr = -1, host = -1;
    GetInfo(9, index, tladdr, host);
    StepFor(kWaitMs);
    ASSERT_EQ(GetInfo(9, index, tladdr, host), 1);
    ASSERT_EQ(host, 1);

    // Behind a server, a forged answer from an unlisted lower "host" changes nothing.
    Feed(":QF$rules\r\n" + qfnet::BuildNumberingAnswer(0x44, 3, 2));
    QFNStepper();
    EXPECT_TRUE(qfnet::Lib().numbering.isHost);

    char list[64];
    std::snprintf(list, sizeof list, ":QF@I2=%X\r\n", 0x0100007Fu ^ qfnet::Lib().wire.addressMask);
    qfnet::Lib().sessionCallback = [](std::int32_t, std::int32_t, std::int32_t, char*, std::int32_t) {
        return 0;
    };
    // The list has to come before the answer: lines are handled in order, and serial 2 must be
    // bound by the time its answer is judged.
    Feed(list + qfnet::BuildNumberingAnswer(0x44, 3, 2));
    QFNStepper();
    EXPECT_FALSE(qfnet::Lib().numbering.isHost);
    EXPECT_EQ(qfnet::Lib().numbering.ownTladdr, 1) << "keeps its number";
}

TEST_F(NumberingTest, SoloIsHostAtOnceAndFlushNumbersAgain) {
    qfnet::Lib().networkType = kNetworkNone;
    std::int32_t index = -1, tladdr = -1, host = -1;
    ASSERT_EQ(GetInfo(5, index, tladdr, host), 1);
    EXPECT_EQ(tladdr, 1);
    EXPECT_EQ(host, 1);
    EXPECT_EQ(index, 0);
    // Without the flush the number from solo play would still stand, and the last call would
    // return 1.
    QFNFlushMyNetworkInfo();
    qfnet::Lib().networkType = kNetworkTcp;
    EXPECT_EQ(GetInfo(5, index, tladdr, host), 0);
}

class PlayerTableTest : public LinkFixture {};

TEST_F(PlayerTableTest, SilentRecordsAreReusedAfterTwoMinutes) {
    for (std::int32_t t = 1; t <= 64; ++t) ASSERT_EQ(GetPlayerFromTLADDR(t), t - 1);
    Advance(60000);
    for (std::int32_t t = 1; t <= 64; ++t)
        if (t != 40) players_[std::size_t(t - 1)].lastHeard = now_;
    // Only number 40 has now been silent for 120 s; the others were heard 60 s ago.
    Advance(60000);
    EXPECT_EQ(GetPlayerFromTLADDR(100), -1) << "120 s is not over 120 s";
    Advance(1000);
    // A leftover serial shows that reuse resets the record, not just its number.
    players_[39].serial = 1234;
    ASSERT_EQ(GetPlayerFromTLADDR(100), 39);
    EXPECT_EQ(players_[39].tladdr, 100);
    EXPECT_EQ(players_[39].serial, -1);
    EXPECT_STREQ(players_[39].name, "unknown");
    // Record 39 was taken a moment ago and the rest have been silent for 61 s, so no place is
    // free.
    EXPECT_EQ(GetPlayerFromTLADDR(101), -1);

    // A line from one more sender is still delivered, with no player.
    Feed(Sealed("QF166late"));
    // The sender digits "66" are hex for 102, a number with no record.
    QFNStepper();
    char buffer[16];
    std::int32_t index = 0;
    ASSERT_EQ(QFNReadChannel(1, &index, buffer, sizeof buffer), 4);
    EXPECT_EQ(index, -1);
}

TEST_F(PlayerTableTest, LowestNumberAndIndexChecks) {
    AddPlayer(0, 1);
    AddPlayer(1, 3);
    players_[1].serial = 77;
    EXPECT_EQ(GetLowestTLADDR(77), 3) << "a known serial keeps its number";
    // Numbers 1 and 3 are taken, so the gap at 2 is filled first.
    EXPECT_EQ(GetLowestTLADDR(78), 2);
    EXPECT_EQ(AddPlayer(-1, 5), -1);
    EXPECT_EQ(AddPlayer(64, 5), -1);
    std::int32_t tladdr = 0;
    EXPECT_EQ(GetTLADDRFromPlayer(1, &tladdr), 0);
    EXPECT_EQ(tladdr, 3);
    // Index 2 is in range but unused, while 64 is one past the last record; both give -1.
    EXPECT_EQ(GetTLADDRFromPlayer(2, &tladdr), -1);
    EXPECT_EQ(GetTLADDRFromPlayer(64, &tladdr), -1);
}

}  // namespace
