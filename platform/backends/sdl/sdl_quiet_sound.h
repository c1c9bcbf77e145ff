#pragma once

namespace platform::sound {

// Called before SDL opens audio; once is enough.
void QuietSoundSystemErrors();

}  // namespace platform::sound
