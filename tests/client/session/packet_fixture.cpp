/*
 * Stands up a single client in memory so tests can feed it packet lines and look at what it
 * changes, traces and sends back. The constructor prepares the global session state and binds a
 * peer table; the destructor unbinds it for the next test. Tests usually take an index from Peer,
 * build a plain line with Line and hand both to Receive, which goes straight to the dispatcher.
 * PumpClient instead takes the socket route, where each line must pass its check first.
 */
#include "packet_fixture.h"

#include <fstream>
#include <sstream>

#include "community/roster.h"
#include "core/game_messages.h"
#include "core/trace_log.h"
#include "hero/hero_table.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/null_backend.h"
#include "platform/socket_async.h"
#include "play/items/possessions.h"
#include "session/packet_dispatcher.h"
#include "session/packet_stats.h"
#include "session/peer_packet.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/session_services.h"
#include "session/udp_file_socket.h"
#include "world/fixed_text.h"

namespace packet_test {

PacketTest::PacketTest() : config("XDG_CONFIG_HOME", configDir.Path()) {
    platform::null_backend::UseVirtualClock(500000);
    platform::fs::SetCurrentFolder(programDir.Path());
    SetTraceMask(-1);
    frame = std::make_unique<CMainFrame>();
    SetPlayerSerial(kMe);
    Hero& me = *LocalHero();
    me.state = kHeroPresent;
    me.serial = kMe;
    me.classNumber = 3;
    CopyFixedText(me.name, "Ysolde");
    CopyFixedText(me.skinName, "ranger");
    ThePeerSession() = PeerSessionState{};
    ThePeerSession().phase = 3;
    SetSessionPhase(3);
    TheSessionStart() = SessionStartFields{};
    ResetPacketStats();
    OverrideReceiveReadiness(ReceiveReadiness{true, true});
    BindPeerTable(peers, 64);
    // The line is copied into a string of its own, so a test can still read it after the send has
    // returned.
    PacketSendTap() = [this](const SentPacketView& v) {
        sent.push_back(Sent{std::string(v.line), v.channelTarget, v.oneToOneTarget});
    };
}

// The tap goes first because its lambda holds this fixture: nothing sent while the frame is torn
// down may reach it.
PacketTest::~PacketTest() {
    PacketSendTap() = nullptr;
    OverrideReceiveReadiness(std::nullopt);
    BindPeerTable(nullptr, 0);
    frame.reset();
    SetPlayerSerial(0);
    SetTraceMask(0);
    // The next test meets the session as a fresh client has it (free to choose the world).
    ThePeerSession() = PeerSessionState{};
    TheSessionStart() = SessionStartFields{};
}

// Gives the first entry that is free or already has this address: Peer(3), Peer(4), Peer(3) on an
// empty table yield 0, 1, 0. A repeated call overwrites the entry's serial. With 64 other
// addresses in use the result is -1.
int PacketTest::Peer(int tladdr, std::int32_t numberedSerial) {
    for (int i = 0; i < 64; ++i) {
        if (peers[i].inUse && peers[i].tladdr != tladdr) continue;
        peers[i].inUse = 1;
        peers[i].tladdr = tladdr;
        peers[i].serial = numberedSerial;
        return i;
    }
    return -1;
}

std::string PacketTest::Line(char type, std::uint32_t serial, const std::string& payload, char state) {
    char head[16];
    // 3 tag characters, the type, 8 hex digits and the state make 13, so with the NUL 14 of the 16
    // bytes are used.
    std::snprintf(head, sizeof head, ":;o%c%08X%c", type, unsigned(serial), state);
    return head + payload;
}

void PacketTest::Receive(const std::string& line, int peerIndex) {
    std::vector<char> buffer(line.begin(), line.end());
    // The NUL ends the text for the field readers but is not counted in the length passed on.
    buffer.push_back(0);
    analyzePacket(buffer.data(), std::int32_t(line.size()), peerIndex);
}

Hero* PacketTest::Slot(std::uint32_t serial) {
    int slot = FindHeroBySerNum(serial);
    return slot < 0 ? nullptr : &HeroTable()[slot];
}

SceneBlock& PacketTest::Scene() {
    return *reinterpret_cast<SceneBlock*>(SceneBlockMemory());
}

Actor& PacketTest::PlaceActor(int slot, std::int32_t serial) {
    // Other fields keep what the slot held, so hit points and names are for the test to set.
    Actor& a = Scene().actors[slot];
    a.state = 1;
    a.serial = serial;
    a.actionStatus = kActorNoAction;
    return a;
}

std::string PacketTest::TraceText() {
    std::ifstream in(programDir / "trace.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void PacketTest::PumpClient(int rounds) {
    constexpr int kPumpWaitMs = 10;
    auto& loop = platform::EventLoop::Instance();
    for (int i = 0; i < rounds; ++i) {
        loop.Wait(kPumpWaitMs);
        platform::Message m;
        while (loop.Peek(m, true)) {
            if (m.id == kMsgReceiveXfer)
                ReceiveFileDatagram(m.lParam);
            else
                platform::DispatchSocketMessage(m);
        }
        QFNStepper();
        char buffer[kPacketBufferBytes];
        std::int32_t from = -1;
        std::int32_t n;
        while ((n = QFNReadChannel(1, &from, buffer, sizeof buffer)) > 0) {
            // A refused line gives 0 and is dropped; a good one comes back shorter by its check,
            // as 17 characters to 13 for a keep-alive.
            std::int32_t length = VerifyPacket(buffer, n);
            if (length > 0) analyzePacket(buffer, length, from);
        }
    }
}

}  // namespace packet_test
