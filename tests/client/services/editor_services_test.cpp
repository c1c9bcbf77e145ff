/*
 * Exercises the quest editor's file helpers on real files in temporary folders. Results come back
 * as status codes with the data in output arguments, so the tests check both, including what the
 * outputs hold after a failure.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/editor_services.h"
#include "test_support.h"

namespace {

TEST(GetFileTimeAndSize, ReadsAFileAndFailsOnAMissingOne) {
    test_support::TempDir dir;
    const std::string path = dir / "a.txt";
    std::ofstream(path) << "hello";
    std::int64_t time = -1, size = -1;
    EXPECT_EQ(GetFileTimeAndSize(path, time, size), 0);
    EXPECT_EQ(size, 5);
    EXPECT_GT(time, 0);
    // Both outputs still hold the first file's values here, so the zeros below prove that a
    // failure resets them.
    EXPECT_EQ(GetFileTimeAndSize(dir / "none", time, size), 1);
    EXPECT_EQ(time, 0);
    EXPECT_EQ(size, 0);
}

TEST(QuestEditorStreamCallbacks, CountWhatWasReadAndWritten) {
    test_support::TempDir dir;
    const std::string path = dir / "q.txt";
    std::ofstream(path) << "abc";
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char buffer[8] = {};
    long read = -1;
    EXPECT_EQ(QuestEditorReadCallback(file, buffer, 8, &read), 0);
    EXPECT_EQ(read, 3);
    // Reaching the end of the file is no error: the callback still returns 0, and only the count
    // of 0 tells the caller to stop.
    EXPECT_EQ(QuestEditorReadCallback(file, buffer, 8, &read), 0);
    EXPECT_EQ(read, 0);
    std::fclose(file);
    file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    char text[] = "hello";
    long written = -1;
    EXPECT_EQ(QuestEditorWriteCallback(file, text, 5, &written), 0);
    EXPECT_EQ(written, 5);
    std::fclose(file);
    std::ifstream back(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), "hello");
}

TEST(ReadWorldFileKey, TellsMissingFolderFileAndKey) {
    test_support::TempDir dir;
    std::filesystem::create_directories(dir / "worlds/green");
    std::ofstream(dir / "worlds/green/config.ini") << "[main]\nname=Green Vale\n";
    std::filesystem::create_directories(dir / "outside");
    std::ofstream(dir / "outside/config.ini") << "[main]\nname=Secret\n";
    const auto old = std::filesystem::current_path();
    // World folders are looked up relative to the current directory, so the test moves into its
    // own folder and has to move back afterwards.
    std::filesystem::current_path(dir.Path());
    std::string value;
    // Success returns the value's length, 10 for "Green Vale". A missing key gives 0, a missing
    // file -2 and a missing world -1. The last two rows point at an existing file outside the
    // worlds folder and get the codes for missing ones.
    const struct {
        const char* world;
        const char* file;
        const char* key;
        int result;
        const char* value;
    } cases[] = {
        {"green", "config.ini", "name", 10, "Green Vale"},
        {"green", "config.ini", "other", 0, ""},
        {"green", "none.ini", "name", -2, ""},
        {"blue", "config.ini", "name", -1, ""},
        {"..", "outside\\config.ini", "name", -1, ""},
        {"green", "..\\..\\outside\\config.ini", "name", -2, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadWorldFileKey(c.world, c.file, "main", c.key, value), c.result) << c.world << c.file;
        EXPECT_EQ(value, c.value) << c.world << c.file;
    }
    std::filesystem::current_path(old);
}

}  // namespace
