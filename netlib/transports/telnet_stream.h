#pragma once
// The receive side of the TCP link: raw bytes in, data out. Lobby lines pass untouched; outside
// them, while the terminal is open, telnet commands are answered and removed.

#include <cstdint>
#include <functional>
#include <string>

#include "transports/telnet_negotiation.h"

namespace qfnet {

class TelnetStream {
public:
    static constexpr std::int32_t kBufferSize = 4096;

    struct Hooks {
        // Raw bytes from the socket; 0 or negative for none.
        std::function<std::int32_t(char* buffer, std::int32_t size)> receive;
        // Negotiation answers for the peer.
        std::function<void(const std::string& bytes)> reply;
        // Negotiation notes for the terminal (only asked for when showNotes).
        std::function<void(const std::string& text)> note;
        bool terminalOpen = false;
        bool showNotes = false;
    };

    // Up to size bytes of data; 0 when none.
    std::int32_t Read(char* out, std::int32_t size, const Hooks& hooks);
    void Reset();
    const TelnetNegotiator& Negotiator() const { return negotiator_; }

private:
    bool StartsLobbyLine(std::int32_t at) const;

    char buffer_[kBufferSize] = {};
    std::int32_t fill_ = 0;
    std::int32_t next_ = 0;
    bool inLobbyLine_ = false;
    TelnetNegotiator negotiator_;
};

}  // namespace qfnet
