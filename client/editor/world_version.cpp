/*
 * Keeps two fixed-size records, the world's version file and the publishing center file, in memory
 * and stores them as raw bytes closed by a checksum. RefreshWorldVersionState loads the version
 * file, compares its CRC with WorldCrc() and remembers the verdict. The state getters just report
 * that last verdict, so a refresh has to follow when another world is loaded or the world changes.
 * The password functions work on a record passed in and write nothing to disk themselves.
 */
#include "editor/world_version.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "core/debug_log.h"
#include "hero/hero_checksum.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "world/options.h"
#include "world/world_crc.h"
#include "world/world_state.h"

namespace {

constexpr char kHashSection[] = "Preferences";
constexpr char kLegacySeedKey[] = "worldPasswordSeed";
constexpr char kLegacyFactorKey[] = "worldPasswordFactor";
constexpr std::uint32_t kLegacySeed = 0x3C6EF372u;
constexpr std::uint32_t kLegacyFactor = 17;
constexpr int kHashIterations = 10000;
constexpr std::size_t kHashBytes = 4;
// The password edits hold this many characters; older dialogs kept one fewer.
constexpr std::size_t kPasswordChars = 32;

struct VersionState {
    int state = 0;
    // Wider than the record's 32-bit serial, so -1 cannot be confused with a real serial such as
    // 0xFFFFFFFF.
    std::int64_t creatorSerial = -1;
};

VersionState& State() {
    static VersionState state;
    return state;
}

// Follows the current world name, so switching worlds redirects both loading and saving. Callers
// test for an empty name first.
std::string VersionPath() {
    return ProgramFolder() + "\\worlds\\" + CurrentWorldName() + "\\" + kWorldVersionFile;
}

std::string PubCenterPath() {
    return ProgramFolder() + "\\" + kPubCenterFile;
}

// The missing flag separates an absent file from a short or corrupt one. On a checksum mismatch
// the record has already been overwritten, which is why the loaders pass a local one and copy it
// on success.
template <typename Record>
bool ReadRecord(const std::string& path, Record& record, bool& missing) {
    missing = !platform::fs::Exists(path);
    if (missing) return false;
    std::optional<std::string> bytes = platform::fs::ReadAll(path);
    // The exact size keeps the memcpy within the bytes read.
    if (!bytes || bytes->size() != sizeof(Record)) return false;
    std::memcpy(&record, bytes->data(), sizeof(Record));
    return BufferChecksum(&record, offsetof(Record, checksum)) == record.checksum;
}

// Updates the checksum in the caller's record too. The memory layout is the file format, so a
// field that moves makes existing files unreadable.
template <typename Record>
void WriteRecord(const std::string& path, Record& record) {
    record.checksum = BufferChecksum(&record, offsetof(Record, checksum));
    platform::fs::WriteAllAtomic(path,
                                 std::string_view(reinterpret_cast<const char*>(&record), sizeof(Record)));
}

}  // namespace

WorldVersionRecord& TheWorldVersion() {
    static WorldVersionRecord record{};
    return record;
}

PubCenterRecord& ThePubCenter() {
    static PubCenterRecord record{};
    return record;
}

int LoadWorldVersion() {
    if (CurrentWorldName().empty()) return 0;
    WorldVersionRecord record{};
    bool missing = false;
    if (ReadRecord(VersionPath(), record, missing)) {
        // A matching checksum does not prove that the names end in a zero, so the last byte is
        // forced to one before they are used as text.
        record.creatorName[kVersionNameBytes - 1] = 0;
        record.modifierName[kVersionNameBytes - 1] = 0;
        TheWorldVersion() = record;
        return 1;
    }
    if (missing) return 0;
    DebugTrace(kWorldVersionCorruptTrace);
    TheWorldVersion() = WorldVersionRecord{};
    return -1;
}

int SaveWorldVersion() {
    if (!CurrentWorldName().empty()) WriteRecord(VersionPath(), TheWorldVersion());
    return 1;
}

int LoadPubCenter() {
    PubCenterRecord record{};
    bool missing = false;
    if (ReadRecord(PubCenterPath(), record, missing)) {
        record.name[kVersionNameBytes - 1] = 0;
        ThePubCenter() = record;
        return 1;
    }
    if (!missing) DebugTrace(kPubCenterCorruptTrace);
    ThePubCenter() = PubCenterRecord{};
    return 0;
}

int SavePubCenter() {
    WriteRecord(PubCenterPath(), ThePubCenter());
    return 1;
}

void RefreshWorldVersionState() {
    VersionState& s = State();
    // Cleared first, so that every outcome but a matching CRC leaves -1.
    s.creatorSerial = -1;
    switch (LoadWorldVersion()) {
        case 0:
            s.state = 0;
            break;
        case 1:
            s.state = TheWorldVersion().worldCrc == WorldCrc() ? 1 : -1;
            if (s.state == 1) s.creatorSerial = TheWorldVersion().creatorSerial;
            break;
        default:
            s.state = -1;
            break;
    }
}

int WorldVersionState() {
    return State().state;
}

std::int64_t WorldVersionCreatorSerial() {
    return State().creatorSerial;
}

bool IsWorldModded() {
    return State().state == -1;
}

int GetWorldVersionBuild() {
    return TheWorldVersion().build;
}

void SetWorldVersionBuild(int build) {
    TheWorldVersion().build = build;
}

std::uint32_t HashWorldPassword(std::string_view text) {
    // Settings, so version files made with other constants keep opening.
    const platform::Settings& s = ClientSettings();
    std::uint32_t value = std::uint32_t(s.GetInt(kHashSection, kLegacySeedKey, int(kLegacySeed)));
    const std::uint32_t factor = std::uint32_t(s.GetInt(kHashSection, kLegacyFactorKey, int(kLegacyFactor)));
    // The signed char fixes the sign on platforms where plain char is unsigned: byte 0xE9 counts
    // as -23, or 0xFFFFFFE9. Stored hashes depend on this and on the 32-bit wrap.
    for (char c : text) value = value * factor * std::uint32_t(std::int32_t(static_cast<signed char>(c)));
    return value;
}

std::uint32_t SaltedWorldPasswordHash(std::string_view text, const WorldVersionRecord& record) {
    char salt[32];
    // Serial 0x1A and creation time 0x5F000000 give "0000001A5F000000". Both fields must be final
    // before the password is hashed; changing either one later makes the stored hash stop
    // matching.
    std::snprintf(salt, sizeof salt, "%08X%08X", record.creatorSerial, std::uint32_t(record.created));
    std::string key = platform::crypto::Pbkdf2Sha256(text, salt, kHashIterations, kHashBytes);
    if (key.size() != kHashBytes) return 1;
    std::uint32_t v = 0;
    // First byte highest: 12 34 56 78 becomes 0x12345678, whatever the machine's byte order.
    for (std::size_t i = 0; i < kHashBytes; ++i) v = (v << 8) | std::uint8_t(key[i]);
    // Zero is moved to 1, so a salted hash never equals the 0 of an empty record.
    return v == 0 ? 1 : v;
}

bool CheckWorldPassword(std::string_view text, WorldVersionRecord& record) {
    if (text.size() > kPasswordChars) text = text.substr(0, kPasswordChars);
    // A text of 32 characters is tried whole and then as its first 31. For a shorter one both
    // forms are the same.
    std::string_view forms[2] = {text,
                                 text.size() == kPasswordChars ? text.substr(0, kPasswordChars - 1) : text};
    for (std::string_view form : forms) {
        if (SaltedWorldPasswordHash(form, record) == record.passwordHash) return true;
        if (HashWorldPassword(form) == record.passwordHash) {
            // The file keeps the older hash until the caller saves the record.
            record.passwordHash = SaltedWorldPasswordHash(form, record);
            return true;
        }
    }
    return false;
}

int VersionOrdinal(int build) {
    const std::uint32_t v = std::uint32_t(build);
    // 2711 is 0xA97, so its digits are 10, 9 and 7: 1000 + 90 + 7 = 1097. A digit above 9 carries
    // into the next decimal place.
    return int(((v >> 16) & 0xF) * 1000 + ((v >> 8) & 0xF) * 100 + ((v >> 4) & 0xF) * 10 + (v & 0xF));
}
