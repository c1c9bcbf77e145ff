#pragma once
// The transport-table operations of the direct links (serial line and modem, the matching
// service) where they differ from the exports themselves.

#include <cstdint>
#include <string>

namespace qfnet {

std::int32_t OpenSerialLink();
std::int32_t DialSerialLink(const char* number, std::int32_t unused);
std::int32_t ListenSerialLink();
std::int32_t HangupSerialLink();

std::int32_t OpenMplayerLink();
std::int32_t ReadMplayerLink(char* buffer, std::int32_t size);
std::int32_t WriteMplayerLink(const char* data, std::int32_t length);
// Where the service's client library is looked for; empty restores the built-in name.
void SetMplayerLibraryName(const std::string& name);

}  // namespace qfnet
