#pragma once
// analyzePacket: the receiving end of the peer protocol. Decides whether a verified packet may be
// handled, keeps its sender's hero slot current and bound to its peer number, and runs the type's
// handler.

#include <cstdint>
#include <string>

struct NetPlayer;
struct Hero;

inline constexpr std::uint32_t kTraceDispatch = 4;
inline constexpr std::uint32_t kTraceSlots = 2;
inline constexpr char kTraceNoView[] = "null pView handle in analyzePacket";
inline constexpr char kTraceEarly[] = "We aren't ready for all packets yet.  This one is special.";
inline constexpr char kTraceNotReady[] = "We aren't ready for all packets yet... ignored";
inline constexpr char kTraceNoSlot[] = "Null pH in analyzePacket";
inline constexpr char kTraceFromMe[] = "Incoming packet was from slot 0!  that's supposed to be ME!!!";

// line: the verified line without its check (NUL-terminated at length); peerIndex: the sender's
// NetPlayer index from the channel read (-1 when the library had no record). Returns 0.
int analyzePacket(char* line, std::int32_t length, std::int32_t peerIndex);

// The peer table the library keeps current (the frame's by default).
void BindPeerTable(NetPlayer* table, int count);
const NetPlayer* PeerRecord(int index);

// What the handlers share about the packet in hand.
struct InPacket {
    const char* line;
    std::size_t length;
    char type;
    std::uint32_t sender;
    int senderState;  // the sender's phase + 1
    bool early;
    Hero* hero;  // the sender's slot; null for '1'
    int slot;
};
// Runs the type's handler; false when the type has none (the packet is dropped).
bool DispatchPacketType(const InPacket& packet);
// The answer set: my name, position, full state, guild information and halo to the sender alone.
void GreetPlayer(std::uint32_t serial);
