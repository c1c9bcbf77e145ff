#pragma once
// The lobby line framing: sums, hex fields and the lines the library writes (channel data,
// control lines and the numbering request and answer).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qfnet {

inline constexpr char kLineEnd = '\r';
inline constexpr int kChannelCount = 16;
// The longest line a receiver takes whole is LineAssembler::kMaxLineChars after the colon; a data
// line spends 7 of them on "QF", the channel, the sender and the sum.
inline constexpr std::size_t kMaxPayload = 4080;
// A game server drops every line of 4,080 bytes or more (its terminator included) without a word,
// so on a server link the library refuses such a line rather than report it sent.
inline constexpr std::size_t kLongestRelayedLine = 4079;

// Low 8 bits of the byte sum.
std::uint8_t LineSum(std::string_view bytes);
// Two upper-case hex digits.
std::string Hex2(unsigned value);
std::string Hex8(std::uint32_t value);
// Exactly `digits` hex digits of either case at the start of text; nothing when short or not hex.
std::optional<std::uint32_t> ParseHex(std::string_view text, std::size_t digits);

// ":QF" channel tladdr payload sum CR.
std::string BuildDataLine(int channel, int ownTladdr, std::string_view payload);
// ":KEP" digit tladdr value text sum CR.
std::string BuildControlLine(int subCode, int ownTladdr, std::uint32_t value, std::string_view text);
// ":QF?" serial CR.
std::string BuildNumberingRequest(std::int32_t serial);
// ":QF!" requester tladdr host CR.
std::string BuildNumberingAnswer(std::int32_t requester, int tladdr, std::int32_t host);

}  // namespace qfnet
