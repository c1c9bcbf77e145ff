#pragma once
// The known-players store (the "sernums" folder) and the bios of met players.
// Stand-in until the store is built: nothing is kept, every value reads empty.

#include <cstdint>
#include <string>
#include <string_view>

// stand-in: a value of the store under the serial; empty when absent.
std::string ReadSerNumInfo(std::uint32_t serial, std::string_view key);
// WriteSerNumInfo is declared with the session services (session/session_services.h).
// stand-in: takes a received bio text.
void AddNewBio(std::uint32_t serial, std::string_view text);
