// A player who gave no name gets a made-up one in the shared bio: one name, or two joined by a blank.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/game_random.h"
#include "play/script/text_helpers.h"
#include "session/session_start.h"

namespace {

TEST(MadeUpNames, FitTheirLengthAndReplaceOnlyPlaceholders) {
    platform::GameRand().Seed(7);
    for (std::size_t max : {std::size_t(0), std::size_t(3), std::size_t(5), std::size_t(16)}) {
        const std::string name = MakeRandomName(max);
        EXPECT_LE(name.size(), max);
        if (max > 0) {
            EXPECT_TRUE(name[0] >= 'A' && name[0] <= 'Z') << name;
        }
    }

    char alias[32] = " ??? ";
    PublishPlayerBio(alias, 16, 1);
    EXPECT_GE(std::strlen(alias), 4u) << alias;
    EXPECT_LE(std::strlen(alias), 16u);
    EXPECT_EQ(std::string(alias).find('?'), std::string::npos) << alias;

    char full[32] = "unknown";
    PublishPlayerBio(full, 16, 2);
    const std::string two(full);
    ASSERT_NE(two.find(' '), std::string::npos) << two;
    EXPECT_LE(two.find(' '), 5u) << "the first name has at most 5 characters";
    EXPECT_LE(two.size(), 16u);

    char given[32] = "Ysolde";
    PublishPlayerBio(given, 16, 1);
    EXPECT_STREQ(given, "Ysolde");
}

}  // namespace
