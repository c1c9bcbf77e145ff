// The form post against the scripted guild peer: the exact request, what counts as a stored reply,
// addresses that never reach the network, the library's proxy, a stalled script and two posts
// racing for one reply file.
#include "community/form_post.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "community_fixture.h"
#include "platform/files.h"
#include "platform/window.h"
#include "services/proxy_settings.h"

namespace community_test {
namespace {

// Posts forms to the scripted peer and checks the bytes sent, the result reported and the reply
// file left behind. StartFormPost returns at once; its outcome arrives later as a kDone message
// whose wParam is the result, and ResultCatcher collects these. Post wraps one such round: clear
// the results, start, let everything settle, read the result. The tests that expect failure first
// put an old answer in the reply file, because a failed post must leave it untouched.
constexpr std::uint32_t kDone = 0x4D3;

// A window is needed because the result comes as a window message. It is never shown, and it
// passes each message on to the base class after noting the ones it wants.
class ResultCatcher : public platform::Window {
public:
    ResultCatcher() { CreateEx(0, "catcher", platform::WS_POPUP, platform::Rect{0, 0, 1, 1}, nullptr); }
    ~ResultCatcher() override {
        if (IsWindow()) DestroyWindow();
    }
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
        if (message == kDone) results.push_back(int(wParam));
        return platform::Window::WindowProc(message, wParam, lParam);
    }
    std::vector<int> results;
};

class FormPostTest : public CommunityTest {
protected:
    // Gives -1 when no result came or more than one did, so a post that reports twice fails the
    // test as well.
    int Post(const std::string& url, const std::string& body) {
        catcher.results.clear();
        // The return value 1 only says that the post was taken on. Even an address refused before
        // any connection returns 1 and reports kFormPostNotStarted by message.
        EXPECT_EQ(StartFormPost(url, body, catcher.Handle(), kDone, file), 1);
        Settle();
        return catcher.results.size() == 1 ? catcher.results[0] : -1;
    }
    ResultCatcher catcher;
    std::string file = programDir / "reply.htm";
};

TEST_F(FormPostTest, SendsTheFormAndStoresTheReplyBody) {
    ASSERT_EQ(Post(Url("/echo"), "world=sunken+mire&gid=7"), kFormPostStored);
    std::string port = std::to_string(peerPort);
    // The whole request is compared, so header order and line ends count too. The length 23 is 17
    // for "world=sunken+mire", 1 for "&" and 5 for "gid=7".
    EXPECT_EQ(LastRequest(),
              "POST /echo HTTP/1.0\r\nAccept: text/plain\r\nUser-Agent: mvnPost\r\nHost: 127.0.0.1:" + port +
                  "\r\nContent-type: application/x-www-form-urlencoded\r\nContent-length: 23\r\n\r\n"
                  "world=sunken+mire&gid=7");
    EXPECT_EQ(test_support::ReadWholeFile(file), "got world=sunken+mire&gid=7");
}

TEST_F(FormPostTest, OnlyAGoodReplyWithABodyCountsAndTheOldFileStays) {
    test_support::WriteWholeFile(file, "old answer");
    struct Case {
        std::string url;
        int result;
        bool reachesPeer;
    } cases[] = {
        {Url("/headers-only"), kFormPostFailed, true},
        // A form post follows no redirect: the one request, and the old answer stays.
        {Url("/moved"), kFormPostFailed, true},
        {Url("/see-other"), kFormPostFailed, true},
        {Url("/error"), kFormPostFailed, true},
        {Url("/nothing-here"), kFormPostFailed, true},
        {"https://127.0.0.1:" + std::to_string(peerPort) + "/echo", kFormPostNotStarted, false},
        {"HTTPS://example.invalid/x", kFormPostNotStarted, false},
        {"cgi-bin/relative", kFormPostNotStarted, false},
        {"http://127.0.0.1:1/echo", kFormPostFailed, false},
    };
    // The old answer is written once and must outlast all the cases. An address of the wrong kind
    // reports NotStarted, while port 1 is a valid address whose connection fails, hence Failed
    // without a request at the peer.
    for (const Case& c : cases) {
        std::size_t before = Requests().size();
        EXPECT_EQ(Post(c.url, "a=1"), c.result) << c.url;
        EXPECT_EQ(Requests().size(), before + (c.reachesPeer ? 1 : 0)) << c.url;
        EXPECT_EQ(test_support::ReadWholeFile(file), "old answer") << c.url;
    }
}

TEST_F(FormPostTest, ParsesHostPathAndPort) {
    std::string host, path;
    int port = 0;
    EXPECT_EQ(ParseHttpUrl("HTTP://guilds.example:8080/cgi-bin/x?y", host, path, port, 80), 1);
    EXPECT_EQ(host, "guilds.example");
    EXPECT_EQ(path, "/cgi-bin/x?y");
    EXPECT_EQ(port, 8080);
    EXPECT_EQ(ParseHttpUrl("http://guilds.example", host, path, port, 80), 1);
    EXPECT_EQ(path, "");
    EXPECT_EQ(port, 80);
    // On a refused scheme the path receives the whole address. An address without a path leaves it
    // empty, not "/".
    EXPECT_EQ(ParseHttpUrl("ftp://x/y", host, path, port, 80), 0);
    EXPECT_EQ(path, "ftp://x/y");
}

TEST_F(FormPostTest, GoesThroughTheLibraryProxyNamingTheHostAndPort) {
    // The peer itself plays the proxy, so guilds.invalid never has to resolve. A proxy needs the
    // full address in the request line, where a direct post sends only the path.
    qfnet::WriteProxySettings({true, "127.0.0.1", peerPort, true});
    ASSERT_EQ(Post("http://guilds.invalid:8080/echo", "p=1"), kFormPostStored);
    std::string request = LastRequest();
    EXPECT_EQ(RequestLine(request), "POST http://guilds.invalid:8080/echo HTTP/1.0");
    EXPECT_NE(request.find("\r\nHost: guilds.invalid:8080\r\n"), std::string::npos) << request;
    qfnet::WriteProxySettings({false, "", 0, true});
}

TEST_F(FormPostTest, AStalledScriptFailsAfterTheIdleLimit) {
    // One second instead of the usual limit keeps the wait short.
    TheFormPostLimits().idleSeconds = 1;
    test_support::WriteWholeFile(file, "old answer");
    EXPECT_EQ(Post(Url("/stall"), "a=1"), kFormPostFailed);
    EXPECT_EQ(test_support::ReadWholeFile(file), "old answer");
}

TEST_F(FormPostTest, TwoPostsToOneFileLeaveOneWholeReply) {
    catcher.results.clear();
    // Both posts are under way before Settle, so they compete for the file. Which one finishes
    // last is open, so either reply is accepted, but not a mixture of the two.
    ASSERT_EQ(StartFormPost(Url("/big/a"), "x", catcher.Handle(), kDone, file), 1);
    ASSERT_EQ(StartFormPost(Url("/big/b"), "x", catcher.Handle(), kDone, file), 1);
    Settle();
    EXPECT_EQ(catcher.results, (std::vector<int>{0, 0}));
    std::string reply = test_support::ReadWholeFile(file);
    ASSERT_EQ(reply.size(), 300000u);
    EXPECT_TRUE(reply == std::string(300000, 'a') || reply == std::string(300000, 'b'));
    EXPECT_FALSE(platform::fs::Exists(file + ".tmp"));
}

}  // namespace
}  // namespace community_test
