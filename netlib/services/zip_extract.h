#pragma once
// Extraction of ZIP archives (world archives and patches) into a folder: every entry is checked
// for name, kind, size and method before anything is written.

#include <cstdint>
#include <string>
#include <vector>

namespace qfnet {

enum ZipExtractResult : std::int32_t {
    kZipOk = 0,
    kZipCannotOpen = -1,
    kZipNoCentralDirectory = -2,
    kZipNotLocalHeader = -3,
    kZipBadHeader = -4,
    kZipNoMemory = -7,
    kZipBadData = -8,
    kZipEntryFailed = -10,
    kZipUnknownMethod = -42,
};

inline constexpr std::size_t kZipPathMax = 999;
inline constexpr std::int32_t kZipDefaultTotalCapMegabytes = 2048;
inline constexpr char kZipTotalCapSetting[] = "ZipExtractCapMB";
inline constexpr char kZipProblemCaption[] = "Decompression Problem";

struct ZipProblem {
    std::string text;
    std::string caption;
};

// Extracts into folder (Windows paths). Problems the player must hear of are appended to problems
// instead of being shown, so the caller decides how to show them.
std::int32_t ExtractZip(const std::string& archive, const std::string& folder,
                        std::vector<ZipProblem>& problems, std::int64_t totalCapBytes);

}  // namespace qfnet
