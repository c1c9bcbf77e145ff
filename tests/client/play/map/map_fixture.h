#pragma once
// A frame with its arena, the local vessa playing on a map whose terrain comes from a text grid,
// a virtual clock, the game generator seeded, and every packet and frame message captured.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/main_frame.h"
#include "hero/hero.h"
#include "test_support.h"

namespace map_test {

inline constexpr std::uint32_t kMe = 0x00A1B2C3;
inline constexpr std::uint32_t kHost = 0x00B0B0B0;

struct FrameMessage {
    std::uint32_t message;
    std::uintptr_t w;
    std::intptr_t l;
};

// '.' terrain 0; a digit that terrain; '#' terrain 1. Rows are cells (4 x 4 map units).
std::vector<std::string> ReadGrid(const std::string& name);

class MapTest : public ::testing::Test {
protected:
    MapTest();
    ~MapTest() override;

    // A map of the grid's size; every cell's terrain from the grid.
    void UseGrid(const std::vector<std::string>& rows);
    void UseOpenMap(int cellsWide, int cellsHigh);
    void SetCell(int cx, int cy, int terrain);
    Hero& Me();
    Hero& Other(int slot, std::uint32_t serial);
    // The packet lines sent whose 'V' sub-type is that letter.
    int CountSent(char kind) const;
    void Advance(std::uint32_t ms);

    test_support::TempDir programDir;
    test_support::TempDir configDir;
    test_support::ScopedEnv backend{"PLATFORM_BACKEND", "null"};
    test_support::ScopedEnv config;
    std::unique_ptr<CMainFrame> frame;
    std::vector<std::string> sent;
    std::vector<FrameMessage> messages;
};

}  // namespace map_test
