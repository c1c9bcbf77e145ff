#pragma once
// The peer packet line: its header, the keyed 16-bit check that ends it, and the scramble that
// seals it for the wire and is undone on arrival.

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr char kPacketTag[] = ";o";
inline constexpr std::size_t kPacketTypeIndex = 3;
inline constexpr std::size_t kPacketSerialIndex = 4;
inline constexpr std::size_t kPacketStateIndex = 12;
inline constexpr std::size_t kPacketHeaderLength = 13;
inline constexpr std::size_t kPacketCheckLength = 4;
// The builder's buffer and the reader's: 4,095 characters and a terminator.
inline constexpr std::size_t kPacketBufferBytes = 4096;
inline constexpr char kFirstPacketType = '0';
inline constexpr char kLastPacketType = 'z';
inline constexpr int kStateLetterMask = 31;

// The keyed check's constants: the same in every client, they only mark lines this client wrote.
inline constexpr std::uint32_t kPacketCheckSeed = 0x5A17u;
inline constexpr std::uint32_t kPacketCheckKeys[16] = {
    0x3C6EF372u, 0x0A54FF53u, 0x510E527Fu, 0x1F83D9ABu, 0x5BE0CD19u, 0x6A09E667u, 0x3B67AE85u, 0x2C4F1A17u,
    0x1B873593u, 0x4CC9E2D5u, 0x27D4EB2Fu, 0x165667B1u, 0x7FEB352Du, 0x046B2A9Cu, 0x68E31DA4u, 0x3243F6A8u,
};
inline constexpr std::int32_t kPacketCheckRemainder = 251;
inline constexpr std::uint32_t kPacketCheckModulus = 65521u;

// ":;o" type serial state-letter: the 13 characters every packet starts with.
std::string PacketHeader(char type, std::uint32_t serial, int phase);

// 0..65,520 over the first length characters.
std::uint32_t PacketCheck(const char* text, std::size_t length);
// Appends the check as "%04X" (line must have room for 4 more characters and a NUL), scrambles the
// whole sealed line keyed by its length and returns that length.
std::int32_t SealPacket(char* line, std::int32_t length);
// Unscrambles the received line, cuts the check off and returns the length without it when the
// check matches, else 0. The line stays unscrambled and cut either way.
std::int32_t VerifyPacket(char* line, std::int32_t length);
