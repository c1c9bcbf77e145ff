#pragma once
// The client's own datagram socket for skin transfer: answers go straight between two clients
// once each knows the other's address. A receive thread reads it and hands each datagram to the
// main frame as a heap block.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/types.h"

// What the receive thread posts (frame message 0x4CA, lParam): the sender, then the datagram and at
// least one spare byte.
inline constexpr std::size_t kDatagramAddressBytes = 100;
inline constexpr std::size_t kDatagramBlockSpare = 140;
inline constexpr int kMaxFileDatagramBytes = 9999;
struct DatagramBlock {
    char address[kDatagramAddressBytes];
    std::int32_t port;
    std::int32_t length;
    char data[1];  // length bytes follow, then a zero
};

// 0, or 3 when the receive thread cannot start; the frame receives the datagrams.
int OpenUdpFileSocket(platform::WindowHandle frame);
// Stops the thread (waiting at most 30 s) and closes the socket; 0.
int CloseUdpFileSocket();
bool IsFileSocketOpen();
// The socket's own address text and port, as the file request offers them.
std::string FileSocketAddress();
int FileSocketPort();
// One datagram from the file socket; the bytes sent, 0 when it is not open or could not send.
int UdpSendTo(std::string_view address, int port, std::string_view bytes);
// The bytes of file-transfer payloads sent, through the server or as datagrams.
std::uint32_t& FileTransferBytes();

// A received datagram: "%08X%02X%08X%02X%08X%s" (serial, code, b, c, d, text) handed to the
// transfer exchange when it came from the address the server lists for that serial. Frees
// nothing; a null block is ignored.
void TakeFileDatagram(const DatagramBlock* block);
// What the frame does with a posted block (lParam of 0x4CA): takes it as above and frees it.
void ReceiveFileDatagram(std::intptr_t block);
// Whether the address text is the one the server's list gives the serial.
bool IsBoundAddressOf(std::uint32_t serial, std::string_view address);
