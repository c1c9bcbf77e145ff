#pragma once
// Skin transfer between clients and the UDP file socket.
// Answers go straight to the peer's file socket when its address is known, else through the server.

#include <cstdint>
#include <string>
#include <string_view>

#include "session/udp_file_socket.h"

// A file-transfer message from packet 'x' (no address) or from a datagram of that address and port.
void OnFileTransferPacket(std::uint32_t sender, int operation, std::int32_t b, std::int32_t c, std::int32_t d,
                          std::string_view text, std::string_view address = {}, int port = 0);
// Asks the player for the skin file named, resuming a partial copy whole blocks long.
void RequestSkin(std::uint32_t serial, std::string_view skinName);
// The files received whole (for the lag-o-meter).
std::uint32_t& FilesReceived();
std::uint32_t& FileTransferBytesIn();
// Sums the first n bytes of two skins of the folder for n = 0, 64, ... below 16,384; keeps nothing.
void ByteSumSelfTest();
