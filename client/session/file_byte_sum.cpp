/*
 * Adds up the bytes of a file, read in blocks, into a 32-bit sum that wraps on overflow. A file
 * that cannot be opened gives 0, the same as an empty one.
 */
#include "session/file_byte_sum.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/path.h"

namespace {
constexpr std::size_t kSumBlock = 8192;
}

std::uint32_t FileByteSum(std::string_view windowsPath, std::int64_t limit) {
    std::FILE* f = platform::fs::Open(windowsPath, "rb");
    if (f == nullptr) return 0;
    std::uint32_t sum = 0;
    std::int64_t total = 0;
    unsigned char block[kSumBlock];
    // The limit is tested between blocks, not within one: with a limit of 10000, up to 16384 bytes
    // are summed.
    while (total < limit) {
        std::size_t got = std::fread(block, 1, kSumBlock, f);
        for (std::size_t i = 0; i < got; ++i) sum += block[i];
        total += std::int64_t(got);
        // A short block means the end of the file or a read error; either way the sum so far is
        // returned.
        if (got < kSumBlock) break;
    }
    std::fclose(f);
    return sum;
}
