#pragma once
// One of the 128 connection slots: the client's filters, counters and identity as the relay keeps
// them, and the socket that cuts its byte stream into lines.

#include <cstdint>
#include <string>

#include "kep_limits.h"
#include "platform/socket_async.h"

namespace kep {

class KepServer;

// Collects one line at a time and posts each whole line to the main window in a pool block.
class CClientSocket : public platform::AsyncSocket {
public:
    void Attach(KepServer* owner, int slot) {
        owner_ = owner;
        slot_ = slot;
    }
    // Numbers the connection so that lines posted for an earlier one are recognised as stale.
    void Begin(std::uint32_t connection) {
        connection_ = connection;
        count_ = 0;
    }
    std::uint32_t Connection() const { return connection_; }

protected:
    void OnReceive(platform::SocketError error) override;
    void OnSend(platform::SocketError error) override;
    void OnClose(platform::SocketError error) override;

private:
    KepServer* owner_ = nullptr;
    int slot_ = -1;
    std::uint32_t connection_ = 0;
    std::uint8_t line_[kLineBufferSize];  // written up to count_ before it is read
    int count_ = 0;
};

struct ClientSlot {
    int inUse = 0;
    std::uint32_t key = 0;
    std::uint32_t nextKeyFilter = 0;
    std::uint32_t groupId = 0;
    std::uint32_t nextGroupFilter = 0;
    std::uint32_t heartbeatId = 0;
    std::uint32_t connectTick = 0;
    std::int64_t bytesIn = 0;
    std::int64_t bytesOut = 0;
    std::int32_t linesIn = 0;
    std::int32_t linesOut = 0;
    std::int64_t bytesDropped = 0;
    std::int32_t linesSaved = 0;
    std::int64_t bytesSaved = 0;
    std::uint32_t worstSendMs = 0;
    std::int32_t slowSends = 0;
    std::uint32_t worstRelayMs = 0;
    std::int64_t processingMs = 0;
    std::int64_t queueMs = 0;
    std::uint32_t lastDataTick = 0;
    std::string lastPingInfo;
    std::string addressText;
    std::uint32_t address = 0;  // network byte order, as stored
    std::uint32_t serial = 0;
    std::string serialText;
    std::int32_t adminFailures = 0;
    std::int32_t passwordState = 0;  // 0 not asked, 1 asked, 2 accepted, 3 refused
    std::string infoText;
    std::uint32_t floodStart = 0;
    std::int32_t floodCount = 0;

    // Ours, beside the fields above.
    std::uint32_t connection = 0;  // matches the socket's number while the slot is this connection
    int boundTladdr = 0;           // the peer number of its first data line; 0 = none yet
    std::uint32_t lastCommentTick = 0;
    bool commentSent = false;
    bool hasRow = false;
    std::string rowAge, rowAlias;        // columns filled at connect
    std::string rowTime, rowIn, rowOut;  // columns refreshed once a second
    std::string pending;                 // output waiting for the next flush or for room, sent in order
    bool flushQueued = false;
    CClientSocket socket;
};

}  // namespace kep
