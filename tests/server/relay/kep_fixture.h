#pragma once
// A real kep process in a private folder of its own (its files never meet another test's), and
// loopback TCP and UDP peers bound to chosen 127.0.0.x addresses.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "test_support.h"

namespace kep_test {

class KepProcess {
public:
    // Files written into the folder before start, e.g. {"preferences.ini", "[options]\n..."}; a
    // name may have folders ("config/Quill Fen/Kep.ini" is the server's settings).
    struct File {
        std::string name;
        std::string text;
    };
    KepProcess(const std::vector<std::string>& args, const std::vector<File>& files = {});
    ~KepProcess();

    // The TCP port from the "Listening" line.
    int Port() const { return port_; }
    const std::string& Folder() const { return dir_.Path(); }
    std::string Output() const;
    // Waits (bounded) until the output holds text.
    bool WaitFor(const std::string& text, int timeoutMs = 5000) const;
    // SIGTERM and wait; the exit status, or -1 when it had to be killed.
    int Stop();
    // Waits (bounded) for the server to end by itself; its exit status, or -1 while it still runs.
    int WaitForExit(int timeoutMs = 10000);

private:
    test_support::TempDir dir_;
    int pid_ = -1;
    int port_ = 0;
};

class TcpPeer {
public:
    // Connects from source (a 127.0.0.x address) to 127.0.0.1:port.
    TcpPeer(const std::string& source, int port);
    ~TcpPeer();
    bool Connected() const { return fd_ >= 0; }
    // "a.b.c.d:port" of this end, as the server logs it.
    std::string LocalText() const;
    void Send(const std::string& bytes);
    // The next line ended by any byte below 0x20 (terminator included), or "" after timeoutMs.
    std::string ReadLine(int timeoutMs = 2000);
    // Lines until one begins with prefix (returned) or the time runs out ("").
    std::string ReadUntil(const std::string& prefix, int timeoutMs = 3000);
    // True when the server closed the connection within timeoutMs.
    bool ClosedWithin(int timeoutMs);
    // Everything that arrives within quietMs.
    std::string Drain(int quietMs = 300);

private:
    bool Fill(int timeoutMs);
    int fd_ = -1;
    std::string buffer_;
    bool closed_ = false;
};

class UdpPeer {
public:
    explicit UdpPeer(const std::string& source, int port = 0);
    ~UdpPeer();
    int Port() const { return port_; }
    void SendTo(int port, const std::string& bytes, const std::string& host = "127.0.0.1");
    // One datagram or "" after timeoutMs; the sender's port in fromPort.
    std::string Receive(int timeoutMs = 2000, int* fromPort = nullptr);

private:
    int fd_ = -1;
    int port_ = 0;
};

// Connects a peer and waits until the server has taken it into a slot.
std::unique_ptr<TcpPeer> Join(const KepProcess& kep, const std::string& source);

// A UDP port free at the moment of asking.
int FreeUdpPort();
// A well-formed PlayerInfo of a player with the given serial text.
std::string PlayerInfo(const std::string& serial, const std::string& alias = "Tester");
// A ":KEP" control line with sub-code, value and text.
std::string KepLine(char code, std::uint32_t value, const std::string& text = "");

}  // namespace kep_test
