/*
 * Cuts the bytes a client sends into lines and posts each to the main window, which handles them
 * outside the socket callbacks. An unfinished line waits in line_ for the next receive.
 */
#include <cstring>

#include "client_slot.h"
#include "kep_server.h"
#include "platform/clock.h"

namespace kep {

void CClientSocket::OnReceive(platform::SocketError) {
    std::uint8_t buffer[kReceiveChunk];
    int n = Receive(buffer, sizeof buffer);
    if (n <= 0 || !owner_) return;
    for (int i = 0; i < n; ++i) {
        if (count_ < 0) count_ = 0;
        // The index stops at 4094, so count_ reaches 4095 at most and stays inside the 4096-byte
        // buffer.
        if (count_ > kLineCountClamp) count_ = kLineCountClamp;
        line_[count_++] = buffer[i];
        // Any byte below 0x20 ends a line and is sent with it, so "AB\r\n" gives a line of 3 bytes
        // and one of 1.
        if (buffer[i] >= 0x20) continue;
        // A line the pool cannot take is dropped: the pool bounds memory under a flood.
        if (std::uint8_t* block = owner_->Pool().AllocPacketBlock(count_ + kPoolHeaderSize)) {
            std::uint32_t tick = platform::clock::TickCount();
            // The block holds the arrival tick at offset 0, the connection number at 4 and the
            // line from kPoolHeaderSize on.
            std::memcpy(block, &tick, sizeof tick);
            std::memcpy(block + 4, &connection_, sizeof connection_);
            std::memcpy(block + kPoolHeaderSize, line_, std::size_t(count_));
            owner_->PostToWindow(kMsgClientLine,
                                 (std::uintptr_t(slot_) << 16) | (std::uintptr_t(count_) & 0xFFFF),
                                 reinterpret_cast<std::intptr_t>(block));
        }
        count_ = 0;
    }
}

void CClientSocket::OnSend(platform::SocketError) {
    if (owner_) owner_->FlushSlot(slot_);
}

void CClientSocket::OnClose(platform::SocketError) {
    if (owner_) owner_->PostToWindow(kMsgClientClosed, std::uintptr_t(slot_), std::intptr_t(connection_));
}

}  // namespace kep
