// A vessa's ".por" file through the load beside its ".her" file. The input lies over a zeroed
// portfolio that names the loaded vessa and its save, sealed afterwards, so the holdings are read.
#include <cstdint>

#include "hero/hero_checksum.h"
#include "minigames/portfolio.h"
#include "vessa_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vessa_files::Prepare();
    Portfolio portfolio = vessa_files::Overlay<Portfolio>(data, size);
    CopyFixedText(portfolio.worldName, vessa_files::kWorld);
    CopyFixedText(portfolio.vessaName, vessa_files::kVessa);
    portfolio.checksum = BufferChecksum(&portfolio, kPortfolioChecksummedBytes);
    vessa_files::WriteVessaFile("por", portfolio);

    Hero vessa{};
    CopyFixedText(vessa.name, vessa_files::kVessa);
    vessa.saveCounter = portfolio.saveCounter;
    LoadPortfolio(vessa_files::HerPath(), vessa_files::kWorld, vessa);
    return 0;
}
