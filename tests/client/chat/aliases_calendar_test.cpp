// Aliases in alias.ini, the holiday calendar with the date of Easter, and the "/math" digits.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "chat/aliases.h"
#include "chat/big_math.h"
#include "chat/calendar.h"
#include "chat/slash_commands.h"
#include "chat_fixture.h"
#include "hero/hero_table.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "test_support.h"

namespace chat_test {
namespace {

// The cases share one alias store and run in order: a definition has to come before the line that
// uses it. Each row gives the typed line, the result and the line as the call leaves it, which
// changes only on an expansion.
TEST(Aliases, DefinitionsAreStoredAndExpandWithTheRestOfTheLine) {
    test_support::TempDir dir;
    // The aliases are written to the current folder, so it is moved to a temporary one before the
    // first call; the check on alias.ini below reads it there.
    platform::fs::SetCurrentFolder(dir.Path());
    struct Case {
        const char* typed;
        int result;
        const char* after;
    } cases[] = {
        {"hello", kAliasNotCommand, "hello"},
        {"/x=", kAliasConsumed, "/x="},
        {"/=y", kAliasConsumed, "/=y"},
        {"/name=!@", kAliasConsumed, "/name=!@"},
        {"/name hello", kAliasExpanded, "!hello"},
        {"/name", kAliasExpanded, "!"},
        {"/wave=/a waves at @", kAliasConsumed, "/wave=/a waves at @"},
        {".wave Bob", kAliasExpanded, "/a waves at Bob"},
        {"/nosuch thing", kAliasConsumed, "/nosuch thing"},
    };
    for (const Case& c : cases) {
        std::string line = c.typed;
        EXPECT_EQ(ExpandAlias(line, kSlashLineChars), c.result) << c.typed;
        EXPECT_EQ(line, c.after) << c.typed;
    }
    EXPECT_EQ(test_support::ReadWholeFile(dir / "alias.ini").find("x="), std::string::npos)
        << "nothing stored";

    // A long value repeating the rest of the line is cut at the caller's buffer.
    std::string big = "/big=" + std::string(3996, '@');
    // Each of the 3996 marks stands for the rest of the line, so the 1000 letters below would grow
    // to 3,996,000 characters if nothing cut them.
    ExpandAlias(big, kSlashLineChars);
    std::string line = "/big " + std::string(1000, 'r');
    EXPECT_EQ(ExpandAlias(line, kSlashLineChars), kAliasExpanded);
    // One place of the buffer is kept back, so the line ends one short of kSlashLineChars, and
    // nothing of the typed "/big " is left in front.
    EXPECT_EQ(line, std::string(kSlashLineChars - 1, 'r'));
}

// Anonymous Gregorian computus, written independently of the one under test.
MonthDay GregorianEaster(int y) {
    // Integer division throughout. For 2024: a = 10, b = 20, c = 24, d = 5, e = 0, f = 1, g = 6,
    // then h = 214 % 30 = 4, i = 6, k = 0, l = 40 % 7 = 5 and m = 0.
    int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
    int h = (19 * a + b - d - g + 15) % 30, i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    int m = (a + 11 * h + 22 * l) / 451;
    // Month and day come out of one number, as quotient and remainder by 31. For 2024 it is 4 + 5
    // + 114 = 123, so month 3 and day 30 + 1 = 31.
    return MonthDay{(h + l - 7 * m + 114) / 31, (h + l - 7 * m + 114) % 31 + 1};
}

TEST(Calendar, EasterMatchesAnIndependentReckoningForEveryGregorianYear) {
    EXPECT_EQ(EasterDate(2024).month, 3);
    EXPECT_EQ(EasterDate(2024).day, 31);
    // 1583 is the first full year of the Gregorian calendar. ASSERT ends the loop at the first
    // wrong year, so one fault doesn't print thousands of failures.
    for (int year = 1583; year <= 9999; ++year) {
        MonthDay got = EasterDate(year), want = GregorianEaster(year);
        ASSERT_TRUE(got.month == want.month && got.day == want.day) << year;
    }
}

// The weekday is passed in and counts from Sunday as 0. Holidays that move are tried on a day that
// fits and one that doesn't: the fourth Thursday of November 2026, the 26th, gives 3, and the
// third, the 19th, gives 0.
TEST(Calendar, HolidaysFollowTheRulesInOrder) {
    struct Case {
        int month, day, year, weekday, id;
    } cases[] = {
        {12, 25, 2026, 5, 5}, {12, 25, 2027, 6, 5}, {11, 26, 2026, 4, 3}, {11, 19, 2026, 4, 0},
        {4, 1, 2018, 0, 2},  // Easter on April 1 outranks the fools
        {4, 1, 2026, 3, 12},  {5, 10, 2026, 0, 15}, {5, 25, 2026, 1, 16}, {9, 7, 2026, 1, 20},
        {2, 8, 2026, 0, 9},   {12, 31, 2026, 4, 7}, {1, 1, 2027, 5, 7},   {3, 3, 2026, 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetHolidayState(c.month, c.day, c.year, c.weekday), c.id) << c.month << "/" << c.day;
    EXPECT_EQ(GetHolidayName(7), "New Year's Eve");
    EXPECT_EQ(GetHolidayName(8), "");
    EXPECT_EQ(GetHolidayGreeting(23), "Happy Veteran's Day");
    EXPECT_EQ(HolidayTable().size(), std::size_t(kHolidayRows));
}

TEST_F(ChatTest, TheBirthdayOfTheIncarnatedVessaComesInOtherYears) {
    LocalHero()->birthTime = 1700000000;  // 2023-11-14 or 15, by the zone
    CalendarDate born = LocalDate(1700000000);
    // The weekday 3 is not the true one for that date a year later; the birthday is expected
    // whatever weekday is passed.
    EXPECT_EQ(GetHolidayState(born.month, born.day, born.year + 1, 3), kHolidayBirthday);
    EXPECT_NE(GetHolidayState(born.month, born.day, born.year, 3), kHolidayBirthday)
        << "not the day of birth";
}

// Takes "op a b" with single blanks and works on a field of kBigMathDigits zeros. The answer
// stands at the right end of the field, so cutting the leading zeros leaves its digits, and an
// answer of zero leaves an empty string.
std::string Math(const std::string& text) {
    std::string field(kBigMathDigits, '0');
    std::string a = text.substr(2, text.find(' ', 2) - 2), b = text.substr(text.find(' ', 2) + 1);
    switch (text[0]) {
        case '+':
            AddDigits(field.data(), field.size(), a, b, false);
            break;
        case '-':
            AddDigits(field.data(), field.size(), a, b, true);
            break;
        case '*':
            MultiplyDigits(field.data(), field.size(), a, b);
            break;
        case '/':
            if (DivideDigits(field.data(), field.size(), a, b) < 0) return "div0";
            break;
    }
    std::size_t first = field.find_first_not_of('0');
    return first == std::string::npos ? "" : field.substr(first);
}

TEST(BigMath, SmallCasesKeepTheirOldAnswers) {
    EXPECT_EQ(Math("+ 999 1"), "1000");
    // 3 - 5 is -2, and 100 - 2 = 98: a negative difference has no sign, it wraps at the width of
    // the operands.
    EXPECT_EQ(Math("- 3 5"), "98") << "the ten's complement over two digits";
    EXPECT_EQ(Math("- 1000 1"), "999");
    EXPECT_EQ(Math("/ 7 0"), "div0");
    EXPECT_EQ(Math("* 12 0"), "") << "a zero has no digits left";
    EXPECT_EQ(Math("/ 100 7"), "14");
    EXPECT_EQ(Math("/ 5 12"), "") << "a longer divisor gives no digits";
}

TEST_F(ChatTest, MathPrintsTheOperationAndItsAnswer) {
    BigMath("/ 7 0");
    EXPECT_EQ(LogText(),
              "Before Op: / Args: 7 0\nNo divide by zero, sorry\nAfter Op / Args: 7 0\nAnswer = \n");
    pane->Log().Clear();
    BigMath("+ 12");
    EXPECT_EQ(LogText(), "") << "without the blank nothing happens";
    // The first operand alone has as many digits as the field, and not even the "Before Op" line
    // is printed.
    BigMath("* " + std::string(kBigMathDigits, '9') + " 9");
    EXPECT_EQ(LogText(), "") << "operands beyond the field are refused";
}

std::string RandomDigits(platform::GameRandom& rng, int count) {
    // The first digit is 1 to 9, so an operand has no leading zero and is never 0, which also
    // keeps the divisions below from dividing by zero.
    std::string s(1, char('1' + rng.Next() % 9));
    while (int(s.size()) < count) s += char('0' + rng.Next() % 10);
    return s;
}

TEST(BigMath, RandomOperandsAgreeWithBc) {
    // The fixed seed gives the same forty sums on each run, ten for each operator.
    platform::GameRandom rng(7);
    std::string script;
    std::vector<std::string> ours;
    const char ops[] = {'+', '*', '/', '-'};
    for (int i = 0; i < 40; ++i) {
        char op = ops[i % 4];
        std::string a = RandomDigits(rng, 1 + rng.Next() % 60), b = RandomDigits(rng, 1 + rng.Next() % 30);
        // With b's digits put in front, a is longer than b and so larger. A negative difference
        // would show as a minus sign from bc but as a complement from SubtractDigits' counterpart
        // here.
        if (op == '-' && a.size() <= b.size()) a = b + a;  // keep the difference positive
        script += a + op + b + "\n";
        ours.push_back(Math(std::string(1, op) + " " + a + " " + b));
    }
    test_support::TempDir dir;
    // Without "quit" bc would go on to read standard input after the file and the test would hang
    // on it.
    test_support::WriteWholeFile(dir / "in.bc", script + "quit\n");
    // Line length 0 keeps bc from folding long answers over several lines, which would upset the
    // count below: a product can have 60 + 30 = 90 digits.
    std::FILE* pipe = popen(("BC_LINE_LENGTH=0 bc -q " + dir / "in.bc").c_str(), "r");
    ASSERT_NE(pipe, nullptr) << "bc is installed by scripts/install-deps";
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
    std::vector<std::string> theirs;
    std::size_t start = 0;
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
        theirs.push_back(output.substr(start, end - start));
    ASSERT_EQ(theirs.size(), ours.size()) << output;
    // bc prints "0" where Math gives an empty string, for instance when the divisor is the larger
    // number.
    for (std::size_t i = 0; i < ours.size(); ++i) EXPECT_EQ(ours[i], theirs[i] == "0" ? "" : theirs[i]) << i;
}

}  // namespace
}  // namespace chat_test
