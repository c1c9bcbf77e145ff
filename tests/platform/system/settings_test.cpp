/*
 * Settings turns a maker and a tool name into an INI path below the user's config folder and
 * stores strings, numbers and binary values there. Each test first points the environment at its
 * own folder or a made-up home, so the real user's settings stay out of it.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

using platform::Settings;
using test_support::ScopedEnv;
using test_support::TempDir;

namespace {

TEST(Settings, FileLivesUnderTheConfigFolder) {
    TempDir dir;
    {
        ScopedEnv config("XDG_CONFIG_HOME", dir.Path());
        EXPECT_EQ(Settings("Maker Co", "Tool").FilePath(), dir.Path() + "/Maker Co/Tool.ini");
        // Without a maker name the file sits directly in the config folder.
        EXPECT_EQ(Settings("", "Tool").FilePath(), dir.Path() + "/Tool.ini");
    }
    ScopedEnv unset("XDG_CONFIG_HOME", "");
    ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(Settings("Maker Co", "Tool").FilePath(), "/home/player/.config/Maker Co/Tool.ini");
}

TEST(Settings, ValuesRoundTripAndMissingOnesDefault) {
    TempDir dir;
    ScopedEnv config("XDG_CONFIG_HOME", dir.Path());
    Settings s("Maker Co", "Tool");
    EXPECT_EQ(s.GetInt("Preferences", "option1", 7), 7);
    EXPECT_EQ(s.GetString("Preferences", "theme", "none"), "none");
    EXPECT_TRUE(s.GetBinary("COLORS", "custom").empty());

    const std::string strings[] = {"plain", "  padded  ", "\"quoted\"", "'single'", "a=b;c", ""};
    for (const auto& v : strings) {
        ASSERT_TRUE(s.WriteString("STRINGS", "v", v)) << v;
        EXPECT_EQ(s.GetString("STRINGS", "v", "<none>"), v);
    }
    EXPECT_FALSE(s.WriteString("STRINGS", "v", "two\r\nlines"));

    std::string bytes;
    // All 256 byte values, including zero and line breaks, must survive in a text file.
    for (int i = 0; i < 256; ++i) bytes += char(i);
    ASSERT_TRUE(s.WriteBinary("WINDOW_POSITIONS", "main", bytes));
    EXPECT_EQ(s.GetBinary("WINDOW_POSITIONS", "main"), bytes);
    ASSERT_TRUE(s.WriteInt("Preferences", "option1", -3));
    EXPECT_EQ(s.GetInt("preferences", "OPTION1", 0), -3);
    EXPECT_TRUE(std::filesystem::exists(dir / "Maker Co/Tool.ini"));
    // No temporary file may remain beside the settings after a write.
    EXPECT_FALSE(std::filesystem::exists(dir / "Maker Co/Tool.ini.tmp"));

    ASSERT_TRUE(s.WriteString("Preferences", "theme", "dark"));
    EXPECT_EQ(s.ValueNames("Preferences"), (std::vector<std::string>{"option1", "theme"}));
    ASSERT_TRUE(s.DeleteValue("Preferences", "option1"));
    EXPECT_EQ(s.GetInt("Preferences", "option1", 9), 9);
    ASSERT_TRUE(s.DeleteSection("WINDOW_POSITIONS"));
    EXPECT_TRUE(s.GetBinary("WINDOW_POSITIONS", "main").empty());
}

TEST(Settings, DamagedBinaryValuesReadAsEmpty) {
    TempDir dir;
    ScopedEnv config("XDG_CONFIG_HOME", dir.Path());
    std::filesystem::create_directories(dir / "M");
    // Binary values are stored as pairs of hex digits: "ABC" has half a pair and "0G" a non-digit,
    // so both read as empty. Lower case is accepted, and 0aff gives the two bytes 0A and FF.
    test_support::WriteWholeFile(dir / "M/P.ini", "[B]\r\nodd=ABC\r\nbad=0G\r\nlower=0aff\r\n");
    Settings s("M", "P");
    EXPECT_TRUE(s.GetBinary("B", "odd").empty());
    EXPECT_TRUE(s.GetBinary("B", "bad").empty());
    EXPECT_EQ(s.GetBinary("B", "lower"), "\x0a\xff");
}

}  // namespace
