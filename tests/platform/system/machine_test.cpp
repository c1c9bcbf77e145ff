// The computer's number: a machine id folded to 32 bits, the same on every call.
#include "platform/machine.h"

#include <gtest/gtest.h>

namespace {

TEST(Machine, IdsFoldToTheirFourGroupsAndOtherTextToZero) {
    EXPECT_EQ(platform::FoldMachineId("000000010000000200000004000000f0\n"), 0xF7u);
    EXPECT_EQ(platform::FoldMachineId("DEADBEEF000000000000000000000000"), 0xDEADBEEFu);
    for (const char* bad :
         {"", "1234", "000000010000000200000004000000g0", "000000010000000200000004000000f00"})
        EXPECT_EQ(platform::FoldMachineId(bad), 0u) << bad;
    EXPECT_EQ(platform::MachineNumber(), platform::MachineNumber());
}

}  // namespace
