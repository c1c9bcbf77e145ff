// The line scramble and the profile-safe copy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_link.h"

namespace {

// The same seed undoes its own scramble, and the returned pointer marks the terminator. Scrambled
// bytes may reach 0x7F, one above the input range.
TEST(DistortString, TwoPassesRestoreAndPrintableStaysPrintable) {
    std::string printable;
    for (int c = 0x20; c <= 0x7E; ++c) printable += char(c);
    bool changed = false;
    for (std::int32_t seed : {0, 1, 5, 0x3FFFFFFF, -1, 123456789}) {
        // Doubling the text puts every character at two different positions.
        std::string text = printable + printable;
        char* end = QFNDistortString(text.data(), seed);
        EXPECT_EQ(end, text.data() + text.size());
        for (char c : text) {
            EXPECT_GE(std::uint8_t(c), 0x20);
            EXPECT_LE(std::uint8_t(c), 0x7F);
        }
        // One seed that alters the text is enough; without this check a function that did nothing
        // would pass.
        changed = changed || text != printable + printable;
        QFNDistortString(text.data(), seed);
        EXPECT_EQ(text, printable + printable) << "seed " << seed;
    }
    EXPECT_TRUE(changed);
    std::string empty;
    EXPECT_EQ(QFNDistortString(empty.data(), 3), empty.data());
}

// Each of , = [ ] becomes one underscore, so the length stays the same.
TEST(MakeIniSafe, ReplacesSectionAndKeyBreakers) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"plain name", "plain name"}, {"a,b=c[d]e", "a_b_c_d_e"}, {"[[==]]", "______"}};
    for (const auto& [in, want] : cases) {
        char out[32];
        // The '#' filling exposes a missing terminator, even for empty input.
        std::memset(out, '#', sizeof out);
        QFNMakeIniSafe(out, in);
        EXPECT_STREQ(out, want);
    }
}

}  // namespace
