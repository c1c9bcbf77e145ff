/*
 * Holds the local player's vessa through a single file lock kept for the whole program. ClaimVessa
 * works out the lock's path and takes it, and ReleaseVessaClaim gives it up.
 */
#include "hero/vessa_claim.h"

#include "hero/saved_heroes_path.h"
#include "platform/file_lock.h"

namespace {

constexpr std::string_view kClaimExtension = "lck";

platform::FileLock& Claim() {
    static platform::FileLock claim;
    return claim;
}

}  // namespace

std::string VessaClaimPath(std::string_view world, std::string_view name) {
    // SavedHeroesPath answers an empty name with the folder itself, which must not become the lock
    // file.
    return name.empty() ? std::string() : SavedHeroesPath(world, name, kClaimExtension);
}

bool ClaimVessa(std::string_view world, std::string_view name) {
    const std::string path = VessaClaimPath(world, name);
    // A name that cannot be a file has no saved vessa for another client to share.
    if (path.empty()) return true;
    // Claiming the vessa already held succeeds without trying the lock again.
    if (Claim().Held() && Claim().Path() == path) return true;
    return Claim().TryLock(path);
}

void ReleaseVessaClaim() {
    Claim().Unlock();
}

std::string VessaInUseText(std::string_view name) {
    return "The vessa " + std::string(name) +
           " is already in the world: another Morvane started from this game folder is playing it.\n"
           "Leave the world with it there first, or choose another vessa.";
}
