// The in-game browser's address rules and its urlList.dat history.
#include "community/browser_history.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "test_support.h"
#include "world/world_state.h"

namespace {

TEST(BrowserRules, PseudoLinksAreCancelledAndOnlyGamePagesAndTheWebLoad) {
    test_support::TempDir dir;
    // Relative addresses such as file:web\home.htm and the absolute ones must lead to one folder,
    // so the working folder and the program folder are both set to the temporary one.
    platform::fs::SetCurrentFolder(dir.Path());
    SetProgramFolder(dir.Path());
    platform::fs::CreateFolder("web");
    test_support::WriteWholeFile(dir / "web/home.htm", "<p>home</p>");
    // This file exists inside the program folder but outside web, so its refusals below come from
    // where it lies and not from its absence.
    test_support::WriteWholeFile(dir / "secret.txt", "x");
    struct Case {
        std::string address;
        NavigateVerdict verdict;
    };
    for (const Case& c : {Case{"game-class:12,X?x=1", NavigateVerdict::kCancel},
                          Case{"GAME-CLASS:3,Y", NavigateVerdict::kCancel},
                          Case{"httpx://anything", NavigateVerdict::kCancel},
                          Case{"http://example.test/a", NavigateVerdict::kAllow},
                          Case{"HTTPS://example.test/", NavigateVerdict::kAllow},
                          Case{"file:web\\home.htm", NavigateVerdict::kAllow},
                          Case{"file:///" + dir.Path() + "\\web\\home.htm", NavigateVerdict::kAllow},
                          Case{"file:///" + dir.Path() + "/web/../secret.txt", NavigateVerdict::kRefuse},
                          Case{"file:///web/home.htm", NavigateVerdict::kRefuse},
                          Case{"file:secret.txt", NavigateVerdict::kRefuse},
                          Case{"file:web\\..\\secret.txt", NavigateVerdict::kRefuse},
                          Case{"file:/etc/passwd", NavigateVerdict::kRefuse},
                          Case{"ftp://example.test/", NavigateVerdict::kRefuse},
                          Case{"javascript:alert(1)", NavigateVerdict::kRefuse}})
        EXPECT_EQ(BeforeNavigate(c.address), c.verdict) << c.address;
}

TEST(BrowserRules, OnlyWebAddressesReachTheDesktopBrowser) {
    test_support::TempDir dir;
    std::string opener = dir / "opener.sh";
    test_support::WriteWholeFile(opener, "#!/bin/sh\necho \"$1\" >> " + (dir / "opened") + "\n");
    ASSERT_EQ(std::system(("chmod +x " + opener).c_str()), 0);
    platform::process::SetOpener(opener);
    // Had this address reached the opener, the file would hold its line too and the exact
    // comparison at the end would fail.
    EXPECT_FALSE(OpenInDesktopBrowser("file:web\\home.htm"));
    EXPECT_TRUE(OpenInDesktopBrowser("http://example.test/news"));
    platform::process::SetOpener("");
    // The opener runs on its own: the file can exist before its line is written.
    for (int i = 0; i < 3000 && test_support::ReadWholeFile(dir / "opened").empty(); ++i) platform::clock::Sleep(20);
    EXPECT_EQ(test_support::ReadWholeFile(dir / "opened"), "http://example.test/news\n");
}

TEST(UrlHistory, RepeatsMoveUpLongOnesAreStoredEmptyAndTheOldestDrops) {
    test_support::TempDir dir;
    const std::string file = dir / "urlList.dat";
    std::vector<std::string> list;
    AddToUrlList(list, "http://a.test/", file);
    AddToUrlList(list, "http://b.test/", file);
    AddToUrlList(list, "http://a.test/", file);
    EXPECT_EQ(list, (std::vector<std::string>{"http://a.test/", "http://b.test/"}));
    std::string bytes = test_support::ReadWholeFile(file);
    // The file has a fixed size however few addresses it holds. Each starts at a multiple of
    // kUrlSlotBytes and ends at a NUL, which lets c_str() read it back.
    ASSERT_EQ(bytes.size(), kUrlFileBytes);
    EXPECT_EQ(std::string(bytes.c_str()), "http://a.test/");
    EXPECT_EQ(std::string(bytes.c_str() + kUrlSlotBytes), "http://b.test/");

    // The prefix is 14 characters, so the address is 499 long. The list takes it whole, while the
    // file gets an empty slot for it.
    const std::string longOne = "http://l.test/" + std::string(499 - 14, 'x');
    AddToUrlList(list, longOne, file);
    EXPECT_EQ(list.front(), longOne) << "the box keeps it";
    EXPECT_EQ(test_support::ReadWholeFile(file)[0], '\0') << "the file's slot stays empty";
    // Loading passes over the empty first slot instead of stopping there, so the two addresses
    // behind it survive.
    EXPECT_EQ(LoadUrlList(file), (std::vector<std::string>{"http://a.test/", "http://b.test/"}));

    // As many new addresses as there are slots push out the three already listed: n19, added last,
    // stands in front and n0 at the end.
    for (int i = 0; i < kUrlSlots; ++i) AddToUrlList(list, "http://n" + std::to_string(i) + ".test/", file);
    EXPECT_EQ(list.size(), std::size_t(kUrlSlots));
    EXPECT_EQ(list.front(), "http://n19.test/");
    EXPECT_EQ(list.back(), "http://n0.test/");
    EXPECT_EQ(LoadUrlList(file), list);
    test_support::WriteWholeFile(file, "http://short");
    EXPECT_EQ(LoadUrlList(file), std::vector<std::string>{"http://short"})
        << "a short file gives what it holds";
}

}  // namespace
