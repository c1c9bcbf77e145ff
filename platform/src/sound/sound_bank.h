#pragma once
// Where the General MIDI sound bank is: the one set by the program, else the one the environment
// names, else the first of the usual system locations that exists.

#include <string>
#include <string_view>

namespace platform::sound::detail {

void SetSoundBankPath(std::string_view path);
// Empty when there is none; then why (the places looked at) goes to reason.
std::string ResolveSoundBank(std::string& reason);

}  // namespace platform::sound::detail
