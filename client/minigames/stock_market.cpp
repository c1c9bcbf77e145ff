/*
 * Derives share prices from a ticker's bits and the clock, loads the companies from a profile
 * file, and does the rounding for orders, yields and the chart's grid. No price is stored:
 * SymbolPrice works it out again from symbol, time and age on each call. The stock table is one
 * static array whose index also numbers the portfolio's holdings, so LoadStockRecords can compare
 * the ticker a holding remembers with the one now in its slot.
 */
#include "minigames/stock_market.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "hero/hero.h"
#include "minigames/portfolio.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/types.h"
#include "play/combat/gift_codes.h"
#include "play/items/possessions.h"
#include "session/session_services.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

namespace {
constexpr int kSymbolBits = 32;
constexpr double kHourSeconds = 3600.0;
constexpr double kHoursPerYear = 8760.0;
constexpr double kGoldPerBitYear = 10.0;
constexpr double kWavePower = 4.5;
constexpr double kWaveScale = 0.00001;
// Below 1, so a wave in its trough adds about -0.1 times its amplitude; that is why SymbolPrice
// has to clamp at zero.
constexpr double kWaveLift = 0.9;
constexpr double kBaseAmplitude = 5.0;
// Amplitude grows with the bit number: 5 for bit 0, 5 + 31 * 0.3125 = 14.6875 for bit 31.
constexpr double kAmplitudePerBit = 10.0 / 32.0;
constexpr std::int64_t kMostGold = 0x7FFFFFFF;
constexpr platform::Colour kBankruptcyColour = platform::Rgb(255, 0, 0);
}  // namespace

std::array<StockRecord, kStockCount>& TheStocks() {
    static std::array<StockRecord, kStockCount> stocks{};
    return stocks;
}

std::uint32_t PackSymbol(std::string_view text) {
    std::uint32_t value = 0;
    // The cast keeps characters above 127 from being added as negative numbers. "AB" packs to 65 *
    // 256 + 66 = 16706.
    for (char c : text) value = value * 256u + std::uint8_t(c);
    return value;
}

std::string UnpackSymbol(std::uint32_t symbol) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        if (char c = char((symbol >> shift) & 0xFF)) text += c;
    return text;
}

double SymbolPrice(std::uint32_t symbol, std::int64_t t, std::int64_t ageSeconds) {
    // Whole minutes, so the curve only moves once a minute.
    double hours = double(t / 60) * (1.0 / 60.0);
    double sum = 0;
    int count = 0;
    for (int k = 0; k < kSymbolBits; ++k) {
        if ((symbol & (1u << k)) == 0) continue;
        ++count;
        // Low bits jitter and high bits drift: bit 0 turns 32^4.5 * 0.00001, about 59 radians an
        // hour, bit 31 only 0.00001.
        double wave = std::sin(hours * std::pow(double(kSymbolBits - k), kWavePower) * kWaveScale);
        sum += (wave + kWaveLift) * (kBaseAmplitude + k * kAmplitudePerBit);
    }
    // Each set bit adds 10 gold per 8760 hours of age, so a ticker with 12 bits set gains 120 a
    // year.
    double price = sum + double(ageSeconds) / kHourSeconds / kHoursPerYear * count * kGoldPerBitYear;
    return price < 0 ? 0 : price;
}

namespace {
std::function<std::int64_t()>& MarketTimeSource() {
    static std::function<std::int64_t()> source;
    return source;
}
}  // namespace

std::int64_t MarketTime() {
    return MarketTimeSource() ? MarketTimeSource()() : platform::clock::SecondsSince1970();
}

void SetMarketTimeSource(std::function<std::int64_t()> source) {
    MarketTimeSource() = std::move(source);
}

double GetStockPrice(int stock, std::int64_t t) {
    if (stock < 0 || stock >= kStockCount) return 0;
    return SymbolPrice(TheStocks()[stock].symbol, t, GetVessaAgeAt(t));
}

std::string BankruptcyLine(std::uint32_t oldSymbol) {
    return "One of your holdings - " + UnpackSymbol(oldSymbol) +
           " - has gone bankrupt and you've lost your entire investment.";
}

std::vector<std::string> LoadStockRecords(std::string_view iniPath) {
    namespace profile = platform::profile;
    auto& stocks = TheStocks();
    // Slots past the new count must end up with symbol 0, or a shorter file would leave old
    // companies listed.
    std::memset(stocks.data(), 0, sizeof(StockRecord) * stocks.size());
    int count = std::clamp(profile::GetInt("GENERAL", "num_stocks", 0, iniPath), 0, kStockCount);
    Portfolio* portfolio = ThePortfolio();
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        std::string section = "stock" + std::to_string(i);
        StockRecord& s = stocks[i];
        s.symbol = PackSymbol(profile::GetString(section, "symbol", kDefaultSymbol, iniPath));
        if (s.symbol != 0 && portfolio) {
            StockHolding& h = portfolio->holdings[i];
            // Zeroing the shares also stops the next load from reporting the same loss again. The
            // invested sum is left as it was.
            if (h.shares != 0 && h.symbol != s.symbol) {
                lines.push_back(BankruptcyLine(h.symbol));
                PrintChat(lines.back(), kBankruptcyColour);
                h.shares = 0;
            }
        }
        profile::GetString(section, "name", kDefaultCompanyName, s.name, sizeof s.name, iniPath);
        profile::GetString(section, "profile", kDefaultProfile, s.profile, sizeof s.profile, iniPath);
    }
    return lines;
}

// For samples from 43 to 95, low is 40 and the range 60; a fifth of that is 12, rounded up to a
// multiple of 5 gives step 15 and top 115.
ChartGrid ChartGridFor(double smallest, double largest) {
    ChartGrid g;
    double low = std::floor(smallest / 10) * 10;
    double range = std::ceil(largest / 10) * 10 - low;
    double s = range * 0.2;
    double step = range < 100    ? std::ceil(s * 0.2) * 5
                  : range < 200  ? std::ceil(s * 0.1) * 10
                  : range < 1000 ? std::ceil(s * 0.02) * 50
                                 : std::ceil(s * 0.01) * 100;
    // Samples that are all 0 give a range of 0 and would leave a step of 0.
    if (step < 1) step = 1;
    g.low = int(std::clamp(low, -double(kMostGold), double(kMostGold)));
    // An eighth of the limit keeps five steps within an int.
    g.step = int(std::min(step, double(kMostGold) / 8));
    g.top = int(std::min<std::int64_t>(std::int64_t(g.low) + 5 * std::int64_t(g.step), kMostGold));
    return g;
}

// Three shares at 2.50 cost 8 here and bring 7 in SaleProceeds.
std::int64_t BuyCost(int shares, double price) {
    return std::int64_t(std::clamp(std::ceil(double(shares) * price), 0.0, double(kMostGold)));
}

std::int64_t SaleProceeds(int shares, double price) {
    return std::int64_t(std::clamp(std::floor(double(shares) * price), 0.0, double(kMostGold)));
}

// Fractions are cut toward zero: 150 on 100 invested gives 50, 75 on 100 gives -25. Nothing
// invested gives 0 instead of a division by zero.
int PortfolioYield(std::int64_t value, std::int64_t invested) {
    if (invested < 0) invested = 0;
    if (value >= invested) return invested == 0 ? 0 : int(double(value) * 100 / double(invested) - 100);
    return value == 0 ? 0 : -int(100 - double(value) * 100 / double(invested));
}

std::string FormatWithCommas(std::int64_t n) {
    // The magnitude in unsigned form, so the most negative number has one too.
    std::uint64_t magnitude = n < 0 ? std::uint64_t(-(n + 1)) + 1 : std::uint64_t(n);
    std::string digits = std::to_string(magnitude);
    std::string out = n < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: 1234567 gets one before the
        // 2 and one before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

void PayHeroGold(Hero& hero, int amount) {
    // Only a take is limited; a negative amount passes unchanged and becomes a code such as G-50.
    if (amount > 0) amount = std::min(amount, std::max(0, hero.gold));
    char code[16];
    std::snprintf(code, sizeof code, "G%d", amount);
    ApplyGiftCode(code, -1);
}
