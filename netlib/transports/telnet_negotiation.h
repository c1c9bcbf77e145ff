#pragma once
// The small telnet client that runs while the terminal window is open: it answers option
// negotiation (suppress-go-ahead yes, echo from the host yes, everything else no) and hands the
// other bytes on as data.

#include <cstdint>
#include <string>

namespace qfnet {

namespace telnet {
inline constexpr std::uint8_t kIac = 255;
inline constexpr std::uint8_t kDont = 254;
inline constexpr std::uint8_t kDo = 253;
inline constexpr std::uint8_t kWont = 252;
inline constexpr std::uint8_t kWill = 251;
inline constexpr std::uint8_t kSb = 250;
inline constexpr std::uint8_t kGa = 249;
inline constexpr std::uint8_t kSe = 240;
inline constexpr std::uint8_t kOptionEcho = 1;
inline constexpr std::uint8_t kOptionSuppressGoAhead = 3;
inline constexpr std::uint8_t kOptionTerminalType = 24;
}  // namespace telnet

class TelnetNegotiator {
public:
    static constexpr std::size_t kSubnegotiationMax = 80;

    // Takes one byte; true when it is data. Bytes to send back are appended to reply, notes for a
    // negotiation trace to notes.
    bool Take(std::uint8_t byte, std::string& reply, std::string& notes);
    int State() const { return state_; }
    void Reset() {
        state_ = 0;
        sub_.clear();
    }

private:
    int state_ = 0;
    std::string sub_;
};

}  // namespace qfnet
