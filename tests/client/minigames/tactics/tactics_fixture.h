#pragma once
// The tactics game headless: a private program folder with the game palette and the world
// "evergreen" holding a small tactics board (8 x 8, start markers, tiles, pieces, weapons), a bound
// arena with the local vessa, the virtual clock and the game's generator seeded.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "modal_script.h"
#include "test_support.h"
#include "world/game_tables.h"

struct Hero;

class TacticsTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kMySerial = 0x11111111;
    static constexpr int kSide = 8;
    TacticsTest();
    ~TacticsTest() override;
    // Writes an 8-bit picture of the tactics folder; pixels row by row; colours red = index unless given.
    void WritePicture(const std::string& stem, int width, int height, const std::vector<std::uint8_t>& pixels,
                      const std::vector<std::pair<int, int>>& reds = {});
    void WriteIni(const std::string& text);
    // The standard board: earth everywhere, the markers of slots 0 and 1; mapLines go into [map1].
    void WriteStandardWorld(const std::string& mapLines = "");
    // Makes the local player the host of a tactics scene.
    void BecomeHost();
    void AnswerNextBox(int button);
    Hero& Me();

    test_support::TempDir programDir;
    test_support::TempDir configDir;
    test_support::ScopedEnv config;
    std::string previousFolder;
    std::unique_ptr<GameArena> arena;
    test_support::ModalScript script;
};
