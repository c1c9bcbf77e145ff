#pragma once
// The front end's windows headless: the window system on a virtual clock, a private program and
// settings folder holding the game's art, palette and informal font, a bound arena and a host
// window to parent the panels.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/window.h"
#include "test_support.h"
#include "world/game_tables.h"

class FrontendTest : public ::testing::Test {
protected:
    FrontendTest();
    ~FrontendTest() override;
    // Delivers everything queued and due now, then paints.
    void Pump();

    test_support::TempDir programDir;
    test_support::TempDir configDir;
    test_support::ScopedEnv config;
    std::unique_ptr<GameArena> arena;
    platform::Window host;
};
