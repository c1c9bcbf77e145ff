#pragma once
// The calls of the outside game-matching service's client library, as this library makes them:
// the entry points it resolves by name and the arguments and results it relies on. The service
// itself is not part of this system.

#include <cstdint>

namespace qfnet::mplayer {

// Results are 16-bit codes, 0 for success.
using Code = std::int16_t;
using GameHandle = std::int16_t;
using GulpHandle = std::int16_t;

inline constexpr std::int32_t kGameNumber = 1100;
inline constexpr std::uint16_t kLinkLost = 0xFFA4;
inline constexpr Code kNothingWaiting = -101;

// The block the service fills in MPLoadGameDef; the library stores its own address at offset 4.
inline constexpr std::size_t kGameRecordSize = 900;
inline constexpr std::size_t kGameHandleOffset = 0;
inline constexpr std::size_t kOwnAddressOffset = 4;
inline constexpr std::size_t kPlayerCountOffset = 16;
inline constexpr std::size_t kPlayerNameOffset = 36;
inline constexpr std::size_t kHostNumberOffset = 896;
inline constexpr std::size_t kPlayerNameMax = kHostNumberOffset - kPlayerNameOffset;

extern "C" {
typedef Code (*InitFn)();
typedef void (*DestroyFn)();
typedef Code (*LoadGameDefFn)(void* gameRecord, std::int32_t gameNumber);
typedef Code (*JoinGameFn)(GameHandle game, const char* tickText);
typedef void (*LeaveGameFn)(GameHandle game);
typedef std::int32_t (*GetMPAddrFn)(GameHandle game);
typedef std::int64_t (*CreateGulpFn)(GameHandle game, std::int32_t maxMembers, const char* name,
                                     std::int32_t one);
typedef GulpHandle (*OpenGulpFn)(std::int32_t gulpId, GameHandle game, std::int32_t zero, const char* name,
                                 std::int32_t zero2, std::int32_t zero3, std::int32_t zero4);
typedef void (*CloseGulpFn)(GulpHandle gulp);
typedef Code (*WriteGulpFn)(GulpHandle gulp, const void* data, std::int32_t length, std::int32_t zero);
typedef Code (*ReadGulpFn)(GulpHandle gulp, std::int32_t* sender, void* buffer, std::int32_t* inOutLength);
typedef void (*UnusedFn)();
}

// In the order they are resolved; all must be present.
inline constexpr const char* kEntryPointNames[] = {
    "MPlayerInit",
    "MPlayerDestroy",
    "MPLoadGameDef",
    "MPJoinGame",
    "MPLeaveGame",
    "MPGetMPAddr",
    "MPCreateGULP_MC",
    "MPEnumPlayers",
    "MPQueryPlayer",
    "MPGetNameByAddr",
    "MPOpenGULP",
    "MPCloseGULP",
    "MPWriteGULP",
    "MPReadGULP",
    "MPResetGULPMeter",
    "MPGetGULPMeter",
    "MPOpenPhrase",
    "MPSendPhraseData",
    "MPClosePhrase",
    "MPSpeechInX",
    "MPIsReadyToPlay",
    "MPLoadBinaryObject",
    "MPSaveBinaryObject",
    "MPStringToTlAddr",
    "MPTLADDRtostr",
    "MPEnableJoinLeaveNotification",
    "MPDisableJoinLeaveNotification",
};
inline constexpr std::size_t kEntryPointCount = sizeof kEntryPointNames / sizeof kEntryPointNames[0];
static_assert(kEntryPointCount == 27);

// The indexes of the entry points that are called.
enum EntryPoint : std::size_t {
    kInit = 0,
    kDestroy = 1,
    kLoadGameDef = 2,
    kJoinGame = 3,
    kLeaveGame = 4,
    kGetMPAddr = 5,
    kCreateGulp = 6,
    kOpenGulp = 10,
    kCloseGulp = 11,
    kWriteGulp = 12,
    kReadGulp = 13,
};

// The client library's name: the service's own name on other systems, here a shared library of
// the same base name found on the loader's path.
inline constexpr char kLibraryName[] = "libmplayer.so";

}  // namespace qfnet::mplayer
