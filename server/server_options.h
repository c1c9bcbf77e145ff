#pragma once
// Server options, messages and the ban records the relay consults: preferences.ini, mutants.dat and
// banData.ini in the program folder. Only what the relay, timer and queries read is here; the
// dialogs that edit them come with the administration tools.

#include <cstdint>
#include <string>
#include <vector>

namespace kep {

inline constexpr const char kPreferencesFile[] = "preferences.ini";
inline constexpr const char kBanDataFile[] = "banData.ini";
inline constexpr const char kMutedFile[] = "mutants.dat";
inline constexpr int kMessageTextMax = 264;
inline constexpr int kPasswordMax = 80;
inline constexpr int kMutedRecordCount = 1024;
inline constexpr int kMutedRecordSize = 264;
inline constexpr int kMutedReasonMax = 250;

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

    // Reads [options] and [General]; a server id is drawn and written on the first start.
    void Load(const std::string& folder);
    // True when the answer matches the server password, letter case ignored.
    bool PasswordMatches(const std::string& answer) const;
};

// The muted-address list: addresses in network byte order, kept whole in mutants.dat.
class MutedList {
public:
    void Load(const std::string& folder);
    bool IsMuted(std::uint32_t address) const;
    void MuteAddress(std::uint32_t address, const std::string& reason);

private:
    void Save() const;
    struct Entry {
        std::uint32_t address = 0;
        std::string reason;
        std::uint32_t added = 0;
    };
    std::string path_;
    std::vector<Entry> entries_;
};

struct BanState {
    bool banned = false;
    bool forgiven = false;  // a ban that ran out was reset just now
    std::string reason;
};

// Looks up banData.ini [serialText]; a ban that has run out is reset there.
BanState CheckSerialBan(const std::string& folder, const std::string& serialText);

// Outside text used as an ini section or key: control characters, brackets, '=' and ';' become '_'.
std::string IniSafe(const std::string& text);
// Outside text stored as an ini value: control characters become '_'.
std::string IniValueSafe(const std::string& text);

// IPv4 address from host order to the stored network-order value read little-endian, and back.
std::uint32_t StoredAddress(std::uint32_t hostOrderIp);
std::uint32_t HostOrderIp(std::uint32_t storedAddress);

}  // namespace kep
