/*
 * Read refills the buffer only once all of it has been consumed, then sorts its bytes into data
 * for the caller and commands for the negotiator. Position, lobby-line flag and negotiator state
 * outlast a call, so a small output buffer simply continues next time.
 */
#include "transports/telnet_stream.h"

#include <algorithm>

namespace qfnet {

namespace {
constexpr std::uint8_t kFirstPrintable = 0x20;

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}
}  // namespace

void TelnetStream::Reset() {
    fill_ = next_ = 0;
    inLobbyLine_ = false;
    negotiator_.Reset();
}

bool TelnetStream::StartsLobbyLine(std::int32_t at) const {
    // The length test comes first, so the marker is looked for only in received bytes.
    return at + 3 <= fill_ && buffer_[at] == ':' && Upper(buffer_[at + 1]) == 'Q' &&
           Upper(buffer_[at + 2]) == 'F';
}

std::int32_t TelnetStream::Read(char* out, std::int32_t size, const Hooks& hooks) {
    if (!out || size <= 0) return 0;
    if (next_ >= fill_) {
        next_ = fill_ = 0;
        std::int32_t got = hooks.receive ? hooks.receive(buffer_, std::min(size, kBufferSize)) : 0;
        fill_ = std::clamp(got, 0, kBufferSize);
    }
    std::int32_t delivered = 0;
    std::string reply;
    std::string notes;
    while (next_ < fill_ && delivered < size) {
        if (!inLobbyLine_ && StartsLobbyLine(next_)) inLobbyLine_ = true;
        std::uint8_t byte = std::uint8_t(buffer_[next_++]);
        if (inLobbyLine_ || !hooks.terminalOpen || negotiator_.Take(byte, reply, notes)) {
            out[delivered++] = char(byte);
            // The control character ending a lobby line is still delivered as part of it.
            if (inLobbyLine_ && byte < kFirstPrintable) inLobbyLine_ = false;
        }
    }
    if (!reply.empty() && hooks.reply) hooks.reply(reply);
    if (!notes.empty() && hooks.showNotes && hooks.note) hooks.note(notes);
    return delivered;
}

}  // namespace qfnet
