#pragma once
// The file-transfer exchange's pure parts: the code names, the 64-byte block encoding, the ten
// outgoing and ten incoming slots, and positioned file reads and writes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kXferAsk = 1;
inline constexpr int kXferInfo = 2;
inline constexpr int kXferGimme = 3;
inline constexpr int kXferData = 4;
inline constexpr int kXferThankYou = 5;
inline constexpr int kXferAsk2 = 6;
inline constexpr int kXferSlots = 10;
inline constexpr int kXferBlockBytes = 64;
inline constexpr int kXferBlockChars = 2 * kXferBlockBytes;
// Files this large or larger are never offered or taken.
inline constexpr std::int64_t kXferMaxFileBytes = 50000;
inline constexpr std::uint32_t kXferIncomingIdleMs = 180000;
inline constexpr std::string_view kPartialSuffix = ".xfr";

const char* XferCodeName(int code);
// Two characters per byte, '0' + each half.
std::string EncodeXferBlock(const std::uint8_t* bytes, int count);
// Fills out with the 64 bytes of 128 characters; false when the text is shorter.
bool DecodeXferBlock(std::string_view text, std::array<std::uint8_t, kXferBlockBytes>& out);

// A player served from a slot, and the "address,port" its blocks go to (empty: through the server).
struct TransferAsker {
    std::uint32_t serial = 0;
    std::string peerAddress;
};

struct OutgoingTransfer {
    std::string file;
    std::int64_t size = 0;
    std::string peerAddress;
    std::uint32_t asker = 0;  // the latest
    std::int64_t bytesSent = 0;
    int useCount = 0;
    std::uint32_t lastTick = 0;
    // Everyone sharing the slot: a block or a thank-you counts only from one of them.
    std::vector<TransferAsker> askers;
};

struct IncomingTransfer {
    int handle = -1;
    std::uint32_t owner = 0;
    std::int64_t size = 0;
    std::int64_t bytesReceived = 0;
    std::uint32_t lastTick = 0;
    std::int64_t nextBlock = 0;
    std::string partialName;
    std::string fileName;  // the name asked for
    // Where the offer came from as a datagram; empty when it came through the server.
    std::string peerAddress;
};

struct TransferTables {
    std::array<OutgoingTransfer, kXferSlots> outgoing;
    std::array<IncomingTransfer, kXferSlots> incoming;
    // What came in, for the lag meter.
    std::uint32_t filesReceived = 0;
    std::uint32_t bytesIn = 0;
};
TransferTables& Transfers();
// Empties both tables and their counts; returns -1.
int ResetFileTransfers();
// The slot number, or -1 (no such file, length unknown, no free slot).
int OpenOutgoingTransfer(std::string_view file, std::string_view path, std::int64_t& size,
                         std::string_view peerAddress, std::uint32_t now);
// The slot of (owner, handle), else a new one for a non-empty file (an idle one may be cleared);
// -1 when none.
int OpenIncomingTransfer(std::uint32_t owner, int handle, std::int64_t size, std::string_view file,
                         std::uint32_t now);

int ReadFileAt(std::string_view path, std::int64_t offset, void* buffer, int n, int* count);
int WriteFileAt(std::string_view path, std::int64_t offset, const void* buffer, int n, int* count);
int GetFileLength(std::string_view path, std::int64_t* length);
// The sum of the first n bytes (n = -1: the whole file), byte by byte; 0 when n < 1 and not -1.
std::uint32_t FileByteSumBytewise(std::string_view path, std::int64_t n);
