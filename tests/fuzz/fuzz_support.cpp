/*
 * Gives readers that take a path a real file: one static temporary folder serves the whole run,
 * and each write truncates, so a shorter input never keeps the tail of a longer one.
 */
#include "fuzz_support.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "test_support.h"

namespace fuzz_support {

const std::string& ScratchDir() {
    static const std::unique_ptr<test_support::TempDir> dir = std::make_unique<test_support::TempDir>();
    return dir->Path();
}

std::string WriteScratchFile(const std::string& relativePath, std::string_view bytes) {
    std::filesystem::path path = std::filesystem::path(ScratchDir()) / relativePath;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return path.string();
}

}  // namespace fuzz_support
