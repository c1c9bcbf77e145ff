// The lag-o-meter's rings and graphs, its window's transfer rows, and the debug log's lines.
#include <gtest/gtest.h>

#include <string>

#include "chat/slash_commands.h"
#include "community/community_resources.h"
#include "community/fun_pak_dlg.h"
#include "community/lag_meter.h"
#include "community/lag_o_meter_dlg.h"
#include "community_fixture.h"
#include "core/frame_services.h"
#include "core/main_frame.h"
#include "platform/clock.h"
#include "platform/controls_list_view.h"
#include "platform/controls_lists.h"
#include "platform/null_backend.h"
#include "session/file_transfer_tables.h"
#include "session/packet_stats.h"
#include "session/skin_transfer.h"

namespace community_test {
namespace {

// Exercises the traffic counters, their graph, the transfer window and the debug log on a clock
// that the tests move by hand. Bytes added to a counter or a running total wait until
// SampleLagCounters finds a full interval gone; they then become one slot of a LagRing, and
// LagGraphPoints turns a ring into screen points. The counters are shared state, so the fixture
// empties them before each test. Second plays one interval in the order the sampler needs: bytes,
// time, sample.
class DiagnosticsTest : public CommunityTest {
protected:
    DiagnosticsTest() {
        TheLagCounters() = LagCounters{};
        // Puts the last sample one interval back, so that the call below samples at once. The
        // rings are emptied after it, since that sample would otherwise stay in them.
        TheLagCounters().lastSample = platform::clock::TickCount() - kLagSampleMs;
        SampleLagCounters();  // takes up the totals of earlier traffic
        for (LagRing& r : TheLagCounters().rings) r = LagRing{};
    }
    // One second of traffic, then its sample.
    void Second(std::int32_t xferIn = 0) {
        AddLagBytes(kLagXferIn, xferIn);
        platform::null_backend::AdvanceTime(kLagSampleMs);
        SampleLagCounters();
    }
    const LagRing& Ring(LagCounter c) { return TheLagCounters().rings[c]; }
};

TEST_F(DiagnosticsTest, ABurstMovesLeftOneStepASecondAndLeavesAfter256) {
    const platform::Rect r{0, 0, 260, 104};
    Second(5000);
    auto peakAt = [&] {
        // The points run from the oldest sample to the newest. The floor is y = 104 - 2 = 102, so
        // the first point off it is the burst, and -1 means that the burst is not drawn.
        auto points = LagGraphPoints(r, Ring(kLagXferIn), Ring(kLagXferIn).next, 5000, false);
        EXPECT_EQ(points.size(), 255u);
        for (std::size_t k = 0; k < points.size(); ++k)
            if (points[k].y != r.bottom - 2) return int(k);
        return -1;
    };
    EXPECT_EQ(peakAt(), -1) << "the newest sample is the 256th, not drawn";
    Second();
    EXPECT_EQ(peakAt(), 254);
    auto top = LagGraphPoints(r, Ring(kLagXferIn), Ring(kLagXferIn).next, 5000, false)[254];
    EXPECT_EQ(top.y, r.bottom - 100 - 2) << "a full-scale sample reaches the top of the usable height";
    EXPECT_EQ(top.x, 254 * 256 / 256 + 2);
    Second();
    EXPECT_EQ(peakAt(), 253);
    // The burst stands at 253 and moves one place per sample, so 253 more bring it to 0. That
    // makes 256 samples in all, and the next one pushes it out.
    for (int i = 0; i < 253; ++i) Second();
    EXPECT_EQ(peakAt(), 0);
    Second();
    EXPECT_EQ(peakAt(), -1);
}

TEST_F(DiagnosticsTest, SamplingWaitsASecondAndTakesTheRunningTotals) {
    AddLagBytes(kLagXferOut, 7);
    platform::null_backend::AdvanceTime(kLagSampleMs - 1);
    SampleLagCounters();
    EXPECT_EQ(Ring(kLagXferOut).next, 0) << "not yet a second";
    // These are running totals, so a sample takes their growth since the one before. The 7 bytes
    // added above must survive the early call and appear in the same slot.
    ThePacketStats().bytesOut += 300;
    FileTransferBytesIn() += 40;
    platform::null_backend::AdvanceTime(1);
    SampleLagCounters();
    EXPECT_EQ(Ring(kLagXferOut).samples[0], 7);
    EXPECT_EQ(Ring(kLagAllOut).samples[0], 300);
    EXPECT_EQ(Ring(kLagXferIn).samples[0], 40);
    // The total now falls below the one seen last, so a plain difference would come out negative.
    ResetPacketStats();
    ThePacketStats().bytesOut += 5;
    Second();
    EXPECT_EQ(Ring(kLagAllOut).samples[1], 5) << "a reset total counts from zero";
}

TEST_F(DiagnosticsTest, FullScaleByChoiceAndAnEmptyAutoScaleLiesOnTheFloor) {
    Second(300);
    ThePacketStats().bytesIn += 900;
    Second();
    const LagCounters& c = TheLagCounters();
    // Choice 0 scales by what the rings hold: 300 from the transfers, 900 once the second argument
    // brings in the packet totals. Choice 3 is a fixed scale that no sample here reaches.
    EXPECT_EQ(LagFullScale(c, false, false, 0), 300);
    EXPECT_EQ(LagFullScale(c, true, false, 0), 900);
    EXPECT_EQ(LagFullScale(c, true, true, 0), 600);
    EXPECT_EQ(LagFullScale(c, true, true, 3), 3360);
    EXPECT_EQ(LagScales()[8].fullScale, 100000);
    LagRing empty;
    const platform::Rect r{10, 10, 110, 60};
    // An empty ring has a full scale of 0, which must not become a divisor; each point lies at 60
    // - 2 = 58.
    for (const platform::Point& p : LagGraphPoints(r, empty, 0, 0, true)) EXPECT_EQ(p.y, r.bottom - 2);
    LagRing smooth;
    smooth.samples[1] = 90;
    // One 90 beside two zeros averages 30. The usable height is 50 - 4 = 46, and 30 * 46 / 90 is
    // 15 in whole numbers, so y = 60 - 15 - 2 = 43.
    EXPECT_EQ(LagGraphPoints(r, smooth, 0, 90, true)[0].y, r.bottom - 30 * 46 / 90 - 2) << "mean of three";
}

TEST_F(DiagnosticsTest, TheWindowListsTransfersAndTheLagCommandStartsItsTimer) {
    CLagOMeterDlg* dlg = LagOMeterDialog();
    ASSERT_NE(dlg, nullptr);
    DoSlashCommand(std::string_view("/lag"));
    EXPECT_TRUE(dlg->IsWindowVisible());
    TransferTables& t = Transfers();
    // A handle marks an incoming slot as in use, a use count an outgoing one. Incoming rows come
    // first, each naming its slot index, not its row.
    t.incoming[2].handle = 4;
    t.incoming[2].owner = 0xBEEF;
    t.incoming[2].size = 0;
    t.incoming[2].bytesReceived = 3;
    t.incoming[2].fileName = "knight";
    t.outgoing[0].useCount = 1;
    t.outgoing[0].file = "me.bmp";
    t.outgoing[0].size = 200;
    t.outgoing[0].bytesSent = 50;
    FilesReceived() = 3;
    dlg->OnTimerStep();
    auto* list = dlg->Item<platform::ListView>(kIdcLagTransfers);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 0), "In: 2");
    EXPECT_EQ(list->GetItemText(0, 3), "0000BEEF");
    EXPECT_EQ(list->GetItemText(0, 5), "300% in") << "a length below 1 counts as 1";
    EXPECT_EQ(list->GetItemText(1, 0), "Out: 0");
    EXPECT_EQ(list->GetItemText(1, 5), "25% out");
    EXPECT_EQ(dlg->GetDlgItemText(kIdcLagIncoming), "#in: 3");
    ResetFileTransfers();
    dlg->OnTimerStep();
    EXPECT_EQ(list->GetItemCount(), 0);
    dlg->SendMessage(platform::WM_CLOSE, 0, 0);
    EXPECT_FALSE(dlg->IsWindowVisible());
}

TEST_F(DiagnosticsTest, TheLogKeepsTwoThousandStampedLinesTheNewestSelected) {
    CFunPakDlg& log = MainFrame()->DebugLog();
    auto* list = log.Item<platform::ListBox>(kIdcFunPakList);
    ASSERT_NE(list, nullptr);
    list->ResetContent();
    // Brings the clock to exactly 123456789 ms, printed as seconds with three decimals. It is not
    // moved again, so the later lines carry the same stamp.
    platform::null_backend::AdvanceTime(123456789 - platform::clock::TickCount());
    PrintToLog("first");
    EXPECT_EQ(list->GetText(0), "123456.789: first");
    for (int i = 1; i <= kFunPakMaxLines; ++i) log.AddLogLine("line " + std::to_string(i));
    EXPECT_EQ(list->GetCount(), kFunPakMaxLines);
    EXPECT_EQ(list->GetText(0), "123456.789: line 1") << "the 2,001st line drops the first";
    EXPECT_EQ(list->GetCurSel(), kFunPakMaxLines - 1);
    DoSlashCommand(std::string_view("/funpak"));
    EXPECT_TRUE(log.IsWindowVisible());
}

}  // namespace
}  // namespace community_test
