#pragma once
// Skin transfer between clients and the UDP file socket.
// The exchange is built; the socket is a stand-in until it comes: it is never open, so every answer
// goes through the server.

#include <cstdint>
#include <string>
#include <string_view>

// A file-transfer message from packet 'x' (no address) or from a datagram of that address and port.
void OnFileTransferPacket(std::uint32_t sender, int operation, std::int32_t b, std::int32_t c, std::int32_t d,
                          std::string_view text, std::string_view address = {}, int port = 0);
// Asks the player for the skin file named, resuming a partial copy whole blocks long.
void RequestSkin(std::uint32_t serial, std::string_view skinName);
// The files received whole (for the lag-o-meter).
std::uint32_t& FilesReceived();
std::uint32_t& FileTransferBytesIn();
// stand-in: whether the UDP file socket is open, and its own address text and port.
bool IsFileSocketOpen();
std::string FileSocketAddress();
int FileSocketPort();
// stand-in: sends one datagram; the bytes sent, 0 when it could not go.
int UdpSendTo(std::string_view address, int port, std::string_view bytes);
// The bytes of file-transfer payloads sent, through the server or as datagrams.
std::uint32_t& FileTransferBytes();
