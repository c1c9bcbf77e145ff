#pragma once
// Skin transfer between clients and the UDP file socket.
// Stand-in until the skin transfer is built: the socket is never open and requests go nowhere.

#include <cstdint>
#include <string>
#include <string_view>

// stand-in: a file-transfer packet 'x' reached this client.
void OnFileTransferPacket(std::uint32_t sender, int operation, std::int32_t b, std::int32_t c, std::int32_t d,
                          std::string_view text);
// stand-in: asks the player for the skin file named.
void RequestSkin(std::uint32_t serial, std::string_view skinName);
// stand-in: whether the UDP file socket is open, and its own address text and port.
bool IsFileSocketOpen();
std::string FileSocketAddress();
int FileSocketPort();
// stand-in: sends one datagram; the bytes sent, 0 when it could not go.
int UdpSendTo(std::string_view address, int port, std::string_view bytes);
// The bytes of file-transfer payloads sent, through the server or as datagrams.
std::uint32_t& FileTransferBytes();
