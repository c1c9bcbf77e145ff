/*
 * A state machine fed one byte at a time separates telnet commands from data. While no command is
 * open, a byte other than IAC returns true at once; an IAC and the bytes of its command return
 * false, so the caller leaves them out. The state and the collected subnegotiation bytes stay in
 * the object between calls, so a command split over two reads is still followed. Answers and trace
 * text are only appended to the caller's strings, never cleared.
 */
#include "transports/telnet_negotiation.h"

#include <cstdio>

namespace qfnet {

using namespace telnet;

namespace {
// The header keeps the state as a plain int that starts at 0 and is reset to 0, so kData has to
// stay 0.
enum State {
    kData = 0,
    kCommand = 1,
    kGotDo = 2,
    kGotDont = 3,
    kGotWill = 4,
    kGotWont = 5,
    kSub = 6,
    kSubIac = 7
};

constexpr char kTerminalTypeName[] = "DEC-VT100";
constexpr std::uint8_t kTerminalTypeIs = 0;

// Appends a complete three-byte command: a DO for option 3 answered with kWill becomes FF FB 03.
void Answer(std::string& reply, std::uint8_t command, std::uint8_t option) {
    reply += char(kIac);
    reply += char(command);
    reply += char(option);
}
}  // namespace

bool TelnetNegotiator::Take(std::uint8_t byte, std::string& reply, std::string& notes) {
    // Plain data leaves before the trace below, so notes fills only with bytes that belong to
    // commands.
    if (state_ == kData && byte != kIac) return true;
    char shown[8];
    std::snprintf(shown, sizeof shown, "[%02x] ", unsigned(byte));
    notes += shown;
    switch (state_) {
        case kData:
            state_ = kCommand;
            return false;
        case kCommand:
            // A second IAC (an escaped 0xFF) is not understood either: swallowed.
            if (byte == kGa) {
                notes += " GO AHEAD \r\n";
                state_ = kData;
            } else if (byte == kSb) {
                notes += " SUB START\r\n";
                // The bytes of an earlier subnegotiation stay in sub_ after its end; without this
                // they would stand before the new ones.
                sub_.clear();
                state_ = kSub;
            } else if (byte == kWill) {
                state_ = kGotWill;
            } else if (byte == kWont) {
                state_ = kGotWont;
            } else if (byte == kDo) {
                state_ = kGotDo;
            } else if (byte == kDont) {
                state_ = kGotDont;
            } else {
                notes += " UNKNOWN \r\n";
                state_ = kData;
            }
            return false;
        case kGotDo:
            notes += " DO\r\n";
            if (byte == kOptionSuppressGoAhead) {
                notes += "We WILL\r\n";
                Answer(reply, kWill, byte);
            } else if (byte == kOptionTerminalType) {
                Answer(reply, kWont, byte);
                notes += " TERMTYPE ";
            } else {
                notes += "We WON'T\r\n";
                Answer(reply, kWont, byte);
            }
            state_ = kData;
            return false;
        case kGotDont:
            notes += " DON'T\r\nWe WON'T\r\n";
            Answer(reply, kWont, byte);
            state_ = kData;
            return false;
        case kGotWill:
            notes += " WILL\r\n";
            if (byte == kOptionEcho || byte == kOptionSuppressGoAhead) {
                notes += "Please DO\r\n";
                Answer(reply, kDo, byte);
            } else {
                notes += "Please DON'T\r\n";
                Answer(reply, kDont, byte);
            }
            state_ = kData;
            return false;
        case kGotWont:
            notes += " WON'T\r\nPlease DON'T\r\n";
            Answer(reply, kDont, byte);
            state_ = kData;
            return false;
        case kSub:
            if (byte == kIac) {
                state_ = kSubIac;
            } else if (sub_.size() < kSubnegotiationMax) {
                sub_ += char(byte);
            }
            return false;
        default:  // kSubIac
            if (byte == kSe) {
                // Only the first collected byte, the option, decides the answer. For 24 that is FF
                // FA 18 00, the name without a terminating zero, then FF F0.
                if (!sub_.empty() && std::uint8_t(sub_[0]) == kOptionTerminalType) {
                    reply += char(kIac);
                    reply += char(kSb);
                    reply += char(kOptionTerminalType);
                    reply += char(kTerminalTypeIs);
                    reply += kTerminalTypeName;
                    reply += char(kIac);
                    reply += char(kSe);
                    notes += "Sent TERMTYPE ";
                } else {
                    reply += char(kIac);
                    reply += char(kGa);
                }
                notes += " SUB END\r\n";
                state_ = kData;
            } else {
                sub_.clear();
                state_ = kSub;
            }
            return false;
    }
}

}  // namespace qfnet
