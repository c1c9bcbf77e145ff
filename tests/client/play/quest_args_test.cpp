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

// Quotes, commas and blanks at the edges of arguments, and lines on both sides of the longest an
// argument may be: each way a line can end an argument gives the same texts and count.
TEST(SplitQuestArgs, ArgumentEdges) {
    QuestArgs args;
    struct Case {
        std::string line;
        int n;
        std::vector<std::string> args;
    } cases[] = {
        {"\"\"", kMaxQuestArgs, {""}},
        {"\"\",x", kMaxQuestArgs, {"", "x"}},
        {"a,\"\"", kMaxQuestArgs, {"a", ""}},
        {"\"a\",,b", kMaxQuestArgs, {"a", "", "b"}},
        {",a", kMaxQuestArgs, {"", "a"}},
        {" , ,a", kMaxQuestArgs, {"", "", "a"}},
        {"\"a\"b", kMaxQuestArgs, {"a", "b"}},
        {"a\x01" "b\x1f", kMaxQuestArgs, {"a", "b", ""}},
        {"\"a,b\" ,", kMaxQuestArgs, {"a,b", ""}},
        {"\"a\" \"b\"", kMaxQuestArgs, {"a", "b", ""}},
        {"\"q\"  ", kMaxQuestArgs, {"q", ""}},
        {"x\"", kMaxQuestArgs, {"x"}},
        {"a b c d e", 3, {"a", "b", "c"}},
        {"1234567", kMaxQuestArgs, {"1234567"}},
        {"12345678,", kMaxQuestArgs, {"12345678", ""}},
        {std::string(63, 'a') + "\"b c\"", kMaxQuestArgs, {std::string(63, 'a') + "b c", ""}},
        {std::string(62, ' ') + "\"a b\"", kMaxQuestArgs, {"a b", ""}},
        {std::string(259, 'x'), kMaxQuestArgs, {std::string(259, 'x')}},
        {std::string(258, 'x') + ",", kMaxQuestArgs, {std::string(258, 'x'), ""}},
        {std::string(260, 'x'), kMaxQuestArgs, {std::string(259, 'x')}},
        {std::string(200, ','), kMaxQuestArgs, std::vector<std::string>(kMaxQuestArgs, "")},
        {std::string(100, ','), 5, std::vector<std::string>(5, "")},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(SplitQuestArgs(c.line.c_str(), args, c.n), int(c.args.size())) << c.line;
        for (std::size_t i = 0; i < c.args.size(); ++i)
            EXPECT_EQ(args.arg[i], c.args[i]) << c.line << " #" << i;
    }
}

// The splitting rules read a byte at a time, for comparing with the splitter on many lines.
std::vector<std::string> SplitByteByByte(const std::string& line, int n) {
    constexpr std::size_t kKept = kQuestArgSize - 1;
    auto blank = [](char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; };
    const char* p = line.c_str();
    std::vector<std::string> out;
    std::string arg;
    std::size_t received = 0;  // bytes the most recently started argument received
    bool open = false;         // the text ended inside an argument
    while (*p != '\0' && int(out.size()) < n) {
        while (blank(*p)) ++p;
        if (*p == '\0') break;
        arg.clear();
        received = 0;
        auto take = [&](bool (*ends)(char)) {
            for (; !ends(*p); ++p, ++received)
                if (arg.size() < kKept) arg += *p;
        };
        take([](char c) { return static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"'; });
        if (*p == '\0') {
            open = true;
            break;
        }
        const char stop = *p++;
        if (stop == '"') {
            take([](char c) { return c == '\0' || c == '"'; });
            if (*p == '\0') {
                open = true;
                break;
            }
            ++p;
        }
        out.push_back(arg);
        if (stop == ',') continue;
        while (blank(*p)) ++p;
        if (*p == ',') ++p;
    }
    if (received > 0 && int(out.size()) < n) out.push_back(open ? arg : "");
    if (out.empty()) out.push_back("");
    return out;
}

// Every short mix of the bytes that matter, alone, after runs of text, blanks or an open quote
// that end around the splitter's steps and words and the longest argument, and before text: the
// arguments are those of a byte-by-byte reading.
TEST(SplitQuestArgs, AgreesWithAByteByByteReading) {
    const char bytes[] = {'a', ' ', ',', '"', '\x01'};
    std::vector<std::string> pieces{""};
    for (int length = 1; length <= 4; ++length)
        for (std::size_t k = 0, total = pieces.size(); k < total; ++k)
            if (pieces[k].size() == std::size_t(length - 1))
                for (const char b : bytes) pieces.push_back(pieces[k] + b);
    QuestArgs args;
    for (const std::size_t run : {0, 7, 11, 12, 15, 16, 31, 60, 62, 63, 64, 65, 127, 255, 258, 259, 260}) {
        for (const std::string& piece : pieces) {
            for (const std::string& line :
                 {std::string(run, 'x') + piece, std::string(run, ' ') + piece, "\"" + std::string(run, 'q') + piece,
                  piece + std::string(run, 'y'), std::string(run, ',') + piece}) {
                for (const int n : {kMaxQuestArgs, 2}) {
                    const std::vector<std::string> expected = SplitByteByByte(line, n);
                    ASSERT_EQ(SplitQuestArgs(line.c_str(), args, n), int(expected.size())) << line;
                    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(args.arg[i], expected[i]) << line;
                }
            }
        }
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
