#include "play/script/quest_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SplitQuestArgs, Cases) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"A B", {"A", "B"}},
        {"A B ", {"A", "B", ""}},
        {"A B,", {"A", "B", ""}},
        {"A \"B\"", {"A", "B", ""}},
        {"A,,B", {"A", "", "B"}},
        {"A , B", {"A", "B"}},
        {"ab\"c d\"", {"abc d", ""}},
        {"1, \"Big, Bad\", x", {"1", "Big, Bad", "x"}},
        {"", {""}},
        {"   ", {""}},
        {"\xe9t\xe9 x", {"\xe9t\xe9", "x"}},
    };
    for (const Case& c : cases) {
        QuestArgs args;
        ASSERT_EQ(SplitQuestArgs(c.line, args), int(c.args.size())) << c.line;
        for (std::size_t i = 0; i < c.args.size(); ++i)
            EXPECT_EQ(args.arg[i], c.args[i]) << c.line << " #" << i;
    }
}

TEST(SplitQuestArgs, LimitsCountAndLength) {
    QuestArgs args;
    std::string many;
    for (int i = 0; i < 40; ++i) many += std::to_string(i) + ",";
    EXPECT_EQ(SplitQuestArgs(many.c_str(), args), kMaxQuestArgs);
    EXPECT_STREQ(args.arg[31], "31");
    EXPECT_EQ(SplitQuestArgs("a b c d", args, 2), 2);
    const std::string longArg(400, 'x');
    SplitQuestArgs((longArg + " y").c_str(), args);
    EXPECT_EQ(std::string(args.arg[0]), std::string(259, 'x'));
    EXPECT_STREQ(args.arg[1], "y");
}

// Lines longer than the splitter looks at in one step: runs and quotes that cross its steps,
// and a terminator that falls on a step's first and last byte.
TEST(SplitQuestArgs, LongLinesAcrossSteps) {
    const std::string filler(60, 'f');
    QuestArgs args;
    struct Case {
        std::string line;
        std::vector<std::string> args;
    } cases[] = {
        {filler + ", \"quoted, across the step\" , after", {filler, "quoted, across the step", "after"}},
        {filler + "abc\"d e\"g,h", {filler + "abcd e", "g", "h"}},
        {std::string(63, 'x'), {std::string(63, 'x')}},
        {std::string(64, 'y'), {std::string(64, 'y')}},
        {std::string(127, 'z') + " ", {std::string(127, 'z'), ""}},
        {"a,\"" + std::string(200, 'q'), {"a", std::string(200, 'q')}},
        // Shorter than a step; one step exactly; a last step reaching back over the word before.
        {"ab,\"c d", {"ab", "c d"}},
        {std::string(14, 's') + ",", {std::string(14, 's'), ""}},
        {std::string(65, 'w') + ",", {std::string(65, 'w'), ""}},
        {std::string(70, 'v') + "\"k,", {std::string(70, 'v') + "k,"}},
        // Blanks, quotes and commas whose meaning hangs on bytes of the word before.
        {filler + "     , x", {filler, "x"}},
        {std::string(63, 'a') + ",,x", {std::string(63, 'a'), "", "x"}},
        {"\"" + std::string(70, 'q') + "\"" + std::string(60, ' ') + ",y", {std::string(70, 'q'), "y"}},
        {std::string(63, ' ') + ",x", {"", "x"}},
        {filler + "ab\"c\"\"d e\" ", {filler + "abc", "d e", ""}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(SplitQuestArgs(c.line.c_str(), args), int(c.args.size())) << c.line;
        for (std::size_t i = 0; i < c.args.size(); ++i)
            EXPECT_EQ(args.arg[i], c.args[i]) << c.line << " #" << i;
    }
}

TEST(QuestNumbers, LeadingNumbersAndDottedParts) {
    EXPECT_EQ(QuestNumber("42abc"), 42);
    EXPECT_EQ(QuestNumber("-7"), -7);
    EXPECT_EQ(QuestNumber("x"), 0);
    EXPECT_EQ(QuestNumber("99999999999"), 2147483647);
    int d[kMaxDottedInts];
    EXPECT_EQ(ParseDottedInts("5.x.-3", d, kMaxDottedInts), 3);
    EXPECT_EQ(d[0], 5);
    EXPECT_EQ(d[1], 0);
    EXPECT_EQ(d[2], -3);
    EXPECT_EQ(d[3], 0);
    EXPECT_EQ(ParseDottedInts("1.2.3.4.5.6.7.8.9.10.11", d, kMaxDottedInts), kMaxDottedInts);
    // Only the first 999 characters are read: a part past them is not seen.
    EXPECT_EQ(ParseDottedInts((std::string(998, '1') + ".5").c_str(), d, 2), 1);
    EXPECT_EQ(ParseDottedInts((std::string(997, '1') + ".5").c_str(), d, 2), 2);
    EXPECT_EQ(d[1], 5);
}

TEST(ColorSpec, PacksAndClamps) {
    EXPECT_EQ(ParseAttackPath("1.2.3.4.5"), (1u << 26) | (2u << 18) | (3u << 12) | (4u << 6) | 5u);
    EXPECT_EQ(ParseAttackPath("99.300"), (63u << 26) | (199u << 18));
    EXPECT_EQ(ParseAttackPath("?.?"), (63u << 26) | (255u << 18));
    EXPECT_EQ(ParseAttackPath("-1"), kRandomPathMarker);
    EXPECT_EQ(ParseAttackPath(""), 0u);
    for (int i = 0; i < 20; ++i) {
        std::uint32_t path = RandomAttackPath();
        EXPECT_LT(path >> 26, 8u);
        EXPECT_EQ(path & ~((63u << 26) | (3u << 12)), 0u) << "only the motion and the speed bits";
    }
}

}  // namespace
