/*
 * Checks how Windows-style paths are turned into real ones on a file system that tells case apart:
 * each part is matched against what the folder holds, and listings are cached between calls.
 * Around that stand the wildcard rules, sorted folder listings, the checks that keep names and
 * relative paths inside a base folder, and plain text splitting and joining. Tests with files
 * share a small tree whose names differ in case from the paths asked for.
 */
#include "platform/path.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/files.h"
#include "test_support.h"

namespace path = platform::path;
namespace stdfs = std::filesystem;
using test_support::TempDir;

namespace {

// A small world folder with names in mixed case.
class PathTest : public ::testing::Test {
protected:
    void SetUp() override {
        stdfs::create_directories(dir / "Worlds/Evergreen/maps");
        // Two names that differ only in case, so a test can tell an exact match from a merely
        // similar one. This needs a file system that keeps both.
        test_support::WriteWholeFile(dir / "Worlds/Evergreen/Quest.txt", "q");
        test_support::WriteWholeFile(dir / "Worlds/Evergreen/quest.TXT", "other");
        test_support::WriteWholeFile(dir / "Worlds/Evergreen/config.ini", "c");
    }
    // Gives the full path with forward slashes and the case as written, the form in which results
    // are expected.
    std::string W(const std::string& rel) const {
        std::string p = dir.Path() + "/" + rel;
        return p;
    }
    TempDir dir;
};

TEST_F(PathTest, ResolveMatchesCaseExactFirstAndKeepsTheCaseOfWhatIsMissing) {
    const std::string root = dir.Path();
    // Once a part is missing, the rest is kept as given: after "nowhere" even "..\\EVERGREEN"
    // stays in capitals, although that folder exists. After "maps\\..", where each step exists,
    // CONFIG.ini is still matched. Doubled separators become one, and a trailing one is kept.
    struct Case {
        std::string given;
        std::string expected;
    } cases[] = {
        {root + "\\Worlds\\Evergreen\\Quest.txt", root + "/Worlds/Evergreen/Quest.txt"},
        {root + "\\Worlds\\Evergreen\\quest.TXT", root + "/Worlds/Evergreen/quest.TXT"},
        {root + "\\WORLDS\\evergreen\\CONFIG.INI", root + "/Worlds/Evergreen/config.ini"},
        {root + "\\worlds\\evergreen\\New Folder\\File.TXT", root + "/Worlds/Evergreen/New Folder/File.TXT"},
        {root + "\\worlds\\evergreen\\maps\\", root + "/Worlds/Evergreen/maps/"},
        {root + "\\worlds\\nowhere\\..\\EVERGREEN\\config.ini",
         root + "/Worlds/nowhere/../EVERGREEN/config.ini"},
        {root + "\\worlds\\evergreen\\maps\\..\\CONFIG.ini", root + "/Worlds/Evergreen/maps/../config.ini"},
        {root + "\\\\worlds\\\\evergreen", root + "/Worlds/Evergreen"},
        // Folders spelled right, the file not.
        {root + "\\Worlds\\Evergreen\\CONFIG.INI", root + "/Worlds/Evergreen/config.ini"},
        // A file named as a folder keeps its own spelling, not a twin's that differs in case.
        {root + "\\Worlds\\Evergreen\\quest.TXT\\", root + "/Worlds/Evergreen/quest.TXT/"},
        {root + "\\Worlds\\Evergreen\\Quest.txt\\", root + "/Worlds/Evergreen/Quest.txt/"},
    };
    for (const auto& c : cases) EXPECT_EQ(path::Resolve(c.given), c.expected) << c.given;
}

TEST_F(PathTest, RelativePathsStayRelativeToTheCurrentFolder) {
    std::string old = platform::fs::CurrentFolder();
    // The current folder belongs to the whole process, so it is put back at the end, before the
    // temporary folder is removed.
    ASSERT_TRUE(platform::fs::SetCurrentFolder(dir.Path()));
    EXPECT_EQ(path::Resolve("worlds\\EVERGREEN\\Config.ini"), "Worlds/Evergreen/config.ini");
    // Neither twin is spelled like this, so there is no exact match and either of them will do.
    EXPECT_TRUE(platform::fs::Exists("WORLDS\\evergreen\\quest.txt"));
    ASSERT_TRUE(platform::fs::SetCurrentFolder(old));
}

TEST_F(PathTest, CacheFollowsOwnChangesAndFolderTimes) {
    const std::string folder = dir.Path() + "\\worlds\\evergreen\\";
    // This first lookup reads the folder, so the changes that follow are made against a listing
    // that is already cached.
    EXPECT_EQ(path::Resolve(folder + "CONFIG.INI"), W("Worlds/Evergreen/config.ini"));

    // Our own rename, delete and create are seen at once, whatever the folder's time says.
    ASSERT_TRUE(platform::fs::Rename(folder + "config.ini", folder + "Settings.ini"));
    EXPECT_EQ(path::Resolve(folder + "SETTINGS.INI"), W("Worlds/Evergreen/Settings.ini"));
    // The old name no longer matches anything, so it comes back in the case it was asked for. A
    // stale listing would still give config.ini.
    EXPECT_EQ(path::Resolve(folder + "CONFIG.INI"), W("Worlds/Evergreen/CONFIG.INI"));
    ASSERT_TRUE(platform::fs::Delete(folder + "settings.ini"));
    EXPECT_EQ(path::Resolve(folder + "SETTINGS.INI"), W("Worlds/Evergreen/SETTINGS.INI"));
    // Opening for writing can create a file, so it has to refresh the listing as well.
    std::FILE* f = platform::fs::Open(folder + "Made.dat", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(path::Resolve(folder + "MADE.DAT"), W("Worlds/Evergreen/Made.dat"));

    // Another program's change shows once the folder's time moves, or after a forget.
    test_support::WriteWholeFile(W("Worlds/Evergreen/Outside.txt"), "x");
    // Leaves the access time alone and sets the modification time to a fixed moment in 2001. The
    // folder's time thus surely differs from the cached one, even if all changes fell within one
    // step of the file system's clock. A time that moves backwards must count as a change too.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, W("Worlds/Evergreen").c_str(), times, 0), 0);
    EXPECT_EQ(path::Resolve(folder + "OUTSIDE.TXT"), W("Worlds/Evergreen/Outside.txt"));
    // After this the next lookup has to read the folder afresh, whatever its time says.
    path::ForgetCachedListings();
    EXPECT_EQ(path::Resolve(folder + "outside.txt"), W("Worlds/Evergreen/Outside.txt"));
}

TEST(Wildcard, WindowsRules) {
    // "*.*" matches names without a dot too, and "*." matches only those. "?" stands for exactly
    // one character, so "?.ini" refuses ab.ini. An empty pattern matches only an empty name.
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.bmp", "Tree.BMP", true},
        {"*.bmp", "tree.bmp.txt", false},
        {"*.bmp", "bmp", false},
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"*", "anything.x", true},
        {"*.", "Evergreen", true},
        {"*.", "quest.txt", false},
        {"?.ini", "a.ini", true},
        {"?.ini", "ab.ini", false},
        {"save*.*", "save1", true},
        {"save*.*", "Save2.her", true},
        {"save*.*", "hero.her", false},
        {"*x*", "AXE", true},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"", "", true},
        {"", "a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(path::MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST_F(PathTest, ListSortsWithoutCaseAndFindsFoldersWithTrailingDot) {
    stdfs::create_directories(dir / "art/Sub");
    // Each file holds five bytes, the size checked below.
    for (const char* n : {"b.BMP", "A.bmp", "c.jpg", "noext"})
        test_support::WriteWholeFile(dir / ("art/" + std::string(n)), "12345");
    auto names = [](const std::vector<path::FindEntry>& v) {
        std::vector<std::string> out;
        for (const auto& e : v) out.push_back(e.name);
        return out;
    };
    EXPECT_EQ(names(path::List(dir.Path() + "\\ART\\*.bmp")), (std::vector<std::string>{"A.bmp", "b.BMP"}));
    // The pattern selects names without a dot, files and folders alike, so noext appears beside
    // Sub.
    EXPECT_EQ(names(path::List(dir.Path() + "\\art\\*.")), (std::vector<std::string>{"noext", "Sub"}));
    auto all = path::List(dir.Path() + "\\art\\*.*");
    // Sorted by bytes, Sub would come before b.BMP, because capitals precede small letters.
    ASSERT_EQ(names(all), (std::vector<std::string>{"A.bmp", "b.BMP", "c.jpg", "noext", "Sub"}));
    EXPECT_EQ(all[0].size, 5u);
    EXPECT_FALSE(all[0].isFolder);
    EXPECT_TRUE(all[4].isFolder);
    EXPECT_TRUE(path::List(dir.Path() + "\\missing\\*.*").empty());
    // A path that ends in a separator has no pattern and lists nothing, unlike "*.*".
    EXPECT_TRUE(path::List(dir.Path() + "\\art\\").empty());
}

TEST(SafeComponent, RefusesWhatCouldLeaveItsFolder) {
    struct Case {
        // A std::string and not a plain pointer, so that one case can carry a zero byte inside the
        // name.
        std::string name;
        // Size of the fixed field the name must fit, with its ending zero: "abcd" fits in 5,
        // "abcde" would need 6. Zero sets no limit.
        std::size_t field;
        bool safe;
    } cases[] = {
        {"Aldric", 0, true},
        {"a.b c", 0, true},
        {"", 0, false},
        {".", 0, false},
        {"..", 0, false},
        {"...", 0, true},
        {"a/b", 0, false},
        {"a\\b", 0, false},
        {"c:", 0, false},
        {"a\tb", 0, false},
        {std::string("a\0b", 3), 0, false},
        {"abcd", 5, true},
        {"abcde", 5, false},
        {"\xE9t\xE9", 0, true},
    };
    // Only "." and ".." have a special meaning, so "..." is an ordinary name. Bytes above 127 are
    // accepted as well.
    for (const auto& c : cases) EXPECT_EQ(path::IsSafeComponent(c.name, c.field), c.safe) << c.name;
}

TEST_F(PathTest, ResolveUnderConfinesToTheBase) {
    const std::string base = dir.Path() + "/Worlds";
    stdfs::create_directories(dir / "outside");
    // Three links inside the base: this one leads out of it, the next stays within, and the last
    // points at nothing. Only the inner one may be followed.
    stdfs::create_symlink(dir / "outside", dir / "Worlds/Evergreen/escape");
    stdfs::create_symlink(dir / "Worlds/Evergreen/maps", dir / "Worlds/Evergreen/inner");
    stdfs::create_symlink(dir / "nothing-here", dir / "Worlds/Evergreen/dangling");

    // Any ".." is refused, even in "evergreen/../config.ini", which would end inside the base. A
    // missing last part is fine, as with new.obl, so files yet to be made can be named. A path
    // through the inner link keeps the link's name. Drive letters, leading separators and paths
    // that name only the base itself are refused.
    struct Case {
        std::string relative;
        bool accepted;
        std::string expected;
    } cases[] = {
        {"evergreen\\CONFIG.ini", true, base + "/Evergreen/config.ini"},
        {"EVERGREEN/maps/new.obl", true, base + "/Evergreen/maps/new.obl"},
        {"evergreen\\.\\config.ini", true, base + "/Evergreen/config.ini"},
        {"evergreen\\inner\\x.mon", true, base + "/Evergreen/inner/x.mon"},
        {"..\\outside", false, ""},
        {"evergreen\\..\\..\\outside", false, ""},
        {"evergreen/../config.ini", false, ""},
        {"/etc/passwd", false, ""},
        {"\\etc\\passwd", false, ""},
        {"C:\\Windows\\win.ini", false, ""},
        {"c:boot.ini", false, ""},
        {"evergreen\\escape\\file", false, ""},
        {"evergreen\\ESCAPE", false, ""},
        {"evergreen\\dangling", false, ""},
        {"", false, ""},
        {".", false, ""},
        {".\\.\\", false, ""},
        {std::string("evergreen\\a\0.ini", 17), false, ""},
    };
    for (const auto& c : cases) {
        // A marker, so the check below can show that a refusal leaves the caller's string as it
        // was.
        std::string out = "untouched";
        EXPECT_EQ(path::ResolveUnder(base, c.relative, out), c.accepted) << c.relative;
        EXPECT_EQ(out, c.accepted ? c.expected : "untouched") << c.relative;
    }
}

TEST(PathText, JoinFileNameFolder) {
    EXPECT_EQ(path::Join("worlds", "evergreen"), "worlds\\evergreen");
    // Separators on both sides of the seam become a single backslash.
    EXPECT_EQ(path::Join("worlds\\", "\\evergreen"), "worlds\\evergreen");
    // Only the seam is changed; the leading slash stays as it is.
    EXPECT_EQ(path::Join("/game/", "save"), "/game\\save");
    // An empty side adds no separator, otherwise a relative name would turn into one that starts
    // at the root.
    EXPECT_EQ(path::Join("", "save"), "save");
    EXPECT_EQ(path::Join("save", ""), "save");
    // The last separator of either kind ends the folder part, so both kinds may be mixed in one
    // path.
    EXPECT_EQ(path::FileName("a\\b/c.txt"), "c.txt");
    EXPECT_EQ(path::FileName("c.txt"), "c.txt");
    // Nothing follows the last separator, so the file name is empty rather than "dir".
    EXPECT_EQ(path::FileName("dir\\"), "");
    EXPECT_EQ(path::Folder("a\\b/c.txt"), "a\\b");
    EXPECT_EQ(path::Folder("c.txt"), "");
}

}  // namespace
