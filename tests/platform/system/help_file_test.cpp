// The help file stand-in: each request opens the page its help file names, in the viewer the
// program chose; a page name that would leave the help file's folder opens nothing.
#include "platform/help_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/path.h"
#include "test_support.h"

namespace {

// Sends requests through a viewer that only records addresses, so nothing is opened on screen.
// Known contexts and keywords lead to their page, an unknown context falls back to the contents,
// and an unknown keyword to the index.
TEST(HelpFile, RequestsOpenTheNamedPagesInTheProgramsViewer) {
    test_support::TempDir folder;
    const std::string hlp = folder / "game.hlp";
    test_support::WriteWholeFile(hlp,
                                 "[Pages]\nContents=help\\contents.htm\nIndex=help\\index.htm\n"
                                 "[Contexts]\n10=help\\start.htm#first\n66=..\\..\\etc\\passwd\n"
                                 "[Keywords]\nworld editor=help\\editor.htm\n");
    std::vector<std::string> shown;
    // Returning true tells the caller that the page was shown, which becomes the result of the
    // request.
    platform::help::SetViewer([&shown](const std::string& address) {
        shown.push_back(address);
        return true;
    });
    // The temporary folder may be reached through a link, and addresses are built from the real
    // path, so the expected one must be too.
    const std::string base = "file://" + platform::path::Canonical(folder.Path()) + "/help/";
    struct Case {
        const char* how;
        // A plain function pointer, so the lambdas below can capture nothing and receive the help
        // file as an argument.
        bool (*ask)(std::string_view);
        std::string page;
    };
    // Keywords match without regard to case, outer spaces or the question mark. An unknown one is
    // passed on after the '#' with its spaces encoded as %20.
    const Case cases[] = {
        {"contents", [](std::string_view f) { return platform::help::ShowContents(f); }, "contents.htm"},
        {"a context with a place", [](std::string_view f) { return platform::help::ShowContext(f, 10); },
         "start.htm#first"},
        {"an unknown context", [](std::string_view f) { return platform::help::ShowContext(f, 3); },
         "contents.htm"},
        {"a keyword, any case",
         [](std::string_view f) { return platform::help::ShowKeyword(f, " World Editor? "); }, "editor.htm"},
        {"an unknown keyword",
         [](std::string_view f) { return platform::help::ShowKeyword(f, "cast a spell"); },
         "index.htm#cast%20a%20spell"},
        {"no keyword", [](std::string_view f) { return platform::help::ShowKeyword(f, ""); }, "index.htm"},
    };
    for (const Case& c : cases) {
        shown.clear();
        EXPECT_TRUE(c.ask(hlp)) << c.how;
        EXPECT_EQ(shown, std::vector<std::string>{base + c.page}) << c.how;
    }
    shown.clear();
    // Entry 66 exists in the file but climbs two folders up. It must fail outright, without the
    // fallback to the contents that an unknown number gets.
    EXPECT_FALSE(platform::help::ShowContext(hlp, 66)) << "outside the help file's folder";
    EXPECT_FALSE(platform::help::ShowContents(folder / "missing.hlp"));
    EXPECT_TRUE(shown.empty());
    // The viewer refers to the local list and must be gone before the list is.
    platform::help::SetViewer(nullptr);
}

}  // namespace
