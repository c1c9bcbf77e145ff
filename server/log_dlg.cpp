/*
 * Shows the server's log lines in a list box and paints a banner with usage graphs above it.
 * AddLine appends to the list and, while auto-scroll is ticked, trims and scrolls it. Painting
 * reads the usage rings afresh from the server: Facts reduces a ring to the numbers for the
 * captions and the scale, and DrawRing turns it into bars. LayOut keeps the list below the banner
 * height that PaintBanner fills, so both depend on kBannerHeight.
 */
#include "log_dlg.h"

#include <algorithm>

#include "kep_resources.h"
#include "kep_server.h"
#include "platform/window_dc.h"

namespace kep {

using namespace platform;

namespace {

constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kGrey = 0xC0C0C0;
constexpr Colour kRed = Rgb(255, 0, 0);
constexpr Colour kLightBlue = 0xFF8080;
constexpr int kVersionMajor = 0xA1;
constexpr int kVersionMinor = 0x24;
constexpr int kMargin = 4;
constexpr int kBannerTextHeight = 16;
constexpr int kSecondCaptionOffset = 20;
constexpr int kQuarters = 4;

struct RingFacts {
    int minimum = 0, last = 0, maximum = 0, sum = 0;
};

RingFacts Facts(const UsageFigures& usage, UsageFigures::Ring ring) {
    RingFacts f;
    // The minimum starts from a real sample, because a start of 0 would hide a ring whose values
    // are all positive.
    f.minimum = usage.At(ring, 0);
    for (int i = 0; i < kUsageRingSize; ++i) {
        int v = usage.At(ring, i);
        f.minimum = std::min(f.minimum, v);
        f.maximum = std::max(f.maximum, v);
        f.sum += v;
    }
    // Position is the oldest slot, so the newest is the one before it; adding the ring size first
    // keeps the index from going negative at position 0, which gives the last slot.
    f.last = usage.At(ring, (usage.Position(ring) + kUsageRingSize - 1) % kUsageRingSize);
    return f;
}

// 288 bars across the area, oldest on the left, scaled to scale (at least 1).
void DrawRing(DeviceContext& dc, const UsageFigures& usage, UsageFigures::Ring ring, const Rect& area,
              int scale, Colour colour) {
    const int height = area.Height();
    const int width = area.Width();
    // An empty ring has a maximum of 0, which would otherwise be a divisor below.
    if (scale < 1) scale = 1;
    dc.SelectPen(Pen{PenStyle::kSolid, 1, colour});
    for (int i = 0; i < kUsageRingSize; ++i) {
        int v = usage.At(ring, (usage.Position(ring) + i) % kUsageRingSize);
        if (v <= 0) continue;
        // The product is taken in 64 bits before the division, so bars spread evenly over a width
        // that isn't a multiple of the ring size: at width 576, sample 10 lands 20 pixels in.
        int x = area.left + int(std::int64_t(i) * width / kUsageRingSize);
        // Values above scale are cut to the full height. With height 60 and scale 10, a value of 5
        // gives a bar of 30.
        int bar = int(std::int64_t(std::min(v, scale)) * height / scale);
        dc.MoveTo(Point{x, area.bottom});
        dc.LineTo(Point{x, area.bottom - bar});
    }
}

}  // namespace

CLogDlg::CLogDlg(KepServer& server, Window* parent)
    : Dialog(kLogDialogId, parent, &RegisterKepResources()), server_(server) {}

const MessageMap& CLogDlg::GetMessageMap() const {
    static const MessageMap map{&Dialog::GetMessageMap(),
                                {
                                    OnMessage(WM_PAINT, &CLogDlg::OnPaint),
                                    OnMessage(WM_SIZE, &CLogDlg::OnSize),
                                }};
    return map;
}

bool CLogDlg::OnInitDialog() {
    CheckDlgButton(kIdcAutoScroll, BST_CHECKED);
    if (auto* list = Item<ListBox>(kIdcLogList)) list->SetHorizontalExtent(kHorizontalExtent);
    LayOut();
    return true;
}

// Left empty so that OK does not reach the base class handler and the log stays open.
void CLogDlg::OnOK() {}

// Hides the window instead of ending the dialog, so the lines collected so far are still there
// when it is shown again.
void CLogDlg::OnCancel() {
    ShowWindow(SW_HIDE);
}

void CLogDlg::AddLine(const std::string& text) {
    auto* list = Item<ListBox>(kIdcLogList);
    if (!list) return;
    // Without auto-scroll nothing is deleted and the view stays where the reader left it. Once it
    // is ticked again, the next line removes the whole surplus, which is why the trimming is a
    // loop.
    if (IsDlgButtonChecked(kIdcAutoScroll) == BST_CHECKED) {
        while (list->GetCount() >= kAutoScrollLines) list->DeleteString(0);
        int row = list->AddString(text);
        // The newest line goes to the bottom of the view.
        int height = list->GetItemHeight();
        int visible = height > 0 ? list->GetClientRect().Height() / height : 1;
        // With row 999 and 20 visible rows the top becomes 980. A list shorter than the view would
        // give a negative top, so it is held at 0.
        list->SetTopIndex(std::max(0, row - std::max(visible, 1) + 1));
        return;
    }
    list->AddString(text);
}

void CLogDlg::OnSize(std::uintptr_t, std::intptr_t) {
    LayOut();
    Invalidate();
}

void CLogDlg::LayOut() {
    Rect client = GetClientRect();
    if (auto* list = Item<ListBox>(kIdcLogList))
        list->MoveWindow(Rect{client.left, client.top + kBannerHeight, client.right, client.bottom});
}

void CLogDlg::OnPaint() {
    PaintDc dc(*this);
    PaintBanner(dc);
}

void CLogDlg::PaintBanner(DeviceContext& dc) {
    Rect client = GetClientRect();
    Rect banner{client.left, client.top, client.right, client.top + kBannerHeight};
    dc.FillRect(banner, Brush::System(kColorBtnFace));
    dc.SetBkMode(BkMode::kTransparent);
    dc.SetTextColour(kBlack);
    dc.TextOut(kMargin, kMargin, Format("KEP Game Server, version %X.%02X", kVersionMajor, kVersionMinor));
    Rect graph{banner.left + kMargin, banner.top + kMargin + kBannerTextHeight, banner.right - kMargin,
               banner.bottom - kMargin};
    // A window too small for the graph gets just the background and the version text.
    if (graph.Width() <= 0 || graph.Height() <= 0) return;
    dc.FillRect(graph, Brush::Solid(kBlack));
    dc.SelectPen(Pen{PenStyle::kSolid, 1, kGrey});
    for (int q = 1; q < kQuarters; ++q) {
        int x = graph.left + graph.Width() * q / kQuarters;
        dc.MoveTo(Point{x, graph.top});
        dc.LineTo(Point{x, graph.bottom});
    }
    const UsageFigures& usage = server_.Usage();
    RingFacts clients = Facts(usage, UsageFigures::kClients);
    RingFacts shown = clients;
    // In the master role both rings share the scale of the server players, so their bars can be
    // compared. The clients are drawn second, because the red bars would otherwise be covered.
    if (server_.MasterRole()) {
        shown = Facts(usage, UsageFigures::kServerPlayers);
        DrawRing(dc, usage, UsageFigures::kServerPlayers, graph, shown.maximum, kLightBlue);
        DrawRing(dc, usage, UsageFigures::kClients, graph, shown.maximum, kRed);
    } else {
        DrawRing(dc, usage, UsageFigures::kClients, graph, clients.maximum, kLightBlue);
    }
    dc.SetTextColour(kWhite);
    dc.TextOut(graph.left + kMargin, graph.top + kMargin,
               Format("%d/%d/%d - %d", shown.minimum, shown.last, shown.maximum, shown.sum));
    // The clients' own maximum and sum, with stars in the places of the minimum and last value.
    dc.TextOut(graph.left + kMargin, graph.top + kMargin + kSecondCaptionOffset,
               Format("*/*/%d - %d (recent: %d/%d/%d)", clients.maximum, clients.sum, usage.RecentSum(0),
                      usage.RecentSum(1), usage.RecentSum(2)));
}

}  // namespace kep
