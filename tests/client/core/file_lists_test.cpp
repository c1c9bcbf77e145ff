// The folder listers: capacity rules, folders only, no dot entries.
#include "core/file_lists.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "test_support.h"

namespace {

// The folder listers write allocated names into an array of the caller's, and Listing owns such an
// array and frees the names when it goes. Each test fills a temporary folder and checks how many
// names fit the given capacity.
struct Listing {
    std::vector<char*> names;
    // At least one slot even for capacity 0, so there is an array to pass; unused slots stay null,
    // which free accepts.
    explicit Listing(int capacity) : names(std::size_t(capacity > 0 ? capacity : 1), nullptr) {}
    ~Listing() {
        for (char* n : names) std::free(n);
    }
};

TEST(FileLists, ListFilesCapacityRules) {
    test_support::TempDir dir;
    for (int i = 0; i < 20; ++i)
        test_support::WriteWholeFile(dir / ("f" + std::to_string(100 + i) + ".txt"), "x");
    struct Case {
        int capacity;
        const char* pattern;
        int expected;
    };
    // From capacity 2 up, ListFiles leaves one slot unused, so 10 gives 9 and 2 gives 1. Capacity
    // 1 is the exception and still gives one name.
    for (const Case& c : {Case{0, "*.txt", 0}, Case{1, "*.txt", 1}, Case{2, "*.txt", 1}, Case{10, "*.txt", 9},
                          Case{30, "*.txt", 20}, Case{10, "*.bmp", 0}}) {
        Listing list(c.capacity);
        EXPECT_EQ(ListFiles(dir.Path().c_str(), c.pattern, list.names.data(), c.capacity), c.expected)
            << c.capacity << " " << c.pattern;
    }
    Listing one(1);
    // The pattern matches without regard to case.
    ASSERT_EQ(ListFiles(dir.Path().c_str(), "*.TXT", one.names.data(), 1), 1);
    EXPECT_STREQ(one.names[0], "f100.txt");
}

TEST(FileLists, ListSubdirectoriesKeepsFoldersOnly) {
    test_support::TempDir dir;
    {
        Listing list(4);
        EXPECT_EQ(ListSubdirectories((dir.Path() + "\\*.*").c_str(), list.names.data(), 4), 0)
            << "only . and ..";
    }
    for (const char* name : {"alpha", "beta", "gamma"}) platform::fs::CreateFolder(dir / name);
    test_support::WriteWholeFile(dir / "notes.txt", "x");
    Listing all(8);
    ASSERT_EQ(ListSubdirectories((dir.Path() + "\\*.*").c_str(), all.names.data(), 8), 3);
    EXPECT_STREQ(all.names[0], "alpha");
    Listing two(2);
    // Folders may fill every slot, unlike files: capacity 2 gives two names.
    EXPECT_EQ(ListSubdirectories((dir.Path() + "\\*.*").c_str(), two.names.data(), 2), 2);
}

}  // namespace
