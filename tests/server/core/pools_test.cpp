// The line pool, the PlayerInfo cache and the master's list layout.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "master_table.h"
#include "packet_pool.h"
#include "player_info_cache.h"

namespace kep {
namespace {

TEST(PacketPool, RefusesBlocksOfTheFullSizeAndRunsDry) {
    PacketPool pool;
    EXPECT_EQ(pool.AllocPacketBlock(kPoolBlockSize), nullptr);
    EXPECT_NE(pool.AllocPacketBlock(kPoolBlockSize - 1), nullptr);
    std::vector<std::uint8_t*> taken;
    while (std::uint8_t* b = pool.AllocPacketBlock(16)) taken.push_back(b);
    EXPECT_EQ(int(taken.size()) + 1, kPoolBlockCount);
    pool.FreePacketBlock(taken[7]);
    int outside = 0;
    pool.FreePacketBlock(&outside);      // not from the pool: ignored
    pool.FreePacketBlock(taken[7] + 1);  // not a block start: ignored
    EXPECT_EQ(pool.AllocPacketBlock(16), taken[7]);
    EXPECT_EQ(pool.AllocPacketBlock(16), nullptr);
}

// Lines that come and go one at a time keep using the same block, so the pool's pages are only
// touched as deep as lines have waited at once.
TEST(PacketPool, GivesTheLowestFreeBlock) {
    PacketPool pool;
    std::uint8_t* a = pool.AllocPacketBlock(10);
    pool.FreePacketBlock(a);
    EXPECT_EQ(pool.AllocPacketBlock(10), a);
    std::uint8_t* b = pool.AllocPacketBlock(10);
    EXPECT_EQ(b, a + kPoolBlockSize);
    pool.FreePacketBlock(a);
    EXPECT_EQ(pool.AllocPacketBlock(10), a);
    EXPECT_EQ(pool.AllocPacketBlock(10), b + kPoolBlockSize);
}

TEST(PlayerInfoCache, OverwritesByAddressAndReplacesInTurn) {
    PlayerInfoCache cache;
    for (std::uint32_t a = 1; a <= std::uint32_t(kPlayerInfoCacheCount); ++a)
        cache.Store(a, "p" + std::to_string(a));
    cache.Store(5, "again");
    EXPECT_EQ(cache.Lookup(5), "again");
    cache.Store(1000, "new");  // takes the oldest place: address 1
    EXPECT_FALSE(cache.Lookup(1));
    EXPECT_EQ(cache.Lookup(2), "p2");
    EXPECT_EQ(cache.Lookup(1000), "new");
    cache.Store(7, std::string(2000, 'x'));
    EXPECT_EQ(cache.Lookup(7)->size(), std::size_t(kPlayerInfoMax));
}

TEST(MasterTable, ListSkipsMutedEntriesAndRefusalIs24Bytes) {
    MasterTable table;
    for (int i = 0; i < 3; ++i) {
        ServerEntry& e = table.At(i);
        e.inUse = 1;
        e.address = 0x0100007Fu + std::uint32_t(i);
        e.publishedPort = 24000 + i;
        e.players = 300 + i;  // only the low 8 bits travel
        e.gameId = 2;
        e.version = 0xA124;
        e.muted = i == 1;
    }
    auto list = table.BuildList(0x0500007Fu);
    ASSERT_EQ(list.size(), 12u + 24u);
    EXPECT_EQ(list[4], 2);
    EXPECT_EQ(list[12 + 4] | list[12 + 5] << 8, 24000);
    EXPECT_EQ(list[12 + 8], std::uint8_t(300));
    EXPECT_EQ(list[12 + 10], 0x24);
    EXPECT_EQ(list[24 + 4] | list[24 + 5] << 8, 24002);
    auto refusal = MasterTable::BuildRefusal(0x0500007Fu);
    ASSERT_EQ(refusal.size(), 24u);
    EXPECT_EQ(refusal[0], 0x03);
    EXPECT_EQ(refusal[1], 0x03);
}

TEST(ReadCheckIn, ReadsKnownKeys) {
    ServerEntry e;
    ReadCheckIn("!version=41252,nump=4,gameid=3,game=g,host=h,id=1,port=24000,info=world=demo,name=n", e);
    EXPECT_EQ(e.version, 41252);
    EXPECT_EQ(e.players, 4);
    EXPECT_EQ(e.gameId, 3);
    EXPECT_EQ(e.publishedPort, 24000);
    EXPECT_EQ(e.info, "world=demo");
}

}  // namespace
}  // namespace kep
