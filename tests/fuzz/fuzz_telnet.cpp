// Telnet option negotiation byte by byte, and the dial address of a direct link.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "transports/dial_address.h"
#include "transports/telnet_negotiation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qfnet::TelnetNegotiator negotiator;
    std::string reply, notes;
    for (std::size_t i = 0; i < size; ++i) {
        negotiator.Take(data[i], reply, notes);
        // Answers go out as they come; the buffers stay small over long inputs.
        if (reply.size() > 4096) reply.clear();
        if (notes.size() > 4096) notes.clear();
    }
    qfnet::ParseDialAddress(fuzz_support::AsText(data, size));
    return 0;
}
