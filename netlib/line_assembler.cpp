#include "line_assembler.h"

#include <algorithm>
#include <cstring>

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

std::size_t LineAssembler::FeedUntilLine(const char* data, std::size_t size, bool& completed) {
    completed = false;
    std::size_t i = 0;
    while (i < size) {
        if (state_ == 3) {
            // Copy the printable run in one go while it fits.
            std::size_t run = i;
            while (run < size && std::uint8_t(data[run]) >= kFirstPrintable) ++run;
            std::size_t room = kMaxLineChars - length_;
            std::size_t take = std::min(run - i, room);
            std::memcpy(buffer_ + length_, data + i, take);
            length_ += take;
            for (std::size_t j = i + take; j < run; ++j) buffer_[kMaxLineChars - 1] = data[j];
            i = run;
            if (i == size) break;
        }
        if (Feed(std::uint8_t(data[i++]))) {
            completed = true;
            break;
        }
    }
    return i;
}

}  // namespace qfnet
