// The server browser's readers of master list replies, ping replies and player-query replies.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/browser_datagrams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qfnet::ParseMasterListReply(data, size);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    qfnet::ParsePingReply(text);
    qfnet::ParsePlayerQueryReply(text);
    return 0;
}
