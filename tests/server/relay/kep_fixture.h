#pragma once
// A real kep process in a private folder of its own (its files never meet another test's), and
// loopback TCP and UDP peers bound to chosen 127.0.0.x addresses.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "test_support.h"

namespace kep_test {

// A bound on waits for what must come: long enough for the busiest machine, it only catches a hang.
constexpr int kHangMs = 60000;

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
    bool WaitFor(const std::string& text, int timeoutMs = kHangMs) const;
    // SIGTERM and wait; the exit status, or -1 when it had to be killed.
    int Stop();
    // Waits (bounded) for the server to end by itself; its exit status, or -1 while it still runs.
    int WaitForExit(int timeoutMs = kHangMs);

private:
    test_support::TempDir dir_;
    test_support::ChildProcess process_;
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
    std::string ReadLine(int timeoutMs = kHangMs);
    // Lines until one begins with prefix (returned) or the time runs out ("").
    std::string ReadUntil(const std::string& prefix, int timeoutMs = kHangMs);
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
    std::string Receive(int timeoutMs = kHangMs, int* fromPort = nullptr);

private:
    int fd_ = -1;
    int port_ = 0;
};

// Connects a peer and waits until the server has taken it into a slot.
std::unique_ptr<TcpPeer> Join(const KepProcess& kep, const std::string& source);

// A UDP port free at the moment of asking.
int FreeUdpPort();

// A kep in the master role, listening on a port of its own too. The master takes the UDP port it
// is given: a free one is probed, and another is tried when something beside the test took it
// before the server opened it.
struct Master {
    int port = 0;
    std::unique_ptr<KepProcess> kep;
};
Master StartMaster(const std::vector<std::string>& moreArgs = {},
                   const std::vector<KepProcess::File>& files = {});
// A well-formed PlayerInfo of a player with the given serial text.
std::string PlayerInfo(const std::string& serial, const std::string& alias = "Tester");
// A ":KEP" control line with sub-code, value and text.
std::string KepLine(char code, std::uint32_t value, const std::string& text = "");

}  // namespace kep_test
