#pragma once
// The messages that every game window drawn from its back buffer answers alike.

#include <cstdint>
#include <optional>

#include "platform/message_ids.h"

// The erase is skipped (the back buffer covers the whole client area), a paint draws the game and
// its timer steps it; any other message is the window's own, and comes back empty.
template <class Game>
std::optional<std::intptr_t> AnswerGameWindow(Game& game, std::uint32_t message, void (Game::*paint)(),
                                              void (Game::*step)()) {
    switch (message) {
        case platform::WM_ERASEBKGND:
            return 1;
        case platform::WM_PAINT:
            (game.*paint)();
            return 0;
        case platform::WM_TIMER:
            (game.*step)();
            return 0;
        default:
            return std::nullopt;
    }
}
