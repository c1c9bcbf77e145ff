/*
 * Runs the stock market window, a dialog with a charts page for buying shares and a portfolio page
 * for selling them. LoadStocks creates the window when needed, reloads the stock table, fills the
 * combo box and ends in ShowTab, which swaps the controls of the two pages. Both pages share
 * stock_, an index into the stock table and the portfolio's holdings alike; combo items and list
 * rows carry it as item data because their positions are sorted. Orders fetch a fresh price,
 * change hero and portfolio, then have the window repainted.
 */
#include "minigames/stock_market_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/game_message_box.h"
#include "core/main_frame.h"
#include "frontend/shadow_text.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "minigames/portfolio.h"
#include "minigames/stock_market.h"
#include "platform/clock.h"
#include "platform/controls_bars.h"
#include "platform/controls_buttons.h"
#include "platform/controls_list_view.h"
#include "platform/controls_lists.h"
#include "platform/message_ids.h"
#include "platform/window_dc.h"
#include "play/play_rules.h"
#include "world/art_path.h"
#include "world/game_tables.h"
#include "world/game_text.h"
#include "world/world_config.h"
#include "world/world_state.h"

namespace {
using namespace platform;

constexpr int kMessageBoxOk = 0;
constexpr int kMessageBoxYesNo = 4;
constexpr int kAnswerYes = 6;
constexpr int kGameTextCannotAfford = 31;
constexpr int kGameTextNotEnoughFunds = 28;

// Page margins inside the tab control, and the extra room of the tab strip.
constexpr int kPageMargin = 8;
constexpr int kTabStrip = 20;
// The tab control's whole extent; only its strip is a window, so the page below it stays the
// dialog's own to paint.
constexpr int kTabStripHeight = 24;
constexpr int kTabInset = 4;
constexpr int kComboWidth = 100;
constexpr int kComboDrop = 200;
constexpr int kRowHeight = 20;
constexpr int kRangeButtonWidth = 50;
constexpr int kRangeButtonGap = 25;
constexpr int kChartLabelWidth = 32;
constexpr int kChartPlotOffset = 36;
// One more than the five steps ChartGridFor puts between low and top, so the first line lies on
// low and the last on top.
constexpr int kGridLines = 6;
// Where DrawChart starts its search for the smallest sample; any lower price replaces it.
constexpr double kLargeStart = 1000000000.0;
constexpr const char* kTextFace = "Tempus Sans ITC";
constexpr Colour kGridColour = Rgb(192, 192, 192);
constexpr Colour kPriceColour = Rgb(0, 255, 0);
constexpr Colour kNameColour = Rgb(128, 0, 0);
constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kWhite = Rgb(255, 255, 255);

constexpr std::uint32_t kTab = WS_VISIBLE | WS_TABSTOP;
constexpr std::uint32_t kPush = kTab | BS_PUSHBUTTON;

// Layout later moves the tab strip, both lists, the edit and the page buttons to pixel positions.
// The portfolio list and Sell lack WS_VISIBLE and stay hidden until ShowTab shows their page. Both
// lists sort themselves, so an entry's position says nothing about its stock index.
const DialogItemTemplate kItems[] = {
    {ControlKind::kButton, IDOK, "OK", 0, 0, 1, 1, BS_DEFPUSHBUTTON},  // hidden
    {ControlKind::kButton, IDCANCEL, "Cancel", 0, 0, 1, 1, BS_PUSHBUTTON},
    {ControlKind::kTab, kIdcStockTabs, "", 4, 4, 279, 14, kTab},
    {ControlKind::kListView, kIdcPortfolioList, "", 8, 24, 271, 110,
     WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SORTASCENDING | LVS_NOSORTHEADER,
     WS_EX_CLIENTEDGE},
    {ControlKind::kComboBox, kIdcStockCombo, "", 8, 24, 60, 100, kTab | CBS_DROPDOWNLIST | CBS_SORT},
    {ControlKind::kButton, kIdcStockDay, "Day", 240, 80, 30, 12, kPush},
    {ControlKind::kButton, kIdcStockWeek, "Week", 240, 95, 30, 12, kPush},
    {ControlKind::kButton, kIdcStockMonth, "Month", 240, 110, 30, 12, kPush},
    {ControlKind::kButton, kIdcStockYear, "Year", 240, 125, 30, 12, kPush},
    {ControlKind::kButton, kIdcStockBuy, "Buy", 8, 200, 30, 12, kPush},
    {ControlKind::kButton, kIdcStockSell, "Sell", 8, 200, 30, 12, BS_PUSHBUTTON | WS_TABSTOP},
    {ControlKind::kEdit, kIdcStockShares, "100", 40, 200, 42, 12, kTab | ES_AUTOHSCROLL | ES_NUMBER,
     WS_EX_CLIENTEDGE},
};

const DialogTemplate kTemplate{
    kStockMarketDialogId, "Stock Market", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 287, 220, kItems};

// ShowTab shows one of these two sets and hides the other. The tab strip and the shares edit are
// in neither, since both pages use them.
constexpr int kChartsOnly[] = {kIdcStockCombo, kIdcStockDay,  kIdcStockWeek,
                               kIdcStockMonth, kIdcStockYear, kIdcStockBuy};
constexpr int kPortfolioOnly[] = {kIdcPortfolioList, kIdcStockSell};

// Text beyond 511 characters is cut off. The values go through a C variadic call, so strings must
// be passed as character pointers, not as std::string.
std::string Printf(const char* format, auto... values) {
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// A world's text with its number and name put in, without handing the text to printf.
std::string FillGoldText(std::string_view text, int gold, std::string_view goldName) {
    std::string out;
    // Each placeholder is filled once; a second %d or %s is copied as it stands. With 50 and
    // "gold", "You have %d %s" becomes "You have 50 gold".
    bool number = false, name = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size()) {
            char c = text[i + 1];
            if (c == 'd' && !number) {
                // The extra ++i steps over the letter; the loop's own step then moves past it to
                // the next character.
                out += std::to_string(gold), number = true, ++i;
                continue;
            }
            if (c == 's' && !name) {
                out += goldName, name = true, ++i;
                continue;
            }
            if (c == '%') {
                out += '%', ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

const std::string& GoldName() {
    return TheWorldConfig().goldName;
}

// Goes through MarketTime rather than the clock, so a replaced time source governs the chart and
// the orders too.
std::int64_t Now() {
    return MarketTime();
}

int HeroGold() {
    const Hero* h = LocalHero();
    return h ? h->gold : 0;
}

}  // namespace

const DialogTemplate& StockMarketDialogTemplate() {
    return kTemplate;
}

CStockMarketDlg::CStockMarketDlg() : Dialog(kTemplate) {}

bool CStockMarketDlg::OnInitDialog() {
    // The tab constants serve as positions here, which lets WindowProc hand GetCurSel straight to
    // ShowTab.
    if (auto* tabs = Item<TabControl>(kIdcStockTabs)) {
        tabs->InsertItem(kChartsTab, "Charts");
        tabs->InsertItem(kPortfolioTab, "Portfolio");
        tabs->SetCurSel(kChartsTab);
    }
    if (auto* list = Item<ListView>(kIdcPortfolioList)) {
        int width = list->GetClientRect().Width();
        list->InsertColumn(0, "Symbol", LVCFMT_LEFT, 50);
        // The other columns take 50 + 60 + 80 + 80 = 270, so the name gets the remaining width
        // less 16, and never a negative one in a narrow list. The width is read before Layout
        // resizes the list.
        list->InsertColumn(1, "Name", LVCFMT_LEFT, std::max(0, width - 286));
        list->InsertColumn(2, "# Shares", LVCFMT_LEFT, 60);
        list->InsertColumn(3, "Price/Share", LVCFMT_LEFT, 80);
        list->InsertColumn(4, "Value", LVCFMT_LEFT, 80);
    }
    Layout();
    Dialog::OnInitDialog();
    return false;
}

// Everything on a page is placed from this rectangle, both in Layout and in Paint. A client area
// of 400 by 350 gives left 12, top 32, right 388 and bottom 338.
Rect CStockMarketDlg::PageRect() const {
    Rect c = GetClientRect();
    return Rect{c.left + kTabInset + kPageMargin, c.top + kTabInset + kPageMargin + kTabStrip,
                c.right - kTabInset - kPageMargin, c.bottom - kTabInset - kPageMargin};
}

// The margins hold what surrounds the chart: name and profile text in the 96 above, the 50 wide
// range buttons to the right, and the price line and order row in the 52 below. Changing one means
// changing Layout or Paint with it.
Rect CStockMarketDlg::ChartRect() const {
    Rect p = PageRect();
    return Rect{p.left, p.top + 96, p.right - 58, p.bottom - 52};
}

void CStockMarketDlg::Layout() {
    Rect c = GetClientRect();
    Rect p = PageRect();
    auto place = [this](int id, Rect r) {
        if (Window* w = GetDlgItem(id)) w->MoveWindow(r, false);
    };
    place(kIdcStockTabs,
          Rect{c.left + kTabInset, c.top + kTabInset, c.right - kTabInset, c.top + kTabStripHeight});
    // The height of a drop-down combo box includes its open list, hence the extra 200.
    place(kIdcStockCombo, Rect{p.left, p.top + 4, p.left + kComboWidth, p.top + 4 + kComboDrop});
    // The 118 left free below the list hold the summary and yield texts, which Paint starts 114
    // above the page's bottom.
    place(kIdcPortfolioList, Rect{p.left, p.top, p.right, p.bottom - 118});
    for (int i = 0; i < 4; ++i) {
        int top = p.top + 96 + i * kRangeButtonGap;
        // Counts up from the Day button's id, so the ids of Day, Week, Month and Year must stay
        // consecutive and in this order.
        place(kIdcStockDay + i, Rect{p.right - kRangeButtonWidth, top, p.right, top + kRowHeight});
    }
    // Buy and Sell share one place; this works because ShowTab never shows both.
    Rect bottom{p.left, p.bottom - kRowHeight, p.left + kRangeButtonWidth, p.bottom};
    place(kIdcStockBuy, bottom);
    place(kIdcStockSell, bottom);
    place(kIdcStockShares, Rect{p.left + 54, p.bottom - kRowHeight, p.left + 124, p.bottom});
}

void CStockMarketDlg::LoadStocks() {
    // The window is created on first use and kept afterwards. If creation fails, the stock table
    // is not reloaded either.
    if (!IsWindow() && !CreateModeless(MainFrame())) return;
    auto* combo = Item<ComboBox>(kIdcStockCombo);
    // Without this, loading a second time would list the companies twice.
    if (combo) combo->ResetContent();
    std::string path;
    WorldFilePath(path, CurrentWorldName(), kStocksFileName);
    // Has to come before the combo box is filled from the table. The returned lines can be dropped
    // because they are already in the chat pane.
    LoadStockRecords(path);
    const auto& stocks = TheStocks();
    for (int i = 0; i < kStockCount && combo; ++i) {
        if (stocks[std::size_t(i)].symbol == 0) continue;
        // The box sorts its entries, so AddString's result is the only link between this entry and
        // the index stored with it.
        int at = combo->AddString(UnpackSymbol(stocks[std::size_t(i)].symbol));
        combo->SetItemData(at, std::uintptr_t(i));
    }
    if (combo && combo->GetCount() > 0) {
        // The first entry in sorted order, which need not be stock 0, so stock_ is taken from its
        // item data.
        combo->SetCurSel(0);
        stock_ = int(combo->GetItemData(0));
    }
    chartStep_ = kChartStepDay;
    auto* tabs = Item<TabControl>(kIdcStockTabs);
    // GetCurSel can give -1 when no tab is selected; that falls back to tab 0.
    ShowTab(tabs ? std::max(0, tabs->GetCurSel()) : kChartsTab);
    ShowWindow(SW_SHOW);
}

// Hides the controls of both pages first and then shows one set, so it works from whatever state
// the window is in, even when the tab has not changed.
void CStockMarketDlg::ShowTab(int tab) {
    for (int id : kChartsOnly)
        if (Window* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    for (int id : kPortfolioOnly)
        if (Window* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    auto* list = Item<ListView>(kIdcPortfolioList);
    if (tab == kPortfolioTab) {
        for (int id : kPortfolioOnly)
            if (Window* w = GetDlgItem(id)) w->ShowWindow(SW_SHOW);
        // Brings rows and total up to date, since purchases on the other page change holdings
        // without touching the list.
        RefillPortfolio();
    } else {
        // tab_ still names the page being left. When that is the portfolio, its selected row
        // becomes the stock to chart, so tab_ must not be set before this test.
        if (tab_ == kPortfolioTab && list) {
            int row = list->GetNextItem(-1, LVNI_SELECTED);
            if (row >= 0) stock_ = int(list->GetItemData(row));
        }
        for (int id : kChartsOnly)
            if (Window* w = GetDlgItem(id)) w->ShowWindow(SW_SHOW);
        // Searches by item data, as the sorted position of stock_ is not known.
        if (auto* combo = Item<ComboBox>(kIdcStockCombo))
            for (int i = 0; i < combo->GetCount(); ++i)
                if (int(combo->GetItemData(i)) == stock_) combo->SetCurSel(i);
    }
    tab_ = tab;
    if (auto* tabs = Item<TabControl>(kIdcStockTabs)) tabs->SetCurSel(tab);
    Invalidate();
}

// Recomputes the total and brings the list in line with the holdings, adding, updating or deleting
// rows in place rather than rebuilding them. The total is reset first, so it is 0 when there is no
// portfolio.
void CStockMarketDlg::RefillPortfolio() {
    totalValue_ = 0;
    Portfolio* portfolio = ThePortfolio();
    auto* list = Item<ListView>(kIdcPortfolioList);
    if (!portfolio) return;
    std::int64_t now = Now();
    for (int i = 0; i < kPortfolioHoldings; ++i) {
        StockHolding& h = portfolio->holdings[i];
        double price = GetStockPrice(i, now);
        // Each holding is rounded down by itself, as a sale of it would be: 3 shares at 2.50 count
        // as 7.
        if (h.shares > 0) totalValue_ += std::int64_t(std::floor(price * h.shares));
        if (h.shares < 0) h.shares = 0;
        // Comes after the sum, so the total is right even without a list control.
        if (!list) continue;
        int row = list->FindItemByData(std::uintptr_t(i));
        if (h.shares < 1) {
            if (row >= 0) list->DeleteItem(row);
            continue;
        }
        const StockRecord& s = TheStocks()[std::size_t(i)];
        if (row < 0) {
            // The sorted list may put the row elsewhere than at the end, so the returned position
            // is used from here on.
            row = list->InsertItem(list->GetItemCount(), UnpackSymbol(s.symbol));
            // OnSell, ShowTab and the search above all find the holding through this value.
            list->SetItemData(row, std::uintptr_t(i));
        }
        list->SetItemText(row, 0, UnpackSymbol(s.symbol));
        list->SetItemText(row, 1, s.name);
        list->SetItemText(row, 2, FormatWithCommas(h.shares));
        list->SetItemText(row, 3, Printf("%2.2f", price));
        list->SetItemText(row, 4,
                          FormatWithCommas(std::int64_t(std::floor(h.shares * price))) + " " + GoldName());
        if (i == stock_) list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    Invalidate();
}

// Text without a number gives 0. The clamp makes the value fit an int yet leaves it recognisably
// out of range: 999999 becomes 10001, which OnBuy still refuses as too large.
int CStockMarketDlg::SharesEntered() const {
    long long n = std::strtoll(GetDlgItemText(kIdcStockShares).c_str(), nullptr, 10);
    return int(std::clamp<long long>(n, -1, kMostSharesPerOrder + 1));
}

void CStockMarketDlg::OnBuy() {
    int n = SharesEntered();
    if (n <= 0 || n > kMostSharesPerOrder) {
        GameMessageBox(this,
                       n <= 0 ? "You have to enter a positive number for the number of shares you want to "
                                "buy.  Please."
                              : "Sorry, this exchange can't fill that large of an order all at once.  Break "
                                "it up into separate lots, please.",
                       "Enter Number Of Shares", kMessageBoxOk);
        return;
    }
    // The price of now, not of the chart drawn last: an old chart would sell at yesterday's price.
    double price = GetStockPrice(stock_, Now());
    std::int64_t cost = BuyCost(n, price);
    // A price of 0, as for a slot without a ticker, gives no cost and ends the order without a
    // question.
    if (cost <= 0) return;
    const StockRecord& s = TheStocks()[std::size_t(stock_)];
    std::string ask = Printf("BUY %d shares of %s for %2.2f/share (%d %s total).\r\n\r\nConfirmed?", n,
                             s.name, price, int(cost), GoldName().c_str());
    if (GameMessageBox(this, ask, "Confirm BUY", kMessageBoxYesNo) != kAnswerYes) return;
    // Looked up after the question is answered, so the cost is compared with the gold held at that
    // moment.
    Hero* hero = LocalHero();
    Portfolio* portfolio = ThePortfolio();
    if (!hero || !portfolio) return;
    if (cost > hero->gold) {
        // The caption has a buffer of its own: the body's lookup would overwrite a shared one.
        GameMessageBox(this, FillGoldText(GameText(kGameTextCannotAfford), hero->gold, GoldName()),
                       GameTextCaption(kGameTextNotEnoughFunds), kMessageBoxOk);
        return;
    }
    // The test above keeps cost within hero->gold, so it fits an int and PayHeroGold does not have
    // to reduce it.
    PayHeroGold(*hero, int(cost));
    StockHolding& h = portfolio->holdings[stock_];
    // Added in 64 bits and capped, as repeated orders could otherwise overflow the count.
    h.shares = int(std::min<std::int64_t>(std::int64_t(h.shares) + n, INT32_MAX));
    // LoadStockRecords compares this ticker with the slot's new one to decide whether the company
    // is bankrupt.
    h.symbol = s.symbol;
    portfolio->invested =
        int(std::clamp<std::int64_t>(std::int64_t(portfolio->invested) + cost, 0, INT32_MAX));
    Invalidate();
}

void CStockMarketDlg::OnSell() {
    auto* list = Item<ListView>(kIdcPortfolioList);
    int row = list ? list->GetNextItem(-1, LVNI_SELECTED) : -1;
    if (row < 0) {
        GameMessageBox(this, "Please select which stock you would like to sell.", "Which Stock?",
                       kMessageBoxOk);
        return;
    }
    // Also makes this the stock the charts page shows next.
    stock_ = int(list->GetItemData(row));
    double price = GetStockPrice(stock_, Now());
    int n = SharesEntered();
    if (n <= 0) {
        GameMessageBox(
            this, "You have to enter a positive number for the number of shares you want to sell.  Please.",
            "Enter Number Of Shares", kMessageBoxOk);
        return;
    }
    Portfolio* portfolio = ThePortfolio();
    Hero* hero = LocalHero();
    if (!portfolio || !hero) return;
    StockHolding& h = portfolio->holdings[stock_];
    // Asking for more than is held sells the whole holding: 500 entered with 120 held becomes 120,
    // and the question shows the reduced number.
    n = std::min(n, h.shares);
    std::int64_t proceeds = SaleProceeds(n, price);
    const StockRecord& s = TheStocks()[std::size_t(stock_)];
    std::string ask = Printf("SELL %d shares of %s for %2.2f/share (%d %s total).\r\n\r\nConfirmed?", n,
                             s.name, price, int(proceeds), GoldName().c_str());
    if (GameMessageBox(this, ask, "Confirm SELL", kMessageBoxYesNo) != kAnswerYes) return;
    // Checked before anything changes, so a refused sale leaves gold, shares and invested sum
    // alone. The sum is taken in 64 bits because two large int amounts could overflow.
    if (MaxGoldForHero(*hero) < std::int64_t(hero->gold) + proceeds) {
        GameMessageBox(
            this,
            Printf("You already have %d %s and cannot carry this much more.", hero->gold, GoldName().c_str()),
            "Too Much Gold", kMessageBoxOk);
        return;
    }
    // The negative amount makes PayHeroGold give gold instead of taking it.
    PayHeroGold(*hero, -int(proceeds));
    h.shares = std::max(0, h.shares - n);
    h.symbol = s.symbol;
    // Lowered by what the sale brought, not by what the shares once cost, and stopped at zero:
    // 1000 invested less a sale of 1500 leaves 0.
    portfolio->invested = int(std::max<std::int64_t>(0, std::int64_t(portfolio->invested) - proceeds));
    // Removes the row if nothing is left of the holding, and renews the total that the summary and
    // yield read.
    RefillPortfolio();
}

void CStockMarketDlg::SetChartStep(int secondsPerPixel) {
    chartStep_ = secondsPerPixel;
    Invalidate();
}

void CStockMarketDlg::OnComboChange() {
    auto* combo = Item<ComboBox>(kIdcStockCombo);
    if (!combo || combo->GetCurSel() < 0) return;
    // Paint and the orders index the stock table with stock_ unchecked, so it is kept in range
    // here.
    stock_ = std::clamp(int(combo->GetItemData(combo->GetCurSel())), 0, kStockCount - 1);
    Invalidate();
}

// The stock value dates from the last RefillPortfolio, while the gold is read at the time of
// painting.
std::string CStockMarketDlg::SummaryText() const {
    int gold = HeroGold();
    const std::string& g = GoldName();
    return "Stock Value: " + FormatWithCommas(totalValue_) + " " + g +
           "\r\nLiquid Assets: " + FormatWithCommas(gold) + " " + g +
           "\r\n----\r\nNet Worth: " + FormatWithCommas(totalValue_ + gold) + " " + g;
}

std::string CStockMarketDlg::YieldText() const {
    std::int64_t invested = ThePortfolio() ? std::max(0, ThePortfolio()->invested) : 0;
    return "Total Yield: " + std::to_string(PortfolioYield(totalValue_, invested)) + "%.\r\non " +
           FormatWithCommas(invested) + " " + GoldName() + " invested";
}

void CStockMarketDlg::DrawChart(DeviceContext& dc) {
    Rect r = ChartRect();
    // The 10 pixels above and below leave room for the outermost grid labels, which reach 8 pixels
    // past their lines.
    r = Rect{r.left + 4, r.top + 10, r.right - 4, r.bottom - 10};
    dc.FillSolidRect(r, kWhite);
    int plotLeft = r.left + kChartPlotOffset;
    int n = std::clamp(r.right - plotLeft, 0, kMostChartSamples);
    if (n <= 0 || r.Height() <= 0) return;
    std::vector<double> samples(static_cast<std::size_t>(n));
    std::int64_t now = Now();
    double largest = 0, smallest = kLargeStart;
    for (int i = 0; i < n; ++i) {
        // One sample per pixel column, going back in time: sample 0 is now, and sample i lies i *
        // chartStep_ seconds earlier.
        samples[std::size_t(i)] = GetStockPrice(stock_, now - std::int64_t(chartStep_) * i);
        largest = std::max(largest, samples[std::size_t(i)]);
        smallest = std::min(smallest, samples[std::size_t(i)]);
    }
    // Paint prints this as the current price, so it has to draw the chart before that line.
    price_ = samples[0];
    ChartGrid g = ChartGridFor(smallest, largest);
    double span = double(g.top) - g.low;
    // Clamping at the gold limit can bring top and low together, and the span is a divisor below.
    if (span <= 0) return;
    int height = r.Height();
    dc.SelectPen(Pen{PenStyle::kSolid, 1, kGridColour});
    dc.SelectFont(CreatePointFont(90, "Arial"));
    dc.SetBkMode(BkMode::kTransparent);
    dc.SetTextColour(kBlack);
    for (int k = 0; k < kGridLines; ++k) {
        int y = r.bottom - int(double(k) * g.step * height / span);
        dc.MoveTo(Point{plotLeft, y});
        dc.LineTo(Point{r.right, y});
        Rect label{r.left, y - 8, r.left + kChartLabelWidth, y + 8};
        dc.DrawText(std::to_string(g.low + k * g.step), label, kDtRight | kDtVCenter | kDtSingleLine);
    }
    dc.SelectPen(Pen{PenStyle::kSolid, 1, kPriceColour});
    for (int i = 0; i < n; ++i) {
        Point p{r.right - i, r.bottom - int((samples[std::size_t(i)] - g.low) * height / span)};
        if (i == 0)
            dc.MoveTo(p);
        else
            dc.LineTo(p);
    }
}

void CStockMarketDlg::Paint() {
    PaintDc dc(*this);
    Rect p = PageRect();
    // Starts just right of the shares edit, which ends at p.left + 124, and is drawn on both
    // pages.
    Rect label{p.left + 128, p.bottom - kRowHeight, p.right, p.bottom};
    if (tab_ == kChartsTab) {
        const StockRecord& s = TheStocks()[std::size_t(stock_)];
        DrawShadowText(dc, Rect{p.left + 110, p.top, p.right, p.top + 30}, s.name, kNameColour, kTextFace,
                       180, 1, kDtSingleLine | kDtVCenter);
        Rect profile{p.left + 8, p.top + 32, p.right - 8, p.top + 92};
        DrawShadowText(dc, profile, s.profile, kBlack, kTextFace, 120, 0, kDtWordBreak);
        DrawShadowText(dc, label, "shares.", kBlack, kTextFace, 120, 0, kDtSingleLine | kDtVCenter);
        DrawChart(dc);
        DrawShadowText(dc, Rect{p.left, p.bottom - 48, p.right, p.bottom - 24},
                       Printf("Current Price: %2.2f %s", price_, GoldName().c_str()), kBlack, kTextFace, -140,
                       0, kDtSingleLine | kDtVCenter);
        return;
    }
    // The summary gets five eighths of the width and the yield the rest: 250 and 150 on a page 400
    // wide.
    int split = p.left + p.Width() * 5 / 8;
    DrawShadowText(dc, Rect{p.left + 4, p.bottom - 114, split, p.bottom - 24}, SummaryText(), kBlack,
                   kTextFace, 120, 0, 0);
    DrawShadowText(dc, Rect{split + 4, p.bottom - 114, p.right, p.bottom - 24}, YieldText(), kBlack,
                   kTextFace, 120, 0, 0);
    DrawShadowText(dc, label, "shares.", kBlack, kTextFace, 120, 0, kDtSingleLine | kDtVCenter);
}

std::intptr_t CStockMarketDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam,
                                          std::intptr_t lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_CLOSE:
            // Hidden rather than destroyed, so LoadStocks can show the same window again with its
            // controls intact.
            ShowWindow(SW_HIDE);
            return 0;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NotifyHeader*>(lParam);
            if (header && header->idFrom == kIdcStockTabs && header->code == TCN_SELCHANGE) {
                if (auto* tabs = Item<TabControl>(kIdcStockTabs)) ShowTab(tabs->GetCurSel());
                return 0;
            }
            break;
        }
        case WM_COMMAND: {
            int id = int(LowWord(wParam));
            std::uint32_t code = HighWord(wParam);
            if (id == kIdcStockCombo && code == CBN_SELCHANGE) {
                OnComboChange();
                return 0;
            }
            // Other notifications, such as those of the shares edit, go on to the base class, as
            // do clicks on ids not handled below.
            if (code != BN_CLICKED) break;
            switch (id) {
                case kIdcStockDay:
                    SetChartStep(kChartStepDay);
                    return 0;
                case kIdcStockWeek:
                    SetChartStep(kChartStepWeek);
                    return 0;
                case kIdcStockMonth:
                    SetChartStep(kChartStepMonth);
                    return 0;
                case kIdcStockYear:
                    SetChartStep(kChartStepYear);
                    return 0;
                case kIdcStockBuy:
                    OnBuy();
                    return 0;
                case kIdcStockSell:
                    OnSell();
                    return 0;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}
