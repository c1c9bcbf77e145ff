// The host's relayed effects reaching a guest through the dispatcher: applied from the guest's own
// scene host, ignored from anyone else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hero/hero_table.h"
#include "qfnet_exports.h"
#include "script_fixture.h"
#include "session/packet_dispatcher.h"
#include "session/peer_packet.h"
#include "session/peer_session.h"
#include "world/fixed_text.h"

namespace script_test {
namespace {

constexpr std::uint32_t kStranger = 0x00C0C0C0;

class Relay : public ScriptTest {
protected:
    Relay() {
        OverrideReceiveReadiness(ReceiveReadiness{true, true});
        BindPeerTable(peers, 64);
        for (int i = 0; i < 2; ++i) {
            // Slots 0 and 1 are the ones the tests deliver through, so they are marked as
            // occupied.
            peers[i].inUse = 1;
            peers[i].tladdr = 3 + i;
            peers[i].serial = -1;
        }
    }
    ~Relay() override {
        OverrideReceiveReadiness(std::nullopt);
        // The table points into this object's peers array, so it is unbound before the array is
        // destroyed.
        BindPeerTable(nullptr, 0);
    }
    // The host's line as another client receives it from the sender on that peer record.
    void Deliver(std::string line, std::uint32_t sender, int peer) {
        char serial[9];
        std::snprintf(serial, sizeof serial, "%08X", unsigned(sender));
        // Eight hex digits replace eight characters, so what follows keeps its index: kOther goes
        // in as 00B0B0B0.
        line.replace(kPacketSerialIndex, 8, serial);
        std::vector<char> buffer(line.begin(), line.end());
        // analyzePacket takes a writable buffer. The closing zero is there but is not counted in
        // the length passed.
        buffer.push_back(0);
        analyzePacket(buffer.data(), std::int32_t(line.size()), peer);
    }
    NetPlayer peers[64] = {};
};

TEST_F(Relay, GiftsComeOnlyFromTheGuestsOwnHost) {
    LoadScenes({"SCENE 1", "GIVE G7", "TAKE G2", "END"});
    RunScene(1);
    // The host's own run gives 7 and takes 2, leaving 5.
    ASSERT_EQ(Me().gold, 5);
    std::vector<std::string> gifts;
    for (const std::string& line : sent)
        if (line[kPacketTypeIndex] == 'G' || line[kPacketTypeIndex] == 'T') gifts.push_back(line);
    ASSERT_EQ(gifts.size(), 2u);
    // Now this client is a guest of kOther's scene.
    Me().gold = 0;
    // Both senders are present heroes, so hosting the scene is what tells them apart.
    for (std::uint32_t who : {kOther, kStranger}) {
        Hero* h = FindOrAddHero(who, nullptr, nullptr);
        h->state = kHeroPresent;
        h->serial = who;
        CopyFixedText(h->name, who == kOther ? "Brann" : "Corin");
    }
    Me().sceneHostSerial = kOther;
    Scene().hostSerial = kOther;
    Scene().role = 0;
    for (const std::string& line : gifts) Deliver(line, kStranger, 1);
    EXPECT_EQ(Me().gold, 0) << "not from a player who does not host my scene";
    // The same two lines now count: 0 + 7 - 2 = 5.
    for (const std::string& line : gifts) Deliver(line, kOther, 0);
    EXPECT_EQ(Me().gold, 5);
}

TEST_F(Relay, APartyGiftReachesOnlyThatParty) {
    constexpr std::uint32_t kLeader = 0x00D0D0D0;
    // The leader is set before the script runs, because the gift line is made for the party the
    // host is in at that moment.
    Me().partyLeaderSerial = kLeader;
    LoadScenes({"SCENE 1", "PARTY_GIVE G4", "END"});
    RunScene(1);
    std::string gift;
    for (const std::string& line : sent)
        if (line[kPacketTypeIndex] == 'G') gift = line;
    ASSERT_FALSE(gift.empty());
    Hero* host = FindOrAddHero(kOther, nullptr, nullptr);
    host->state = kHeroPresent;
    host->serial = kOther;
    Me().sceneHostSerial = kOther;
    Scene().hostSerial = kOther;
    Scene().role = 0;
    // Cleared so that gold from the host's own run cannot pass for the relayed gift.
    Me().gold = 0;
    Me().partyLeaderSerial = kStranger;
    // The sender is the right host this time, so the differing party leader is the reason to
    // refuse the gift. Once the leader is changed back, the identical line adds 4.
    Deliver(gift, kOther, 0);
    EXPECT_EQ(Me().gold, 0) << "another party's gift";
    Me().partyLeaderSerial = kLeader;
    Deliver(gift, kOther, 0);
    EXPECT_EQ(Me().gold, 4);
}

}  // namespace
}  // namespace script_test
