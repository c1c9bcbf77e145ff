// A datagram on the client's file socket, as the frame takes it from the receive thread.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "session/udp_file_socket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > std::size_t(kMaxFileDatagramBytes)) size = std::size_t(kMaxFileDatagramBytes);
    auto* block = static_cast<DatagramBlock*>(std::calloc(1, size + kDatagramBlockSpare));
    std::strcpy(block->address, "127.0.0.1");
    block->port = 4000;
    block->length = std::int32_t(size);
    std::memcpy(block->data, data, size);
    TakeFileDatagram(block);
    std::free(block);
    return 0;
}
