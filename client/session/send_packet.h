#pragma once
// SendPacket: the one place where a peer packet is built from its type's table row, routed to its
// audience with the lobby calls it needs, sealed and written on channel 1.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct PetRecord;

// The arguments of one packet; unused ones stay 0 or empty. 'A' sub-operation 2 carries its number
// in number; 'K' its pet record in pet; 'V' 'M' its walk's start tick in a.
struct PacketArgs {
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
    std::int32_t d = 0;
    std::string_view text;
    std::string_view extra;
    std::int32_t number = 0;
    const PetRecord* pet = nullptr;
};

enum class PacketAudience { kEverybody, kMyScene, kOnePlayer };

// A lobby control call: QFNSendKEP (code, value, "", 0).
struct LobbyCall {
    std::int32_t code;
    std::int32_t value;
    bool operator==(const LobbyCall&) const = default;
};

inline constexpr std::int32_t kKepSetKey = 1;
inline constexpr std::int32_t kKepClearKey = 2;
inline constexpr std::int32_t kKepSetGroup = 3;
inline constexpr std::int32_t kKepNextLineToGroup = 4;
inline constexpr std::int32_t kKepHeartbeat = 7;
inline constexpr int kPacketChannel = 1;
// Longer payloads would not survive the server's and the receivers' line limits.
inline constexpr std::size_t kMaxPayloadChars = 4000;

// What one call builds before sealing.
struct BuiltPacket {
    std::string line;   // header and payload
    char statType = 0;  // the type counted ('M' or 'P' for a 'V' packet)
    PacketAudience audience = PacketAudience::kEverybody;
    bool oneToOne = false;         // not a broadcast for the keep-alive rule
    std::int32_t target = 0;       // the one player's serial (kOnePlayer)
    std::vector<LobbyCall> calls;  // made right after building
    bool datagramSent = false;     // an 'x' that went out as a datagram: nothing else happens
};

// Builds the packet of that type for the local player and scene; false when the type is unknown or
// its row refuses (gagged, no actor in the scene, untameable pet, payload too long).
bool BuildPacket(char type, const PacketArgs& args, BuiltPacket& out);

// Builds, seals and sends; always 0.
int SendPacket(char type, const PacketArgs& args);
int SendPacket(char type, std::int32_t a = 0, std::int32_t b = 0, std::int32_t c = 0, std::int32_t d = 0,
               std::string_view text = {}, std::string_view extra = {});

// Sees every line just before it is sealed and written, with the channel target (0 everybody, own
// serial the scene) and the one-to-one target (0 none); for diagnostics and harnesses.
struct SentPacketView {
    std::string_view line;
    std::int32_t channelTarget;
    std::int32_t oneToOneTarget;
};
std::function<void(const SentPacketView&)>& PacketSendTap();
