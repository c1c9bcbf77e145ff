#pragma once
// The server the player connected to through the browser, and the game-information socket that
// tells it which world the player picked.

#include <cstdint>
#include <string>

namespace qfnet {

inline constexpr std::uint16_t kDefaultServerPort = 24000;
inline constexpr int kSocketCreateTries = 10;

struct ChosenServer {
    std::string address = "127.0.0.1:24000";  // "host:port"
    std::string name = "Some Noble Person's KEP server";
    std::string playing;
    std::string adminId;
    std::int64_t timeDelta = 0;  // server time minus own UTC time, seconds
    std::int32_t population = 0;
};

ChosenServer& Chosen();
// The player's own address as the master saw it (host order), 0 before any list.
void SetMyIpFromMaster(std::uint32_t ip);
// Splits "host:port"; the port is kDefaultServerPort when none is given.
void SplitHostPort(const std::string& address, std::string& host, std::uint16_t& port);
void CloseGameInfoSocket();

}  // namespace qfnet
