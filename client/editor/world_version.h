#pragma once
// The world's version file ("world.ver": who made the world, its release version and the World
// CRC at that release) and the publishing center file ("pubCenter.dat" in the program folder),
// the version state of the loaded world and the world password's hash.

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr int kWorldVersionBuild = 2711;
inline constexpr std::size_t kVersionNameBytes = 64;
inline constexpr char kWorldVersionFile[] = "world.ver";
inline constexpr char kPubCenterFile[] = "pubCenter.dat";
inline constexpr char kWorldVersionCorruptTrace[] = "World Version Info file wrong size or corrupt";
inline constexpr char kPubCenterCorruptTrace[] = "Publishing Center file wrong size or corrupt";

struct WorldVersionRecord {
    std::int32_t created;  // seconds since 1970
    std::int32_t reserved4;
    double version;
    std::uint32_t worldCrc;
    std::uint32_t creatorSerial;
    char creatorName[kVersionNameBytes];
    std::int32_t changed;  // seconds since 1970
    std::uint32_t modifierSerial;
    char modifierName[kVersionNameBytes];
    std::uint32_t passwordHash;
    std::int32_t build;
    std::uint8_t reserved168[1020];
    std::uint32_t checksum;  // of the bytes before it
};
static_assert(sizeof(WorldVersionRecord) == 1192);
static_assert(offsetof(WorldVersionRecord, version) == 8);
static_assert(offsetof(WorldVersionRecord, worldCrc) == 16);
static_assert(offsetof(WorldVersionRecord, creatorSerial) == 20);
static_assert(offsetof(WorldVersionRecord, creatorName) == 24);
static_assert(offsetof(WorldVersionRecord, changed) == 88);
static_assert(offsetof(WorldVersionRecord, modifierSerial) == 92);
static_assert(offsetof(WorldVersionRecord, modifierName) == 96);
static_assert(offsetof(WorldVersionRecord, passwordHash) == 160);
static_assert(offsetof(WorldVersionRecord, build) == 164);
static_assert(offsetof(WorldVersionRecord, reserved168) == 168);
static_assert(offsetof(WorldVersionRecord, checksum) == 1188);

struct PubCenterRecord {
    std::int32_t created;  // seconds since 1970
    std::uint32_t serial;  // the player who made it
    char name[kVersionNameBytes];
    std::uint8_t reserved72[1024];
    std::uint32_t checksum;  // of the bytes before it
};
static_assert(sizeof(PubCenterRecord) == 1100);
static_assert(offsetof(PubCenterRecord, name) == 8);
static_assert(offsetof(PubCenterRecord, reserved72) == 72);
static_assert(offsetof(PubCenterRecord, checksum) == 1096);

// The records in memory; zero when nothing is loaded.
WorldVersionRecord& TheWorldVersion();
PubCenterRecord& ThePubCenter();

// 1 read, 0 no file (the record is left as it was), -1 short or corrupt (traced, record zeroed).
int LoadWorldVersion();
// Writes the record with its checksum; 1 (a file that cannot be written is skipped).
int SaveWorldVersion();
// 1 loaded, 0 missing or corrupt (traced, record zeroed).
int LoadPubCenter();
int SavePubCenter();

// -1 a modified (or corrupt) world, 0 no version file, 1 the official version.
void RefreshWorldVersionState();
int WorldVersionState();
// The version file's creator serial while the state is 1, else -1.
std::int64_t WorldVersionCreatorSerial();
bool IsWorldModded();
// The program build stored in the version record in memory.
int GetWorldVersionBuild();
void SetWorldVersionBuild(int build);

// The older, unsalted world password hash that version files from before the salted one carry.
std::uint32_t HashWorldPassword(std::string_view text);
// The salted hash new version files keep, salted with the creator serial and the creation time.
std::uint32_t SaltedWorldPasswordHash(std::string_view text, const WorldVersionRecord& record);
// Whether the text is the record's password in either form (a text of the longest length also
// matches by its shorter prefix, as older dialogs cut it). A match of the older form is stored again
// salted in the record in memory.
bool CheckWorldPassword(std::string_view text, WorldVersionRecord& record);

// A build's hexadecimal digits read as decimal ones: 2711 gives 1,097.
int VersionOrdinal(int build);
