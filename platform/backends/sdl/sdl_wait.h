#pragma once
// The display connection's descriptor, so the message wait can sleep in poll() on it.

struct SDL_Window;

namespace platform::sdl_wait {

// -1 when the video driver has none we know.
int DisplayDescriptor(SDL_Window* window);
// Whether the display's connection has closed, given what poll() said of its descriptor (the
// event loop's ready bits): a hang-up, an error, or readable with nothing left to read.
bool ConnectionClosed(int fd, unsigned ready);
// The display library found the connection broken while it was used.
bool ConnectionBroken();

}  // namespace platform::sdl_wait
