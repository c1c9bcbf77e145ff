// Two real clients on one real kep, each started as a player starts it (its own program folder,
// its own settings, "/connect" on the command line) and driven by an input script: both press
// "Play now", number themselves and greet, and a line one of them types reaches the server's
// other slots. A raw lobby-line peer on a third slot watches what the server relays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../server/relay/kep_fixture.h"
#include "platform/process.h"
#include "session/peer_packet.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRunLimitMs = 90000;
constexpr int kQuietMs = 400;
constexpr std::uint32_t kSerialA = 0x00000111;
constexpr std::uint32_t kSerialB = 0x00000222;
constexpr int kTraceDispatch = 4;

// The game folder's content is shared (linked); the program, its libraries and whatever it writes
// (save, temp, sernums, trace.txt) are the client's own.
void MakeProgramFolder(const std::string& folder) {
    const fs::path game = test_support::GameDir();
    for (const char* program : {"vessas", "libqfnet.so", "libplatform.so"}) {
        fs::copy_file(game / program, fs::path(folder) / program, fs::copy_options::overwrite_existing);
        fs::permissions(fs::path(folder) / program, fs::perms::owner_all);
    }
    // No terms file: there is nothing to accept before the main menu.
    for (const char* shared : {"art", "sfx", "MIDI", "skins", "worlds", "web", "help"})
        if (fs::exists(game / shared)) fs::create_directory_symlink(game / shared, fs::path(folder) / shared);
    fs::create_symlink(game / "tempsitc.ttf", fs::path(folder) / "tempsitc.ttf");
}

void WriteClientSettings(const std::string& configHome, std::uint32_t serial) {
    fs::create_directories(fs::path(configHome) / "Quill Fen");
    std::ofstream(fs::path(configHome) / "Quill Fen" / "vessas.ini")
        << "[MISC]\nserialNumber=" << serial << "\n[Debug]\nTraceMask=" << kTraceDispatch << "\n";
}

struct Client {
    test_support::TempDir programFolder;
    test_support::TempDir configHome;
    platform::process::Child child;
};

// Title, main menu, "Play now" at playAt; the world list comes once the name states settle.
// The chooser types its line on the world list, then picks the first world.
std::string PlayNowScript(bool chooser, const std::string& typed, int playAt, int quitAt) {
    std::string s = "at 1500 click 400 300\nat " + std::to_string(playAt) + " click 250 185\n";
    if (!typed.empty()) s += "at 14000 text \"" + typed + "\"\nat 14200 key enter\n";
    if (chooser) s += "at 15000 click 280 198\n";
    s += "at " + std::to_string(quitAt) + " quit\n";
    return s;
}

void Launch(Client& c, std::uint32_t serial, const std::string& script, int port) {
    MakeProgramFolder(c.programFolder.Path());
    WriteClientSettings(c.configHome.Path(), serial);
    const std::string scriptPath = c.configHome / "input.txt";
    std::ofstream(scriptPath) << script;
    test_support::ScopedEnv backend("PLATFORM_BACKEND", "null");
    test_support::ScopedEnv input("PLATFORM_NULL_INPUT", scriptPath);
    test_support::ScopedEnv config("XDG_CONFIG_HOME", c.configHome.Path());
    test_support::ScopedEnv data("XDG_DATA_HOME", c.configHome.Path());
    test_support::ScopedEnv leaks("ASAN_OPTIONS", "detect_leaks=0");
    c.child = platform::process::Start(
        {c.programFolder / "vessas", "/connect", "127.0.0.1:" + std::to_string(port)},
        c.programFolder.Path());
}

int Finish(Client& c) {
    int code = -1;
    if (!c.child.Valid()) return -1;
    if (platform::process::Wait(c.child, kRunLimitMs, &code) != platform::process::WaitResult::kExited) {
        platform::process::Kill(c.child);
        platform::process::Wait(c.child, kRunLimitMs);
        return -1;
    }
    return code;
}

// Every verified packet the watcher received: type and the sender's serial, and the chat texts.
struct Relayed {
    std::map<char, std::set<std::string>> senders;
    std::vector<std::string> chat;
};

Relayed Watch(kep_test::TcpPeer& peer, std::string& all) {
    all += peer.Drain(kQuietMs);
    Relayed r;
    std::size_t at = 0;
    while ((at = all.find(":QF1", at)) != std::string::npos) {
        std::size_t end = all.find('\r', at);
        if (end == std::string::npos) break;
        std::string payload = all.substr(at + 6, end - at - 8);
        std::vector<char> b(payload.begin(), payload.end());
        b.push_back(0);
        std::int32_t n = VerifyPacket(b.data(), std::int32_t(payload.size()));
        if (n > 0) {
            std::string line(b.data(), std::size_t(n));
            r.senders[line[kPacketTypeIndex]].insert(line.substr(kPacketSerialIndex, 8));
            if (line[kPacketTypeIndex] == 'C') r.chat.push_back(line.substr(kPacketHeaderLength + 18));
        }
        at = end;
    }
    return r;
}

// Both clients press "Play now" on kep; the first chooses the world and types a line, the second
// comes in once the world is chosen and is greeted with it.
void PlayTogether(kep_test::KepProcess& kep, kep_test::TcpPeer& watcher) {
    Client a, b;
    Launch(a, kSerialA, PlayNowScript(true, "well met, wanderer", 5000, 30000), kep.Port());
    Launch(b, kSerialB, PlayNowScript(false, "", 17000, 30000), kep.Port());
    ASSERT_TRUE(a.child.Valid());
    ASSERT_TRUE(b.child.Valid());

    std::string all;
    Relayed relayed;
    for (int round = 0; round < 60 && relayed.chat.empty(); ++round) relayed = Watch(watcher, all);
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);
    relayed = Watch(watcher, all);

    std::set<std::string> greeted;
    for (auto& [type, serials] : relayed.senders) greeted.insert(serials.begin(), serials.end());
    EXPECT_TRUE(greeted.count("00000111")) << all << kep.Output();
    EXPECT_TRUE(greeted.count("00000222")) << all;
    EXPECT_EQ(relayed.chat, std::vector<std::string>{"well met, wanderer"});
    EXPECT_EQ(relayed.senders['C'], std::set<std::string>{"00000111"});
    // The other learned the world from the chooser's name packet.
    const std::string traceB = test_support::ReadWholeFile(b.programFolder / "trace.txt");
    EXPECT_NE(traceB.find("Saw new world name:  -> evergreen"), std::string::npos) << traceB;
}

TEST(TwoClients, BothJoinThroughKepAndAChatLineCrosses) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    auto watcher = kep_test::Join(kep, "127.0.0.9");
    ASSERT_NE(watcher, nullptr);
    PlayTogether(kep, *watcher);
}

}  // namespace
