// The page view: joining links, file addresses, drawing a laid-out page, and the control's
// navigation by link, keyboard, back and forward, with what it tells its owner.
#include "platform/html_view.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "platform/device_context.h"
#include "platform/files.h"
#include "child_process.h"
#include "test_support.h"

namespace controls_test {
namespace {

TEST(HtmlUrls, LinksJoinToThePageAndFileAddressesNameWindowsPaths) {
    struct Case {
        const char* base;
        const char* href;
        const char* joined;
    };
    // Climbing past the root stays at the root, so three steps up from /x/ still give /z.htm. An
    // address with a scheme of its own is kept as written apart from outer spaces, even when the
    // scheme is unknown. File addresses take either slash as a folder's end and keep their dots
    // unfolded.
    for (const Case& c : {
             Case{"http://a.test/x/y.htm", "z.htm", "http://a.test/x/z.htm"},
             Case{"http://a.test/x/y.htm", "../z.htm", "http://a.test/z.htm"},
             Case{"http://a.test/x/y.htm", "../../../z.htm", "http://a.test/z.htm"},
             Case{"http://a.test/x/y.htm", "/r/./s.htm", "http://a.test/r/s.htm"},
             Case{"http://a.test:8080/x/y.htm?q=1", "?q=2", "http://a.test:8080/x/y.htm?q=2"},
             Case{"https://a.test/x/y.htm#top", "#end", "https://a.test/x/y.htm#end"},
             Case{"https://a.test/x/", "//b.test/p", "https://b.test/p"},
             Case{"http://a.test", "p.htm", "http://a.test/p.htm"},
             Case{"http://a.test/x/y.htm", " HTTP://b.test/ ", "HTTP://b.test/"},
             Case{"http://a.test/x/y.htm", "game-class:12,X?x=1", "game-class:12,X?x=1"},
             Case{"file:///C:\\game\\web\\home.htm", "news.htm", "file:///C:\\game\\web\\news.htm"},
             Case{"file:web\\home.htm", "../help/a.htm", "file:web\\../help/a.htm"},
         })
        EXPECT_EQ(ResolveHtmlUrl(c.base, c.href), c.joined) << c.base << " + " << c.href;

    struct PathCase {
        const char* url;
        const char* path;
    };
    // An empty path means the address names no file that may be opened: another host, another
    // scheme, an escaped zero byte, or escapes that form a separator or a whole dot-dot folder.
    // Escaped dots inside a longer name are harmless, so a%2e%2eb.htm becomes a..b.htm. The query
    // and fragment are dropped before the path is used.
    for (const PathCase& c : {PathCase{"file:///C:\\game\\web\\home.htm", "C:\\game\\web\\home.htm"},
                              PathCase{"FILE:web\\home.htm?x=1#y", "web\\home.htm"},
                              PathCase{"file:////srv/game\\web\\my%20page.htm", "/srv/game\\web\\my page.htm"},
                              PathCase{"file://localhost/srv/a.htm", "/srv/a.htm"},
                              PathCase{"file://elsewhere/srv/a.htm", ""},
                              // Escapes that would make folders the address's own text does not show.
                              PathCase{"file:///srv/w/HTML/%2e%2e/%2E%2e/etc/x.htm", ""},
                              PathCase{"file:///srv/w/HTML/.%2e/x.htm", ""},
                              PathCase{"file:HTML%2f..%5cx.htm", ""},
                              PathCase{"file:///srv/w/100%25%2etxt", "/srv/w/100%.txt"},
                              PathCase{"file:///srv/w/a%2e%2eb.htm", "/srv/w/a..b.htm"},
                              PathCase{"file:a%00b.htm", ""},
                              PathCase{"http://a.test/", ""}})
        EXPECT_EQ(HtmlFilePath(c.url), c.path) << c.url;
    // A file whose name holds what addresses escape is named by its escaped address.
    for (const char* name : {"/srv/w/100%.htm", "/srv/w/%2e%2e%2fup.htm", "/srv/w/C#/a?.htm"})
        EXPECT_EQ(HtmlFilePath("file:///" + EscapeForFileAddress(name)), name);
}

TEST(HtmlDocumentDrawing, BlocksColoursAndLinksLandWhereTheLayoutPutsThem) {
    HtmlDocument page;
    page.Load("<html><head><title>Caf\xc3\xa9</title></head><body style='margin:0'>"
              "<div style='height:40px;background-color:#FF0000'></div>"
              "<p style='margin:0'><a href='next.htm'>next</a> and <a href='/top.htm'>top</a></p>"
              "<p>no link here</p></body></html>",
              "http://a.test/dir/page.htm");
    // The two UTF-8 bytes C3 A9 become the single byte E9, so titles must not be treated as UTF-8
    // after loading.
    EXPECT_EQ(page.Title(), "Caf\xe9") << "titles come out in the drawing code page";
    EXPECT_GT(page.Layout(200), 40);
    ASSERT_EQ(page.LinkCount(), 2);
    EXPECT_EQ(page.LinkUrl(0), "http://a.test/dir/next.htm");
    EXPECT_EQ(page.LinkUrl(1), "http://a.test/top.htm");
    const Rect first = page.LinkRect(0);
    EXPECT_GE(first.top, 40);
    // Two pixels in from the corner keeps the point clear of the rectangle's edge. The next point
    // has the same column but lies in the red block, where there is no link.
    EXPECT_EQ(page.LinkAt({first.left + 2, first.top + 2}), "http://a.test/dir/next.htm");
    EXPECT_EQ(page.LinkAt({first.left + 2, 10}), "");

    MemoryDeviceContext dc(200, 120, Surface::Format::kRgb32);
    dc.FillSolidRect({0, 0, 200, 120}, Rgb(255, 255, 255));
    page.Draw(dc, 0, {0, 0, 200, 120});
    EXPECT_EQ(dc.GetPixel({100, 20}), Rgb(255, 0, 0));
    // Cleared again so that red left by the first drawing cannot pass for the scrolled one.
    dc.FillSolidRect({0, 0, 200, 120}, Rgb(255, 255, 255));
    page.Draw(dc, 30, {0, 0, 200, 120});
    EXPECT_EQ(dc.GetPixel({100, 5}), Rgb(255, 0, 0)) << "scrolled by 30, the block ends at 10";
    EXPECT_EQ(dc.GetPixel({100, 15}), Rgb(255, 255, 255));
}

// The colour the page paints at a point, drawn at 200 x 120.
Colour PixelOf(HtmlDocument& page, Point p) {
    // Laid out on every call, because a sheet that arrived since the last one may have changed
    // sizes as well as colours.
    page.Layout(200);
    MemoryDeviceContext dc(200, 120, Surface::Format::kRgb32);
    // White stands for nothing painted, which is how the tests below recognise an unstyled box.
    dc.FillSolidRect({0, 0, 200, 120}, Rgb(255, 255, 255));
    page.Draw(dc, 0, {0, 0, 200, 120});
    return dc.GetPixel(p);
}

TEST(HtmlDocumentStyleSheets, LinkedAndImportedSheetsStyleThePageNowOrWhenTheyArrive) {
    const std::string html =
        "<html><head><link rel='stylesheet' href='css/look.css'></head>"
        "<body style='margin:0'><div class='box' style='height:20px'></div>"
        "<div class='low' style='height:20px'></div></body></html>";
    std::map<std::string, std::string> served = {
        {"http://a.test/dir/css/look.css", "@import url(\"more.css\") screen; .box { background: #0000ff }"},
        {"http://a.test/dir/css/more.css", ".low { background: #00ff00 }"},
    };
    std::vector<std::string> asked;
    bool now = true;
    HtmlDocument page;
    // Returning true means the text is ready in css. Returning false means it will come later
    // through SetStyleSheet, and whatever css holds is to be ignored. This source fills css either
    // way, so the white pixel in the second half also shows that the text was not used early.
    page.SetStyleSheetSource([&](const std::string& url, std::string& css) {
        asked.push_back(url);
        css = served[url];
        return now;
    });
    page.Load(html, "http://a.test/dir/page.htm");
    // The import is written as more.css inside css/look.css, so it is looked for in /dir/css/ and
    // not in the page's own /dir/.
    EXPECT_EQ(asked, (std::vector<std::string>{"http://a.test/dir/css/look.css", "http://a.test/dir/css/more.css"}))
        << "an import is joined to the sheet that names it";
    EXPECT_EQ(PixelOf(page, {100, 10}), Rgb(0, 0, 255));
    EXPECT_EQ(PixelOf(page, {100, 30}), Rgb(0, 255, 0));

    asked.clear();
    now = false;
    page.Load(html, "http://a.test/dir/page.htm");
    EXPECT_EQ(PixelOf(page, {100, 10}), Rgb(255, 255, 255)) << "unstyled while the sheet is on its way";
    // A sheet the page did not ask for is turned down, and the return value says so.
    EXPECT_FALSE(page.SetStyleSheet("http://a.test/other.css", ".box { background: #ff0000 }"));
    // Taking this sheet makes the page ask for its import, which adds the second entry to asked.
    // That entry must exist before asked[1] is used, hence the ASSERT below.
    EXPECT_TRUE(page.SetStyleSheet(asked[0], served[asked[0]]));
    EXPECT_EQ(PixelOf(page, {100, 10}), Rgb(0, 0, 255));
    EXPECT_FALSE(page.SetStyleSheet(asked[0], ".box { background: #ff0000 }")) << "a sheet arrives once";
    ASSERT_EQ(asked.size(), 2u) << "the arrived sheet's import is asked for next";
    EXPECT_TRUE(page.SetStyleSheet(asked[1], served[asked[1]]));
    EXPECT_EQ(PixelOf(page, {100, 30}), Rgb(0, 255, 0));
}

TEST(HtmlDocumentStyleSheets, SheetsThatImportThemselvesOrAreTooLargeStopAtTheirLimits) {
    HtmlLimits limits;
    limits.maxStyleSheetBytes = 64;
    limits.maxStyleSheetsPerPage = 4;
    int asks = 0;
    HtmlDocument page;
    page.SetLimits(limits);
    page.SetStyleSheetSource([&](const std::string& url, std::string& css) {
        ++asks;
        // The name loop2.css also contains loop, so it is served the same text and every such
        // sheet asks for two more. At 54 bytes the text is under the 64-byte cap, which leaves the
        // limit of four sheets to end the chain.
        if (url.find("loop") != std::string::npos) css = "@import 'loop.css'; @import 'loop2.css'; .a{color:red}";
        // The rule takes 28 bytes and the spaces bring it to 128, twice the cap. Cutting the text
        // at 64 bytes would keep the whole rule and paint blue, so the white pixel rules that out
        // too.
        if (url.find("big") != std::string::npos) css = ".box { background: #0000ff }" + std::string(100, ' ');
        return true;
    });
    page.Load("<link rel='stylesheet' href='loop.css'><link rel='stylesheet' href='big.css'>"
              "<body style='margin:0'><div class='box' style='height:20px'></div>",
              "http://a.test/");
    EXPECT_LE(asks, 4);
    EXPECT_EQ(PixelOf(page, {100, 10}), Rgb(255, 255, 255)) << "a sheet over its cap is not applied";
}

// Writes each event as one line of text, in the order told, so a test can look for an exact line.
// It also plays the owner who can veto a navigation.
struct Recorder : HtmlViewEvents {
    std::vector<std::string> log;
    // Part of an address to cancel; empty cancels nothing.
    std::string refuse;
    void BeforeNavigate(const std::string& url, bool& cancel) override {
        log.push_back("before " + url);
        // The empty check is needed because an empty string is found in every address, which would
        // cancel them all.
        cancel = !refuse.empty() && url.find(refuse) != std::string::npos;
    }
    void NavigateComplete(const std::string& url) override { log.push_back("complete " + url); }
    void DownloadComplete() override { log.push_back("done"); }
    void TitleChange(const std::string& title) override { log.push_back("title " + title); }
    void StatusTextChange(const std::string& text) override { log.push_back("status " + text); }
    void CommandStateChange(HtmlCommand command, bool enabled) override {
        log.push_back(std::string(command == HtmlCommand::kBack ? "back " : "forward ") + (enabled ? "on" : "off"));
    }
    void NewWindow(const std::string& url) override { log.push_back("new window " + url); }
    // Matches a whole line, not a part of it, and says nothing about order or how often it was
    // told.
    bool Has(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
};

// Members are destroyed in reverse order, so the view goes first, while its recorder and its
// folder still exist. Keep view declared last.
class HtmlViewTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The tests use the links by index: 0 opens two.htm in place, 1 asks for a new window, and
        // 2 names a file that is not written here.
        fs::WriteAllAtomic(dir / "one.htm",
                           "<title>One</title><body style='margin:0'><a href='two.htm'>to two</a> "
                           "<a href='two.htm' target='_blank'>outside</a> <a href='blocked.htm'>blocked</a>");
        fs::WriteAllAtomic(dir / "two.htm", "<title>Two</title><p>second page</p>");
        // Connected before the window is made, so events from its creation onwards have somewhere
        // to go.
        view.SetEvents(&events);
        Make(view, WS_CHILD, Rect{0, 0, 300, 200}, 47);
    }
    std::string Url(const char* name) { return "file:///" + (dir / name); }
    void ClickLink(int index) {
        // The rectangle is read just before the click because it belongs to the page shown now;
        // the index must be below its LinkCount. The click is an injected one, so its effect can
        // be relied on only after Pump.
        const Rect r = view.Document().LinkRect(index);
        Click(view, {r.left + 2, r.top + 2});
        Pump();
    }
    test_support::TempDir dir;
    Recorder events;
    HtmlView view;
};

TEST_F(HtmlViewTest, LinksBackAndForwardWalkTheHistoryAndTellTheOwner) {
    view.Navigate(Url("one.htm"));
    // Checked without pumping messages: a page from a file is loaded by the time Navigate returns.
    EXPECT_EQ(view.Document().Title(), "One");
    EXPECT_TRUE(events.Has("before " + Url("one.htm")));
    EXPECT_TRUE(events.Has("title One"));
    EXPECT_TRUE(events.Has("done"));
    EXPECT_FALSE(view.CanGoBack());
    ClickLink(0);
    EXPECT_EQ(view.LocationUrl(), Url("two.htm"));
    EXPECT_TRUE(events.Has("back on"));
    // The history holds one.htm and two.htm with the second current. Going back moves to the first
    // and keeps the second ahead, and going forward reaches the end again.
    view.GoBack();
    EXPECT_EQ(view.Document().Title(), "One");
    EXPECT_TRUE(view.CanGoForward());
    view.GoForward();
    EXPECT_EQ(view.Document().Title(), "Two");
    EXPECT_FALSE(view.CanGoForward());
    EXPECT_FALSE(view.Busy());
}

TEST_F(HtmlViewTest, ACancelledLinkAndANewWindowLinkLeaveThePageAsItIs) {
    view.Navigate(Url("one.htm"));
    events.refuse = "blocked";
    ClickLink(2);
    // The blocked file does not exist, yet an unreadable page would still change the location. The
    // old address here therefore shows that the cancel was obeyed, not that loading failed.
    EXPECT_EQ(view.LocationUrl(), Url("one.htm"));
    EXPECT_FALSE(view.CanGoBack()) << "a cancelled page is not in the history";
    ClickLink(1);
    // The view hands the address to its owner and opens no window itself, so without an owner's
    // answer nothing more is expected to happen.
    EXPECT_TRUE(events.Has("new window " + Url("two.htm")));
    EXPECT_EQ(view.LocationUrl(), Url("one.htm"));
}

TEST_F(HtmlViewTest, TabReachesEachLinkInTurnAndEnterFollowsIt) {
    view.Navigate(Url("one.htm"));
    view.SetFocus();
    Key(VK_TAB);
    Pump();
    EXPECT_EQ(view.FocusedLink(), 0);
    // With three links, these presses go from 0 to 1, to 2, and round to 0.
    Key(VK_TAB);
    Key(VK_TAB);
    Key(VK_TAB);
    Pump();
    EXPECT_EQ(view.FocusedLink(), 0) << "after the last link Tab wraps to the first";
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(view.Document().Title(), "Two");
}

TEST_F(HtmlViewTest, AFilePageReadsItsSheetAtOnce) {
    fs::CreateFolder(dir / "css");
    fs::WriteAllAtomic(dir / "css/look.css", "div { background: #00ff00; height: 150px }");
    fs::WriteAllAtomic(dir / "styled.htm", "<link rel='stylesheet' href='css/look.css'><body style='margin:0'><div></div>");
    view.Navigate(Url("styled.htm"));
    // No Pump here, on purpose: UpdateWindow paints at once, so the sheet must have been read
    // during Navigate. The div has no content and gets its height from the sheet, so the point at
    // y 100 is green only if the sheet is applied.
    view.UpdateWindow();
    ComposeDesktop();
    const Point inside = view.ClientToScreen(Point{150, 100});
    EXPECT_EQ(DesktopSurface().Row32(inside.y)[inside.x], 0x0000FF00u) << "green, before any message is handled";
}

TEST_F(HtmlViewTest, UnreadablePagesShowAnExplanationInstead) {
    HtmlLimits small;
    // The title element of one.htm alone is 18 bytes, so the page is over the cap. The three
    // addresses fail for different reasons: too large, absent, and a scheme the view cannot load.
    small.maxPageBytes = 16;
    view.SetLimits(small);
    for (std::string url : {Url("one.htm"), Url("missing.htm"), std::string("gopher://a.test/")}) {
        view.Navigate(url);
        EXPECT_EQ(view.Document().Title(), "Page not shown") << url;
        // The location keeps the address that was asked for, although the page shown is the
        // explanation.
        EXPECT_EQ(view.LocationUrl(), url);
        EXPECT_FALSE(view.Busy());
    }
}

// The page engine is a library of its own, looked for beside the platform library. Each case runs
// this test again from a folder of its own: the platform library linked to the game folder's finds
// the engine there; a copy without it shows empty pages and the status line names what is missing.
constexpr const char* kEngineCase = "MORVANE_HTML_ENGINE_CASE";

TEST_F(HtmlViewTest, TheEngineLibraryIsFoundBesideThePlatformOrNamedWhenMissing) {
    namespace stdfs = std::filesystem;
    // The variable is set only for the child runs, and its value is the folder the child was
    // started from. Those runs do the checking; the run without it falls through and starts them.
    if (const char* folder = std::getenv(kEngineCase)) {
        view.Navigate(Url("one.htm"));
        if (std::string(folder).find("/linked") != std::string::npos) {
            EXPECT_EQ(HtmlDocument::EngineProblem(), "");
            EXPECT_EQ(view.Document().Title(), "One");
        } else {
            const std::string problem =
                "Pages cannot be shown: " + std::string(folder) + "/libplatform_html.so cannot be loaded.";
            EXPECT_EQ(HtmlDocument::EngineProblem(), problem);
            // The page file is readable and has three links, so a count of zero shows that the
            // document stays empty without the engine.
            EXPECT_EQ(view.Document().LinkCount(), 0);
            EXPECT_TRUE(events.Has("status " + problem));
            EXPECT_FALSE(events.Has("status Done")) << "an empty page does not claim to be done";
            EXPECT_FALSE(view.Busy());
        }
        // Without this return a child would go on to start children of its own.
        return;
    }
    const stdfs::path self = stdfs::read_symlink("/proc/self/exe");
    const stdfs::path platformLibrary = stdfs::path(test_support::GameDir()) / "libplatform.so";
    for (const char* name : {"linked", "copied"}) {
        const stdfs::path folder = stdfs::path(dir.Path()) / name;
        stdfs::create_directory(folder);
        std::error_code linked;
        // The program needs a file of its own in the folder, since a symbolic link would be
        // resolved back to the first one. A hard link saves copying it but fails across file
        // systems, and then the copy is made.
        stdfs::create_hard_link(self, folder / self.filename(), linked);
        if (linked) stdfs::copy_file(self, folder / self.filename());
        // A link leads back to the game folder, where the engine lies beside the real library. A
        // copy has nothing beside it in the new folder.
        if (std::string(name) == "linked")
            stdfs::create_symlink(platformLibrary, folder / "libplatform.so");
        else
            stdfs::copy_file(platformLibrary, folder / "libplatform.so");
        test_support::ChildProcess::Options options;
        options.outputFile = (folder / "out.txt").string();
        options.environment = {std::string(kEngineCase) + "=" + folder.string()};
        test_support::ChildProcess run(
            {(folder / self.filename()).string(),
             "--gtest_filter=HtmlViewTest.TheEngineLibraryIsFoundBesideThePlatformOrNamedWhenMissing"},
            options);
        EXPECT_EQ(run.WaitForExit(120000), 0) << name;
        const std::string output = test_support::ReadWholeFile(options.outputFile);
        // The exit code is not enough: a filter that matches no test also ends with 0. The summary
        // line shows that the test ran, so the filter above must follow any change to this test's
        // name.
        EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << name << "\n" << output;
    }
}

}  // namespace
}  // namespace controls_test
