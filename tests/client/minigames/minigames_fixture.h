#pragma once
// The single-player games headless: the window system on the virtual clock, a private program
// folder with the game's art and the world "evergreen", a bound arena with the local vessa, the
// game's generator seeded, and a script that answers the games' message boxes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "modal_script.h"
#include "platform/dialog.h"
#include "test_support.h"
#include "world/game_tables.h"

struct Hero;

// The gift codes the games handed the local vessa ("-G33" takes 33 gold), in order.
std::vector<std::string>& RecordedGiftCodes();

class MiniGameTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kSeed = 12345;
    MiniGameTest();
    ~MiniGameTest() override;
    // Delivers everything queued and due now, then paints.
    void Pump();
    // Writes a file of the world's folder.
    void WriteWorldFile(const std::string& name, const std::string& text);
    Hero& Vessa();
    // A player's press of a visible, enabled button of a window.
    static void Press(platform::Window& dialog, int id);
    static bool Shown(platform::Window& dialog, int id);

    test_support::TempDir programDir;
    test_support::TempDir configDir;
    test_support::ScopedEnv config;
    std::unique_ptr<GameArena> arena;
    test_support::ModalScript script;
};
