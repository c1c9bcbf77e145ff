#pragma once
// A structural check of Standard MIDI Files before the synthesiser sees them: header and track
// chunks present and inside the file.

#include <string>
#include <string_view>

namespace platform::sound::detail {

// True when the bytes are a well-formed Standard MIDI File with a note to play, in beats (time-code
// timing is refused); otherwise why goes to reason. playable gets the file as the synthesiser takes
// it: the header and the tracks alone.
bool CheckMidiFile(std::string_view bytes, std::string& reason, std::string* playable = nullptr);

}  // namespace platform::sound::detail
