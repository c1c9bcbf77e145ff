#pragma once
// A structural check of Standard MIDI Files before the synthesiser sees them: header and track
// chunks present and inside the file.

#include <string>
#include <string_view>

namespace platform::sound::detail {

// True when the bytes are a well-formed Standard MIDI File; otherwise why goes to reason.
bool CheckMidiFile(std::string_view bytes, std::string& reason);

}  // namespace platform::sound::detail
