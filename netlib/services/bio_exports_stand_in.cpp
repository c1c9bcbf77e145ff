// stand-in: the player bio exports of the address book, read and written under "Biographical
// Data", until the bio dialog is built.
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

// The one record both exports share: the caller gets a pointer to it, edits it in place, and
// QFNSetPlayerBio stores what it then holds.
PlayerBio& Bio() {
    static PlayerBio bio{};
    return bio;
}
bool& BioLoaded() {
    static bool loaded = false;
    return loaded;
}

// The bio's fields keep 7-bit characters only, cut to their width.
template <std::size_t N>
void PutField(char (&field)[N], const std::string& value) {
    std::size_t n = std::min(value.size(), N - 1);
    // Clearing the top bit maps a byte to another character rather than dropping it: 0xE9 becomes
    // 0x69, "i".
    for (std::size_t i = 0; i < n; ++i) field[i] = char(std::uint8_t(value[i]) & 0x7F);
    field[n] = 0;
}
}  // namespace

// Each call reads the settings again into the same record, so edits made through an earlier
// pointer and not yet stored are overwritten.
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
    // Before the first load the record is all zeros, and storing it would replace the saved fields
    // with empty texts.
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
