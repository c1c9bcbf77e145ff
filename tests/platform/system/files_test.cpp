/*
 * Checks the file functions that take Windows-style paths, with backslashes and any letter case,
 * on a file system that tells case apart. Each test works in its own temporary folder and compares
 * the result with what the standard library sees under the exact spelling. Besides success, the
 * tests fix what a refused call leaves behind: the old content, an empty buffer or the target
 * untouched.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "test_support.h"

namespace fs = platform::fs;
namespace stdfs = std::filesystem;
using test_support::ReadWholeFile;
using test_support::TempDir;
using test_support::WriteWholeFile;

namespace {

TEST(Files, AtomicWriteCreatesFoldersKeepsCaseAndLeavesNoTemporary) {
    TempDir dir;
    // Only this folder exists, spelled with a capital. The path below says "save", so the write
    // must find it and create the two missing levels inside it, not beside it.
    stdfs::create_directories(dir / "Save");
    const std::string target = dir.Path() + "\\save\\Evergreen\\SavedHeroes\\Aldric.her";
    // The length is given because the text holds a zero byte, which would otherwise end it after
    // two characters.
    ASSERT_TRUE(fs::WriteAllAtomic(target, std::string("he\0ro", 5)));
    EXPECT_EQ(ReadWholeFile(dir / "Save/Evergreen/SavedHeroes/Aldric.her"), std::string("he\0ro", 5));
    EXPECT_FALSE(stdfs::exists(dir / "Save/Evergreen/SavedHeroes/Aldric.her.tmp"));
    // Every part is spelled differently, yet the existing file must be replaced. A second file
    // differing only in case would leave the old content under the first name.
    ASSERT_TRUE(fs::WriteAllAtomic(dir.Path() + "\\SAVE\\evergreen\\savedheroes\\ALDRIC.HER", "new"));
    EXPECT_EQ(ReadWholeFile(dir / "Save/Evergreen/SavedHeroes/Aldric.her"), "new");
    EXPECT_EQ(fs::FileSize(target), 3);
    EXPECT_EQ(*fs::ReadAll(target), "new");
}

TEST(Files, FailedWritesKeepTheOldFile) {
    TempDir dir;
    WriteWholeFile(dir / "a.dat", "old");
    // The temporary's name is taken by a folder: nothing can be written, and the old file stays.
    stdfs::create_directories(dir / "a.dat.tmp");
    EXPECT_FALSE(fs::WriteAllAtomic(dir / "a.dat", "new"));
    EXPECT_EQ(ReadWholeFile(dir / "a.dat"), "old");
    stdfs::remove(dir / "a.dat.tmp");
    // A read-only file is refused like the attribute says.
    ASSERT_TRUE(fs::SetReadOnly(dir / "a.dat", true));
    EXPECT_TRUE(fs::IsReadOnly(dir / "a.dat"));
    // On POSIX a rename over a read-only file succeeds, since only the folder's permissions count.
    // An atomic write therefore has to check the target itself, and so does a delete.
    EXPECT_FALSE(fs::WriteAllAtomic(dir / "a.dat", "new"));
    EXPECT_FALSE(fs::Delete(dir / "a.dat"));
    EXPECT_EQ(ReadWholeFile(dir / "a.dat"), "old");
    ASSERT_TRUE(fs::SetReadOnly(dir / "a.dat", false));
    EXPECT_TRUE(fs::WriteAllAtomic(dir / "a.dat", "new"));
    EXPECT_TRUE(fs::Delete(dir / "A.DAT"));
    EXPECT_FALSE(fs::Exists(dir / "a.dat"));
}

// A buffer read into again holds the new file exactly, whatever it held before; a file that cannot
// be read leaves it empty.
TEST(Files, ReadAllIntoReusesTheBuffer) {
    TempDir dir;
    WriteWholeFile(dir / "long", std::string(70000, 'x'));
    WriteWholeFile(dir / "short", "abc");
    std::string bytes;
    ASSERT_TRUE(fs::ReadAllInto(dir / "long", bytes));
    EXPECT_EQ(bytes, std::string(70000, 'x'));
    // Long, short, long again: the buffer must first shrink, leaving no tail of the 70000 bytes,
    // then grow back.
    ASSERT_TRUE(fs::ReadAllInto(dir / "SHORT", bytes));
    EXPECT_EQ(bytes, "abc");
    ASSERT_TRUE(fs::ReadAllInto(dir / "long", bytes));
    EXPECT_EQ(bytes, std::string(70000, 'x'));
    EXPECT_FALSE(fs::ReadAllInto(dir / "missing", bytes));
    EXPECT_EQ(bytes, "");
    bytes = "stale";
    // A folder can be opened for reading on Linux although it cannot be read, so this failure
    // comes later than that of a missing file and must still clear the buffer.
    EXPECT_FALSE(fs::ReadAllInto(dir.Path(), bytes));
    EXPECT_EQ(bytes, "");
}

TEST(Files, ReadAllAndSizeOfWhatIsNotAFile) {
    TempDir dir;
    EXPECT_FALSE(fs::ReadAll(dir / "missing").has_value());
    EXPECT_FALSE(fs::ReadAll(dir.Path()).has_value());
    EXPECT_EQ(fs::FileSize(dir / "missing"), -1);
    EXPECT_EQ(fs::FileSize(dir.Path()), -1);
    EXPECT_TRUE(fs::IsFolder(dir.Path()));
    WriteWholeFile(dir / "empty", "");
    // An empty file gives an empty string, which stays distinct from the missing value of a failed
    // read.
    EXPECT_EQ(*fs::ReadAll(dir / "EMPTY"), "");
}

TEST(Files, RenameRefusesAnExistingTargetButChangesCase) {
    TempDir dir;
    WriteWholeFile(dir / "one.txt", "1");
    WriteWholeFile(dir / "two.txt", "2");
    EXPECT_FALSE(fs::Rename(dir / "one.txt", dir / "TWO.TXT"));
    EXPECT_EQ(ReadWholeFile(dir / "two.txt"), "2");
    // Ignoring case, the target already exists, but it is the source itself. Such a rename must
    // pass where the one to TWO.TXT was refused.
    ASSERT_TRUE(fs::Rename(dir / "one.txt", dir / "One.TXT"));
    EXPECT_TRUE(stdfs::exists(dir / "One.TXT"));
    EXPECT_FALSE(stdfs::exists(dir / "one.txt"));
    EXPECT_FALSE(fs::Rename(dir / "missing", dir / "x"));
    // Replace is the overwriting half of a group of atomic writes.
    ASSERT_TRUE(fs::Replace(dir / "one.txt", dir / "two.txt"));
    EXPECT_EQ(ReadWholeFile(dir / "two.txt"), "1");
}

TEST(Files, CopyHonoursFailIfExistsAndKeepsTheTime) {
    TempDir dir;
    WriteWholeFile(dir / "src.bmp", "pixels");
    // A time far in the past, so a copy that merely got the current time would be noticed.
    ASSERT_TRUE(fs::SetModifiedTime(dir / "src.bmp", 1000000000));
    ASSERT_TRUE(fs::Copy(dir / "SRC.bmp", dir / "copy.bmp", true));
    EXPECT_EQ(ReadWholeFile(dir / "copy.bmp"), "pixels");
    EXPECT_EQ(fs::ModifiedTime(dir / "copy.bmp"), 1000000000);
    WriteWholeFile(dir / "src.bmp", "changed");
    EXPECT_FALSE(fs::Copy(dir / "src.bmp", dir / "copy.bmp", true));
    EXPECT_EQ(ReadWholeFile(dir / "copy.bmp"), "pixels");
    // With the last argument false, the same copy that was just refused overwrites its target.
    EXPECT_TRUE(fs::Copy(dir / "src.bmp", dir / "copy.bmp", false));
    EXPECT_EQ(ReadWholeFile(dir / "copy.bmp"), "changed");
    EXPECT_FALSE(fs::Copy(dir / "missing", dir / "x", false));
    // Copying a file onto itself is refused; opening it for writing would empty it before it was
    // read.
    EXPECT_FALSE(fs::Copy(dir / "src.bmp", dir / "src.bmp", false));
    EXPECT_EQ(ReadWholeFile(dir / "src.bmp"), "changed");
}

TEST(Files, FolderChainsUseExistingSpellings) {
    TempDir dir;
    stdfs::create_directories(dir / "Temp");
    // TEMP must lead into the existing Temp, while the two new folders keep the case they are
    // given.
    ASSERT_TRUE(fs::CreateFolderChain(dir.Path() + "\\TEMP\\sceneCache\\Deep"));
    EXPECT_TRUE(stdfs::is_directory(dir / "Temp/sceneCache/Deep"));
    EXPECT_TRUE(fs::CreateFolder(dir.Path() + "\\temp"));               // already there
    EXPECT_FALSE(fs::RemoveFolder(dir.Path() + "\\temp\\scenecache"));  // not empty
    EXPECT_TRUE(fs::RemoveFolder(dir.Path() + "\\temp\\scenecache\\deep"));
    EXPECT_FALSE(fs::IsFolder(dir.Path() + "\\temp\\sceneCache\\Deep"));
    WriteWholeFile(dir / "file", "");
    // A plain file stands where a folder is needed, so the chain cannot be built.
    EXPECT_FALSE(fs::CreateFolderChain(dir.Path() + "\\file\\sub"));
}

TEST(Files, ApplicationDataFolderFollowsTheEnvironment) {
    {
        test_support::ScopedEnv xdg("XDG_DATA_HOME", "/data/home");
        EXPECT_EQ(fs::ApplicationDataFolder(), "/data/home");
        EXPECT_EQ(fs::CommonApplicationDataFolder(), "/data/home");
    }
    // The XDG rules accept absolute paths only, so this value is ignored and the folder falls back
    // to .local/share under HOME.
    test_support::ScopedEnv relative("XDG_DATA_HOME", "relative/path");
    test_support::ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(fs::ApplicationDataFolder(), "/home/player/.local/share");
    EXPECT_EQ(fs::GetEnv("HOME"), "/home/player");
    EXPECT_FALSE(fs::GetEnv("MORVANE_SURELY_UNSET_VARIABLE").has_value());
    // Names known from Windows are answered with the data folder, so paths built from them still
    // lead somewhere.
    EXPECT_EQ(fs::GetEnv("AppData"), "/home/player/.local/share");
    EXPECT_EQ(fs::GetEnv("ALLUSERSPROFILE"), "/home/player/.local/share");
}

TEST(Files, ExecutableFolderHoldsTheRunningProgram) {
    std::string folder = fs::ExecutableFolder();
    // Relies on the test program's file name; renaming the build target breaks this check.
    EXPECT_TRUE(stdfs::exists(folder + "/test_platform_system"));
}

}  // namespace
