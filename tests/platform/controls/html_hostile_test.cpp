// Pages from other machines: what their pictures may cost to draw and decode, and which files their
// addresses may open.
#include <zlib.h>

#include <string>
#include <vector>

#include "controls_fixture.h"
#include "platform/device_context.h"
#include "platform/files.h"
#include "platform/html_view.h"
#include "platform/png_file.h"
#include "test_support.h"

namespace controls_test {
namespace {

// Repeated from column 0, this paints even columns red and odd ones blue in every row, so one
// pixel's colour tells where the tiling began.
Surface Stripes() {
    Surface s(2, 1, Surface::Format::kRgb32);
    s.Row32(0)[0] = ToPixel32(255, 0, 0);
    s.Row32(0)[1] = ToPixel32(0, 0, 255);
    return s;
}

TEST(HtmlHostilePictures, ATinyRepeatedPictureOverAHugeBoxCostsWhatIsShown) {
    struct Case {
        const char* position;
        int firstRedX;  // the first red column at or after 0
    };
    // A start of -3 puts red at -3, -1 and 1, so the first visible red column is 1. The odd offset
    // 1000001 gives the same answer from far outside the view.
    for (const Case& c : {Case{"0 0", 0}, Case{"-3px 0", 1}, Case{"1000001px 5px", 1}}) {
        SCOPED_TRACE(c.position);
        HtmlDocument page;
        page.Load(std::string("<body style='margin:0'><div style='width:8000px;height:4000px;"
                              "background:url(t.png);background-position:") +
                      c.position + "'></div>",
                  "http://a.test/");
        page.SetImage("http://a.test/t.png", Stripes());
        page.Layout(200);
        MemoryDeviceContext dc(200, 120, Surface::Format::kRgb32);
        for (int scroll : {0, 3001}) {
            page.Draw(dc, scroll, {0, 0, 200, 120});
            // One blit for each 2 x 1 copy would take 100 x 120 = 12000 even for the shown part,
            // so the bound holds only if many copies go out in one blit.
            EXPECT_LE(page.PicturesDrawn(), 32) << "blits follow the 200 x 120 shown, not the 8000 x 4000 box";
            for (int x : {0, 1, 2, 77, 150, 199})
                EXPECT_EQ(dc.GetPixel({x, 60}), (x - c.firstRedX) % 2 == 0 ? Rgb(255, 0, 0) : Rgb(0, 0, 255))
                    << "x " << x << " scrolled " << scroll;
        }
    }
}

TEST(HtmlHostilePictures, ARepeatedPictureDrawnHugeIsBlittedAsItIsNotGrownIntoATile) {
    HtmlDocument page;
    page.Load("<body style='margin:0'><div style='width:8000px;height:4000px;background:url(t.png);"
              "background-size:30000px 20000px'></div>",
              "http://a.test/");
    page.SetImage("http://a.test/t.png", Stripes());
    page.Layout(200);
    MemoryDeviceContext dc(200, 120, Surface::Format::kRgb32);
    page.Draw(dc, 0, {0, 0, 200, 120});
    // A tile of the stretched size would hold 600 million pixels. The picture is larger than its
    // box, so a single copy covers the view.
    EXPECT_LE(page.PicturesDrawn(), 4);
    EXPECT_EQ(dc.GetPixel({10, 10}), Rgb(255, 0, 0)) << "the left half of the stretched picture";
}

TEST(HtmlHostilePictures, APngHeaderClaimingMoreThanTheBudgetIsRefusedBeforeItsPixels) {
    // A real 1 x 1 picture whose header is made to claim 4096 x 4096 at 16-bit RGBA.
    Surface one(1, 1, Surface::Format::kRgb32);
    std::vector<std::uint8_t> bytes = EncodePng(one);
    // The signature takes 8 bytes and the header chunk 25, so its fields sit at 16 to 28 and its
    // checksum at 29 to 32. The writes below need those bytes to exist.
    ASSERT_GT(bytes.size(), 33u);
    const std::uint8_t header[] = {0, 0, 0x10, 0, 0, 0, 0x10, 0, 16, 6, 0, 0, 0};
    std::copy(std::begin(header), std::end(header), bytes.begin() + 16);
    // The checksum covers the chunk's type and its 13 bytes of fields, and is stored high byte
    // first. Left stale, it could get the picture refused for a reason other than its size.
    const std::uint32_t crc = std::uint32_t(crc32(0, bytes.data() + 12, 17));
    for (int i = 0; i < 4; ++i) bytes[std::size_t(29 + i)] = std::uint8_t(crc >> (24 - 8 * i));

    Surface out;
    std::string error;
    EXPECT_FALSE(DecodePng(bytes, out, &error, std::int64_t{2048} * 2048));
    EXPECT_EQ(error, "picture size out of range");
    // The same bytes without the tighter budget get past the size check and fail later, which
    // shows that the first refusal came from the budget.
    EXPECT_FALSE(DecodePng(bytes, out, &error)) << "within the largest size its data still runs out";
    EXPECT_EQ(error, "picture is cut short");
    EXPECT_EQ(out.Width(), 0);
}

class HtmlHostilePageTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        Make(view, WS_CHILD, Rect{0, 0, 300, 200}, 47);
    }
    std::string Url(const std::string& name) { return "file:///" + (dir / name); }
    test_support::TempDir dir;
    HtmlView view;
};

TEST_F(HtmlHostilePageTest, APagesPicturesTogetherStopAtThePageBudget) {
    std::vector<std::int64_t> budgets;
    view.SetImageDecoder([&](const std::string&, Surface& out, std::int64_t maxPixels) {
        budgets.push_back(maxPixels);
        // The call is recorded before this refusal, so being asked with too small a remainder
        // would still raise the count above three.
        if (maxPixels < 64 * 64) return false;
        out = Surface(64, 64, Surface::Format::kRgb32);
        return true;
    });
    HtmlLimits limits;
    limits.maxImagePixels = 64 * 64;
    // Each decoded picture uses 4096 pixels of 12288, so the third is still offered a full 4096
    // and nothing is left for the other seven.
    limits.maxPagePicturePixels = 3 * 64 * 64;
    view.SetLimits(limits);
    std::string html = "<body>";
    for (int i = 0; i < 10; ++i) {
        const std::string name = "p" + std::to_string(i) + ".jpg";
        fs::WriteAllAtomic(dir / name, "not a png");
        html += "<img src='" + name + "'>";
    }
    fs::WriteAllAtomic(dir / "many.htm", html);
    view.Navigate(Url("many.htm"));
    Pump();
    ASSERT_EQ(budgets.size(), 3u) << "three pictures fill the page's budget; the rest are not decoded";
    EXPECT_EQ(budgets[0], 64 * 64);
    EXPECT_EQ(budgets[2], 64 * 64);
}

TEST_F(HtmlHostilePageTest, EscapedDotsInAFileAddressOpenNothingAboveItsFolder) {
    fs::CreateFolder(dir / "HTML");
    // The file really exists above the page's folder, so an address that got through would show
    // the title Secret, not the failure page.
    fs::WriteAllAtomic(dir / "secret.htm", "<title>Secret</title>");
    fs::WriteAllAtomic(dir / "HTML/page.htm", "<title>Page</title><a href='%2e%2e/secret.htm'>up</a>");
    view.Navigate(Url("HTML/page.htm"));
    ASSERT_EQ(view.Document().Title(), "Page");
    // The joined link is followed first, then the same escape is given directly, so both ways in
    // meet the check.
    view.Navigate(view.Document().LinkUrl(0));
    EXPECT_EQ(view.Document().Title(), "Page not shown");
    view.Navigate(Url("HTML/%2e%2e/secret.htm"));
    EXPECT_EQ(view.Document().Title(), "Page not shown");
}

}  // namespace
}  // namespace controls_test
