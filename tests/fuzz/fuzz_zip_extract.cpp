// Any bytes as an archive, extracted into a scratch folder: nothing may crash or leave the folder.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "services/zip_extract.h"
#include "test_support.h"

namespace {

constexpr std::int64_t kFuzzCapBytes = std::int64_t{4} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test_support::TempDir scratch;
    const std::string archive = scratch / "input.zip";
    test_support::WriteWholeFile(archive, std::string(reinterpret_cast<const char*>(data), size));
    const std::string folder = scratch / "out";
    std::vector<qfnet::ZipProblem> problems;
    qfnet::ExtractZip(archive, folder, problems, kFuzzCapBytes);
    return 0;
}
