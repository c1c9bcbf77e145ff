#pragma once
// The local vessa's stock portfolio and its ".por" file beside the ".her" file, bound to one world,
// one vessa and a save of that vessa no newer than the ".her".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct Hero;

inline constexpr int kPortfolioHoldings = 100;
inline constexpr std::size_t kPortfolioBytes = 1992;
inline constexpr std::size_t kPortfolioChecksummedBytes = 1988;
inline constexpr std::size_t kPortfolioNameBytes = 80;

struct StockHolding {
    std::uint32_t symbol;  // packed, at the last buy or sell
    std::int32_t shares;
};

struct Portfolio {
    StockHolding holdings[kPortfolioHoldings];
    char worldName[kPortfolioNameBytes];
    char vessaName[kPortfolioNameBytes];
    std::int32_t invested;
    std::uint32_t saveCounter;
    std::uint8_t reserved[1020];
    std::uint32_t checksum;
};
static_assert(sizeof(Portfolio) == kPortfolioBytes);
static_assert(offsetof(Portfolio, worldName) == 800);
static_assert(offsetof(Portfolio, invested) == 960);
static_assert(offsetof(Portfolio, saveCounter) == 964);
static_assert(offsetof(Portfolio, checksum) == kPortfolioChecksummedBytes);

// The portfolio itself lies in the game arena (ThePortfolio, core/game_tables.h).

void ClearPortfolio();
// The ".por" path beside a ".her" path; empty when the path does not end in ".her".
std::string PortfolioPathFor(std::string_view herPath);
// The file image of the portfolio for one save of a vessa; none without a game arena.
std::optional<std::string> MakePortfolioFile(std::string_view worldName, std::string_view vessaName,
                                             std::uint32_t saveCounter);
// Reads the ".por" file beside the vessa's ".her" file; a missing, short, corrupt or foreign file
// leaves the portfolio empty. Returns true when holdings were read.
bool LoadPortfolio(std::string_view herPath, std::string_view worldName, const Hero& vessa);
