// Two real clients meet at the Old Campfire, a kind-4 link on the first map: the host walks there
// and opens its scene, the guest walks up, clicks on it and joins. The guest walks in the scene,
// both actor tables agree, a raw peer on kep watches the scene's key and forges actor states, and
// the host's leaving sends the guest back to the map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../client/session/raw_peer_lines.h"
#include "../server/relay/kep_fixture.h"
#include "scenario_clients.h"
#include "session/peer_packet.h"
#include "shared_scene_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;
using packet_test::DataLine;
using packet_test::Sealed;

constexpr std::uint32_t kSerialC = 0x00000333;
constexpr int kWatcherTladdr = 0x29;
// Where the guest clicks on the scene's open ground, above where the actors stand; a second place
// a little later, in case a roaming monster stood under the pointer at the first.
constexpr const char* kSceneGround = "100 190";
constexpr const char* kOtherSceneGround = "160 170";
constexpr int kSecondWalkMs = 3000;
constexpr const char* kForgedPlace = "0155" "00AA";  // 341,170
constexpr const char* kForgedTrace = "bound for 341,170";

std::string Hex8(std::uint32_t v) {
    return packet_test::Hex8(v);
}

std::string Line(char type, std::uint32_t serial, const std::string& payload) {
    return std::string(":;o") + type + Hex8(serial) + "D" + payload;
}

// The watcher's packets gathered so far, in order.
struct Watcher {
    std::unique_ptr<kep_test::TcpPeer> peer;
    std::vector<std::string> packets;
    void Take() {
        for (std::string& p : packet_test::Packets(*peer)) packets.push_back(std::move(p));
    }
    // The 'm' lines one sender sent for a slot.
    std::vector<std::string> States(std::uint32_t from, int slot) const {
        std::vector<std::string> out;
        for (const std::string& p : packets)
            if (p[kPacketTypeIndex] == 'm' && p.substr(kPacketSerialIndex, 8) == Hex8(from) &&
                p[kPacketHeaderLength] == char('A' + slot))
                out.push_back(p);
        return out;
    }
    bool Saw(char type, std::uint32_t from) const {
        for (const std::string& p : packets)
            if (p[kPacketTypeIndex] == type && p.substr(kPacketSerialIndex, 8) == Hex8(from)) return true;
        return false;
    }
};

std::string Seen(const Client& a, const Client& b, kep_test::KepProcess& kep) {
    return "\n--- host trace\n" + TraceOf(a) + "\n--- guest trace\n" + TraceOf(b) + "\n--- host chat\n" +
           Read(a, ChatLogName()) + "\n--- guest chat\n" + Read(b, ChatLogName()) + "\n--- kep\n" + kep.Output();
}

TEST(SharedScene, AGuestJoinsAtTheOldCampfireWalksAndIsSentBackToTheMap) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Watcher watcher{kep_test::Join(kep, "127.0.0.9"), {}};
    ASSERT_NE(watcher.peer, nullptr);
    // It listens on the host's scene key and takes what is sent to its own serial.
    watcher.peer->Send(kep_test::KepLine('1', kSerialA));
    watcher.peer->Send(kep_test::KepLine('3', kSerialC));

    Client a, b;
    // The host sets out once the guest is on the map, so the guest sees it walk and host.
    const std::string hostScript = PlayNowScript() + PickWorldScript() + IncarnateScript("Alder") +
                                   WaitInFile(TraceFile(b), Screen(kWorldMapScreen)) +
                                   WalkToOldCampfire(kPaintMs) + WaitInTrace(Screen(kSceneScreen)) +
                                   WaitForCue(a, "report") + Typed(kPaintMs, "/phist") +
                                   WaitForCue(a, "leave") + At(kPaintMs, std::string("click ") + kExitSceneButton);
    const std::string guestScript =
        PlayNowScript(WaitInFile(TraceFile(a), Screen(kStoryScreen))) + PickWorldScript() + IncarnateScript("Bryn") +
        WaitInFile(TraceFile(a), Screen(kSceneScreen)) + WalkToOldCampfire(kMenuSettleMs) +
        WaitInTrace(Screen(kSceneScreen)) + WaitInTrace("(" + Hex8(kSerialB) + ") state 1") +
        WalkInScene(kMenuSettleMs, kSceneGround) + WalkInScene(kMenuSettleMs + kSecondWalkMs, kOtherSceneGround) +
        WaitForCue(b, "report") + Typed(kPaintMs, "/phist");
    const std::string logs = std::string(kChatLogOn) + kBattleLogOn;
    Launch(a, kSerialA, hostScript, kep.Port(), kTraceDispatch, logs);
    Launch(b, kSerialB, guestScript, kep.Port(), kTraceDispatch, logs);
    ASSERT_TRUE(a.child.Valid() && b.child.Valid());

    // The guest is in: the host sent its actor and the guest took it in.
    const std::string guestHex = Hex8(kSerialB);
    int slot = -1;
    const bool joined = Eventually([&] {
        slot = ActorSlotOf(LastActorLines(TraceOf(b)), guestHex);
        return slot >= 0 && ActorSlotOf(LastActorLines(TraceOf(a)), guestHex) == slot;
    });
    if (!joined) {
        Finish(a), Finish(b);
        FAIL() << "the guest never joined" << Seen(a, b, kep);
    }
    const std::string entered = LastActorLines(TraceOf(a))[slot];

    // The guest's click goes to the host and comes back as the actor's new state.
    const bool moved = Eventually([&] {
        const std::string now = LastActorLines(TraceOf(a))[slot];
        return now != entered && LastActorLines(TraceOf(b))[slot] == now;
    });
    // Monsters keep moving: the tables agree once the last states are in.
    const bool agree = moved && Eventually([&] { return LastActorLines(TraceOf(a)) == LastActorLines(TraceOf(b)); });
    watcher.Take();
    const std::vector<std::string> states = watcher.States(kSerialA, slot);

    // The raw peer's 'm's: for the guest's slot as itself, and claiming to be the host; a slot no
    // letter reaches. Its hello first, which the guest answers with a name request to it.
    watcher.peer->Send(DataLine(kWatcherTladdr, Sealed(Line('0', kSerialC, ""))));
    std::string forged;
    if (!states.empty()) {
        forged = states.back().substr(kPacketHeaderLength);
        forged.replace(2, 8, kForgedPlace);
        std::string pastTheTable = forged;
        pastTheTable[0] = char(0xF0);
        for (const std::string& line : {Line('m', kSerialC, forged), Line('m', kSerialC, pastTheTable),
                                        Line('m', kSerialA, forged)})
            watcher.peer->Send(DataLine(kWatcherTladdr, Sealed(line)));
    }
    const bool forgeriesRead = Eventually([&] {
        watcher.Take();
        return watcher.Saw('4', kSerialB) && TraceOf(b).find("Packet claims serial " + Hex8(kSerialA)) != std::string::npos;
    });

    Cue(a, "report");
    Cue(b, "report");
    const bool reported = Eventually([&] {
        return Read(a, ChatLogName()).find("TOTAL IN") != std::string::npos &&
               Read(b, ChatLogName()).find("TOTAL IN") != std::string::npos;
    });

    // The host leaves: its 'f' sends the guest back to the map.
    Cue(a, "leave");
    const auto backOnMap = [](const Client& c) {
        const std::string t = TraceOf(c);
        const std::size_t scene = t.rfind(Screen(kSceneScreen));
        return scene != std::string::npos && t.find(Screen(kWorldMapScreen), scene) != std::string::npos;
    };
    const bool sentBack = Eventually([&] { return backOnMap(a) && backOnMap(b); });
    watcher.Take();
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);
    const std::string seen = Seen(a, b, kep);

    ASSERT_TRUE(moved) << "slot " << slot << " entered as: " << entered << seen;
    EXPECT_TRUE(agree) << seen;
    ASSERT_FALSE(states.empty()) << "the watcher on the scene's key saw no state of the guest" << seen;
    // What the peer read on the wire is where the host sent the guest.
    const std::string wire = states.back().substr(kPacketHeaderLength);
    const std::string place = "bound for " + std::to_string(std::stoi(wire.substr(2, 4), nullptr, 16)) + "," +
                              std::to_string(std::stoi(wire.substr(6, 4), nullptr, 16));
    const std::string sent = "Scene actor " + std::to_string(slot) + " (" + guestHex + ") state 1 " + place;
    EXPECT_NE(TraceOf(a).find(sent), std::string::npos) << sent << seen;
    EXPECT_TRUE(forgeriesRead) << seen;
    EXPECT_EQ(TraceOf(b).find(kForgedTrace), std::string::npos) << "a non-host's 'm' moved an actor" << seen;
    EXPECT_EQ(LastActorLines(TraceOf(b))[slot].find(kForgedTrace), std::string::npos) << seen;

    ASSERT_TRUE(reported) << seen;
    const std::string chatA = Read(a, ChatLogName()), chatB = Read(b, ChatLogName());
    const std::string outB = ReportPart(chatB, "Packet Out Report", "TOTAL OUT");
    const std::string inB = ReportPart(chatB, "Packet In Report", "TOTAL IN");
    const std::string inA = ReportPart(chatA, "Packet In Report", "TOTAL IN");
    const std::string outA = ReportPart(chatA, "Packet Out Report", "TOTAL OUT");
    EXPECT_NE(outB.find("'X'"), std::string::npos) << "the guest's walk goes out as 'X'" << outB;
    EXPECT_NE(inA.find("'X'"), std::string::npos) << inA;
    EXPECT_NE(outA.find("'m'"), std::string::npos) << outA;
    EXPECT_NE(inB.find("'m'"), std::string::npos) << inB;

    EXPECT_TRUE(sentBack) << seen;
    EXPECT_TRUE(watcher.Saw('f', kSerialA)) << seen;
}

}  // namespace
