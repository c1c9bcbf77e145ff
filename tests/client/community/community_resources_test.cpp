// Every dialog template of the community windows builds.
#include "community/community_resources.h"

#include <gtest/gtest.h>

#include "community_fixture.h"
#include "platform/dialog.h"

namespace community_test {
namespace {

TEST_F(CommunityTest, EveryCommunityDialogTemplateBuilds) {
    EXPECT_EQ(platform::CheckModuleDialogs(CommunityResources()), std::vector<std::string>{});
}

}  // namespace
}  // namespace community_test
