// Password hashing against values computed with Python's hashlib.pbkdf2_hmac, and the compare.
#include <gtest/gtest.h>

#include "platform/crypto.h"

namespace {

using namespace platform::crypto;

// The 64-byte case asks for more than one SHA-256 output of 32 bytes, so it also covers joining
// derived blocks. Results are raw bytes, hence twice as many hex digits, and an empty password is
// accepted.
TEST(Pbkdf2Sha256Test, MatchesPythonHashlib) {
    struct Case {
        const char* password;
        const char* salt;
        int iterations;
        std::size_t size;
        const char* hex;
    } cases[] = {
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef31"
         "7c71b845b1e30bd509112041d3a19783"},
        {"hunter2", "305419896", 100000, 32, "aecfbf5bb149c944f6289659fe36e3021172dfc3e509bee17f060548576dbdcc"},
        {"", "x", 2, 32, "0db2563e8d0f98879f76689ac86f7f4e12ca35f7b58e4fe072c4f68c3a826131"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexText(Pbkdf2Sha256(c.password, c.salt, c.iterations, c.size)), c.hex) << c.password;
}

// Zero iterations or a zero size gives an empty result, which callers must not mistake for a hash.
TEST(Pbkdf2Sha256Test, RefusesNonsenseParameters) {
    EXPECT_EQ(Pbkdf2Sha256("a", "b", 0), "");
    EXPECT_EQ(Pbkdf2Sha256("a", "b", 1, 0), "");
}

TEST(ConstantTimeEqualsTest, ComparesWholeTexts) {
    EXPECT_TRUE(ConstantTimeEquals("abc", "abc"));
    EXPECT_TRUE(ConstantTimeEquals("", ""));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abcd"));
    // The explicit length 3 keeps the bytes after the zero in the comparison; stopping at it would
    // make these equal.
    EXPECT_FALSE(ConstantTimeEquals(std::string_view("a\0b", 3), std::string_view("a\0c", 3)));
}

}  // namespace
