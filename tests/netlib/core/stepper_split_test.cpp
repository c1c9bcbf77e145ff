// The receive stepper gives the same lines however the link cuts its bytes into reads: whole lines
// are taken from the block, split ones through the byte-by-byte path.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fake_link.h"
#include "lobby_line.h"

using netlib_test::LinkFixture;

namespace {

struct Outcome {
    int lines = 0;
    std::int32_t checksumErrors = 0;
    std::vector<std::pair<std::int32_t, std::string>> channelOne;  // sender's table index, payload
    std::vector<std::string> serverLines;
    bool operator==(const Outcome&) const = default;
};

std::vector<std::string>& ServerLines() {
    static std::vector<std::string> lines;
    return lines;
}

class StepperSplitTest : public LinkFixture {
protected:
    // A fresh library fed the reads in order, stepped until they are all taken.
    Outcome Run(const std::vector<std::string>& reads) {
        TearDown();
        SetUp();
        ServerLines().clear();
        qfnet::Lib().sessionCallback = [](std::int32_t, std::int32_t, std::int32_t, char* text,
                                          std::int32_t length) -> std::int32_t {
            ServerLines().emplace_back(text, std::size_t(length));
            return 0;
        };
        for (const std::string& r : reads) Feed(r);
        Outcome o;
        while (!netlib_test::Link().inbound.empty()) o.lines += QFNStepper();
        NetCounters counters{};
        QFNGetNetCounters(&counters);
        o.checksumErrors = counters.checksumErrors;
        char buffer[256];
        std::int32_t index = -1;
        for (std::int32_t n; (n = QFNReadChannel(1, &index, buffer, sizeof buffer)) > 0;)
            o.channelOne.emplace_back(index, std::string(buffer, std::size_t(n)));
        o.serverLines = ServerLines();
        return o;
    }
};

TEST_F(StepperSplitTest, EveryCutOfTheBlockGivesTheSameLines) {
    const std::string block = "noise:" + Sealed("QF102first") + "\n::" + Sealed("QF107second") + ":Q:QX:QF" +
                              "1" + "05bad00\r" + ":QF@Mserver says\r\n" +
                              Sealed("QF103third").substr(0, 12) + "\x02" + Sealed("QF104fourth") + ":Q";
    const Outcome whole = Run({block});
    ASSERT_EQ(whole.lines, 6);
    EXPECT_EQ(whole.checksumErrors, 2);  // the bad sum and the cut third line
    ASSERT_EQ(whole.channelOne.size(), 3u);
    EXPECT_EQ(whole.channelOne[0].second, "first");
    EXPECT_EQ(whole.channelOne[2].second, "fourth");
    EXPECT_EQ(whole.serverLines, std::vector<std::string>{"QF@Mserver says"});

    for (std::size_t cut = 1; cut < block.size(); ++cut)
        EXPECT_EQ(Run({block.substr(0, cut), block.substr(cut)}), whole) << "cut at " << cut;
    std::vector<std::string> bytes;
    for (char c : block) bytes.emplace_back(1, c);
    EXPECT_EQ(Run(bytes), whole) << "one byte per read";
}

}  // namespace
