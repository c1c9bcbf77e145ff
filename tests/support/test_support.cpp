/*
 * Holds test fixtures that change state outside the test in their constructors and undo it in
 * their destructors: a folder on disk, an environment variable, the current folder. Nested ones
 * must unwind in reverse order, as scopes do, so that each puts back what it found. Folder cleanup
 * goes through an error_code, because throwing from a destructor would end the process.
 */
#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace test_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morvane-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so pattern must be writable and afterwards
    // holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(const std::string& name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name.c_str())) {
        // Tells a variable that was set but empty from one that was unset.
        hadOld_ = true;
        old_ = old;
    }
    setenv(name.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (hadOld_) setenv(name_.c_str(), old_.c_str(), 1);
    else unsetenv(name_.c_str());
}

ScopedCurrentFolder::ScopedCurrentFolder() {
    std::error_code ec;
    folder_ = std::filesystem::current_path(ec).string();
    // A folder an earlier test removed: the build's own folder is the one to come back to.
    if (ec) folder_ = std::filesystem::temp_directory_path().string();
}

ScopedCurrentFolder::~ScopedCurrentFolder() {
    std::error_code ec;
    std::filesystem::current_path(folder_, ec);
}

std::string GameDir() { return MORVANE_GAME_DIR; }
std::string SourceDir() { return MORVANE_SOURCE_DIR; }
std::string TestDataDir() { return MORVANE_TEST_DATA_DIR; }
std::string LeakSuppressionsFile() { return MORVANE_LSAN_SUPPRESSIONS; }

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace test_support
