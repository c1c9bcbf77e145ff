// The web-page screen: game pages and web pages shown inside the client, the game's pseudo-links
// and refused addresses changing nothing, new-window links reaching the desktop's browser, the
// tool bar's buttons and the address history in urlList.dat.
#include "community/browser_frame_wnd.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "community/browser_services.h"
#include "community_fixture.h"
#include "core/vessas_view.h"
#include "frontend/view_panels.h"
#include "golden_image.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "platform/path.h"
#include "platform/process.h"
#include "world/world_state.h"

namespace community_test {
namespace {

class BrowserTest : public CommunityTest {
protected:
    // The base constructor has already started the program, so the pages can be written into its
    // folder and opened. Each test thus begins on links.htm, whose links are numbered 0 to 3 in
    // the order written: two pseudo-links, a file outside the game and news.htm.
    BrowserTest() {
        platform::fs::CreateFolder(programDir / "web");
        test_support::WriteWholeFile(programDir / "web/links.htm",
                                     "<title>Links</title><body style='margin:0'>"
                                     "<a href='game-class:12,X?x=1'>class</a> <a href='httpx:go'>x</a> "
                                     "<a href='file:///etc/passwd'>outside</a> <a href='news.htm'>news</a>");
        test_support::WriteWholeFile(programDir / "web/news.htm", "<title>News</title><p>today</p>");
        MainView()->MoveWindow({0, 0, 792, 572});
        ShowWebPage(0, GamePage("links.htm").c_str());
        Pump();
    }
    // The tests compare this text with LocationUrl() and the address box as it stands, so the mix
    // of slashes and backslashes has to match what the browser reports.
    std::string GamePage(const char* name) { return "file:///" + ProgramFolder() + "\\web\\" + name; }
    CBrowserFrameWnd& Frame() { return MainView()->BrowserFrame(); }
    CWebBrowser& Browser() { return Frame().Host().Browser(); }
    void ClickLink(int index) {
        // LinkRect is in page coordinates, so the scroll offset is taken off before the point is
        // turned into screen coordinates. The 2 pixels put it inside the link and off its edge.
        const platform::Rect r = Browser().Document().LinkRect(index);
        const platform::Point p = Browser().ClientToScreen(platform::Point{r.left + 2, r.top + 2 - Browser().ScrollTop()});
        platform::null_backend::InjectMouse(platform::null_backend::MouseAction::kMove, p);
        platform::null_backend::InjectMouse(platform::null_backend::MouseAction::kLeftDown, p);
        platform::null_backend::InjectMouse(platform::null_backend::MouseAction::kLeftUp, p);
        Pump();
    }
    // Real time: the page fetch runs on a worker thread.
    bool WaitUntilLoaded() {
        // Up to 1000 rounds of 10 ms, so at least ten seconds before giving up. The sleep is the
        // standard library's because the fixture puts the platform's clock on virtual time, and
        // pumping in each round lets queued messages through.
        for (int i = 0; i < 1000; ++i) {
            Pump();
            if (!Browser().Busy()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

TEST_F(BrowserTest, GamePagesShowInsideAndPseudoLinksAndOutsideFilesChangeNothing) {
    EXPECT_EQ(ViewMode(), kModeWebPage);
    ASSERT_TRUE(Frame().Host().ControlCreated());
    EXPECT_EQ(Browser().Document().Title(), "Links");
    ASSERT_EQ(Browser().Document().LinkCount(), 4);
    // Links 0 to 2 leave the page where it is. CanGoBack() staying false shows that they made no
    // history entry either.
    for (int refused = 0; refused < 3; ++refused) {
        ClickLink(refused);
        EXPECT_EQ(Browser().LocationUrl(), GamePage("links.htm")) << refused;
        EXPECT_FALSE(Browser().CanGoBack()) << refused;
    }
    ClickLink(3);
    EXPECT_EQ(Browser().Document().Title(), "News");
    EXPECT_TRUE(Frame().Host().CanGoBack());
    Frame().SendMessage(platform::WM_COMMAND, kIdcBrowserBack, 0);
    EXPECT_EQ(Browser().Document().Title(), "Links");
    EXPECT_TRUE(Frame().Host().CanGoForward());
    // SendMessage runs the command before it returns, so the titles above need no pumping; the
    // status text is read only after the queue has been emptied.
    Pump();
    EXPECT_EQ(Frame().StatusLine().GetWindowText(), "Done") << "the host's status reaches the frame";
}

TEST_F(BrowserTest, AWebPageIsShownWithItsStyleSheetAndItsNewWindowLinkGoesToTheDesktopBrowser) {
    test_support::TempDir served;
    test_support::WriteWholeFile(served / "page.htm",
                                 "<html><head><title>Served</title><link rel='stylesheet' href='css/look.css'>"
                                 "</head><body style='margin:0'>"
                                 "<a href='other.htm' target='_blank'>elsewhere</a><div></div></body></html>");
    platform::fs::CreateFolder(served / "css");
    test_support::WriteWholeFile(served / "css/look.css", "div { background: #00ff00; height: 300px }");
    // The shell prints its process id and then execs, so that same id belongs to the server and
    // kill() below reaches it. Port 0 lets the system choose a free port, which is read from the
    // server's start-up line; -u keeps that line from sitting in a buffer. --pdeathsig ends the
    // server if the test program dies.
    std::string command =
        "echo $$; exec setpriv --pdeathsig KILL python3 -u -m http.server 0 "
        "--bind 127.0.0.1 --directory '" +
        served.Path() + "' 2>/dev/null";
    FILE* server = popen(command.c_str(), "r");
    ASSERT_NE(server, nullptr);
    int pid = 0, port = 0;
    ASSERT_EQ(std::fscanf(server, "%d", &pid), 1);
    char line[256];
    while (std::fgets(line, sizeof line, server))
        if (std::sscanf(line, "Serving HTTP on 127.0.0.1 port %d", &port) == 1) break;
    ASSERT_GT(port, 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";

    std::string opener = served / "opener.sh";
    test_support::WriteWholeFile(opener, "#!/bin/sh\necho \"$1\" >> '" + (served / "opened") + "'\n");
    ASSERT_EQ(std::system(("chmod +x '" + opener + "'").c_str()), 0);
    platform::process::SetOpener(opener);

    ShowWebPage(0, (base + "page.htm").c_str());
    EXPECT_TRUE(WaitUntilLoaded());
    EXPECT_EQ(Browser().Document().Title(), "Served");
    EXPECT_EQ(BrowserLastAddress(), base + "page.htm");
    // The sheet comes on a worker thread after the page.
    std::uint32_t ground = 0;
    // Each round paints and composes the desktop again, because the pixel is read from the
    // composed picture. The point 200, 150 lies below the link's line of text, inside the
    // 300-pixel div that only the style sheet makes green.
    for (int i = 0; i < 6000 && ground != 0x0000FF00u; ++i) {
        Pump();
        Browser().UpdateWindow();
        platform::ComposeDesktop();
        const platform::Point p = Browser().ClientToScreen(platform::Point{200, 150});
        ground = platform::DesktopSurface().Row32(p.y)[p.x];
        if (ground != 0x0000FF00u) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ground, 0x0000FF00u) << "the web page's own sheet colours it";
    ClickLink(0);
    EXPECT_EQ(Browser().LocationUrl(), base + "page.htm") << "the page itself stays";
    // The opener is a process of its own: its line is whole once it ends in a newline.
    const auto opened = [&] {
        return platform::fs::Exists(served / "opened") && !test_support::ReadWholeFile(served / "opened").empty() &&
               test_support::ReadWholeFile(served / "opened").back() == '\n';
    };
    for (int i = 0; i < 6000 && !opened(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    platform::process::SetOpener("");
    // The relative href is resolved against the page's address before it is handed on.
    EXPECT_EQ(test_support::ReadWholeFile(served / "opened"), base + "other.htm\n");
    // The server runs until it is told to stop and pclose waits for it to end, so the signal has
    // to come first.
    kill(pid, SIGTERM);
    pclose(server);
}

TEST_F(BrowserTest, GoPutsTheAddressOnTopOfTheHistoryThatUrlListDatKeeps) {
    Frame().AddressBox().SetWindowText(GamePage("news.htm"));
    Frame().OnGo();
    // The address enters the history when Go is pressed; its page does not have to load.
    Frame().AddressBox().SetWindowText("http://127.0.0.1:1/unused");
    Frame().OnGo();
    Frame().AddressBox().SetWindowText(GamePage("news.htm"));
    Frame().OnGo();
    EXPECT_EQ(Browser().Document().Title(), "News");
    ASSERT_EQ(Frame().AddressBox().GetCount(), 2) << "a repeated address moves up";
    EXPECT_EQ(Frame().AddressBox().GetLBText(0), GamePage("news.htm"));
    EXPECT_EQ(Frame().AddressBox().GetCurSel(), 0);
    // Python cuts the file into 20 slots of 500 bytes, 10000 in all, and reads each up to its
    // first NUL. Slot 0 must be the news page, slot 1 the other address and slot 2 empty, which
    // shows that the repeat was moved and not added.
    const std::string check = "python3 -c \"import sys; d=open(sys.argv[1],'rb').read(); "
                              "s=[d[k*500:(k+1)*500].split(b'\\0')[0].decode() for k in range(20)]; "
                              "sys.exit(0 if len(d)==10000 and s[0]==sys.argv[2] and "
                              "s[1]=='http://127.0.0.1:1/unused' and s[2]=='' else 1)\" '" +
                              platform::path::Resolve(UrlListPath()) + "' '" + GamePage("news.htm") + "'";
    EXPECT_EQ(std::system(check.c_str()), 0) << "urlList.dat as another program reads it";
    Frame().AddressBox().SetWindowText("");
    Frame().OnGo();
    EXPECT_EQ(Frame().AddressBox().GetCount(), 2) << "an empty address does nothing";
}

TEST_F(BrowserTest, BackToGameReturnsToTheScreenBeforeAndHomeOpensTheShippedPage) {
    // The fixture has already opened a web page, so that one is left first; otherwise the mode
    // noted as the one to return to would be the web page's own.
    ReturnFromWebPage();
    const int before = ViewMode();
    ShowWebPage(0, GamePage("news.htm").c_str());
    Frame().SendMessage(platform::WM_COMMAND, kIdcBrowserHome, 0);
    EXPECT_EQ(Frame().Host().CurrentAddress(), BrowserHomePage());
    EXPECT_EQ(BrowserHomePage(), GamePage("home.htm"));
    Frame().SendMessage(platform::WM_COMMAND, kIdcBrowserBackToGame, 0);
    EXPECT_EQ(ViewMode(), before);
}

TEST_F(BrowserTest, TheShippedHomePageLooksAsItShould) {
    // Written before the Home command, so that the page it loads is the shipped one.
    test_support::WriteWholeFile(programDir / "web/home.htm",
                                 test_support::ReadWholeFile(test_support::SourceDir() + "/content/game/web/home.htm"));
    Frame().SendMessage(platform::WM_COMMAND, kIdcBrowserHome, 0);
    Pump();
    Frame().UpdateWindow();
    Browser().UpdateWindow();
    EXPECT_EQ(test_support::CompareWithGolden("client/community/golden/browser_home.png", MainView()->GetWindowRect()),
              0);
}

}  // namespace
}  // namespace community_test
