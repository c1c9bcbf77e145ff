// Two real clients on one real kep, each started as a player starts it (its own program folder,
// its own settings, "/connect" on the command line) and driven by an input script: both press
// "Play now", number themselves and greet, and a line one of them types reaches the server's
// other slots (a raw lobby-line peer on a third slot watches what the server relays). Both make
// and incarnate a vessa and learn of each other; one leaves, by the menu or killed.
#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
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
// The line of the server-messages window, where a password prompt is answered.
constexpr const char* kAdminInputAt = "395 363";
constexpr const char* kAdminCloseAt = "518 196";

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
// The chooser types its line on the world list, then picks the first world at 15 s; a later
// player may pick the world the chooser named (pickAt, 0 for never).
std::string PlayNowScript(bool chooser, const std::string& typed, int playAt, int quitAt, int pickAt = 0) {
    std::string s = "at 1500 click 400 300\nat " + std::to_string(playAt) + " click 250 185\n";
    if (!typed.empty()) s += "at 14000 text \"" + typed + "\"\nat 14200 key enter\n";
    if (chooser) pickAt = 15000;
    if (pickAt > 0) s += "at " + std::to_string(pickAt) + " click 280 198\n";
    s += "at " + std::to_string(quitAt) + " quit\n";
    return s;
}

// From the world's story (a click passes it) to the map: a new vessa of the first class named
// name, not a player-killer, its ability points left as they are, incarnated, and no place asked
// on the globe. at is the time the story shows.
std::string IncarnateScript(int at, const std::string& name) {
    const struct {
        int after;
        const char* what;
    } steps[] = {
        {0, "click 400 300"},     // the story
        {1500, "click 660 540"},  // "New Vessa"
        {2500, "click 290 186"},  // its name
        {2700, nullptr},          // typed
        {3000, "click 503 401"},  // OK
        {4000, "click 467 413"},  // "Yes" to the player-killer review
        {5600, "click 395 410"},  // the ability points' OK
        {6500, "click 765 540"},  // "Incarnate"
        {8500, "click 434 347"},  // "No" to placing oneself on the globe
    };
    std::string s;
    for (const auto& step : steps)
        s += "at " + std::to_string(at + step.after) + " " +
             (step.what ? std::string(step.what) : "text \"" + name + "\"") + "\n";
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

// File, Exit and "Yes" to the question: the player leaves as players do.
std::string ExitScript(int at) {
    return "at " + std::to_string(at) + " click 20 10\nat " + std::to_string(at + 500) +
           " click 34 140\nat " + std::to_string(at + 1500) + " click 467 350\n";
}

std::string TraceOf(const Client& c) {
    return test_support::ReadWholeFile(c.programFolder / "trace.txt");
}

// Polls the trace files (bounded) until each holds its text.
bool WaitForTraces(const Client& a, const std::string& inA, const Client& b, const std::string& inB) {
    for (int round = 0; round < kRunLimitMs / kQuietMs; ++round) {
        if (TraceOf(a).find(inA) != std::string::npos && TraceOf(b).find(inB) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kQuietMs));
    }
    return false;
}

enum class Departure { kQuits, kKilled };

// Both make a vessa and incarnate it; each is told of the other. Then the second leaves: by
// quitting, or killed so that the first only notices its silence once two minutes have passed.
void IncarnateAndDepart(kep_test::KepProcess& kep, Departure how) {
    constexpr int kSkipAt = 50000, kSilenceMs = 125000;
    const bool killed = how == Departure::kKilled;
    Client a, b;
    Launch(a, kSerialA,
           PlayNowScript(true, "", 5000, 60000) + IncarnateScript(17000, "Alder") +
               (killed ? "at " + std::to_string(kSkipAt) + " skip " + std::to_string(kSilenceMs) + "\n" : ""),
           kep.Port());
    Launch(b, kSerialB, PlayNowScript(false, "", 17000, killed ? kRunLimitMs : 45000, 25000) +
                            IncarnateScript(27000, "Bryn") + (killed ? "" : ExitScript(38000)),
           kep.Port());
    ASSERT_TRUE(a.child.Valid());
    ASSERT_TRUE(b.child.Valid());
    const bool met = WaitForTraces(a, "*Bryn has incarnated into this world.*", b,
                                   "*Alder has incarnated into this world.*");
    if (killed) platform::process::Kill(b.child);
    EXPECT_EQ(Finish(a), 0);
    const int bEnd = Finish(b);
    if (!killed) EXPECT_EQ(bEnd, 0);
    ASSERT_TRUE(met) << TraceOf(a) << "\n----\n" << TraceOf(b) << kep.Output();

    const std::string traceA = TraceOf(a);
    // Each keeps the other's name among its known players.
    const std::string known =
        test_support::ReadWholeFile(a.programFolder / "sernums/GROUP_22.ind");
    EXPECT_NE(known.find("lastIncarnationName=Bryn"), std::string::npos) << known;
    EXPECT_NE(test_support::ReadWholeFile(b.programFolder / "sernums/GROUP_11.ind").find("lastIncarnationName=Alder"),
              std::string::npos);
    if (killed) {
        EXPECT_NE(traceA.find("*Vessa Bryn has disappeared from this world.*"), std::string::npos) << traceA;
        EXPECT_EQ(traceA.find("*Vessa Bryn has left this world.*"), std::string::npos) << traceA;
    } else {
        EXPECT_NE(traceA.find("*Vessa Bryn has left this world.*"), std::string::npos) << traceA;
    }
}

TEST(TwoClients, BothIncarnateAndTheOtherSeesTheSecondQuit) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    IncarnateAndDepart(kep, Departure::kQuits);
}

TEST(TwoClients, AKilledClientDisappearsAfterTwoMinutesOfSilence) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    IncarnateAndDepart(kep, Departure::kKilled);
}

// A gated server greets (and asks its password of) only a player whose info it holds from a
// browser's ping, one info per address; both clients share 127.0.0.1, so each is pinged for just
// before it connects.
bool PingAs(kep_test::KepProcess& kep, std::uint32_t serial) {
    constexpr int kPingTries = 10, kPingWaitMs = 500;
    kep_test::UdpPeer pinger("127.0.0.1");
    char text[16];
    std::snprintf(text, sizeof text, "%08X", unsigned(serial));
    for (int i = 0; i < kPingTries; ++i) {
        pinger.SendTo(kep.Port(), "P" + kep_test::PlayerInfo(text) + std::string(1, '\0'));
        if (!pinger.Receive(kPingWaitMs).empty()) return true;
    }
    return false;
}

// The prompt raises the server-messages window; the answer goes into its line, and the window is
// closed again, as it lies over the world list.
std::string AnswerPasswordScript(int at, const char* password) {
    return "at " + std::to_string(at) + " click " + kAdminInputAt + "\nat " + std::to_string(at + 200) +
           " text \"" + password + "\"\nat " + std::to_string(at + 400) + " key enter\nat " +
           std::to_string(at + 1500) + " click " + kAdminCloseAt + "\n";
}

TEST(TwoClients, OnAPasswordGatedKepBothAnswerAndNumberOnceMore) {
    constexpr char kPassword[] = "Hearthstone";
    kep_test::UdpPeer master{"127.0.0.1"};
    kep_test::KepProcess kep{{"/listen=0", "/master=127.0.0.1:" + std::to_string(master.Port())},
                             {{"preferences.ini", std::string("[options]\nrequirePassword=1\nmyPassword=") +
                                                      kPassword + "\n[General]\nMOTD=Hello\n"}}};
    ASSERT_GT(kep.Port(), 0);
    Client a, b;
    ASSERT_TRUE(PingAs(kep, kSerialA));
    Launch(a, kSerialA,
           PlayNowScript(false, "", 5000, 36000, 20000) + AnswerPasswordScript(7000, kPassword),
           kep.Port());
    ASSERT_TRUE(kep.WaitFor("Connect from client", 15000)) << kep.Output();
    ASSERT_TRUE(PingAs(kep, kSerialB));
    // B starts once A is in; the world list comes later than on an open server (the answer and the
    // numbering again), so A picks once its list has settled, and B comes in after that.
    Launch(b, kSerialB, PlayNowScript(false, "", 12000, 36000) + AnswerPasswordScript(14000, kPassword),
           kep.Port());
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);
    const std::string traceB = TraceOf(b);
    EXPECT_NE(traceB.find("Saw new world name:  -> evergreen"), std::string::npos)
        << traceB << "\n----\n" << TraceOf(a) << kep.Output();
    EXPECT_EQ(kep.Output().find("Incorrect password"), std::string::npos) << kep.Output();
}

TEST(TwoClients, BothJoinThroughKepAndAChatLineCrosses) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    auto watcher = kep_test::Join(kep, "127.0.0.9");
    ASSERT_NE(watcher, nullptr);
    PlayTogether(kep, *watcher);
}

}  // namespace
