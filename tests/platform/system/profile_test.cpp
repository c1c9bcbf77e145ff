/*
 * INI files are written to a temporary folder as exact bytes, then read or edited through
 * platform::profile, and the answers or the resulting bytes are compared. The read tests share one
 * fixture file and run once with CR LF and once with LF endings. The write tests compare whole
 * files, so an edit that disturbs a neighbouring line, a comment or the line ending fails. The
 * rest cover damaged input, changes made behind the reader's back, and several threads writing one
 * file.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include "test_support.h"

namespace profile = platform::profile;
using test_support::ReadWholeFile;
using test_support::TempDir;
using test_support::WriteWholeFile;
using namespace std::string_literals;

namespace {

// One file with every shape of line the reader must cope with, in the given line ending.
std::string Fixture(const std::string& nl) {
    // [Prefs] and [ prefs ] are two blocks of one section, since case and the blanks inside the
    // brackets don't count. "dup" stands in both blocks and in [Other], which shows which copy a
    // lookup picks.
    const char* lines[] = {
        "; leading comment",
        "orphan=outside any section",
        "[Prefs]",
        "  Volume = 7  ",
        "name=\"quoted value\"",
        "single='x'",
        "mixed=\"x'",
        "inner=a \"b\" c",
        "dup=first",
        "empty=",
        "hex=0x1F",
        "neg=-12",
        "serial=4294967295",
        "junk=abc",
        "lead=12abc",
        "a line without an equals sign",
        ";commented=1",
        "",
        "[ prefs ]",
        "dup=second",
        "late=from the second block",
        "[Other]",
        "dup=other",
    };
    std::string text;
    for (const char* l : lines) text += std::string(l) + nl;
    return text;
}

class ProfileRead : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { WriteWholeFile(file, Fixture(GetParam())); }
    TempDir dir;
    std::string file = dir / "prefs.ini";
};

TEST_P(ProfileRead, StringsFollowWindowsRules) {
    // Lookups ignore case, and one matching pair of outer quotes is stripped while mismatched or
    // inner quotes stay. The first "dup" wins, yet "late" shows the second block is searched too.
    // "empty" yields an empty string and not the default, because the key exists. A key before the
    // first header, a commented one and a line without an equals sign count as missing.
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Prefs", "Volume", "7"},
        {"PREFS", "VOLUME", "7"},
        {"prefs", "name", "quoted value"},
        {"prefs", "single", "x"},
        {"prefs", "mixed", "\"x'"},
        {"prefs", "inner", "a \"b\" c"},
        {"prefs", "dup", "first"},
        {"prefs", "late", "from the second block"},
        {"prefs", "empty", ""},
        {"other", "dup", "other"},
        {"prefs", "missing", "<default>"},
        {"nowhere", "dup", "<default>"},
        {"prefs", "orphan", "<default>"},
        {"prefs", ";commented", "<default>"},
        {"prefs", "a line without an equals sign", "<default>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(profile::GetString(c.section, c.key, "<default>", file), c.expected) << c.section << "/" << c.key;
}

TEST_P(ProfileRead, IntegersTakeTheLeadingNumber) {
    struct Case {
        const char* key;
        int expected;
    } cases[] = {
        {"volume", 7}, {"hex", 31}, {"neg", -12}, {"serial", -1}, {"junk", 0},
        {"lead", 12},  {"empty", 99}, {"missing", 99},
    };
    for (const auto& c : cases) EXPECT_EQ(profile::GetInt("Prefs", c.key, 99, file), c.expected) << c.key;
}

TEST_P(ProfileRead, BufferCopiesAreTruncatedAndTerminated) {
    char buffer[8];
    std::memset(buffer, 'z', sizeof buffer);
    // The size counts the terminator, so 4 leaves room for "quo" and the result is 3, the
    // characters copied. The untouched 'z' at index 4 shows nothing was written past the given
    // size.
    EXPECT_EQ(profile::GetString("prefs", "name", "", buffer, 4, file), 3u);
    EXPECT_STREQ(buffer, "quo");
    EXPECT_EQ(buffer[4], 'z');
    EXPECT_EQ(profile::GetString("prefs", "name", "", buffer, 1, file), 0u);
    EXPECT_STREQ(buffer, "");
    buffer[0] = 'z';
    // With size 0 there is no room even for a terminator, so the buffer must stay as it was.
    EXPECT_EQ(profile::GetString("prefs", "name", "", buffer, 0, file), 0u);
    EXPECT_EQ(buffer[0], 'z');
    // The default is cut like a stored value: 9 characters into 8 bytes leaves 7 and the
    // terminator.
    EXPECT_EQ(profile::GetString("prefs", "missing", "defaulted", buffer, sizeof buffer, file), 7u);
    EXPECT_STREQ(buffer, "default");
}

TEST_P(ProfileRead, NamesAndLinesInFileOrder) {
    EXPECT_EQ(profile::SectionNames(file), (std::vector<std::string>{"Prefs", "Other"}));
    // Both blocks merge into one list with the file's spelling, and "dup" appears once, at its
    // first place.
    EXPECT_EQ(profile::KeyNames("PREFS", file),
              (std::vector<std::string>{"Volume", "name", "single", "mixed", "inner", "dup", "empty", "hex", "neg",
                                        "serial", "junk", "lead", "late"}));
    EXPECT_EQ(profile::SectionLines("other", file), (std::vector<std::string>{"dup=other"}));
    auto lines = profile::SectionLines("prefs", file);
    // Unlike KeyNames, this keeps repeated keys: 12 lines from the first block, then "dup=second"
    // at index 12 and "late" at 13. The comment and the line without an equals sign are left out,
    // and blanks around the equals sign are trimmed.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[0], "Volume=7");
    EXPECT_EQ(lines[12], "dup=second");
    EXPECT_TRUE(profile::KeyNames("nowhere", file).empty());
}

INSTANTIATE_TEST_SUITE_P(LineEndings, ProfileRead, ::testing::Values("\r\n", "\n"));

TEST(ProfileWrite, KeepsEveryOtherLineAndTheFilesLineEnding) {
    for (std::string nl : {"\r\n", "\n"}) {
        TempDir dir;
        const std::string file = dir / "w.ini";
        // The last line has no ending of its own.
        WriteWholeFile(file, "; about" + nl + "[A]" + nl + "x=1" + nl + nl + "; about B" + nl + "[B]" + nl + "y=2");

        ASSERT_TRUE(profile::WriteString("a", "X", "one", file));    // replaced in place, spelling kept
        ASSERT_TRUE(profile::WriteString("A", "z", "new", file));    // after the section's last line
        ASSERT_TRUE(profile::WriteString("b", "w", "3", file));      // after the unfinished last line
        ASSERT_TRUE(profile::WriteInt("Fresh", "n", -5, file));      // a new section at the end
        // "z=new" goes before the blank line that ends [A], so the comment about [B] stays with
        // its section. "y=2" first gains the ending it lacked, otherwise "w=3" would run on in the
        // same line.
        std::string expected = "; about" + nl + "[A]" + nl + "x=one" + nl + "z=new" + nl + nl + "; about B" + nl +
                               "[B]" + nl + "y=2" + nl + "w=3" + nl + "[Fresh]" + nl + "n=-5" + nl;
        EXPECT_EQ(ReadWholeFile(file), expected) << "ending " << (nl.size() == 2 ? "CR LF" : "LF");
        EXPECT_EQ(profile::GetInt("fresh", "N", 0, file), -5);
    }
}

TEST(ProfileWrite, CreatesFileAndFoldersWithCrLf) {
    TempDir dir;
    // Backslashes have to work as folder separators, and both missing folders have to be created.
    const std::string file = dir.Path() + "\\sub\\Deeper\\new.ini";
    ASSERT_TRUE(profile::WriteString("Sec", "key", "value", file));
    EXPECT_EQ(ReadWholeFile(dir / "sub/Deeper/new.ini"), "[Sec]\r\nkey=value\r\n");
    EXPECT_EQ(profile::GetString("sec", "KEY", "", file), "value");
}

TEST(ProfileWrite, DeletesEveryCopyOfAKeyOrSection) {
    TempDir dir;
    const std::string file = dir / "d.ini";
    // Two blocks of one section, with "k" in different case, surround a [T] that has its own "k".
    // Deleting from "s" must clear both blocks and leave [T] alone.
    WriteWholeFile(file, "[S]\r\nk=1\r\nkeep=1\r\n[T]\r\nk=t\r\n[s]\r\nK=2\r\nother=1\r\n");
    ASSERT_TRUE(profile::DeleteKey("s", "k", file));
    EXPECT_EQ(ReadWholeFile(file), "[S]\r\nkeep=1\r\n[T]\r\nk=t\r\n[s]\r\nother=1\r\n");
    EXPECT_EQ(profile::GetString("S", "k", "gone", file), "gone");
    // A default string_view has a null data pointer, which is how the call tells "no key" from an
    // empty one.
    ASSERT_TRUE(profile::WriteString("S", std::string_view{}, "", file));  // a null key drops the section
    EXPECT_EQ(ReadWholeFile(file), "[T]\r\nk=t\r\n");
    ASSERT_TRUE(profile::WriteString("T", "k", std::string_view{}, file));  // a null value drops the key
    EXPECT_EQ(ReadWholeFile(file), "[T]\r\n");
    // Deleting what isn't there counts as success and must not create the file.
    EXPECT_TRUE(profile::DeleteSection("absent", file));
    EXPECT_TRUE(profile::DeleteKey("x", "y", dir / "missing.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.ini"));
}

TEST(ProfileWrite, RefusesPartsThatWouldChangeTheFilesShape) {
    TempDir dir;
    const std::string file = dir / "r.ini";
    WriteWholeFile(file, "[S]\r\nk=1\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"S", "k", "1\r\n[Admin]\r\npassword=x"},
        {"S", "a=b", "1"},
        {"S", "[T]", "1"},
        {"S", ";k", "1"},
        {"S", "", "1"},
        {"S]x", "k", "1"},
        {"", "k", "1"},
        {"S\n", "k", "1"},
    };
    for (const auto& c : cases) EXPECT_FALSE(profile::WriteString(c.section, c.key, c.value, file)) << c.key;
    EXPECT_EQ(ReadWholeFile(file), "[S]\r\nk=1\r\n");
}

TEST(ProfileRead, DamagedFilesReadWhatTheyCan) {
    TempDir dir;
    const std::string file = dir / "bad.ini";
    // The s suffix keeps the embedded zero bytes, where a plain C string would end at the first.
    // The header without a closing bracket must not become a section, and the last line has no
    // ending.
    std::string bytes = "[S]\r\nk=1\r\n\x01\xff\xfe\0\0[garbage\r\n=nameless\r\n\0\0\0\0\r\n[T]\r\nt=2\r\nhalf=trunc"s;
    WriteWholeFile(file, bytes);
    EXPECT_EQ(profile::GetInt("S", "k", 0, file), 1);
    EXPECT_EQ(profile::GetInt("T", "t", 0, file), 2);
    EXPECT_EQ(profile::GetString("T", "half", "", file), "trunc");
    EXPECT_EQ(profile::SectionNames(file), (std::vector<std::string>{"S", "T"}));
    EXPECT_EQ(profile::GetString("S", "", "d", file), "d");

    std::string noise;
    // 7919 is odd, so the low byte runs through all 256 values before repeating, 16 times over
    // 4096 bytes. The noise is the same on every run, so a failure can be repeated.
    for (int i = 0; i < 4096; ++i) noise += char((i * 7919) & 0xFF);
    WriteWholeFile(file, noise);
    // The names found in noise don't matter, only that the call returns.
    profile::SectionNames(file);
    EXPECT_EQ(profile::GetString("S", "k", "d", file), "d");
    EXPECT_EQ(profile::GetString("S", "k", "d", dir / "missing.ini"), "d");
    // A folder in place of a file reads like a missing file.
    EXPECT_EQ(profile::GetInt("S", "k", 3, dir.Path()), 3);
}

TEST(ProfileCache, SeesOutsideChangesAndOwnWrites) {
    TempDir dir;
    const std::string file = dir / "c.ini";
    WriteWholeFile(file, "[S]\r\nk=1\r\n");
    EXPECT_EQ(profile::GetInt("S", "k", 0, file), 1);
    // Another program's rewrite of a different size is seen without forgetting.
    WriteWholeFile(file, "[S]\r\nk=22\r\n");
    EXPECT_EQ(profile::GetInt("S", "k", 0, file), 22);
    // Own writes of the same size within the same clock tick are seen too.
    for (int i = 0; i < 10; ++i) {
        // The values 10 to 19 all have two digits, so the file size never changes and can't reveal
        // the write.
        ASSERT_TRUE(profile::WriteInt("S", "k", 10 + i, file));
        EXPECT_EQ(profile::GetInt("S", "k", 0, file), 10 + i);
    }
    std::filesystem::remove(file);
    EXPECT_EQ(profile::GetInt("S", "k", -1, file), -1);
}

TEST(ProfileWrite, ConcurrentWritersLoseNothing) {
    TempDir dir;
    const std::string file = dir / "t.ini";
    constexpr int kThreads = 4;
    constexpr int kKeys = 15;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < kKeys; ++k) {
                profile::WriteInt("S", "k" + std::to_string(t) + "_" + std::to_string(k), k, file);
                profile::GetInt("S", "k0_0", 0, file);
            }
        });
    for (auto& th : threads) th.join();
    // Each thread writes its own 15 keys, so 60 must remain. Two writers starting from the same
    // old contents would drop one another's key and lower the count.
    EXPECT_EQ(profile::KeyNames("S", file).size(), std::size_t(kThreads * kKeys));
}

TEST(ProfileWrite, UnreadableFileIsNotReplaced) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempDir dir;
    const std::string file = dir / "locked.ini";
    WriteWholeFile(file, "[S]\r\nk=1\r\n");
    std::filesystem::permissions(file, std::filesystem::perms::none);
    EXPECT_EQ(profile::GetInt("S", "k", 5, file), 5);
    // Treating an unreadable file as empty would replace its contents with the new key alone, so
    // the write has to fail.
    EXPECT_FALSE(profile::WriteInt("S", "j", 2, file));
    // Access is given back so the test itself can read the file and compare it.
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadWholeFile(file), "[S]\r\nk=1\r\n");
}

}  // namespace
