// Library instances in separate processes meet on a real kep over loopback: numbering through the
// server, lines to all, to a key and to a group, the server's rules and bindings, and a player who
// leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../server/relay/kep_fixture.h"
#include "lobby_line.h"
#include "peer_process.h"
#include "platform/event_loop.h"
#include "platform/profile.h"
#include "platform/socket_async.h"
#include "qfnet_exports.h"
#include "terminal_play.h"

namespace e2e_test {
namespace {

constexpr std::int32_t kNumberingWaitMs = 1500;
constexpr int kPumpWaitMs = 10;
constexpr int kPeerRounds = 6000;  // a minute of 10 ms pumps: only a hang takes them all
constexpr int kParentWaitMs = 240000;
constexpr int kLineSize = 4096;
constexpr int kTableSize = 64;
constexpr int kPingWaitMs = 60000;  // only a hang waits this long
constexpr char kRules[] = "maxPlayers=8,pk";
constexpr char kPrefs[] = "[General]\nMOTD=Welcome\nRULES=maxPlayers=8,pk\n";
constexpr char kGatedPrefs[] =
    "[options]\nrequirePassword=1\nmyPassword=OpenSesame\n[General]\nMOTD=Welcome\nRULES=maxPlayers=8,pk\n";
constexpr char kPasswordPrompt[] = "QF@MWelcome///PASSWORD REQUIRED NOW: ";
constexpr char kPasswordAccepted[] = "QF@MCorrect password, welcome.";
constexpr char kWelcome[] = "QF@MWelcome";
constexpr char kServerDown[] = "QF@MThe admin is taking this server down...";
// Bytes above 0x7F are text to both sides, never a line's end.
constexpr char kDone[] = "done \xC3\xA9";

struct Player {
    const char* name;
    const char* source;  // the 127.0.0.x address it connects and pings from
    std::int32_t serial;
    std::int32_t key;          // its registered key (":KEP" '1')
    std::int32_t keyTarget;    // a line to the slots of this key, 0 none
    std::int32_t groupTarget;  // a whisper to this group id, 0 none
};

// A and C share key 0x88; B writes to that key, A to B's key, C whispers to A's group.
const Player kA{"A", "127.0.0.2", 0xA001, 0x88, 0x77, 0};
const Player kB{"B", "127.0.0.3", 0xB002, 0x77, 0x88, 0};
const Player kC{"C", "127.0.0.4", 0xC003, 0x88, 0, 0xA001};
const Player* const kPlayers[] = {&kA, &kB, &kC};

std::string Hex8(std::int32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", unsigned(v));
    return text;
}

// The address as the server binds it: network byte order read as a little-endian number.
std::int32_t LoopbackBinding(const std::string& source) {
    unsigned last = unsigned(std::stoi(source.substr(source.rfind('.') + 1)));
    return std::int32_t(0x7Fu | (last << 24));
}

std::string LineText(const std::string& what, const std::string& name, int tladdr) {
    return what + " from " + name + " at " + std::to_string(tladdr);
}

// The text that fills B's line to the longest a game server relays.
std::string LongestFill(int tladdr) {
    std::size_t longest = qfnet::kLongestRelayedLine - 9;  // ":QF", channel, sender, sum, CR
    return std::string(longest - LineText("", "B", tladdr).size(), 'x');
}

// What the session callback saw, reported after each phase.
std::vector<std::string> serverLines;

std::int32_t OnSession(std::int32_t code, std::int32_t, std::int32_t, char* text, std::int32_t length) {
    std::string line(text ? text : "", text ? std::size_t(length) : 0);
    if (code == kSessionRules) serverLines.push_back("R" + line);
    if (code == kSessionServerLine) serverLines.push_back("S" + line);
    return 0;
}

class LibraryPeer {
public:
    // password: the answer to the server's prompt, empty when it asks none.
    LibraryPeer(PeerProcess& link, const Player& me, const std::string& password)
        : link_(link), me_(me), password_(password) {}

    // Settings, the ping the server keys a player's serial by, the call and channel 1: 0, or the
    // step that failed.
    int Connect(int port, const std::string& configHome) {
        std::string folder = configHome + "/Quill Fen";
        std::filesystem::create_directories(folder);
        std::string settings = "[Network Settings]\r\nTelnet Port=0\r\nUDP Port=0\r\nlistenIP=";
        std::ofstream(folder + "/QFNET.ini") << settings << me_.source << "\r\n";
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        platform::profile::ForgetCache();

        kep_test::UdpPeer pinger(me_.source);
        pinger.SendTo(port, "P" + kep_test::PlayerInfo(Hex8(me_.serial), me_.name) + std::string(1, '\0'));
        if (pinger.Receive(kPingWaitMs).empty()) return 10;

        QFNInit(1, table_, kTableSize);
        test_support::ModalScript play;  // the player presses Play Game in the terminal
        test_support::PlayGameInTheTerminal(play);
        if (QFNOpenNetwork(1, ("/connect 127.0.0.1:" + std::to_string(port)).c_str(), OnSession) != 1)
            return 11;
        QFNOpenChannel(1, 0);
        return 0;
    }

    // Connected, waits for the server to go down: its farewell arrives and writes start failing.
    int RunUntilServerGone(int port, const std::string& configHome) {
        if (int failed = Connect(port, configHome)) return failed;
        if (!StepUntilServerLine(kWelcome)) return 30;
        link_.Report("connected");
        if (!StepUntilServerLine(kServerDown)) return 31;
        bool refused = false;
        for (int i = 0; i < kPeerRounds && !refused; ++i) {
            refused = Write(0, "anyone") == 0;
            if (!refused) Step();
        }
        if (!refused) return 32;
        link_.Report("gone");
        QFNCloseNetwork(0);
        return 0;
    }

    int Run(int port, const std::string& configHome) {
        if (int failed = Connect(port, configHome)) return failed;
        if (!password_.empty()) {
            if (!StepUntilServerLine(kPasswordPrompt)) return 20;
            QFNSendKEP(5, me_.serial, ("password: " + password_).c_str(), 0);
            if (!StepUntilServerLine(kPasswordAccepted)) return 21;
        }

        std::int32_t index = -1, host = -1;
        bool numbered = false;
        for (int i = 0; i < kPeerRounds && !numbered; ++i) {
            numbered = QFNGetMyNetworkInfo(&index, &tladdr_, &host, me_.serial, kNumberingWaitMs) == 1;
            if (!numbered) Step();
        }
        if (!numbered) return 12;
        QFNSendKEP(3, me_.serial, "", 0);
        QFNSendKEP(1, me_.key, "", 0);
        link_.Report("N" + std::to_string(tladdr_) + "," + std::to_string(host));
        link_.Report("numbered");
        if (!WaitAllowed()) return 13;

        // Every hello that comes back was relayed after its sender's key and group were set.
        Write(0, "hello");
        if (!ReadUntilFromAll("hello")) return 14;
        if (me_.keyTarget != 0) Write(me_.keyTarget, "to key");
        if (me_.groupTarget != 0) {
            QFNSendKEP(4, me_.groupTarget, "", 0);
            Write(0, "to group");
        }
        if (&me_ == &kB) {
            // The library refuses the line one byte longer, which the server would drop unseen.
            std::string fill = LongestFill(tladdr_);
            if (Write(0, fill + "x") != 0 || Write(0, fill) == 0) return 22;
        }
        Write(0, kDone);
        if (!ReadUntilFromAll(kDone)) return 15;
        for (const Player* p : kPlayers)
            link_.Report("B" + Hex8(p->serial) + "=" + Hex8(QFNGetBinding(p->serial)));
        ReportAll();
        link_.Report("exchanged");

        if (!WaitAllowed()) return 16;
        if (&me_ == &kC) {
            Write(0, "bye");
            QFNCloseNetwork(0);
            link_.Report("left");
            return 0;
        }
        if (!ReadUntilFrom("bye", "C")) return 17;
        link_.Report("heard bye");
        if (!WaitAllowed()) return 18;
        Write(0, "after");
        if (!ReadUntilFrom("after", &me_ == &kA ? "B" : "A")) return 19;
        for (const auto& r : table_)
            if (r.inUse) link_.Report("T" + std::to_string(r.tladdr) + "," + Hex8(r.serial));
        ReportAll();
        link_.Report("finished");
        QFNCloseNetwork(0);
        return 0;
    }

private:
    // One pump of the sockets' notifications, the stepper and every line waiting on channel 1.
    void Step() {
        auto& loop = platform::EventLoop::Instance();
        loop.Wait(kPumpWaitMs);
        platform::Message m;
        while (loop.Peek(m, true)) platform::DispatchSocketMessage(m);
        QFNStepper();
        char buffer[kLineSize];
        std::int32_t from = -1;
        while (QFNReadChannel(1, &from, buffer, sizeof buffer) > 0) {
            const NetPlayer* r = from >= 0 ? &table_[from] : nullptr;
            received_.push_back(std::string(buffer) + "|" + (r ? std::to_string(r->tladdr) : "-") + "|" +
                                (r ? Hex8(r->serial) : "-"));
        }
    }
    bool StepUntilServerLine(const std::string& text) {
        auto seen = [&] {
            return std::find(serverLines.begin(), serverLines.end(), "S" + text) != serverLines.end();
        };
        for (int i = 0; i < kPeerRounds && !seen(); ++i) Step();
        return seen();
    }
    bool WaitAllowed() {
        for (int i = 0; i < kPeerRounds; ++i) {
            if (link_.Allowed()) return true;
            Step();
        }
        return false;
    }
    // Payload: what, the sender's name, its TLADDR.
    std::int32_t Write(std::int32_t target, const std::string& what) {
        std::string text = LineText(what, me_.name, tladdr_);
        return QFNWriteChannel(1, target, text.data(), std::int32_t(text.size()));
    }
    bool Heard(const std::string& what, const std::string& name) const {
        std::string head = what + " from " + name + " at ";
        return std::any_of(received_.begin(), received_.end(),
                           [&](const std::string& r) { return r.compare(0, head.size(), head) == 0; });
    }
    bool ReadUntilFrom(const std::string& what, const std::string& name) {
        for (int i = 0; i < kPeerRounds && !Heard(what, name); ++i) Step();
        return Heard(what, name);
    }
    bool ReadUntilFromAll(const std::string& what) {
        for (const Player* p : kPlayers)
            if (p != &me_ && !ReadUntilFrom(what, p->name)) return false;
        return true;
    }
    void ReportAll() {
        for (const auto& r : received_) link_.Report("L" + r);
        received_.clear();
        for (const auto& s : serverLines) link_.Report(s);
        serverLines.clear();
    }

    PeerProcess& link_;
    const Player& me_;
    std::string password_;
    NetPlayer table_[kTableSize] = {};
    std::int32_t tladdr_ = -1;
    std::vector<std::string> received_;
};

// The payloads a peer read (the sender's TLADDR and serial as its table shows them cut off).
std::multiset<std::string> Payloads(const PeerProcess& p) {
    std::multiset<std::string> all;
    for (const auto& line : p.WithPrefix("L")) all.insert(line.substr(0, line.find('|')));
    return all;
}

class KepSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        kep_ = std::make_unique<kep_test::KepProcess>(
            std::vector<std::string>{"/listen=0", "/master=127.0.0.1:" + std::to_string(master.Port())},
            std::vector<kep_test::KepProcess::File>{{"preferences.ini", Prefs()}});
        ASSERT_GT(kep_->Port(), 0) << kep_->Output();
        // The server's UDP socket, which answers the pings, opens with its first check-in.
        ASSERT_NE(master.Receive(kPingWaitMs), "") << kep_->Output();
    }

    std::unique_ptr<PeerProcess> Start(const Player& who) {
        auto config = std::make_shared<test_support::TempDir>();
        configs_.push_back(config);
        int port = kep_->Port();
        std::string password = password_;
        return std::make_unique<PeerProcess>([&who, port, config, password](PeerProcess& link) {
            LibraryPeer peer(link, who, password);
            return peer.Run(port, config->Path());
        });
    }

    // Waits for the peer's number; records it and whether it hosts.
    bool AwaitNumber(const std::string& name) {
        PeerProcess& p = *peers_[name];
        if (!p.WaitForMarker("numbered", kParentWaitMs)) {
            ADD_FAILURE() << name << " exit " << p.Finish(0);
            return false;
        }
        std::string n = p.WithPrefix("N").at(0);
        tladdrs_[name] = std::stoi(n);
        if (n.back() == '1') {
            ++hosts_;
            hostName_ = name;
        }
        return true;
    }

    // Lines both ways once every peer is numbered, then C leaves and A and B go on.
    void ExchangeAndLeave() {
        for (auto& [name, p] : peers_) p->Allow();
        for (auto& [name, p] : peers_)
            ASSERT_TRUE(p->WaitForMarker("exchanged", kParentWaitMs)) << name << " exit " << p->Finish(0);

        auto line = [&](const std::string& what, const std::string& from) {
            return LineText(what, from, tladdrs_[from]);
        };
        EXPECT_EQ(Payloads(*peers_["A"]),
                  (std::multiset<std::string>{line("hello", "B"), line("hello", "C"), line("to key", "B"),
                                              line("to group", "C"), line(kDone, "B"), line(kDone, "C"),
                                              line(LongestFill(tladdrs_["B"]), "B")}));
        EXPECT_EQ(Payloads(*peers_["B"]),
                  (std::multiset<std::string>{line("hello", "A"), line("hello", "C"), line("to key", "A"),
                                              line(kDone, "A"), line(kDone, "C")}));
        EXPECT_EQ(Payloads(*peers_["C"]),
                  (std::multiset<std::string>{line("hello", "A"), line("hello", "B"), line("to key", "B"),
                                              line(kDone, "A"), line(kDone, "B"),
                                              line(LongestFill(tladdrs_["B"]), "B")}));

        // Each line is credited to its sender's record: the TLADDR always, the serial once numbering
        // lines named it.
        std::map<int, std::string> serialOf;
        for (const Player* p : kPlayers) serialOf[tladdrs_[p->name]] = Hex8(p->serial);
        for (auto& [name, p] : peers_) {
            for (const auto& l : p->WithPrefix("L")) {
                std::string payload = l.substr(0, l.find('|'));
                std::string record = l.substr(l.find('|') + 1);
                int at = std::stoi(payload.substr(payload.rfind(' ') + 1));
                EXPECT_EQ(record.substr(0, record.find('|')), std::to_string(at)) << name << ": " << l;
                std::string serial = record.substr(record.find('|') + 1);
                if (serial != "FFFFFFFF") {
                    EXPECT_EQ(serial, serialOf[at]) << name << ": " << l;
                }
            }
        }

        // The server's lines: the welcome and the rules, and every player's address.
        for (auto& [name, p] : peers_) {
            auto lines = p->WithPrefix("");
            EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("RQF$") + kRules), lines.end())
                << name;
            EXPECT_NE(std::find(lines.begin(), lines.end(), "S" + greeting_), lines.end()) << name;
            for (const Player* q : kPlayers)
                EXPECT_NE(std::find(lines.begin(), lines.end(),
                                    "B" + Hex8(q->serial) + "=" + Hex8(LoopbackBinding(q->source))),
                          lines.end())
                    << name << " lacks the binding of " << q->name;
        }

        // C says good-bye and leaves; the others still hear each other, and their tables keep C's
        // record (only 120 s of silence frees it).
        for (auto& [name, p] : peers_) p->Allow();
        ASSERT_TRUE(peers_["C"]->WaitForMarker("left", kParentWaitMs));
        EXPECT_EQ(peers_["C"]->Finish(kParentWaitMs), 0);
        EXPECT_TRUE(kep_->WaitFor("Disconnect from client: 127.0.0.4:")) << kep_->Output();
        for (const char* name : {"A", "B"}) {
            ASSERT_TRUE(peers_[name]->WaitForMarker("heard bye", kParentWaitMs)) << name;
            peers_[name]->Allow();
        }
        for (const char* name : {"A", "B"}) {
            PeerProcess& p = *peers_[name];
            ASSERT_TRUE(p.WaitForMarker("finished", kParentWaitMs)) << name << " exit " << p.Finish(0);
            EXPECT_EQ(p.Finish(kParentWaitMs), 0) << name;
            auto records = p.WithPrefix("T");
            bool keepsC = std::any_of(records.begin(), records.end(), [&](const std::string& r) {
                return r.rfind(std::to_string(tladdrs_["C"]) + ",", 0) == 0;
            });
            EXPECT_TRUE(keepsC) << name;
            EXPECT_EQ(Payloads(p).count(line("after", std::string(name) == "A" ? "B" : "A")), 1u) << name;
        }
    }

    std::map<std::string, std::unique_ptr<PeerProcess>> peers_;
    std::map<std::string, int> tladdrs_;
    int hosts_ = 0;
    std::string hostName_;
    std::string password_;
    std::string greeting_ = kWelcome;

    kep_test::UdpPeer master{"127.0.0.1"};
    virtual std::string Prefs() const { return kPrefs; }

    std::unique_ptr<kep_test::KepProcess> kep_;
    std::vector<std::shared_ptr<test_support::TempDir>> configs_;
};

TEST_F(KepSessionTest, LibrariesJoiningOneByOneAreNumberedByTheFirst) {
    for (const Player* p : kPlayers) {
        peers_[p->name] = Start(*p);
        ASSERT_TRUE(AwaitNumber(p->name)) << kep_->Output();
    }
    EXPECT_EQ(tladdrs_["A"], 1);
    EXPECT_EQ(hosts_, 1);
    EXPECT_EQ((std::set<int>{tladdrs_["A"], tladdrs_["B"], tladdrs_["C"]}).size(), 3u);
    ExchangeAndLeave();
}

TEST_F(KepSessionTest, LibrariesJoiningTogetherAgreeOnOneHost) {
    for (const Player* p : kPlayers) peers_[p->name] = Start(*p);
    for (const Player* p : kPlayers) ASSERT_TRUE(AwaitNumber(p->name)) << kep_->Output();
    // Asking together, the lowest serial hosts; a peer held up past the wait may instead find
    // another already hosting, so only the outcome every order shares is pinned down.
    EXPECT_EQ(hosts_, 1);
    EXPECT_EQ((std::set<int>{tladdrs_["A"], tladdrs_["B"], tladdrs_["C"]}), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(tladdrs_[hostName_], 1);
    ExchangeAndLeave();
}

TEST_F(KepSessionTest, ServerGoingDownIsAnnouncedAndEndsTheLink) {
    auto config = std::make_shared<test_support::TempDir>();
    configs_.push_back(config);
    int port = kep_->Port();
    PeerProcess peer([port, config](PeerProcess& link) {
        LibraryPeer alone(link, kA, "");
        return alone.RunUntilServerGone(port, config->Path());
    });
    ASSERT_TRUE(peer.WaitForMarker("connected", kParentWaitMs)) << "exit " << peer.Finish(0);
    EXPECT_EQ(kep_->Stop(), 0);
    EXPECT_TRUE(peer.WaitForMarker("gone", kParentWaitMs)) << "exit " << peer.Finish(0);
    EXPECT_EQ(peer.Finish(kParentWaitMs), 0);
}

// Behind the password gate the server relays nothing until the library's comment line has
// answered its prompt.
class GatedSessionTest : public KepSessionTest {
protected:
    GatedSessionTest() {
        password_ = "opensesame";  // the server ignores letter case
        greeting_ = kPasswordPrompt;
    }
    std::string Prefs() const override { return kGatedPrefs; }
};

TEST_F(GatedSessionTest, LibrariesAnsweringThePasswordAreRelayed) {
    for (const Player* p : kPlayers) {
        peers_[p->name] = Start(*p);
        ASSERT_TRUE(AwaitNumber(p->name)) << kep_->Output();
    }
    EXPECT_EQ(tladdrs_["A"], 1);
    EXPECT_EQ(hosts_, 1);
    ExchangeAndLeave();
    for (auto& [name, p] : peers_) {
        auto lines = p->WithPrefix("S");
        EXPECT_NE(std::find(lines.begin(), lines.end(), kPasswordAccepted), lines.end()) << name;
    }
}

}  // namespace
}  // namespace e2e_test
