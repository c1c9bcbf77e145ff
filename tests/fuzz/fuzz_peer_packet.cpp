// Peer packets from outside: the first byte picks the entry (0 a raw line through the verifier and
// the dispatcher, 1 the line sealed here first so the dispatcher always sees it, 2 the field
// readers); the second where the local vessa stands (outside a scene, hosting, or the sender's
// guest). Each input starts from an empty hero table and scene.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/main_frame.h"
#include "core/trace_log.h"
#include "hero/hero_table.h"
#include "play/scene_block.h"
#include "qfnet_exports.h"
#include "session/packet_codec.h"
#include "session/packet_dispatcher.h"
#include "session/peer_packet.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/session_services.h"
#include "world/fixed_text.h"

namespace {

// Sets up one process-wide frame and peer table, then for each input rebuilds the local hero and
// scene before choosing an entry. The sender is read out of the packet text first, because
// ResetState needs it to make the local hero that sender's guest. Raw and sealed lines both go
// through Dispatch, while the field readers work on the text directly. Outgoing packets end in an
// empty tap.
constexpr std::uint32_t kOwnSerial = 0x00A1B2C3;
constexpr int kPeers = 64;
constexpr int kTladdr = 2;

struct Arena {
    std::unique_ptr<CMainFrame> frame;
    NetPlayer peers[kPeers] = {};
};

Arena& TheArena() {
    // Allocated once and never freed, so the peer array given to BindPeerTable stays valid for the
    // whole run.
    static Arena* arena = [] {
        setenv("PLATFORM_BACKEND", "null", 0);
        SetTraceMask(0);
        auto* a = new Arena;
        a->frame = std::make_unique<CMainFrame>();
        a->peers[0].inUse = 1;
        a->peers[0].tladdr = kTladdr;
        a->peers[0].serial = -1;
        BindPeerTable(a->peers, kPeers);
        OverrideReceiveReadiness(ReceiveReadiness{true, true});
        SetPlayerSerial(kOwnSerial);
        PacketSendTap() = [](const SentPacketView&) {};
        return a;
    }();
    return *arena;
}

void ResetState(int place, std::uint32_t sender) {
    ClearAllHeroes();
    std::memset(SceneBlockMemory(), 0, kSceneBlockBytes);
    Hero& me = *LocalHero();
    me.state = kHeroPresent;
    me.serial = kOwnSerial;
    CopyFixedText(me.name, "Fuzz");
    // Place 1 makes the hero its own host, 2 names the sender as host, and 0 leaves no host. A
    // line too short to hold a sender gives 0, which makes place 2 the same as 0.
    me.sceneHostSerial = place == 1 ? kOwnSerial : place == 2 ? sender : 0;
    SetSessionPhase(3);
    ThePeerSession().phase = 3;
}

void Dispatch(std::vector<char>& line, std::int32_t length) {
    std::int32_t verified = VerifyPacket(line.data(), length);
    // The dispatcher gets the length the verifier returned, not the one passed in; zero or less
    // drops the line.
    if (verified > 0) analyzePacket(line.data(), verified, 0);
}

void Readers(const char* text, std::size_t size) {
    std::string s(text, size);
    // Being volatile, the sink keeps the compiler from discarding reads whose results are
    // otherwise unused.
    volatile std::int64_t sink = std::int64_t(HexToInt32(s.c_str())) + HexToInt16(s.c_str()) +
                                 HexToUInt16(s.c_str()) + HexToByte(s.c_str());
    char field[33];
    const char* p = s.c_str();
    while (*p) {
        const char* next = ReadCommaField(p, field, sizeof field - 1);
        // A reader that returns without moving would loop here for ever, so one character is
        // skipped.
        if (next == p) ++next;
        p = next;
    }
    PacketReader r(s.data(), s.size(), 0);
    while (r.Remaining() > 0) {
        sink = sink + r.Hex8() + r.Letter() + r.SmallCode() + std::int64_t(r.Text(8).size());
    }
    (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size > kPacketBufferBytes) return 0;
    TheArena();
    int entry = data[0] % 3;
    int place = data[1] % 3;
    const char* text = reinterpret_cast<const char*>(data + 2);
    std::size_t n = size - 2;
    std::string body(text, n);
    std::uint32_t sender =
        body.size() >= kPacketHeaderLength ? std::uint32_t(HexToInt32(body.c_str() + 4)) : 0;
    ResetState(place, sender);
    std::vector<char> line(body.begin(), body.end());
    // The added zero bytes leave room for the check that SealPacket appends and end the text, so
    // strlen stops inside the vector. A NUL within the input cuts the line short there.
    line.resize(n + kPacketCheckLength + 1);
    if (entry == 0) {
        Dispatch(line, std::int32_t(std::strlen(line.data())));
    } else if (entry == 1) {
        std::int32_t length = std::int32_t(std::strlen(line.data()));
        if (length + kPacketCheckLength >= kPacketBufferBytes) return 0;
        std::int32_t sealed = SealPacket(line.data(), length);
        Dispatch(line, sealed);
    } else {
        Readers(text, n);
    }
    return 0;
}
