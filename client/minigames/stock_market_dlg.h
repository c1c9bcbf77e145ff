#pragma once
// The "Stock Market" window (dialog 198): a Charts tab to watch and buy a company's shares and a
// Portfolio tab to see the holdings' worth and sell them.

#include <cstdint>
#include <string>

#include "platform/dialog.h"

inline constexpr int kStockMarketDialogId = 198;
inline constexpr int kIdcStockTabs = 1142;
inline constexpr int kIdcStockCombo = 100;
inline constexpr int kIdcPortfolioList = 101;
inline constexpr int kIdcStockDay = 102;
inline constexpr int kIdcStockWeek = 103;
inline constexpr int kIdcStockMonth = 104;
inline constexpr int kIdcStockYear = 105;
inline constexpr int kIdcStockBuy = 106;
inline constexpr int kIdcStockSell = 107;
inline constexpr int kIdcStockShares = 108;

inline constexpr int kChartsTab = 0;
inline constexpr int kPortfolioTab = 1;
// Seconds per chart pixel of Day, Week, Month and Year.
inline constexpr int kChartStepDay = 5;
inline constexpr int kChartStepWeek = 30;
inline constexpr int kChartStepMonth = 150;
inline constexpr int kChartStepYear = 1440;
inline constexpr int kMostChartSamples = 1999;

const platform::DialogTemplate& StockMarketDialogTemplate();

class CStockMarketDlg : public platform::Dialog {
public:
    CStockMarketDlg();
    // Reads stocks.ini afresh (making the window the first time) and shows the market.
    void LoadStocks();
    void PrepareClose() {}

    void ShowTab(int tab);
    void OnBuy();
    void OnSell();
    void SetChartStep(int secondsPerPixel);
    // The portfolio list rebuilt from the holdings; also sums their value.
    void RefillPortfolio();

    int CurrentTab() const { return tab_; }
    int CurrentStock() const { return stock_; }
    double CurrentPrice() const { return price_; }
    std::int64_t PortfolioValue() const { return totalValue_; }
    int ChartStep() const { return chartStep_; }
    platform::Rect PageRect() const;
    platform::Rect ChartRect() const;
    std::string SummaryText() const;
    std::string YieldText() const;

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    void Layout();
    void Paint();
    void DrawChart(platform::DeviceContext& dc);
    void OnComboChange();
    int SharesEntered() const;
    int tab_ = kChartsTab;
    int stock_ = 0;
    double price_ = 0;
    int chartStep_ = kChartStepDay;
    std::int64_t totalValue_ = 0;
};
