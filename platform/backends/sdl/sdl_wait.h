#pragma once
// The display connection's descriptor, so the message wait can sleep in poll() on it.

struct SDL_Window;

namespace platform::sdl_wait {

// -1 when the video driver has none we know.
int DisplayDescriptor(SDL_Window* window);

}  // namespace platform::sdl_wait
