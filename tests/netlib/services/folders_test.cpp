// Folder chains and the application-data path.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "qfnet_exports.h"
#include "test_support.h"

namespace {

namespace stdfs = std::filesystem;

// Calls the two exported folder functions on temporary directories and checks both the return code
// and what is on disk. The chain test walks a table of relative paths, with a new base for each
// row so that no case sees another's folders. The path test overrides environment variables block
// by block, so the enclosing scope decides which location a call finds.
TEST(FolderChain, CreatesEachLevelAndTakesTheLastAsAFileUnlessTrailing) {
    // With trailing false the last part counts as a file name: "a\\b\\file.txt" makes a/b and
    // leaves file.txt out. A null made or notMade skips that check.
    struct Case {
        const char* relative;
        bool trailing;
        const char* made;     // must exist as a folder
        const char* notMade;  // must not exist
    } cases[] = {
        {"a\\b\\file.txt", false, "a/b", "a/b/file.txt"},
        {"\\c\\d", true, "c/d", nullptr},
        {"e/f/g", false, "e/f", "e/f/g"},
        {"single", false, nullptr, "single"},
        {"single2", true, "single2", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        test_support::TempDir base;
        EXPECT_EQ(QFNCreateDirectoryChain(base.Path().c_str(), c.relative, c.trailing), 1);
        if (c.made != nullptr) {
            EXPECT_TRUE(stdfs::is_directory(base / c.made));
        }
        if (c.notMade != nullptr) {
            EXPECT_FALSE(stdfs::exists(base / c.notMade));
        }
    }
    test_support::TempDir base;
    // A relative path that already carries the base has it removed.
    std::string withBase = base.Path() + "\\x\\y";
    EXPECT_EQ(QFNCreateDirectoryChain(base.Path().c_str(), withBase.c_str(), 1), 1);
    EXPECT_TRUE(stdfs::is_directory(base / "x/y"));
}

TEST(AppDataPath, PerUserAllUsersAndSizes) {
    test_support::TempDir home;
    test_support::ScopedEnv xdg("XDG_DATA_HOME", home.Path());
    char out[600] = {};
    {
        test_support::ScopedEnv pd("ProgramData", "");
        test_support::ScopedEnv au("ALLUSERSPROFILE", "");
        // The fourth argument asks for the folder to be made and the fifth for the all-users
        // location.
        EXPECT_EQ(QFNGetOrMakeAppDataPath(out, sizeof out, "common", 1, 0), 1);
        EXPECT_EQ(std::string(out), home.Path() + "\\Quill Fen\\common");
        EXPECT_TRUE(stdfs::is_directory(home / "Quill Fen/common"));
        // All users without either variable: the per-user folder.
        EXPECT_EQ(QFNGetOrMakeAppDataPath(out, sizeof out, "x", 0, 1), 1);
        EXPECT_EQ(std::string(out), home.Path() + "\\Quill Fen\\x");
        EXPECT_FALSE(stdfs::exists(home / "Quill Fen/x"));
    }
    {
        test_support::ScopedEnv pd("ProgramData", "");
        test_support::ScopedEnv au("ALLUSERSPROFILE", home / "all");
        // ALLUSERSPROFILE counts while ProgramData is empty, and gets an extra Application Data
        // level.
        EXPECT_EQ(QFNGetOrMakeAppDataPath(out, sizeof out, "common", 0, 1), 1);
        EXPECT_EQ(std::string(out), home / "all" + "\\Application Data\\Quill Fen\\common");
    }
    {
        test_support::ScopedEnv pd("ProgramData", home / "pd");
        test_support::ScopedEnv au("ALLUSERSPROFILE", home / "all");
        // With both variables set, ProgramData wins.
        EXPECT_EQ(QFNGetOrMakeAppDataPath(out, sizeof out, "common", 0, 1), 1);
        EXPECT_EQ(std::string(out), home / "pd" + "\\Quill Fen\\common");
    }
    std::string full = home.Path() + "\\Quill Fen\\common";
    char small[600] = "untouched";
    // The size has to cover the terminating zero: full.size() is one byte short, so the call fails
    // without touching the buffer, and full.size() + 1 just fits.
    EXPECT_EQ(QFNGetOrMakeAppDataPath(small, static_cast<std::int32_t>(full.size()), "common", 0, 0), 0);
    EXPECT_STREQ(small, "untouched");
    EXPECT_EQ(QFNGetOrMakeAppDataPath(small, static_cast<std::int32_t>(full.size() + 1), "common", 0, 0), 1);
}

}  // namespace
