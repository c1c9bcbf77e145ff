// Other players' moves as the dispatcher hands them to the map: their straight walks, a leader
// followed by the local Hero, and positions that name maps this world does not have.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/vessas_view.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "map_fixture.h"
#include "play/map/map_walk.h"
#include "qfnet_exports.h"
#include "session/packet_codec.h"
#include "session/packet_dispatcher.h"
#include "session/peer_session.h"
#include "world/game_tables.h"

namespace map_test {
namespace {

std::string H8(std::int32_t v) {
    std::string s;
    AppendHex8(s, v);
    return s;
}
std::string H4(std::int32_t v) {
    std::string s;
    AppendHex4(s, v);
    return s;
}

class PeerMoves : public MapTest {
protected:
    // The receive comes last, once the readiness override, the bound table and an occupied slot 0
    // are in place. It gives kHost its row in the Hero table, on which Peer() relies.
    PeerMoves() {
        OverrideReceiveReadiness(ReceiveReadiness{true, true});
        BindPeerTable(peers, 64);
        peers[0].inUse = 1;
        peers[0].tladdr = 3;
        peers[0].serial = -1;
        SmallTables().maps[1].inUse = 1;
        Receive('0', "");  // the sender's slot
    }
    // The peer table is a member array, so it is unbound here; a binding left behind would point
    // into a destroyed fixture.
    ~PeerMoves() override {
        OverrideReceiveReadiness(std::nullopt);
        BindPeerTable(nullptr, 0);
    }
    void Receive(char type, const std::string& payload) {
        char head[16];
        // Three fixed characters, the type, eight hex digits and the closing D make 13, so with
        // the terminator the head fits its 16 bytes.
        std::snprintf(head, sizeof head, ":;o%c%08X%c", type, unsigned(kHost), 'D');
        std::string line = head + payload;
        std::vector<char> buffer(line.begin(), line.end());
        // The parser gets a writable copy with a terminator, but the length passed on leaves that
        // terminator out.
        buffer.push_back(0);
        analyzePacket(buffer.data(), std::int32_t(line.size()), 0);
    }
    Hero& Peer() { return HeroTable()[FindHeroBySerNum(kHost)]; }
    NetPlayer peers[64] = {};
};

TEST_F(PeerMoves, APeersWalkGoesStraightToItsTarget) {
    ASSERT_GE(FindHeroBySerNum(kHost), 1);
    Peer().state = kHeroPresent;
    Peer().x = Peer().y = 10 << 8;
    // After the M come map, x, y and speed, in 4, 8, 8 and 8 hex digits; coordinates are in 1/256
    // map units.
    Receive('V', "M" + H4(1) + H8(200 << 8) + H8(10 << 8) + H8(4800));
    EXPECT_EQ(Peer().map, 1);
    EXPECT_EQ(Peer().speed, 4800);
    SetCell(20, 2, 1);  // walls do not stop another player's copy
    // The walk covers 190 map units, 48640 / 4800 or about 10.1 seconds, through the wall cell at
    // x 80 to 83; 300 ticks of 50 ms give it 15.
    for (int tick = 0; tick < 300; ++tick) {
        Advance(50);
        MapTick();
    }
    EXPECT_EQ(Peer().x, 200 << 8);
    EXPECT_EQ(Peer().speed, 0);
    EXPECT_EQ(CountSent('M') + CountSent('P'), 0) << "a peer's walk sends nothing";
}

TEST_F(PeerMoves, TheFollowerWalksAfterItsLeader) {
    Me().partyLeaderSerial = kHost;
    Me().x = Me().y = 10 << 8;
    Receive('V', "M" + H4(1) + H8(100 << 8) + H8(100 << 8) + H8(4800));
    // The follower may aim past the leader's target, but by less than 4096 / 256 = 16 map units.
    EXPECT_GE(Me().walkTarget[0], 100 << 8);
    EXPECT_LT(Me().walkTarget[0], (100 << 8) + 4096);
    EXPECT_GT(Me().speed, 0);
}

TEST_F(PeerMoves, AFollowerInASceneStaysPut) {
    CVessasView view;
    SetIncarnated(true);
    Me().partyLeaderSerial = kHost;
    Me().sceneHostSerial = kHost;  // it has joined the leader's scene
    Me().x = Me().y = 10 << 8;
    Receive('V', "M" + H4(1) + H8(100 << 8) + H8(100 << 8) + H8(4800));
    EXPECT_EQ(Me().speed, 0);
    EXPECT_LT(Me().walkTarget[0], 100 << 8);
    EXPECT_EQ(Peer().speed, 4800) << "the leader's own copy walks";
    SetIncarnated(false);
}

TEST_F(PeerMoves, PositionsOnMapsThisWorldLacksAreNotFollowed) {
    Me().partyLeaderSerial = kHost;
    Me().map = 1;
    Receive('V', "P" + H4(5000) + H8(5 << 8) + H8(6 << 8));
    EXPECT_NE(Peer().map, 5000) << "out of range: dropped";
    // Map 7 is a valid number, so the peer's copy takes the position, but that alone does not draw
    // the follower along.
    Receive('V', "P" + H4(7) + H8(5 << 8) + H8(6 << 8));
    EXPECT_EQ(Peer().map, 7);
    EXPECT_EQ(Peer().x, 5 << 8);
    EXPECT_EQ(Me().map, 1) << "map 7 is not in use: the follower stays";
}

}  // namespace
}  // namespace map_test
