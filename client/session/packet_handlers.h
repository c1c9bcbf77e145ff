/*
 * Declares the handlers the dispatcher calls by packet type, with the field limits and helpers
 * they share. A handler gets the whole InPacket, opens its payload with Payload, and reads the
 * fields in order, since the reader only moves forward. Optional trailing fields are detected by
 * comparing PayloadLength with the size of the fields before them.
 */
#pragma once
// The dispatcher's per-type handlers and the rules they share (mute rules, readers, ranges).

#include <cstdint>
#include <string>

#include "session/packet_codec.h"
#include "session/packet_dispatcher.h"
#include "session/peer_packet.h"

inline constexpr int kPhaseAnswers = 2;
inline constexpr std::uint32_t kHelloWaitExtraMs = 2000;
inline constexpr int kBioMinChars = 6;
inline constexpr std::size_t kNameFieldMax = 32;
inline constexpr std::size_t kSkinFieldMax = 32;
inline constexpr std::size_t kWorldFieldMax = 260;
inline constexpr std::size_t kGiftCodeMax = 259;
inline constexpr std::size_t kGuildNameMax = 15;
inline constexpr std::size_t kActorTextMax = 31;
// As large as the packet buffer itself, so reading the rest of a packet as text is bounded by the
// packet and not by this cap.
inline constexpr std::size_t kPacketTextMax = kPacketBufferBytes;
inline constexpr int kIdleChallengeSeconds = 120;

// A reader at the packet's payload.
inline PacketReader Payload(const InPacket& p) {
    // The reader starts just past the header and is given the packet's length as its end.
    return PacketReader(p.line, p.length, kPacketHeaderLength);
}
// Needs a packet at least as long as its header: the result is unsigned, so a shorter one would
// wrap to a huge size and make every optional field look present.
inline std::size_t PayloadLength(const InPacket& p) {
    return p.length - kPacketHeaderLength;
}
// The mute rules of chat and whispers.
bool IsSenderMuted(const Hero& hero);
// X1: a peer name that becomes part of a path; refused names read empty.
std::string SafePeerName(const std::string& name);

bool HandleHello(const InPacket& p);
bool HandleName(const InPacket& p);
bool HandleAskName(const InPacket& p);
bool HandleBio(const InPacket& p);
bool HandleAskBio(const InPacket& p);
bool HandleChat(const InPacket& p);
bool HandleHalo(const InPacket& p);
bool HandleGuild(const InPacket& p);
bool HandleMove(const InPacket& p);
bool HandleParty(const InPacket& p);
bool HandleFullState(const InPacket& p);
bool HandleChallenge(const InPacket& p);

bool HandleSceneAction(const InPacket& p);
bool HandleSceneStart(const InPacket& p);
bool HandleSceneStop(const InPacket& p);
bool HandleGift(const InPacket& p);
bool HandleItemUse(const InPacket& p);
bool HandleJoin(const InPacket& p);
bool HandlePet(const InPacket& p);
bool HandleLeave(const InPacket& p);
bool HandleButtons(const InPacket& p);
bool HandleReward(const InPacket& p);
bool HandleBattleAction(const InPacket& p);
bool HandleEffect(const InPacket& p);
bool HandleMoveInScene(const InPacket& p);
bool HandlePose(const InPacket& p);
bool HandleActorSays(const InPacket& p);
bool HandleActorState(const InPacket& p);
bool HandleHostMisc(const InPacket& p);
bool HandleTactics(const InPacket& p);
