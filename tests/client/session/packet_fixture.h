#pragma once
// A frame with its arena and scene block in a private program folder, the local player incarnated
// under a fixed serial, every packet sent captured, and a peer table the tests number by hand.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/main_frame.h"
#include "hero/hero.h"
#include "play/scene_block.h"
#include "qfnet_exports.h"
#include "test_support.h"

namespace packet_test {

inline constexpr std::uint32_t kMe = 0x00A1B2C3;
inline constexpr std::uint32_t kHost = 0x00B0B0B0;
inline constexpr std::uint32_t kGuest = 0x00C0C0C0;
inline constexpr std::uint32_t kForger = 0x00F0F0F0;

struct Sent {
    std::string line;
    std::int32_t channelTarget;
    std::int32_t oneToOne;
};

class PacketTest : public ::testing::Test {
protected:
    PacketTest();
    ~PacketTest() override;

    // Gives peer TLADDR n a NetPlayer record (serial -1 as before numbering) and returns its index.
    int Peer(int tladdr, std::int32_t numberedSerial = -1);
    // A header for a packet from that serial and the payload, as the verifier leaves it.
    static std::string Line(char type, std::uint32_t serial, const std::string& payload, char state = 'D');
    // Runs the dispatcher on a copy of the line from that peer index.
    void Receive(const std::string& line, int peerIndex);
    // The hero slot of a serial, or null.
    Hero* Slot(std::uint32_t serial);
    SceneBlock& Scene();
    // Puts an actor of that serial into the scene slot.
    Actor& PlaceActor(int slot, std::int32_t serial);
    std::string TraceText();
    // The client's pump when its library is linked to a server: socket notices and file-socket
    // datagrams, the stepper, and every verified line to the dispatcher.
    void PumpClient(int rounds);

    test_support::TempDir programDir;
    test_support::TempDir configDir;
    test_support::ScopedEnv backend{"PLATFORM_BACKEND", "null"};
    test_support::ScopedEnv config;
    std::unique_ptr<CMainFrame> frame;
    NetPlayer peers[64] = {};
    std::vector<Sent> sent;
};

}  // namespace packet_test
