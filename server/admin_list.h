#pragma once
// admins.dat: the players allowed to administer the server remotely, one "serial password" line
// each. Passwords may be clear (as an administrator types them) or hashed; a clear one that
// matches is rewritten hashed in place, the rest of the file kept as it is.

#include <cstdint>
#include <string>
#include <vector>

namespace kep {

inline constexpr const char kAdminsFile[] = "admins.dat";
inline constexpr int kAdminEntryMax = 100;
inline constexpr std::size_t kAdminClearPasswordMax = 16;
inline constexpr std::size_t kAdminSerialHexLength = 8;

class AdminList {
public:
    // Reads the file of the folder; returns how many administrators it holds.
    int Load(const std::string& folder);
    int Count() const { return int(entries_.size()); }
    // True when the list holds the serial with this password (letter case ignored).
    bool Check(std::uint32_t serial, const std::string& password);

    // The salt of an administrator's password hash: the serial as 8 hexadecimal digits.
    static std::string Salt(std::uint32_t serial);

private:
    void Rehash(std::size_t entry, const std::string& password);
    struct Entry {
        std::uint32_t serial = 0;
        std::string password;
        std::size_t line = 0;  // where the entry is in the file
    };
    std::string path_;
    std::vector<Entry> entries_;
};

}  // namespace kep
