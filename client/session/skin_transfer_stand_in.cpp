// stand-in definitions of the skin transfer.
#include "session/skin_transfer.h"

// With no open socket here, the address is empty, the port 0 and each send reports 0 bytes.
bool IsFileSocketOpen() {
    return false;
}
std::string FileSocketAddress() {
    return {};
}
int FileSocketPort() {
    return 0;
}
int UdpSendTo(std::string_view, int, std::string_view) {
    return 0;
}
std::uint32_t& FileTransferBytes() {
    static std::uint32_t bytes = 0;
    return bytes;
}
