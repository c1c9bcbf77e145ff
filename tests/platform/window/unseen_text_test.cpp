// A program whose windows nobody sees (a headless server) lays its dialogs out without opening the
// text engine, and with the very metrics that drawing the same font gives.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>

#include "platform/device_context.h"
#include "platform/dialog_template.h"
#include "platform/gdi.h"
#include "window_fixture.h"

namespace window_test {
namespace {

bool Mapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(library) != std::string::npos) return true;
    return false;
}

auto Fields(const TextMetrics& m) {
    return std::make_tuple(m.height, m.ascent, m.descent, m.internalLeading, m.externalLeading,
                           m.averageCharWidth, m.maxCharWidth, m.weight);
}

TEST_F(WindowTest, UnseenDialogsAreLaidOutWithTheMetricsOfDrawnText) {
    ASSERT_TRUE(IsHeadless());
    // Only a fresh process can show that nothing was opened; CTest runs each test in one.
    const bool engineAlreadyOpen = Mapped("libSDL2_ttf") || Mapped("libfontconfig");
    PaintOnlyWhenSeen(true);
    DialogTemplate dialog;
    dialog.fontFace = "MS Sans Serif";
    dialog.fontPointSize = 8;
    const Size unseenUnits = DialogBaseUnits(dialog);
    const Font bold = CreatePointFont(130, "Arial", kFontWeightBold);
    TextMetrics unseenBold;
    {
        MemoryDeviceContext dc;
        dc.SelectFont(bold);
        unseenBold = dc.GetTextMetrics();
    }
    if (!engineAlreadyOpen) {
        EXPECT_FALSE(Mapped("libSDL2_ttf"));
        EXPECT_FALSE(Mapped("libSDL2-2.0"));
        EXPECT_FALSE(Mapped("libfontconfig"));
    }
    EXPECT_GT(unseenUnits.cx, 1);
    EXPECT_GT(unseenUnits.cy, 1);

    PaintOnlyWhenSeen(false);
    MemoryDeviceContext dc(64, 32, Surface::Format::kRgb32);
    dc.SelectFont(bold);
    ASSERT_TRUE(dc.TextOut(0, 0, "Wq"));
    EXPECT_TRUE(Mapped("libSDL2_ttf")) << "drawing opens the engine";
    EXPECT_EQ(Fields(dc.GetTextMetrics()), Fields(unseenBold));
    const Size drawnUnits = DialogBaseUnits(dialog);
    EXPECT_EQ(drawnUnits.cx, unseenUnits.cx);
    EXPECT_EQ(drawnUnits.cy, unseenUnits.cy);
}

}  // namespace
}  // namespace window_test
