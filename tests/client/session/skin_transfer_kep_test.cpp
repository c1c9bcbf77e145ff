// Skin transfer on real loopback sockets through a real kep: this client's library and file
// socket on one side, a raw player (a lobby-line link and a UDP socket on its own 127.0.0.x) on the
// other. The request goes through the server; everything after it goes between the file sockets.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../server/relay/kep_fixture.h"
#include "core/game_messages.h"
#include "packet_fixture.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/profile.h"
#include "platform/socket_async.h"
#include "raw_peer_lines.h"
#include "session/file_transfer_tables.h"
#include "session/packet_dispatcher.h"
#include "session/peer_packet.h"
#include "session/session_leave.h"
#include "session/skin_transfer.h"
#include "session/udp_file_socket.h"
#include "terminal_play.h"
#include "world/options.h"
#include "world/world_state.h"

namespace packet_test {
namespace {

constexpr int kRounds = 1500;
constexpr std::int32_t kNumberingWaitMs = 1500;
constexpr int kQuietRounds = 30;
constexpr char kSkinFile[] = "skins\\tallowfen.bmp";

std::string Bytes(std::size_t n, int seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = char((i * 131 + std::size_t(seed)) & 0xFF);
    return s;
}

// A transfer message as a datagram carries it.
std::string Datagram(std::uint32_t sender, int code, std::uint32_t b, int c, std::uint32_t d,
                     const std::string& text = {}) {
    char head[40];
    std::snprintf(head, sizeof head, "%08X%02X%08X%02X%08X", unsigned(sender), unsigned(code), unsigned(b),
                  unsigned(c), unsigned(d));
    return head + text;
}

struct Xfer {
    std::uint32_t sender = 0;
    int code = 0;
    std::uint32_t b = 0;
    int c = 0;
    std::uint32_t d = 0;
    std::string text;
};

// code h2, b h8, c h2, d h8 and the text, from at on.
Xfer ParseFields(const std::string& s, std::size_t at) {
    Xfer x;
    if (s.size() < at + 20) return x;
    x.code = std::stoi(s.substr(at, 2), nullptr, 16);
    x.b = std::uint32_t(std::stoul(s.substr(at + 2, 8), nullptr, 16));
    x.c = std::stoi(s.substr(at + 10, 2), nullptr, 16);
    x.d = std::uint32_t(std::stoul(s.substr(at + 12, 8), nullptr, 16));
    x.text = s.substr(at + 20);
    return x;
}

// A datagram begins with its sender's serial.
Xfer ParseDatagram(const std::string& s) {
    Xfer x = ParseFields(s, 8);
    if (s.size() >= 8) x.sender = std::uint32_t(std::stoul(s.substr(0, 8), nullptr, 16));
    return x;
}

Xfer ParsePacket(const std::string& packet) {
    return ParseFields(packet, kPacketHeaderLength);
}

std::string NamePayload(const std::string& name, const std::string& skin) {
    return std::string("DB") + Hex8(2711) + Hex8(5) + Hex8(0) + Hex8(0) + name + "," + skin + ",," + Hex8(0);
}

// The server binds a connection to the serial of the info last pinged from its address.
bool Ping(const kep_test::KepProcess& kep, const std::string& address, std::uint32_t serial) {
    kep_test::UdpPeer pinger(address);
    // A minute of tries: only a hang uses them all.
    for (int i = 0; i < 120; ++i) {
        pinger.SendTo(kep.Port(), "P" + kep_test::PlayerInfo(Hex8(serial)) + std::string(1, '\0'));
        if (!pinger.Receive(500).empty()) return true;
    }
    return false;
}

// Another player: its server link and its file socket, both on its own address.
struct RawPlayer {
    RawPlayer(const kep_test::KepProcess& kep, const std::string& at, std::uint32_t serialNumber, int number)
        : address(at), serial(serialNumber), tladdr(number), files(at) {
        if (!Ping(kep, address, serial)) return;
        link = kep_test::Join(kep, address);
        link->Send(kep_test::KepLine('3', serial));  // its group: lines meant for it alone
    }
    // The 'x' packets the server passed to it.
    std::vector<Xfer> TransferPackets() {
        std::vector<Xfer> out;
        for (const std::string& p : Packets(*link))
            if (p[kPacketTypeIndex] == 'x') out.push_back(ParsePacket(p));
        return out;
    }
    std::string address;
    std::uint32_t serial;
    int tladdr;
    kep_test::UdpPeer files;
    std::unique_ptr<kep_test::TcpPeer> link;
};

class KepSkinTransferTest : public PacketTest {
protected:
    KepSkinTransferTest() {
        platform::clock::SetTickSource({});
        const std::string folder = configDir / "Quill Fen";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/QFNET.ini") << "[Network Settings]\r\nTelnet Port=0\r\nUDP Port=0\r\n";
        platform::profile::ForgetCache();
        std::filesystem::create_directories(programDir / "skins");
        SetProgramFolder(programDir.Path());
        ResetFileTransfers();
        Prefs().askForSkins = 1;
        Prefs().sendSkins = 1;
    }
    ~KepSkinTransferTest() override {
        CloseUdpFileSocket();
        QFNCloseNetwork(0);
        QFNInit(0, nullptr, 0);
        ResetFileTransfers();
        SetProgramFolder("");
        platform::EventLoop::Instance().RemoveIf([](const platform::Message& m) {
            if (m.id == kMsgReceiveXfer) std::free(reinterpret_cast<void*>(m.lParam));
            return true;
        });
    }

    bool Connect() {
        if (!Ping(kep, "127.0.0.1", kMe)) {
            ADD_FAILURE() << "no ping answer " << kep.Output();
            return false;
        }
        QFNInit(1, peers, 64);
        // Without a session callback the library keeps no address list.
        auto callback = [](std::int32_t, std::int32_t, std::int32_t, char*, std::int32_t) -> std::int32_t {
            return 0;
        };
        test_support::ModalScript play;  // the player presses Play Game in the terminal
        test_support::PlayGameInTheTerminal(play);
        if (QFNOpenNetwork(1, ("/connect 127.0.0.1:" + std::to_string(kep.Port())).c_str(), callback) != 1)
            return false;
        // As the session's start opens it: before the link's connection is made.
        if (OpenUdpFileSocket(platform::kNoWindow) != 0 || !IsFileSocketOpen()) return false;
        QFNOpenChannel(1, 0);
        std::int32_t index = -1, tladdr = -1, host = -1;
        bool numbered = false;
        for (int i = 0; i < kRounds && !numbered; ++i) {
            numbered = QFNGetMyNetworkInfo(&index, &tladdr, &host, std::int32_t(kMe), kNumberingWaitMs) == 1;
            Pump(1);
        }
        if (!numbered) ADD_FAILURE() << "not numbered";
        return numbered;
    }

    void Pump(int rounds) { PumpClient(rounds); }
    bool PumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < kRounds; ++i) {
            if (done()) return true;
            Pump(1);
        }
        return done();
    }
    // The next datagram at that socket while this client runs, or "" after the wait.
    std::string PumpUntilDatagram(kep_test::UdpPeer& at, int* fromPort = nullptr) {
        std::string got;
        PumpUntil([&] { return !(got = at.Receive(0, fromPort)).empty(); });
        return got;
    }
    // Joined, and known to this client's library by the address the server lists for it.
    std::unique_ptr<RawPlayer> JoinAs(const std::string& address, std::uint32_t serial, int tladdr) {
        auto p = std::make_unique<RawPlayer>(kep, address, serial, tladdr);
        if (!p->link || !PumpUntil([&] { return QFNGetBinding(std::int32_t(serial)) != 0; })) return nullptr;
        return p;
    }
    void Send(RawPlayer& from, char type, const std::string& payload) {
        from.link->Send(DataLine(from.tladdr, Sealed(Line(type, from.serial, payload))));
    }
    int SentThroughServer(char type) {
        int n = 0;
        for (const Sent& s : sent) n += s.line.size() > kPacketTypeIndex && s.line[kPacketTypeIndex] == type;
        return n;
    }
    int FilePort() const { return FileSocketPort(); }
    std::string PartialPath() const { return programDir / "skins/tallowfen.bmp.xfr"; }

    // The server answers pings (and so learns who is where) only once it checks in with a master.
    kep_test::UdpPeer master{"127.0.0.1"};
    kep_test::KepProcess kep{{"/listen=0", "/master=127.0.0.1:" + std::to_string(master.Port())}};
};

std::string DecodeBlock(const std::string& text, std::size_t count) {
    std::array<std::uint8_t, kXferBlockBytes> bytes{};
    if (!DecodeXferBlock(text, bytes)) return "?";
    return std::string(reinterpret_cast<const char*>(bytes.data()), count);
}

std::string EncodeBlock(const std::string& original, std::size_t block) {
    std::uint8_t bytes[kXferBlockBytes] = {};
    const std::size_t at = block * kXferBlockBytes;
    const std::size_t n =
        at < original.size() ? std::min<std::size_t>(kXferBlockBytes, original.size() - at) : 0;
    for (std::size_t i = 0; i < n; ++i) bytes[i] = std::uint8_t(original[at + i]);
    return EncodeXferBlock(bytes, int(n));
}

TEST_F(KepSkinTransferTest, TheWearerServesItsSkinOverTheFileSocketsAndNoForgerIsAnswered) {
    ASSERT_TRUE(Connect());
    const std::string original = Bytes(1000, 9);
    test_support::WriteWholeFile(programDir / "skins/tallowfen.bmp", original);
    auto asker = JoinAs("127.0.0.3", kGuest, 0x23);
    ASSERT_NE(asker, nullptr);

    Send(*asker, 'x',
         "06" + Hex8(kMe) + "00" + Hex8(0) + kSkinFile + ",127.0.0.3," + std::to_string(asker->files.Port()));
    int from = 0;
    const Xfer offer = ParseDatagram(PumpUntilDatagram(asker->files, &from));
    ASSERT_EQ(offer.code, kXferInfo) << "the offer comes straight to the asker's file socket";
    EXPECT_EQ(from, FilePort());
    EXPECT_EQ(offer.sender, kMe);
    EXPECT_EQ(offer.b, kGuest);
    EXPECT_EQ(offer.d, 1000u);
    EXPECT_EQ(offer.text, kSkinFile);

    // Another address, or the asker's address from another port, asks in vain.
    kep_test::UdpPeer stranger("127.0.0.9"), sameHost("127.0.0.3");
    for (kep_test::UdpPeer* forger : {&stranger, &sameHost})
        forger->SendTo(FilePort(), Datagram(kGuest, kXferGimme, kMe, offer.c, 0));
    Pump(kQuietRounds);
    EXPECT_EQ(stranger.Receive(0), "");
    EXPECT_EQ(sameHost.Receive(0), "");
    EXPECT_EQ(asker->files.Receive(0), "");

    std::string copy;
    for (std::uint32_t block = 0; copy.size() < original.size(); ++block) {
        asker->files.SendTo(FilePort(), Datagram(kGuest, kXferGimme, kMe, offer.c, block));
        const Xfer data = ParseDatagram(PumpUntilDatagram(asker->files));
        ASSERT_EQ(data.code, kXferData);
        ASSERT_EQ(data.d, block);
        copy += DecodeBlock(data.text, std::min<std::size_t>(kXferBlockBytes, original.size() - copy.size()));
    }
    EXPECT_EQ(copy, original);

    stranger.SendTo(FilePort(), Datagram(kGuest, kXferThankYou, kMe, offer.c, 0));
    Pump(kQuietRounds);
    EXPECT_EQ(Transfers().outgoing[std::size_t(offer.c)].useCount, 1) << "a forged thank-you frees nothing";
    asker->files.SendTo(FilePort(), Datagram(kGuest, kXferThankYou, kMe, offer.c, 0));
    EXPECT_TRUE(PumpUntil([&] { return Transfers().outgoing[std::size_t(offer.c)].useCount == 0; }));
    EXPECT_EQ(SentThroughServer('x'), 0) << "every answer went over the file socket";

    // A request naming some other address as the asker's is answered through the server only.
    Send(*asker, 'x',
         "06" + Hex8(kMe) + "00" + Hex8(0) + kSkinFile + ",127.0.0.9," + std::to_string(stranger.Port()));
    EXPECT_TRUE(PumpUntil([&] { return SentThroughServer('x') == 1; }));
    const std::vector<Xfer> relayed = asker->TransferPackets();
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_EQ(relayed[0].code, kXferInfo);
    EXPECT_EQ(stranger.Receive(0), "");
}

TEST_F(KepSkinTransferTest, AMissingSkinComesFromItsWearerAndResumesWhenTheWearerReturns) {
    ASSERT_TRUE(Connect());
    const std::string original = Bytes(1000, 4);  // 16 blocks, the last one short
    constexpr std::uint32_t kBlocksBeforeTheEnd = 5;
    {
        auto owner = JoinAs("127.0.0.4", kHost, 0x24);
        ASSERT_NE(owner, nullptr);
        Send(*owner, '3', NamePayload("Alder", "tallowfen"));
        ASSERT_TRUE(PumpUntil([&] { return SentThroughServer('x') == 1; }));
        const std::vector<Xfer> asks = owner->TransferPackets();
        ASSERT_EQ(asks.size(), 1u);
        EXPECT_EQ(asks[0].code, kXferAsk2);
        EXPECT_EQ(asks[0].b, kHost);
        EXPECT_EQ(asks[0].d, 0u);
        EXPECT_EQ(asks[0].text, std::string(kSkinFile) + ",127.0.0.1," + std::to_string(FilePort()))
            << "the asker's own reachable address and its file socket's port";

        owner->files.SendTo(FilePort(), Datagram(kHost, kXferInfo, kMe, 0, 1000, kSkinFile));
        int from = 0;
        Xfer ask = ParseDatagram(PumpUntilDatagram(owner->files, &from));
        ASSERT_EQ(ask.code, kXferGimme);
        EXPECT_EQ(from, FilePort());
        EXPECT_EQ(ask.d, 0u);

        // Blocks from a stranger, from the owner's address on another port, or shorter than a
        // block change nothing and ask for nothing.
        kep_test::UdpPeer stranger("127.0.0.9"), sameHost("127.0.0.4");
        const std::string forged = EncodeBlock(std::string(64, 'F'), 0);
        stranger.SendTo(FilePort(), Datagram(kHost, kXferData, kMe, 0, 0, forged));
        sameHost.SendTo(FilePort(), Datagram(kHost, kXferData, kMe, 0, 0, forged));
        owner->files.SendTo(FilePort(), Datagram(kHost, kXferData, kMe, 0, 0, forged.substr(0, 100)));
        Pump(kQuietRounds);
        EXPECT_FALSE(std::filesystem::exists(PartialPath()));
        EXPECT_EQ(owner->files.Receive(0), "");

        for (std::uint32_t block = 0; block < kBlocksBeforeTheEnd; ++block) {
            owner->files.SendTo(FilePort(),
                                Datagram(kHost, kXferData, kMe, 0, block, EncodeBlock(original, block)));
            ask = ParseDatagram(PumpUntilDatagram(owner->files));
            ASSERT_EQ(ask.code, kXferGimme);
            ASSERT_EQ(ask.d, block + 1);
        }
    }  // the owner is gone: its link and its socket closed
    EXPECT_EQ(test_support::ReadWholeFile(PartialPath()), original.substr(0, kBlocksBeforeTheEnd * 64))
        << "whole blocks only";

    PlayerLeft(kHost, 1);
    auto back = JoinAs("127.0.0.4", kHost, 0x24);
    ASSERT_NE(back, nullptr);
    Send(*back, '3', NamePayload("Alder", "tallowfen"));
    ASSERT_TRUE(PumpUntil([&] { return SentThroughServer('x') == 2; }));
    const std::vector<Xfer> asks = back->TransferPackets();
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].d, kBlocksBeforeTheEnd * 64);
    EXPECT_EQ(std::uint32_t(asks[0].c), FileByteSumBytewise(PartialPath(), kBlocksBeforeTheEnd * 64) & 0xFF);

    back->files.SendTo(FilePort(),
                       Datagram(kHost, kXferInfo, kMe, 0, (kBlocksBeforeTheEnd << 16) | 1000, kSkinFile));
    Xfer next = ParseDatagram(PumpUntilDatagram(back->files));
    for (int guard = 0; next.code == kXferGimme && guard < 20; ++guard) {
        back->files.SendTo(FilePort(),
                           Datagram(kHost, kXferData, kMe, 0, next.d, EncodeBlock(original, next.d)));
        next = ParseDatagram(PumpUntilDatagram(back->files));
    }
    EXPECT_EQ(next.code, kXferThankYou);
    EXPECT_EQ(test_support::ReadWholeFile(programDir / "skins/tallowfen.bmp"), original);
    EXPECT_FALSE(std::filesystem::exists(PartialPath()));
    EXPECT_EQ(SentThroughServer('x'), 2) << "only the two requests went through the server";
}

}  // namespace
}  // namespace packet_test
