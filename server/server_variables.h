#pragma once
// Server variables: named text values that clients store on the server and read back, kept in one
// ini file per variable file in the cache folder beside the program.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kep {

inline constexpr const char kVariableCacheFolder[] = "kepVariableCache";
inline constexpr const char kVariableUnsetMarker[] = "2[*]2";
inline constexpr std::size_t kVariableFieldMax = 32;
inline constexpr std::size_t kVariableValueMax = 2000;
inline constexpr std::size_t kVariableReplyArea = 4000;
inline constexpr int kVariableRequestMin = 10;  // requests of this length or shorter are noise
inline constexpr std::size_t kVariableSerialDigits = 8;
// What outside requests may make of the cache.
inline constexpr int kVariableFileMax = 1000;
inline constexpr std::int64_t kVariableFileBytesMax = 1024 * 1024;

struct VariableRequest {
    std::uint32_t serial = 0;
    std::string file, category, name, value;
};

// Splits a request ("%08X" serial, then file, category, name and value joined by commas); nothing
// when a comma is missing. Fields are cut and their ini-breaking characters replaced.
std::optional<VariableRequest> ParseVariableRequest(const std::string& text);

// The ":QF@V" line of a reply, cut to its area.
std::string VariableReplyLine(std::uint32_t serial, const std::string& file, const std::string& category,
                              const std::string& name, const std::string& value);

}  // namespace kep
