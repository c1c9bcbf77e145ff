#include <gtest/gtest.h>

#include <string_view>

#include "session/server_facts.h"

namespace {

using namespace server_facts;

TEST(ServerFacts, ControlLineFieldsSitWhereTheServerReadsThem) {
    // ":KEP", the sub-code, two TLADDR digits, eight hex digits of value, then the rest.
    constexpr std::string_view line = ":KEP31A0000BEEFrest";
    ASSERT_TRUE(line.starts_with(kControlPrefix));
    EXPECT_EQ(ControlCode(line[kControlSubCodeIndex]), ControlCode::kSetGroup);
    EXPECT_EQ(line.substr(kControlValueIndex, kControlValueDigits), "0000BEEF");
    EXPECT_EQ(kListReplyKind & 0xFFFF, 0x0202u);
    EXPECT_EQ(kListRefusalKind & 0xFFFF, 0x0303u);
}

}  // namespace
