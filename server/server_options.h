#pragma once
// Server options, messages and the ban records: preferences.ini, mutants.dat and banData.ini in the
// program folder, as the relay, the queries and the administrator's dialogs read and change them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_lock.h"

namespace kep {

inline constexpr const char kPreferencesFile[] = "preferences.ini";
inline constexpr const char kBanDataFile[] = "banData.ini";
inline constexpr const char kMutedFile[] = "mutants.dat";
inline constexpr int kMessageTextMax = 264;
inline constexpr int kPasswordMax = 80;
inline constexpr int kMutedRecordCount = 1024;
inline constexpr int kMutedRecordSize = 264;
inline constexpr int kMutedReasonMax = 250;
inline constexpr int kMutedReasonOffset = 4;
inline constexpr int kMutedTimeOffset = 260;
static_assert(kMutedTimeOffset + 4 == kMutedRecordSize, "a muted record is address, reason, time");
inline constexpr const char kBannedPcsFile[] = "drives.dat";
inline constexpr const char kBannedSitesFile[] = "sites.dat";
inline constexpr const char kBanSectionGeneral[] = "general";
inline constexpr std::uint32_t kDecimalSerialMax = 0x0FFFFFFF;

struct ServerOptions {
    bool autoBanish = true;
    bool dupeOK = true;
    bool banishDupes = false;
    bool discIdle = true;
    bool serverSupportsVariables = true;
    bool requirePassword = false;
    std::string myPassword;
    std::uint32_t serverId = 0;
    std::string motd;
    std::string banished = "You are no longer privileged to use this server.";
    std::string rules;
    std::vector<std::uint32_t> bannedSites;  // sites.dat: installation ids ("d=")
    std::vector<std::uint32_t> bannedPcs;    // drives.dat: PC ids ("w=")

    // Reads [options] and [General]; a server id is drawn and written on the first start. A
    // server password found in clear is stored hashed from then on.
    void Load(const std::string& folder);
    // Reads drives.dat and sites.dat again.
    void LoadIdLists(const std::string& folder);
    // True when the answer matches the server password, letter case ignored.
    bool PasswordMatches(const std::string& answer) const;
    // Hashes and stores a new server password (empty clears it).
    void SetPassword(const std::string& folder, const std::string& clear);
    // True when the server password is the verbose-mode code (a setting; never when it is empty).
    bool PasswordIsVerboseCode(const std::string& code) const;
    // Writes one [options] check box as "0" or "1".
    static void WriteFlag(const std::string& folder, const char* key, bool on);
    // Writes MOTD, BANISHED and RULES to [General].
    void WriteMessages(const std::string& folder) const;
    // The salt of the server password's hash: the server id in decimal.
    std::string PasswordSalt() const;
};

// The id a server reports to its master and in ping answers. Servers started from one folder share
// its [options] "extension", so each running one holds a lock on an id of its own: the first takes
// "extension", others "extension2", "extension3"..., each drawn and kept at its first use. Without
// any lock to be had the folder's id is used.
std::uint32_t ClaimServerId(const std::string& folder, std::uint32_t folderId, platform::FileLock& lock);

// The muted-address list: addresses in network byte order, kept whole in mutants.dat.
class MutedList {
public:
    void Load(const std::string& folder);
    bool IsMuted(std::uint32_t address) const;
    void MuteAddress(std::uint32_t address, const std::string& reason);
    // Frees the first record holding the address.
    void UnmuteAddress(std::uint32_t address);

    struct Entry {
        std::uint32_t address = 0;
        std::string reason;
        std::uint32_t added = 0;  // seconds since 1970, unsigned 32-bit as in the file
    };
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    void Save() const;
    std::string path_;
    std::vector<Entry> entries_;
};

struct BanState {
    bool banned = false;
    bool forgiven = false;  // a ban that ran out was reset just now
    std::string reason;
};

// Looks up banData.ini under the serial text as the player gave it and under the name a ban of
// the parsed serial is written with; a ban that has run out is reset there.
BanState CheckSerialBan(const std::string& folder, const std::string& serialText);

// A serial text: "VESSA <decimal>", "QX<decimal>", else hexadecimal.
std::uint32_t SerialFromText(const std::string& text);
// The name bans and administrators are known by: "VESSA %d" up to 0x0FFFFFFF, else "%X".
std::string SerialName(std::uint32_t serial);

// One section of banData.ini as the ban list shows it.
struct SerialBan {
    std::string section;
    std::int64_t until = 0;
    int count = 0;
    std::string reason;
};
// Every ban section; a [general] section is removed from the file on the way.
std::vector<SerialBan> ReadSerialBans(const std::string& folder);
// Adds one ban of seconds from now with the reason (banCount rises by one).
void WriteSerialBan(const std::string& folder, const std::string& section, std::int64_t seconds,
                    const std::string& reason);
// Clears and removes the section.
void ForgiveSerial(const std::string& folder, const std::string& section);
// "%d.%d days" while the ban runs, else "expired".
std::string ExpiresText(const SerialBan& ban, std::int64_t now);

// Outside text used as an ini section or key: control characters, brackets, '=' and ';' become '_'.
std::string IniSafe(const std::string& text);
// Outside text stored as an ini value: control characters become '_'.
std::string IniValueSafe(const std::string& text);

// IPv4 address from host order to the stored network-order value read little-endian, and back.
std::uint32_t StoredAddress(std::uint32_t hostOrderIp);
std::uint32_t HostOrderIp(std::uint32_t storedAddress);

}  // namespace kep
