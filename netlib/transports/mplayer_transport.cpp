// The transport through the outside game-matching service (network type 1): its client library is
// loaded by name at open, one multicast channel ("GULP") of the service carries each lobby channel.
// Where the service is not installed the library is missing and every open fails cleanly.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "library_state.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "qfnet_exports.h"
#include "trace.h"
#include "trace_dumps.h"
#include "transports/direct_links.h"
#include "transports/mplayer_api.h"

using namespace qfnet::mplayer;
using qfnet::Lib;

namespace {
// Marks a channel with no gulp. OpenMplayerChannel stores only handles of 0 or above, so the mark
// can't be mistaken for an open one.
constexpr GulpHandle kClosedGulp = -1;
constexpr std::int32_t kLargestPositive = 0x7FFFFFFF;

// One shared state behind all the exports. A non-null library means open: OpenMplayer leaves it
// set only after the game is joined, and the entry pointers are valid only as long as it is.
struct MplayerState {
    void* library = nullptr;
    std::array<void*, kEntryPointCount> entries{};
    // The record the service fills, kept as raw bytes and read by offset. Closing does not clear
    // it, so the last game's numbers stay readable until the next load.
    alignas(8) std::array<std::uint8_t, kGameRecordSize> game{};
    // Starts as zeros, which are not the closed mark; users therefore test library first, and
    // OpenMplayer fills in the mark.
    std::array<GulpHandle, qfnet::kChannelCount> gulps{};
    std::string playerName;
    std::string libraryName = kLibraryName;
};
MplayerState& Mp() {
    static MplayerState state;
    return state;
}

// The cast is unchecked: the caller must pair the function type with the right entry, and call
// only while the library is loaded, since Unload sets the pointers to null.
template <class Fn>
Fn Entry(EntryPoint which) {
    return reinterpret_cast<Fn>(Mp().entries[which]);
}

std::int32_t GameInt32(std::size_t offset) {
    std::int32_t v;
    std::memcpy(&v, Mp().game.data() + offset, sizeof v);
    return v;
}
GameHandle Game() {
    GameHandle v;
    std::memcpy(&v, Mp().game.data() + kGameHandleOffset, sizeof v);
    return v;
}

// Frees the library and forgets its pointers, but tells the service nothing. After a successful
// init the caller has to run the destroy entry first, as its code goes away here.
void Unload() {
    MplayerState& mp = Mp();
    if (mp.library) platform::process::FreeLibrary(mp.library);
    mp.library = nullptr;
    mp.entries.fill(nullptr);
}

bool ValidChannel(std::int32_t channel) {
    return channel >= 0 && channel < qfnet::kChannelCount;
}
}  // namespace

namespace qfnet {
// Where the client library is looked for; tests point it at a library of their own.
void SetMplayerLibraryName(const std::string& name) {
    // An empty name brings back the default. A library already loaded stays; the new name counts
    // at the next load.
    Mp().libraryName = name.empty() ? kLibraryName : name;
}
}  // namespace qfnet

extern "C" std::int32_t IsMplayerOpen() {
    return Mp().library ? 1 : 0;
}

// Loads the library, finds its entry points, then initialises, loads the game record and joins. A
// failed step undoes those before it and gives -1, so a later call starts afresh. An open
// transport gives 0 without joining again.
extern "C" std::int32_t OpenMplayer() {
    MplayerState& mp = Mp();
    mp.gulps.fill(kClosedGulp);
    if (mp.library) return 0;
    mp.library = platform::process::LoadLibrary(mp.libraryName);
    if (!mp.library) {
        qfnet::Trace("OpenMplayer: %s", platform::process::LastLibraryError().c_str());
        return -1;
    }
    // All entry points must be found before the first is called; the rest of the code can then use
    // them without testing each pointer.
    for (std::size_t i = 0; i < kEntryPointCount; ++i) {
        mp.entries[i] = platform::process::FindSymbol(mp.library, kEntryPointNames[i]);
        if (!mp.entries[i]) {
            qfnet::Trace("OpenMplayer: no entry point %s", kEntryPointNames[i]);
            Unload();
            return -1;
        }
    }
    // A failed init needs only the unload. The failures further down also call the destroy entry,
    // while its code is still loaded.
    if (Entry<InitFn>(kInit)() != 0) {
        Unload();
        return -1;
    }
    mp.game.fill(0);
    if (Entry<LoadGameDefFn>(kLoadGameDef)(mp.game.data(), kGameNumber) != 0) {
        Entry<DestroyFn>(kDestroy)();
        Unload();
        return -1;
    }
    const char* name = reinterpret_cast<const char*>(mp.game.data() + kPlayerNameOffset);
    // The length is bounded because the name field may fill its room without a closing zero.
    mp.playerName.assign(name, strnlen(name, kPlayerNameMax));
    char tick[16];
    // The tick count has at most ten digits, so it fits the 16 bytes with its closing zero.
    std::snprintf(tick, sizeof tick, "%u", platform::clock::TickCount());
    if (Entry<JoinGameFn>(kJoinGame)(Game(), tick) != 0) {
        Entry<DestroyFn>(kDestroy)();
        Unload();
        return -1;
    }
    std::int32_t own = Entry<GetMPAddrFn>(kGetMPAddr)(Game());
    std::memcpy(mp.game.data() + kOwnAddressOffset, &own, sizeof own);
    return 0;
}

// Returns 0 for a bad or already closed channel too, so callers need not check first.
extern "C" std::int32_t CloseMplayerChannel(std::int32_t channel) {
    MplayerState& mp = Mp();
    if (!ValidChannel(channel)) return 0;
    if (mp.library && mp.gulps[std::size_t(channel)] != kClosedGulp)
        Entry<CloseGulpFn>(kCloseGulp)(mp.gulps[std::size_t(channel)]);
    mp.gulps[std::size_t(channel)] = kClosedGulp;
    return 0;
}

// The order matters: gulps are closed while the game is still joined, the game is left before the
// service is destroyed, and the library goes last because each earlier step runs its code.
extern "C" std::int32_t CloseMplayer() {
    MplayerState& mp = Mp();
    if (!mp.library) return 0;
    for (std::int32_t channel = 0; channel < qfnet::kChannelCount; ++channel) CloseMplayerChannel(channel);
    Entry<LeaveGameFn>(kLeaveGame)(Game());
    Entry<DestroyFn>(kDestroy)();
    Unload();
    return 0;
}

extern "C" std::int32_t OpenMplayerChannel(std::int32_t channel) {
    MplayerState& mp = Mp();
    if (!ValidChannel(channel) || !mp.library) return -1;
    // Closes an earlier gulp of this channel, so its handle is not lost when the new one is
    // stored. If the open below fails, the channel is already marked closed.
    CloseMplayerChannel(channel);
    char name[32];
    if (channel == 0) {
        std::snprintf(name, sizeof name, "default-multicast-gulp");
    } else {
        // Channel 3, for example, gets the name "QFNET3".
        std::snprintf(name, sizeof name, "QFNET%d", channel);
    }
    std::int64_t created = Entry<CreateGulpFn>(kCreateGulp)(Game(), kLargestPositive, name, 1);
    // The create call returns 64 bits and the open call wants the upper 32: 0x0000000500000002
    // gives 5. The unsigned cast makes the shift fill with zeros.
    std::int32_t upper = std::int32_t(std::uint64_t(created) >> 32);
    GulpHandle gulp = Entry<OpenGulpFn>(kOpenGulp)(upper, Game(), 0, name, 0, 0, 0);
    if (gulp < 0) return -1;
    mp.gulps[std::size_t(channel)] = gulp;
    return 0;
}

// Returns the whole length or 0, never a part.
extern "C" std::int32_t WriteMplayerChannel(std::int32_t channel, const char* data, std::int32_t length) {
    MplayerState& mp = Mp();
    if (!mp.library || !ValidChannel(channel) || mp.gulps[std::size_t(channel)] == kClosedGulp || !data ||
        length <= 0)
        return 0;
    Code code = Entry<WriteGulpFn>(kWriteGulp)(mp.gulps[std::size_t(channel)], data, length, 0);
    if (code == 0) return length;
    // Only the low 16 bits are compared, so a lost link is recognised whatever the upper half
    // holds. Other errors just return 0.
    if (std::uint16_t(code) == kLinkLost && Lib().sessionCallback)
        Lib().sessionCallback(kSessionLinkLost, channel, 0, nullptr, 0);
    return 0;
}

extern "C" std::int32_t ReadMplayerChannel(std::int32_t channel, std::int32_t* outPlayer, char* buffer,
                                           std::int32_t size) {
    MplayerState& mp = Mp();
    if (!mp.library || !ValidChannel(channel) || mp.gulps[std::size_t(channel)] == kClosedGulp || !buffer ||
        size <= 0)
        return 0;
    GulpHandle gulp = mp.gulps[std::size_t(channel)];
    std::int32_t sender = 0;
    // Goes in as the room in the buffer and comes back as the number of bytes received.
    std::int32_t length = size;
    Code code = Entry<ReadGulpFn>(kReadGulp)(gulp, &sender, buffer, &length);
    if (code != 0) {
        // An empty channel is the usual answer when polling, so it is not traced as an error.
        if (code != kNothingWaiting && qfnet::Lib().traceIncoming)
            qfnet::Trace("ReadGULP(ch:%d, hG:%d) err: %d", channel, gulp, code);
        return 0;
    }
    // The service must not report more than it was given room for.
    if (length < 0 || length > size) return 0;
    std::int32_t player = GetPlayerFromTLADDR(sender);
    if (outPlayer) *outPlayer = player;
    if (qfnet::Lib().traceIncoming)
        qfnet::Trace("ReadGULP(ch:%d, hG:%d, len:%d, MPADDR:%d, player:%d) = %s", channel, gulp, length,
                     sender, player,
                     qfnet::ReadDumpText(std::string_view(buffer, std::size_t(length))).c_str());
    return length;
}

// Asks the service for the own address, or gives 0 when closed. The host flag comes from the game
// record: host number 1 means this player. Either pointer may be null.
extern "C" std::int32_t GetMplayerNetWorkInfo(std::int32_t* outTladdr, std::int32_t* outIsHost) {
    MplayerState& mp = Mp();
    std::int32_t own = mp.library ? Entry<GetMPAddrFn>(kGetMPAddr)(Game()) : 0;
    if (outTladdr) *outTladdr = own;
    if (outIsHost) *outIsHost = GameInt32(kHostNumberOffset) == 1 ? 1 : 0;
    return 0;
}

// Copies the name cut to fit: a size of 8 keeps 7 characters and the closing zero. The result
// tells only whether this network type is selected; the copy is made either way.
extern "C" std::int32_t QFNGetMplayerName(char* out, std::int32_t size) {
    if (out && size > 0) {
        std::size_t n = std::min(Mp().playerName.size(), std::size_t(size - 1));
        std::memcpy(out, Mp().playerName.data(), n);
        out[n] = 0;
    }
    return Lib().networkType == kNetworkMplayer ? 1 : 0;
}

// With another network type selected it returns 0 and leaves both outputs untouched.
extern "C" std::int32_t QFNGetMplayerCount(std::int32_t* outCount, std::int32_t* outHost) {
    if (Lib().networkType != kNetworkMplayer) return 0;
    if (outCount) *outCount = GameInt32(kPlayerCountOffset);
    if (outHost) *outHost = GameInt32(kHostNumberOffset);
    return 1;
}

extern "C" std::int32_t GetMplayerSettings() {
    return 0;
}
extern "C" std::int32_t SaveMplayerSettings() {
    return 0;
}

namespace qfnet {
// The table's operations for type 1: lobby lines travel on channel 0.
std::int32_t OpenMplayerLink() {
    if (OpenMplayer() != 0) return -1;
    // The joined game and its library stay: the next try only opens the channel again.
    return OpenMplayerChannel(0) != 0 ? -1 : 0;
}
std::int32_t ReadMplayerLink(char* buffer, std::int32_t size) {
    // The sender's number is dropped here; link callers get only the bytes.
    std::int32_t player = -1;
    return ReadMplayerChannel(0, &player, buffer, size);
}
std::int32_t WriteMplayerLink(const char* data, std::int32_t length) {
    return WriteMplayerChannel(0, data, length);
}
}  // namespace qfnet
