#pragma once
// A frame with its arena and scene block in a private program folder, the local vessa of class 1
// (thresholds 100 x level squared) present in the world "Testworld", and a virtual clock.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/main_frame.h"
#include "hero/hero.h"
#include "play/scene_block.h"
#include "test_support.h"

namespace combat_test {

inline constexpr std::uint32_t kMe = 0x00A1B2C3;
inline constexpr std::uint32_t kOther = 0x00B0B0B0;
inline constexpr char kWorld[] = "Testworld";

class CombatTest : public ::testing::Test {
protected:
    CombatTest();
    ~CombatTest() override;

    Hero& Me();
    // A second player's record in slot 1.
    Hero& Other();
    SceneBlock& Scene();
    // Puts the hero into actor slot with its points and the given participation.
    Actor& PlaceActor(int slot, const Hero& hero, int participation);
    // The lines of today's battle log file, or "" when none was written.
    std::string BattleLogText() const;
    std::string ProfileText() const;

    test_support::TempDir programDir;
    test_support::TempDir configDir;
    test_support::ScopedEnv config;
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace combat_test
