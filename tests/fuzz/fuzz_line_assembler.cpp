// Received link bytes through the line assembler: cut into feeds where the input says, the lines
// must be the ones byte-by-byte feeding gives, and nothing may read outside the bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "line_assembler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte picks the feed length; the rest is the stream.
    const std::size_t piece = std::size_t(data[0]) + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;

    qfnet::LineAssembler one;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < length; ++i)
        if (one.Feed(std::uint8_t(bytes[i]))) expected.emplace_back(one.Line());

    qfnet::LineAssembler fast;
    std::vector<std::string> got;
    for (std::size_t at = 0; at < length; at += piece) {
        // Each feed is its own copy, so a line that points into it is read while it lasts.
        const std::string feed(bytes + at, std::min(piece, length - at));
        std::size_t used = 0;
        while (used < feed.size()) {
            bool completed = false;
            used += fast.FeedUntilLine(feed.data() + used, feed.size() - used, completed);
            if (!completed) break;
            got.emplace_back(fast.Line());
        }
    }
    if (got != expected || fast.State() != one.State()) std::abort();
    return 0;
}
