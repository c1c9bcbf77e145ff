// stand-in: the server browser's and the address book's exports as a direct TCP link sees them,
// until the browser and the bio dialog are built.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "library_state.h"
#include "platform/settings.h"
#include "qfnet_exports.h"

namespace {
constexpr char kMaker[] = "Quill Fen";
constexpr char kProgram[] = "QFNET";
constexpr char kBioSection[] = "Biographical Data";
constexpr char kUnknown[] = "unknown";
constexpr char kModemName[] = "Modem Connection";
constexpr char kLanName[] = "IPX LAN Connection";
constexpr char kSoloName[] = "Solo Game";

PlayerBio& Bio() {
    static PlayerBio bio{};
    return bio;
}
bool& BioLoaded() {
    static bool loaded = false;
    return loaded;
}

// The size counts the terminator: with size 6 "Solo Game" is written as "Solo " and a zero byte. A
// null out or a size below 1 writes nothing.
void Put(char* out, std::int32_t size, std::string_view text) {
    if (!out || size <= 0) return;
    std::size_t n = std::min(text.size(), std::size_t(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

// The bio's fields keep 7-bit characters only, cut to their width.
template <std::size_t N>
void PutField(char (&field)[N], const std::string& value) {
    std::size_t n = std::min(value.size(), N - 1);
    for (std::size_t i = 0; i < n; ++i) field[i] = char(std::uint8_t(value[i]) & 0x7F);
    field[n] = 0;
}
}  // namespace

// Fills the answers from the library state alone, without asking a server. The unnamed third
// buffer is never written.
extern "C" std::int32_t QFNGetServerInfo(char* address, char* name, char*, char* rules,
                                         std::int32_t* population, std::int32_t size) {
    const auto& lib = qfnet::Lib();
    // Cleared first, so a network type without a case and the fields a case does not set come back
    // empty, with a population of 0.
    Put(address, size, "");
    Put(name, size, "");
    Put(rules, size, "");
    if (population) *population = 0;
    switch (lib.networkType) {
        case kNetworkSerial:
            Put(name, size, kModemName);
            break;
        case kNetworkIpx:
            Put(name, size, kLanName);
            break;
        case kNetworkTcp:
            Put(address, size, lib.modeAddress);
            Put(name, size, lib.modeAddress);
            Put(rules, size, lib.storedRules);
            break;
        case kNetworkNone:
            Put(name, size, kSoloName);
            break;
        default:
            break;
    }
    // Tells whether the browser is connected, not whether any text was filled.
    return lib.browserConnected ? 1 : 0;
}

// Reports no value for whatever section and key are asked, with out emptied so the caller does not
// read old text.
extern "C" std::int32_t QFNGetMasterINIString(const char*, const char*, char* out, std::int32_t size) {
    Put(out, size, "");
    return 0;
}

// The text is not looked at; the result is 0 for every call.
extern "C" std::int32_t QFNSendGameInfoString(const char*) {
    return 0;
}

// Reloads the block on every call, replacing client edits not yet stored; serialText and
// minutesPlayed are left as they are.
extern "C" PlayerBio* QFNGetPlayerBio() {
    platform::Settings store(kMaker, kProgram);
    PlayerBio& bio = Bio();
    PutField(bio.fullName, store.GetString(kBioSection, "RealName", kUnknown));
    PutField(bio.alias, store.GetString(kBioSection, "Alias", kUnknown));
    PutField(bio.email, store.GetString(kBioSection, "EMail", kUnknown));
    PutField(bio.location, store.GetString(kBioSection, "Location", kUnknown));
    BioLoaded() = true;
    return &bio;
}

extern "C" std::int32_t QFNSetPlayerBio() {
    // Until the first load the block is all zeros, and storing it would replace the kept bio with
    // empty texts.
    if (!BioLoaded()) return 0;
    platform::Settings store(kMaker, kProgram);
    const PlayerBio& bio = Bio();
    store.WriteString(kBioSection, "Alias", bio.alias);
    store.WriteString(kBioSection, "RealName", bio.fullName);
    store.WriteString(kBioSection, "EMail", bio.email);
    store.WriteString(kBioSection, "Location", bio.location);
    store.WriteString(kBioSection, "BioSet", "yes");
    return 1;
}
