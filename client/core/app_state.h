#pragma once
// Program-wide values the application object sets at start-up: the program folder, the start
// time, the player's last input, the shared cursors, the chat preferences and the theme name.

#include <array>
#include <cstdint>
#include <string>

#include "platform/input.h"

inline constexpr int kSharedCursorCount = 11;

struct AppState {
    std::string programFolder;   // without a trailing separator
    std::int64_t startTime = 0;  // seconds since 1970
    std::uint32_t lastInputTick = 0;
    std::uint32_t gameTickStamp = 0;
    std::uint32_t gameTickCount = 0;  // ticks run since start, for the diagnostics
    std::array<platform::Cursor, kSharedCursorCount> cursors{};
    bool preferencesLoaded = false;
};

AppState& App();
