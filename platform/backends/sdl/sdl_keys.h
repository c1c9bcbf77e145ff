#pragma once
// SDL key symbols to Windows virtual-key codes.

#include <SDL_keycode.h>

#include <cstdint>

namespace platform::sdl_keys {

struct VirtualKey {
    std::uint32_t code = 0;  // 0: a key the game has no code for
    std::uint32_t side = 0;  // VK_LSHIFT and friends for modifier keys
};

VirtualKey FromSdl(SDL_Keycode key);

}  // namespace platform::sdl_keys
