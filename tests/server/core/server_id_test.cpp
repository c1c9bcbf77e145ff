// The id each server reports when several are started from one folder.
#include <gtest/gtest.h>

#include "platform/file_lock.h"
#include "server_options.h"
#include "test_support.h"

namespace kep {
namespace {

TEST(ServerId, ServersFromOneFolderEachReportAnIdOfTheirOwnAndKeepItForTheNextStart) {
    test_support::TempDir folder;
    test_support::WriteWholeFile(folder / "preferences.ini", "[options]\nextension=1234\n");
    platform::FileLock first, second, third;
    EXPECT_EQ(ClaimServerId(folder.Path(), 1234, first), 1234u) << "the first keeps the folder's id";
    const std::uint32_t other = ClaimServerId(folder.Path(), 1234, second);
    EXPECT_NE(other, 1234u);
    EXPECT_NE(ClaimServerId(folder.Path(), 1234, third), other);
    // The second ends and starts again beside the first: it reports what it did before.
    second.Unlock();
    third.Unlock();
    platform::FileLock again;
    EXPECT_EQ(ClaimServerId(folder.Path(), 1234, again), other);
}

}  // namespace
}  // namespace kep
