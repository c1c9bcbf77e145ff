#pragma once
// Helpers of the administration tests: players with serials, remote-administration lines, and
// reading the server's files.

#include <chrono>
#include <filesystem>
#include <thread>

#include "../relay/kep_fixture.h"

namespace kep_test {

// The server answers pings on its UDP socket, which it opens for its first check-in: the tests
// run it public with a master of their own.
inline std::vector<std::string> PublicArgs(const UdpPeer& master, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"/listen=0", "/master=127.0.0.1:" + std::to_string(master.Port())};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Pings from source so that the server knows its serial, then connects from there. A banned
// serial's ping has no answer: the player connects unknown.
inline std::unique_ptr<TcpPeer> Player(const KepProcess& kep, const std::string& source,
                                       const std::string& serial, bool pingAnswered = true) {
    UdpPeer pinger(source);
    pinger.SendTo(kep.Port(), "P" + PlayerInfo(serial) + std::string(1, '\0'));
    if (pingAnswered) pinger.Receive();
    return Join(kep, source);
}

inline std::string FileText(const KepProcess& kep, const std::string& name) {
    return test_support::ReadWholeFile(kep.Folder() + "/" + name);
}

// Every file of the server's folder and its output, for looking for a secret.
inline std::string EverythingWritten(const KepProcess& kep) {
    std::string all = kep.Output();
    for (const auto& e : std::filesystem::recursive_directory_iterator(kep.Folder()))
        if (e.is_regular_file() && e.path().filename() != "kep") all += test_support::ReadWholeFile(e.path());
    return all;
}

// The server takes one comment or command per slot every 2 s.
inline void WaitCommentInterval() {
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
}

}  // namespace kep_test
