// Extraction against Info-ZIP's own archives (compared with unzip) and hostile ones from Python.

#include "services/zip_extract.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "qfnet_exports.h"
#include "test_support.h"

namespace {

namespace stdfs = std::filesystem;

// 1,048,576 bytes, handed to ExtractZip by each call made through Extract. The largest file the
// tests pack themselves is 20,003 bytes, well below it.
constexpr std::int64_t kTestCap = std::int64_t{1} << 20;

// Returns the raw status from std::system, which is 0 only when the shell ran and the command
// succeeded, so callers compare with 0 and nothing finer.
int Shell(const std::string& command) {
    return std::system(command.c_str());
}

// Files by relative path with their bytes, and folders as "<path>/"; empty files are left out,
// since an empty entry leaves none.
std::map<std::string, std::string> Tree(const std::string& root) {
    // The map sorts by path, so two trees compare equal whatever order the directory iterator
    // visits them in. A file sub/deeper/c.txt yields three keys: "sub/", "sub/deeper/" and
    // "sub/deeper/c.txt".
    std::map<std::string, std::string> tree;
    for (const auto& e : stdfs::recursive_directory_iterator(root)) {
        std::string rel = stdfs::relative(e.path(), root).string();
        if (e.is_directory()) {
            tree[rel + "/"] = "";
        } else if (stdfs::file_size(e.path()) > 0) {
            tree[rel] = test_support::ReadWholeFile(e.path().string());
        }
    }
    return tree;
}

class ZipExtractTest : public ::testing::Test {
protected:
    // The archives are made afresh for each test. A fatal failure here makes gtest skip the test
    // body, so no test runs against archives that were not made.
    void SetUp() override {
        ASSERT_EQ(Shell("python3 " + test_support::SourceDir() + "/tests/netlib/services/make_zips.py " +
                        zips_.Path()),
                  0);
    }
    std::int32_t Extract(const std::string& archive, const std::string& folder) {
        // The vector is shared by all the cases a test loops over, so it is emptied first and each
        // case judges only the problems of its own call.
        problems_.clear();
        return qfnet::ExtractZip(archive, folder, problems_, kTestCap);
    }
    std::int32_t ExtractNamed(const std::string& name, const std::string& folder) {
        return Extract(zips_ / name, folder);
    }

    test_support::TempDir zips_;
    test_support::TempDir work_;
    std::vector<qfnet::ZipProblem> problems_;
};

TEST_F(ZipExtractTest, InfoZipArchivesExtractAsUnzipDoes) {
    const std::string src = work_ / "src";
    stdfs::create_directories(src + "/sub/deeper");
    stdfs::create_directories(src + "/empty_folder");
    // The long run packs down well, and the different ending shows that the last bytes of the
    // unpacked file arrive too.
    test_support::WriteWholeFile(src + "/a.txt", std::string(20000, 'a') + "end");
    // The explicit length of 5 keeps the bytes from the zero onward; built from the literal alone,
    // the string would stop after three.
    test_support::WriteWholeFile(src + "/sub/b.bin", std::string("\x01\x02\x03\x00\xff", 5));
    test_support::WriteWholeFile(src + "/sub/deeper/c.txt", "deep");
    test_support::WriteWholeFile(src + "/sub/empty.txt", "");
    // Zipping from inside src keeps the entry names relative to it, and "../" puts each archive in
    // work_, where the loop looks for it.
    const std::string cd = "cd " + src + " && ";
    // The commands vary how the same tree is packed: no compression, strongest compression, no
    // folder entries (-D), forced data descriptors (-fd) and an archive written to standard
    // output. The last takes its names from find, which lists files only, so there, as with -D,
    // the folders must be made from the file names.
    struct Case {
        const char* name;
        std::string command;
    } cases[] = {
        {"stored", cd + "zip -q -0 -r ../stored.zip ."},
        {"best", cd + "zip -q -9 -r ../best.zip ."},
        {"no_folders", cd + "zip -q -r -D ../no_folders.zip ."},
        {"descriptors", cd + "zip -q -r -fd ../descriptors.zip ."},
        {"streamed", cd + "find . -type f | sort | zip -q - -@ > ../streamed.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Shell(c.command), 0);
        const std::string archive = work_ / (std::string(c.name) + ".zip");
        const std::string ours = work_ / (std::string(c.name) + "_ours");
        const std::string theirs = work_ / (std::string(c.name) + "_unzip");
        // Our target is made before the call, while unzip creates its own folder from -d.
        stdfs::create_directories(ours);
        EXPECT_EQ(Extract(archive, ours), qfnet::kZipOk);
        EXPECT_TRUE(problems_.empty());
        ASSERT_EQ(Shell("unzip -q " + archive + " -d " + theirs), 0);
        EXPECT_EQ(Tree(ours), Tree(theirs));
        // Needs its own check, because Tree leaves empty files out and the comparison above would
        // pass either way.
        EXPECT_FALSE(stdfs::exists(ours + "/sub/empty.txt"));
    }
}

TEST_F(ZipExtractTest, HostileEntriesAreRefusedAndNothingLeavesTheFolder) {
    const std::string outside = work_ / "outside";
    stdfs::create_directories(outside);
    struct Case {
        const char* archive;
        std::int32_t result;
        // Whether good.txt, packed beside the hostile entry, must still be there: refusing one
        // entry does not cost the others.
        bool goodWritten;
    } cases[] = {
        {"dotdot.zip", qfnet::kZipEntryFailed, true},
        {"inner_dotdot.zip", qfnet::kZipEntryFailed, true},
        {"absolute.zip", qfnet::kZipEntryFailed, true},
        {"drive.zip", qfnet::kZipEntryFailed, true},
        {"long_name.zip", qfnet::kZipEntryFailed, true},
        {"symlink.zip", qfnet::kZipEntryFailed, true},
        {"through_link.zip", qfnet::kZipEntryFailed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        const std::string target = work_ / (std::string("t_") + c.archive);
        // Extraction goes one level below target so that an escape lands somewhere the test can
        // look: "../escaped.txt" would appear in target and "../../escaped.txt" in work_.
        const std::string inner = target + "/inner";
        stdfs::create_directories(inner);
        // A link already in the target that points out of it.
        stdfs::create_directory_symlink(outside, inner + "/out");
        EXPECT_EQ(Extract(zips_ / c.archive, inner), c.result);
        EXPECT_EQ(stdfs::exists(inner + "/good.txt"), c.goodWritten);
        EXPECT_FALSE(stdfs::exists(target + "/escaped.txt"));
        EXPECT_FALSE(stdfs::exists(work_ / "escaped.txt"));
        // is_symlink looks at the link itself, so a link that points nowhere would be caught too.
        EXPECT_FALSE(stdfs::is_symlink(inner + "/link"));
        // A write that followed the planted "out" link would show up here, although its path looks
        // as if it stayed inside inner.
        EXPECT_TRUE(stdfs::is_empty(outside));
    }
    EXPECT_FALSE(stdfs::exists("/tmp/escaped_abs.txt"));
}

TEST_F(ZipExtractTest, ResultsTable) {
    // The result and the problem text are separate columns because one does not imply the other:
    // bomb.zip and bad_crc.zip both give kZipEntryFailed, but only the second leaves a problem
    // behind.
    struct Case {
        const char* archive;
        std::int32_t result;
        const char* problemStart;  // null: no box
    } cases[] = {
        {"missing.zip", qfnet::kZipCannotOpen, nullptr},
        {"empty.zip", qfnet::kZipNoCentralDirectory, nullptr},
        {"not_zip.zip", qfnet::kZipNotLocalHeader, nullptr},
        {"truncated.zip", qfnet::kZipNoCentralDirectory, nullptr},
        {"bzip2.zip", qfnet::kZipUnknownMethod, "Unknown Compression type 12 found"},
        {"bomb.zip", qfnet::kZipEntryFailed, nullptr},
        // Entries sharing one entry's packed data would unpack it two hundred times over.
        {"overlapping.zip", qfnet::kZipBadHeader, nullptr},
        {"bad_crc.zip", qfnet::kZipEntryFailed, "Encountered error -1003"},
        {"lying_size.zip", qfnet::kZipEntryFailed, "Encountered error"},
        {"stored.zip", qfnet::kZipOk, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        // Each archive gets its own folder, so a file found after a failure can only come from
        // that case.
        const std::string target = work_ / (std::string("r_") + c.archive);
        stdfs::create_directories(target);
        EXPECT_EQ(Extract(zips_ / c.archive, target), c.result);
        if (c.problemStart == nullptr) {
            EXPECT_TRUE(problems_.empty());
        } else {
            ASSERT_EQ(problems_.size(), 1u);
            // rfind with position 0 tries the match at the start only, so a result of 0 means
            // "begins with". The rest of the text is left open and printed on failure.
            EXPECT_EQ(problems_[0].text.rfind(c.problemStart, 0), 0u) << problems_[0].text;
            EXPECT_EQ(problems_[0].caption, "Decompression Problem");
        }
        if (c.result != qfnet::kZipOk) {
            // Nothing half-written stays behind.
            for (const auto& e : stdfs::recursive_directory_iterator(target)) {
                EXPECT_TRUE(e.is_directory()) << e.path();
            }
        }
    }
    // The loop checks codes and leftovers only; this confirms that the one successful row wrote
    // the right bytes.
    EXPECT_EQ(test_support::ReadWholeFile(work_ / "r_stored.zip/s.txt"), "stored bytes");
}

TEST_F(ZipExtractTest, AnUnknownMethodStopsTheWalkAfterWritingTheEntriesBeforeIt) {
    const std::string target = work_ / "unknown_method";
    stdfs::create_directories(target);
    // Unlike a refused hostile entry, an unknown method gets its own code and ends the extraction.
    EXPECT_EQ(ExtractNamed("stored_then_bzip2.zip", target), qfnet::kZipUnknownMethod);
    ASSERT_EQ(problems_.size(), 1u);
    EXPECT_EQ(problems_[0].text.rfind("Unknown Compression type 12 found", 0), 0u) << problems_[0].text;
    // Entries already written are not rolled back, so a failing result does not mean that the
    // folder is unchanged.
    EXPECT_EQ(test_support::ReadWholeFile(target + "/first.txt"), "written before");
    EXPECT_FALSE(stdfs::exists(target + "/b.txt"));
    EXPECT_FALSE(stdfs::exists(target + "/after.txt")) << "the walk ends at the unknown method";
}

TEST_F(ZipExtractTest, ReadOnlyFileIsReplacedAndEmptyEntryMakesOnlyFolders) {
    const std::string target = work_ / "ro";
    stdfs::create_directories(target);
    test_support::WriteWholeFile(target + "/s.txt", "old");
    // With mode 0444 an ordinary user cannot open the file for writing, so plain overwriting would
    // fail and the old file has to be replaced.
    chmod((target + "/s.txt").c_str(), 0444);
    EXPECT_EQ(ExtractNamed("stored.zip", target), qfnet::kZipOk);
    EXPECT_EQ(test_support::ReadWholeFile(target + "/s.txt"), "stored bytes");

    // Extracts into the same folder again. The empty entry still has to create its parents
    // deep/er, though no file follows, and two/levels must appear for a file that does have
    // content.
    EXPECT_EQ(ExtractNamed("empty_entry.zip", target), qfnet::kZipOk);
    EXPECT_TRUE(stdfs::is_directory(target + "/deep/er"));
    EXPECT_FALSE(stdfs::exists(target + "/deep/er/empty.txt"));
    EXPECT_EQ(test_support::ReadWholeFile(target + "/two/levels/file.txt"), "content");
}

TEST_F(ZipExtractTest, ExportsAnswerWithoutBoxesOnQuietPaths) {
    const std::string target = work_ / "export";
    stdfs::create_directories(target);
    // The results are spelled as numbers because that is what callers of the exports see; a
    // renumbered constant would pass the tests above but fail here. The -10 is for the same
    // archive that the hostile table expects to give kZipEntryFailed.
    EXPECT_EQ(QFNZipExtract((zips_ / "stored.zip").c_str(), target.c_str()), 0);
    EXPECT_EQ(QFNZipExtract((zips_ / "dotdot.zip").c_str(), target.c_str()), -10);
    // A null archive path is answered with an error code instead of being used.
    EXPECT_EQ(QFNZipExtract(nullptr, target.c_str()), -1);
    EXPECT_EQ(QFNZipArchive(0, 0), -1);
}

}  // namespace
