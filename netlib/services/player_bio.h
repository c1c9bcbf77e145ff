#pragma once
// The player's bio ("Biographical Data") and the installation id, and the details the requests to
// master and game servers carry.

#include <cstdint>
#include <string>

#include "qfnet_exports.h"
#include "services/browser_datagrams.h"

namespace qfnet {

inline constexpr char kBioSection[] = "Biographical Data";
inline constexpr std::size_t kBioAliasMax = 32;
inline constexpr std::size_t kBioTextMax = 80;

struct BioTexts {
    std::string alias, realName, email, location;
};

// The stored bio, "unknown" for each field never stored.
BioTexts ReadBio();
// Stores the four fields and "BioSet" = "yes".
void WriteBio(const BioTexts& bio);
bool BioWasSet();

// The installation id "%08X", made and stored on first use (settings and the shared book file).
std::string InstallationId();

// The computer id ("w="): this computer's number XOR the mask of the setting "computerIdMask".
inline constexpr std::uint32_t kDefaultComputerIdMask = 0x5EC0A17B;
std::uint32_t ComputerId();

PlayerInfoFields CurrentPlayerInfo();

}  // namespace qfnet
