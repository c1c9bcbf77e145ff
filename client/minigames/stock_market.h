#pragma once
// The stock market's companies, share prices and order arithmetic. A price follows the ticker's
// bits, the clock and the vessa's age, so every vessa sees the same market at the same moment.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct Hero;

inline constexpr int kStockCount = 100;
inline constexpr std::size_t kStockNameBytes = 80;
inline constexpr std::size_t kStockProfileBytes = 2000;
inline constexpr int kMostSharesPerOrder = 10000;
inline constexpr const char* kStocksFileName = "stocks.ini";
inline constexpr const char* kDefaultSymbol = "GOOF";
inline constexpr const char* kDefaultCompanyName = "Company Name Here";
inline constexpr const char* kDefaultProfile = "No information available.";

struct StockRecord {
    std::uint32_t symbol;  // packed ticker; 0 for none
    char name[kStockNameBytes];
    char profile[kStockProfileBytes];
};

std::array<StockRecord, kStockCount>& TheStocks();

// Each character shifts in from the right, so only the last four survive.
std::uint32_t PackSymbol(std::string_view text);
std::string UnpackSymbol(std::uint32_t symbol);

// The price of one share of a packed ticker at t (seconds since 1970) for a vessa of that age.
double SymbolPrice(std::uint32_t symbol, std::int64_t t, std::int64_t ageSeconds);
// Seconds since 1970 as the market sees them; tests replace the source (empty restores the clock).
std::int64_t MarketTime();
void SetMarketTimeSource(std::function<std::int64_t()> source);

// The price of stock i for the local vessa; 0 for an index out of range.
double GetStockPrice(int stock, std::int64_t t);

// The chat line when a holding's company left the market.
std::string BankruptcyLine(std::uint32_t oldSymbol);
// Rebuilds the stock records from a stocks.ini; a holding whose company changed its ticker is
// wiped. Returns the bankruptcy lines, already printed into the chat pane.
std::vector<std::string> LoadStockRecords(std::string_view iniPath);

// The chart's grid: its bottom value and step (never below 1) for the samples' range.
struct ChartGrid {
    int low = 0;
    int step = 1;
    int top = 5;
};
ChartGrid ChartGridFor(double smallest, double largest);

// An order's gold: a buy rounds up, a sale down; clamped to what a wallet can hold.
std::int64_t BuyCost(int shares, double price);
std::int64_t SaleProceeds(int shares, double price);
// The portfolio's yield in percent on what was put in.
int PortfolioYield(std::int64_t value, std::int64_t invested);

std::string FormatWithCommas(std::int64_t n);
// Takes gold from the vessa (a negative amount gives); a take is limited to the gold held.
void PayHeroGold(Hero& hero, int amount);
