#include "line_assembler.h"

namespace qfnet {

namespace {
constexpr std::uint8_t kFirstPrintable = 0x20;
}

bool LineAssembler::Feed(std::uint8_t byte) {
    switch (state_) {
    case 0:
        if (byte == ':') {
            length_ = 0;
            state_ = 1;
        }
        return false;
    case 1:
        // A second colon restarts the prefix.
        state_ = byte == 'Q' ? 2 : byte == ':' ? 1 : 0;
        return false;
    case 2:
        if (byte == 'F') {
            buffer_[0] = 'Q';
            buffer_[1] = 'F';
            length_ = 2;
            state_ = 3;
        } else {
            state_ = byte == ':' ? 1 : 0;
        }
        return false;
    default:
        if (byte >= kFirstPrintable) {
            if (length_ < kMaxLineChars) {
                buffer_[length_++] = char(byte);
            } else {
                buffer_[kMaxLineChars - 1] = char(byte);
            }
            return false;
        }
        state_ = 0;
        return true;
    }
}

}  // namespace qfnet
