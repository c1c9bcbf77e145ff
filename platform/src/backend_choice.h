#pragma once
// Which backend runs: PLATFORM_BACKEND=sdl|null forces one; otherwise SDL when a display is there.

namespace platform::backend {

enum class Kind { kSdl, kNull };
Kind Chosen();
// PLATFORM_BACKEND=null asks for the headless backend.
bool NullChosen();

}  // namespace platform::backend
