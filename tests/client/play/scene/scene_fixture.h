#pragma once
// A frame with its scene block under a virtual clock and a seeded generator, the local player
// present under a fixed serial, and every packet sent captured by its type letter.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/main_frame.h"
#include "hero/hero.h"
#include "play/scene_block.h"
#include "test_support.h"

namespace scene_test {

inline constexpr std::uint32_t kMe = 0x00A1B2C3;
inline constexpr std::uint32_t kOther = 0x00B0B0B0;

class SceneTest : public ::testing::Test {
protected:
    SceneTest();
    ~SceneTest() override;

    SceneBlock& Scene();
    Hero& Me();
    // A second present player in the hero table.
    Hero& AddPlayer(std::uint32_t serial, const char* name);
    // Type letters of the packets sent so far.
    std::string SentTypes() const;

    test_support::TempDir programDir;
    test_support::TempDir configDir;
    test_support::ScopedEnv backend{"PLATFORM_BACKEND", "null"};
    test_support::ScopedEnv config;
    std::unique_ptr<CMainFrame> frame;
    std::vector<std::string> sent;
};

}  // namespace scene_test
