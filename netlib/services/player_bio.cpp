/*
 * Moves the player's bio between the library settings, a fixed-layout block whose pointer the
 * client holds, and the fields sent with requests. QFNGetPlayerBio copies the stored texts into
 * the block, the client may edit it there, and QFNSetPlayerBio writes it back, but only after a
 * first load. CurrentPlayerInfo goes through the same load and adds the installation and computer
 * ids. The block and its loaded flag are single statics without a lock.
 */
#include "services/player_bio.h"

#include <algorithm>
#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include "library_settings.h"
#include "library_state.h"
#include "platform/machine.h"
#include "services/address_book.h"

// The client reads the block in place, so its layout is fixed.
static_assert(offsetof(PlayerBio, fullName) == 0);
// Each text field takes its longest text plus a terminator: 80 + 1 puts alias at 81, 32 + 1 puts
// email at 114, 80 + 1 puts serialText at 195.
static_assert(offsetof(PlayerBio, alias) == 81);
static_assert(offsetof(PlayerBio, email) == 114);
static_assert(offsetof(PlayerBio, serialText) == 195);
static_assert(offsetof(PlayerBio, minutesPlayed) == 276);
static_assert(offsetof(PlayerBio, location) == 280);

namespace qfnet {

namespace {

constexpr char kUnknown[] = "unknown";
constexpr char kBioSetKey[] = "BioSet";
constexpr char kBioSetValue[] = "yes";
constexpr char kInstallationKey[] = "Date";
constexpr int kRandomShift = 16;
constexpr std::uint32_t kRandom16Mask = 0xFFFF;
constexpr std::size_t kIdTextSize = 9;
constexpr char kComputerIdMaskKey[] = "computerIdMask";

PlayerBio& Bio() {
    static PlayerBio bio{};
    return bio;
}
bool& BioLoaded() {
    static bool loaded = false;
    return loaded;
}

// 7-bit characters only, cut to the field.
template <std::size_t N>
void PutField(char (&field)[N], const std::string& value) {
    std::size_t n = std::min(value.size(), N - 1);
    for (std::size_t i = 0; i < n; ++i) field[i] = char(std::uint8_t(value[i]) & 0x7F);
    std::fill(field + n, field + N, '\0');
}

// A field the client filled to its last byte has no terminator, so the length is bounded by the
// field.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

std::string Seven(const std::string& value, std::size_t max) {
    std::string out = value.substr(0, max);
    for (char& c : out) c = char(std::uint8_t(c) & 0x7F);
    return out;
}

std::string FormatId(std::uint32_t id) {
    char text[kIdTextSize];
    std::snprintf(text, sizeof text, "%08" PRIX32, id);
    return text;
}

// The whole text must parse as hex and not be zero; otherwise false comes back and id keeps its
// value, which lets InstallationId go on with 0.
bool ParseId(const std::string& text, std::uint32_t& id) {
    if (text.empty()) return false;
    char* end = nullptr;
    unsigned long value = std::strtoul(text.c_str(), &end, 16);
    if (!end || *end != '\0' || value == 0) return false;
    id = std::uint32_t(value);
    return true;
}

}  // namespace

BioTexts ReadBio() {
    BioTexts bio;
    bio.alias = ReadLibraryText(kBioSection, "Alias", kUnknown);
    bio.realName = ReadLibraryText(kBioSection, "RealName", kUnknown);
    bio.email = ReadLibraryText(kBioSection, "EMail", kUnknown);
    bio.location = ReadLibraryText(kBioSection, "Location", kUnknown);
    return bio;
}

void WriteBio(const BioTexts& bio) {
    WriteLibraryText(kBioSection, "Alias", Seven(bio.alias, kBioAliasMax));
    WriteLibraryText(kBioSection, "RealName", Seven(bio.realName, kBioTextMax));
    WriteLibraryText(kBioSection, "EMail", Seven(bio.email, kBioTextMax));
    WriteLibraryText(kBioSection, "Location", Seven(bio.location, kBioTextMax));
    WriteLibraryText(kBioSection, kBioSetKey, kBioSetValue);
}

bool BioWasSet() {
    return !ReadLibraryText(kBioSection, kBioSetKey, "").empty();
}

// An id in the settings wins, then the one in the book file, then a new one; afterwards whichever
// store lacked it or differed is written, so both agree.
std::string InstallationId() {
    std::uint32_t id = 0;
    bool inSettings = ParseId(ReadNetSettingText(kInstallationKey, ""), id);
    BookFile book = LoadBook();
    if (!inSettings && book.installationId != 0) id = book.installationId;
    if (id == 0) {
        std::random_device random;
        // The random 16 bits change only the upper half of the time: 0x65000010 with random 0x1234
        // gives 0x77340010.
        id = std::uint32_t(std::time(nullptr)) ^ ((std::uint32_t(random()) & kRandom16Mask) << kRandomShift);
        if (id == 0) id = 1;  // 0 means "none" in the file
    }
    if (!inSettings) WriteNetSettingText(kInstallationKey, FormatId(id));
    if (book.installationId != id) {
        book.installationId = id;
        SaveBook(book);
    }
    return FormatId(id);
}

std::uint32_t ComputerId() {
    const auto mask = std::uint32_t(ReadNetSetting(kComputerIdMaskKey, std::int32_t(kDefaultComputerIdMask)));
    return platform::MachineNumber() ^ mask;
}

// Loading through QFNGetPlayerBio refreshes the four stored texts, so edits the client has not
// saved are overwritten first; serialText and minutesPlayed are taken as the block holds them.
PlayerInfoFields CurrentPlayerInfo() {
    const PlayerBio& bio = *QFNGetPlayerBio();
    PlayerInfoFields fields;
    fields.alias = FieldText(bio.alias);
    fields.fullName = FieldText(bio.fullName);
    fields.email = FieldText(bio.email);
    fields.location = FieldText(bio.location);
    fields.serialText = FieldText(bio.serialText);
    fields.minutesPlayed = bio.minutesPlayed;
    fields.installationId = InstallationId();
    fields.computerId = ComputerId();
    fields.veritas = std::uint32_t(Lib().veritas);
    return fields;
}

}  // namespace qfnet

extern "C" PlayerBio* QFNGetPlayerBio() {
    PlayerBio& bio = qfnet::Bio();
    qfnet::BioTexts stored = qfnet::ReadBio();
    qfnet::PutField(bio.fullName, stored.realName);
    qfnet::PutField(bio.alias, stored.alias);
    qfnet::PutField(bio.email, stored.email);
    qfnet::PutField(bio.location, stored.location);
    qfnet::BioLoaded() = true;
    return &bio;
}

// Before the first load the block is all zeros, and writing it would replace the stored bio with
// empty texts.
extern "C" std::int32_t QFNSetPlayerBio() {
    if (!qfnet::BioLoaded()) return 0;
    const PlayerBio& bio = qfnet::Bio();
    qfnet::WriteBio({qfnet::FieldText(bio.alias), qfnet::FieldText(bio.fullName), qfnet::FieldText(bio.email),
                     qfnet::FieldText(bio.location)});
    return 1;
}
