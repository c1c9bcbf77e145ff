#pragma once
// What the trace window's switches add: dumps of the lines written and read, unscrambled when
// "Decrypt" is on, with the password of a server answer masked.

#include <cstdint>
#include <string>
#include <string_view>

namespace qfnet {

inline constexpr std::size_t kDumpChars = 80;
inline constexpr std::size_t kUnscrambleBytes = 900;

// The shown part of a written line: from its seventh byte, at most 80 characters, up to a zero byte.
std::string WriteDumpText(std::string_view line);
// A received payload, at most 80 characters.
std::string ReadDumpText(std::string_view payload);
void DumpWrite(std::int32_t networkType, std::int32_t result, std::string_view line);
void DumpRead(std::int32_t channel, std::int32_t playerIndex, std::string_view payload);

}  // namespace qfnet
