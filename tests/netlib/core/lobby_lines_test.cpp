// Line assembly, framing and the receive stepper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_link.h"
#include "line_assembler.h"
#include "lobby_line.h"
#include "trace.h"

using netlib_test::LinkFixture;

namespace {

// Each line is copied as soon as Feed reports it, because the same assembler goes on to build the
// next one. Bytes of a line that never ends are left out of the result.
std::vector<std::string> Assemble(const std::string& bytes) {
    qfnet::LineAssembler assembler;
    std::vector<std::string> lines;
    for (char c : bytes)
        if (assembler.Feed(std::uint8_t(c))) lines.emplace_back(assembler.Line());
    return lines;
}

struct AssemblyCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

// Expected lines have neither the colon nor the control byte that ended them. The assembler does
// not check sums: "QF1abc" comes out although "bc" is not the sum of "QF1a".
TEST(LineAssembler, CutsLinesAsTheStatesSay) {
    const std::vector<AssemblyCase> cases = {
        {"plain", ":QF1abc\r", {"QF1abc"}},
        {"junk before the colon is skipped", "xyz\x01:QF1a\r", {"QF1a"}},
        {"two colons restart the prefix", "::QF1a\r", {"QF1a"}},
        {"colon after Q restarts", ":Q:QF1a\r", {"QF1a"}},
        {"other byte after Q drops", ":QX1a\r:QF2b\r", {"QF2b"}},
        {"a KEP line is skipped", ":KEP0011\r", {}},
        {"CR LF gives one line", ":QF1a\r\n:QF2b\r\n", {"QF1a", "QF2b"}},
        {"any control byte ends a line", ":QF1a\x02:QF2b\n", {"QF1a", "QF2b"}},
        {"a line needs no payload", ":QF\r", {"QF"}},
        {"unfinished line yields nothing", ":QF1abc", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Assemble(c.bytes), c.lines) << c.name;
}

// The whole-block path against the byte-by-byte one: a long line ends at its first control byte
// wherever it lies, and bytes above the controls, the high ones too, stay in it.
TEST(LineAssembler, ABlockEndsEachLineAtItsFirstControlByteWhereverItLies) {
    const std::string body(60, 'a');
    for (const char end : {'\0', '\x01', '\n', '\r', '\x1F', ' ', '\x7F', '\x80', '\xFF'}) {
        for (std::size_t at = 0; at <= body.size(); ++at) {
            std::string bytes = ":QF1" + body + "\r:QF2tail\r";
            // Index 4 is the first body byte, after ":QF1". The last value of `at`, 60, overwrites
            // the CR itself, so there a byte above the controls leaves the first line open past
            // its usual end.
            bytes[4 + at] = end;
            std::vector<std::string> block;
            qfnet::LineAssembler assembler;
            for (std::size_t i = 0; i < bytes.size();) {
                bool completed = false;
                // The count returned is the number of bytes taken, which may stop short of the
                // block when a line completes. The line has to be copied before the next call
                // carries on from there.
                i += assembler.FeedUntilLine(bytes.data() + i, bytes.size() - i, completed);
                if (completed) block.emplace_back(assembler.Line());
            }
            EXPECT_EQ(block, Assemble(bytes)) << "byte " << int(std::uint8_t(end)) << " at " << at;
        }
    }
}

TEST(LineAssembler, OverlongLineKeepsItsStartAndLastByteAndFailsItsSum) {
    std::string body(5000, 'x');
    body.back() = 'Z';
    auto lines = Assemble(":QF1" + body + "\r");
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    EXPECT_EQ(line.size(), qfnet::LineAssembler::kMaxLineChars);
    EXPECT_EQ(line.substr(0, 4), "QF1x");
    // A full line is not simply cut off: later bytes replace the one in its last place. So the 'Z'
    // that ends the 5,000 byte body is kept, while the place before it still holds an 'x'.
    EXPECT_EQ(line.back(), 'Z');
    EXPECT_EQ(line[line.size() - 2], 'x');
}

TEST(LobbyLineFraming, TheSumIsTheLowByteOfTheByteSumAtEveryLength) {
    std::string bytes;
    // The step of 37 is odd, so the 80 bytes are all different and lie on both sides of 0x80.
    // Every prefix is summed, from the empty one, whose sum is 0, to the whole string.
    for (int i = 0; i < 80; ++i) bytes += char(0xC7 + i * 37);
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        unsigned sum = 0;
        for (std::size_t i = 0; i < length; ++i) sum += std::uint8_t(bytes[i]);
        EXPECT_EQ(qfnet::LineSum(std::string_view(bytes).substr(0, length)), std::uint8_t(sum)) << length;
    }
}

TEST(LobbyLineFraming, LinesCarryTheirUpperCaseSum) {
    // "QF1" "07" "hi": bytes after the colon up to the sum.
    std::string afterColon = "QF107hi";
    // Here the byte values add up to 512, whose low byte is 0, so the full line is ":QF107hi00\r".
    // Both digits of the sum are written even when they are zero.
    EXPECT_EQ(qfnet::BuildDataLine(1, 7, "hi"),
              ":" + afterColon + qfnet::Hex2(qfnet::LineSum(afterColon)) + "\r");
    // The channel is one character counted up from '0', which makes 15 a '?', and the sender keeps
    // only its low byte, so 0x1A2 is sent as "A2".
    EXPECT_EQ(qfnet::BuildDataLine(15, 0x1A2, ""), ":QF?A2" + qfnet::Hex2(qfnet::LineSum("QF?A2")) + "\r");
    EXPECT_EQ(qfnet::Hex2(0xAB), "AB");
    // Numbering lines carry no sum. A request is the asker's serial in eight hex digits; an answer
    // is the asker's serial, its new number in two digits and the host's serial. A negative serial
    // goes out as its 32-bit pattern, so -2 is FFFFFFFE.
    EXPECT_EQ(qfnet::BuildNumberingRequest(5), ":QF?00000005\r");
    EXPECT_EQ(qfnet::BuildNumberingAnswer(9, 2, 5), ":QF!000000090200000005\r");
    EXPECT_EQ(qfnet::BuildNumberingRequest(-2), ":QF?FFFFFFFE\r");
}

class StepperTest : public LinkFixture {};

TEST_F(StepperTest, WriteChannelWithAndWithoutTarget) {
    qfnet::Lib().numbering.ownTladdr = 3;
    EXPECT_EQ(QFNWriteChannel(1, 0, "hello", 5), 5);
    EXPECT_EQ(TakeWritten(), Sealed("QF103hello"));

    EXPECT_EQ(QFNWriteChannel(1, 0x1234ABCD, "hello", 5), 5);
    // A target puts a KEP line in front of the data line: type 0, own number 03, then the target
    // in eight hex digits.
    EXPECT_EQ(TakeWritten(), Sealed("KEP0031234ABCD") + Sealed("QF103hello"));

    EXPECT_EQ(QFNSendKEP(5, 0x2A, "a comment", 77), 77);
    EXPECT_EQ(TakeWritten(), Sealed("KEP5030000002Aa comment"));

    NetCounters counters{};
    QFNGetNetCounters(&counters);
    // Just the two channel writes are counted, with their payloads of 5 bytes each. The KEP lines
    // and the framing add nothing to either counter.
    EXPECT_EQ(counters.linesWritten, 2);
    EXPECT_EQ(counters.bytesWritten, 10);
}

TEST_F(StepperTest, WritesOutsideALinkOrRefusedOrOverlong) {
    netlib_test::Link().refuseWrites = true;
    EXPECT_EQ(QFNWriteChannel(1, 0, "abc", 3), 0);
    netlib_test::Link().refuseWrites = false;

    std::string huge(qfnet::kMaxPayload + 1, 'a');
    EXPECT_EQ(QFNWriteChannel(1, 0, huge.data(), std::int32_t(huge.size())), 0);
    EXPECT_EQ(TakeWritten(), "");
    // QFNSendKEP hands back its last argument even when nothing is written, so its result does not
    // tell whether the line went out.
    EXPECT_EQ(QFNSendKEP(10, 0, "", 4), 4);
    // Channel 15 is written as '?', so hex digits sent there would begin just as a request does.
    EXPECT_EQ(QFNWriteChannel(15, 0, "00000001", 8), 0) << "would read as a numbering request";
    EXPECT_EQ(TakeWritten(), "");

    qfnet::Lib().networkType = kNetworkNone;
    // With no network a write reports its full length, although no byte reaches the link.
    EXPECT_EQ(QFNWriteChannel(1, 0, "abc", 3), 3);
    EXPECT_EQ(QFNStepper(), 0);
    EXPECT_EQ(TakeWritten(), "");
}

TEST_F(StepperTest, OnAServerLinkLinesTheServerWouldDropAreRefused) {
    // 4,080 bytes with the CR: dropped by a game server, still whole to a peer on a direct link.
    std::string longest(qfnet::kLongestRelayedLine - 9, 'a');
    // A data line adds nine bytes to its payload: the colon, "QF1", two sender digits, two sum
    // digits and the CR. A KEP line adds 18, because it has one more letter and eight digits of
    // serial.
    std::string over = longest + "a";
    std::string kepText(qfnet::kLongestRelayedLine - 17, 'k');  // one over, as over is
    EXPECT_EQ(QFNWriteChannel(1, 0, over.data(), std::int32_t(over.size())), std::int32_t(over.size()));
    EXPECT_EQ(TakeWritten().size(), qfnet::kLongestRelayedLine + 1);

    // A line from the server is what marks this as a server link, and it counts once the stepper
    // has read it. The same payload was accepted just before.
    Feed(":QF@MWelcome\r\n");
    QFNStepper();
    EXPECT_EQ(QFNWriteChannel(1, 0, over.data(), std::int32_t(over.size())), 0);
    EXPECT_EQ(QFNWriteChannel(1, 0x1234, over.data(), std::int32_t(over.size())), 0);
    EXPECT_EQ(QFNSendKEP(5, 1, kepText.c_str(), 7), 7);
    EXPECT_EQ(TakeWritten().size(), 0u) << "no key filter left behind for the next line either";
    EXPECT_EQ(QFNWriteChannel(1, 0, longest.data(), std::int32_t(longest.size())),
              std::int32_t(longest.size()));
    EXPECT_EQ(TakeWritten().size(), qfnet::kLongestRelayedLine);
    kepText.pop_back();
    QFNSendKEP(5, 1, kepText.c_str(), 7);
    EXPECT_EQ(TakeWritten().size(), qfnet::kLongestRelayedLine);
}

TEST_F(StepperTest, GoodLinesAreQueuedAndBadSumsCountedAndDropped) {
    // A payload whose sum has a letter, sent with that letter in lower case.
    std::string payload = "bad";
    std::string sum;
    // "QF102bad" sums to 0x51, which has no letter and would look the same in lower case. One 'x'
    // adds 0x78 and gives 0xC9, so the loop stops at "badx".
    for (;; payload += 'x') {
        sum = qfnet::Hex2(qfnet::LineSum("QF102" + payload));
        if (sum.find_first_of("ABCDEF") != std::string::npos) break;
    }
    for (char& c : sum) c = char(std::tolower(c));
    std::string lower = ":QF102" + payload + sum + "\r";
    std::string good = Sealed("QF105payload");
    // The first read ends inside the third line, after ":QF105se", so the assembler has to keep
    // its state from one read to the next.
    Feed("noise" + good + "\n" + lower + Sealed("QF105second").substr(0, 8));
    Feed(Sealed("QF105second").substr(8));
    // The step counts completed lines, the one with the bad sum included.
    EXPECT_EQ(QFNStepper(), 3);

    NetCounters counters{};
    QFNGetNetCounters(&counters);
    EXPECT_EQ(counters.linesReceived, 3);
    EXPECT_EQ(counters.checksumErrors, 1);
    auto trace = qfnet::RecentTraceLines();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().rfind("CRC error on incoming packet. (QF102bad", 0), 0u) << trace.back();

    char buffer[64];
    std::int32_t index = -7;
    ASSERT_EQ(QFNReadChannel(1, &index, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "payload");
    ASSERT_GE(index, 0);
    EXPECT_EQ(players_[std::size_t(index)].tladdr, 5);
    EXPECT_STREQ(players_[std::size_t(index)].name, "unknown");
    EXPECT_EQ(players_[std::size_t(index)].serial, -1);
    // A small buffer takes size - 1 bytes and a terminator.
    char small[4];
    // Channel 17 reaches the queue of channel 1. The line leaves the queue even though only "sec"
    // fitted, which is why the next read finds nothing.
    EXPECT_EQ(QFNReadChannel(17, &index, small, sizeof small), 3);
    EXPECT_STREQ(small, "sec");
    EXPECT_EQ(QFNReadChannel(1, &index, buffer, sizeof buffer), 0);
}

TEST_F(StepperTest, ShortDataLinesAreErrorsNeverReads) {
    Feed(":QF\r:QF1\r" + Sealed("QF1") + Sealed("QF102"));
    EXPECT_EQ(QFNStepper(), 4);
    NetCounters counters{};
    QFNGetNetCounters(&counters);
    // The first two lines have no valid sum. The sealed ones pass that check and fail later, when
    // they are queued.
    EXPECT_EQ(counters.checksumErrors, 2);
    // The last two are sound but carry no sender or no payload.
    EXPECT_EQ(qfnet::RecentTraceLines().back(), "Error queuing packet.");
    char buffer[8];
    std::int32_t index = 0;
    EXPECT_EQ(QFNReadChannel(1, &index, buffer, sizeof buffer), 0);
}

TEST_F(StepperTest, ServerLinesReachTheCallback) {
    // Static storage lets the lambda use the list without a capture. It outlives the test, so it
    // is cleared first.
    static std::vector<std::pair<int, std::string>> calls;
    calls.clear();
    qfnet::Lib().sessionCallback = [](std::int32_t code, std::int32_t, std::int32_t, char* text,
                                      std::int32_t length) -> std::int32_t {
        calls.emplace_back(code, std::string(text, std::size_t(length)));
        return 0;
    };
    const std::uint32_t mask = qfnet::Lib().wire.addressMask;
    char list[128];
    // Each entry is a hex serial and an address XORed with the mask. "bogus" has no '=' and is
    // skipped without losing the entry after it.
    std::snprintf(list, sizeof list, "QF@I5=%X,9=%X,bogus,1A=%X,", 0x0100007Fu ^ mask, 0x0200007Fu ^ mask,
                  0x0300007Fu ^ mask);
    Feed(std::string(":QF$noPK,maxPlayers=8  \r\n:QF@Mhello\r\n:") + list + "\r\n:QF@V00000000,,,\r\n");
    EXPECT_EQ(QFNStepper(), 4);

    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[3].first, int(kSessionVariableReply));
    // The callback gets the line as received, trailing spaces included, while the stored rules
    // lose the "QF$" and those spaces.
    EXPECT_EQ(calls[0], std::make_pair(int(kSessionRules), std::string("QF$noPK,maxPlayers=8  ")));
    EXPECT_EQ(qfnet::Lib().storedRules, "noPK,maxPlayers=8");
    EXPECT_EQ(calls[1], std::make_pair(int(kSessionServerLine), std::string("QF@Mhello")));
    EXPECT_EQ(calls[2], std::make_pair(int(kSessionServerLine), std::string(list)));
    EXPECT_EQ(QFNGetBinding(5), 0x0100007F);
    EXPECT_EQ(QFNGetBinding(9), 0x0200007F);
    EXPECT_EQ(QFNGetBinding(0x1A), 0x0300007F);
    EXPECT_EQ(QFNGetBinding(6), 0);

    // A later list moves a serial to its new address.
    std::snprintf(list, sizeof list, ":QF@i5=%X\r\n", 0x0400007Fu ^ mask);
    Feed(list);
    QFNStepper();
    EXPECT_EQ(QFNGetBinding(5), 0x0400007F);
    // The new list is merged, not swapped in: serial 5 is overwritten in place, and 9 and 1A stay.
    EXPECT_EQ(qfnet::Lib().bindings.Count(), 3u);
}

TEST(BindingTable, FullTableKeepsOldSerialsAndRefusesNewOnes) {
    auto table = std::make_unique<qfnet::BindingTable>();
    for (std::int32_t s = 1; s <= std::int32_t(qfnet::BindingTable::kCapacity); ++s)
        ASSERT_TRUE(table->Store(s, s));
    EXPECT_FALSE(table->Store(999999, 1));
    // Lookup returns 0 for an unknown serial, so the refused one left nothing behind.
    EXPECT_EQ(table->Lookup(999999), 0);
    EXPECT_TRUE(table->Store(7, 70));
    EXPECT_EQ(table->Lookup(7), 70);
}

TEST_F(StepperTest, QueuesOfUnreadChannelsAreBounded) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += Sealed("QF302" + std::to_string(i));
    Feed(bytes);
    QFNStepper();
    EXPECT_EQ(qfnet::Lib().queues.Size(3), qfnet::ChannelQueues::kMaxLinesPerChannel);
    char buffer[16];
    std::int32_t index = 0;
    ASSERT_GT(QFNReadChannel(3, &index, buffer, sizeof buffer), 0);
    // Payloads count from 0, and 300 lines less the 256 kept leaves "44" as the oldest.
    EXPECT_STREQ(buffer, "44");  // the oldest 44 were dropped

    // Closing drains only an open channel.
    QFNCloseChannel(3);
    // Lines are queued and read on channel 3 although it was never opened, and closing it in that
    // state leaves them there.
    EXPECT_GT(qfnet::Lib().queues.Size(3), 0u);
    QFNOpenChannel(3, 0);
    QFNCloseChannel(3);
    EXPECT_EQ(qfnet::Lib().queues.Size(3), 0u);
}

TEST_F(StepperTest, OneStepReadsAtMostElevenTimes) {
    for (int i = 0; i < 20; ++i) Feed(Sealed("QF102x"));
    // Each chunk holds one line and fills one read, so 11 reads give 11 lines and nine chunks stay
    // queued.
    EXPECT_EQ(QFNStepper(), 11);
    EXPECT_EQ(netlib_test::Link().reads, 11);
    netlib_test::Link().inbound.clear();
    netlib_test::Link().reads = 0;
    EXPECT_EQ(QFNStepper(), 0);
    // A read that returns nothing ends the step at once.
    EXPECT_EQ(netlib_test::Link().reads, 1);
}

}  // namespace
