/*
 * Moves the single Portfolio in the game arena to and from a file image that is simply the
 * struct's bytes. Saving stamps it with world, vessa and save counter and then a checksum; loading
 * accepts it only if all of these fit.
 */
#include "minigames/portfolio.h"

#include <cstring>
#include <optional>

#include "hero/hero.h"
#include "hero/hero_checksum.h"
#include "hero/saved_heroes_path.h"
#include "platform/files.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

void ClearPortfolio() {
    if (Portfolio* p = ThePortfolio()) std::memset(p, 0, sizeof *p);
}

std::string PortfolioPathFor(std::string_view herPath) {
    return SiblingOfHerFile(herPath, "por");
}

std::optional<std::string> MakePortfolioFile(std::string_view worldName, std::string_view vessaName,
                                             std::uint32_t saveCounter) {
    if (ThePortfolio() == nullptr) return std::nullopt;
    Portfolio& p = *ThePortfolio();
    CopyFixedText(p.worldName, worldName);
    CopyFixedText(p.vessaName, vessaName);
    p.saveCounter = saveCounter;
    // The checksum comes last because it covers the names and the counter set above.
    p.checksum = BufferChecksum(&p, kPortfolioChecksummedBytes);
    return std::string(reinterpret_cast<const char*>(&p), sizeof p);
}

// Clears first and again on any failed check, so no rejected data stays behind.
bool LoadPortfolio(std::string_view herPath, std::string_view worldName, const Hero& vessa) {
    ClearPortfolio();
    std::string path = PortfolioPathFor(herPath);
    if (path.empty() || ThePortfolio() == nullptr || !platform::fs::Exists(path)) return false;
    Portfolio& p = *ThePortfolio();
    std::optional<std::string> bytes = platform::fs::ReadAll(path);
    bool good = bytes && bytes->size() >= sizeof p;
    if (good) std::memcpy(&p, bytes->data(), sizeof p);
    good = good && p.checksum == BufferChecksum(&p, kPortfolioChecksummedBytes);
    // Terminating follows the checksum, as it may change the bytes summed, and precedes the
    // comparisons, which need ended strings.
    TerminateFixedText(p.worldName);
    TerminateFixedText(p.vessaName);
    good = good && EqualsIgnoreCase(FixedText(p.worldName), worldName) &&
           EqualsIgnoreCase(FixedText(p.vessaName), FixedText(vessa.name)) &&
           p.saveCounter <= vessa.saveCounter;
    if (!good) ClearPortfolio();
    return good;
}
