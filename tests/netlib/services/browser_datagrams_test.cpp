// The browser's readers against forged and well-formed datagrams.

#include "services/browser_datagrams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Builds a list reply: a 12-byte header with little-endian numbers and the requester's address,
// then the records. count and recordSize go into the header as given, while records alone decides
// how many 12-byte entries follow, so a header can be made to disagree with its contents.
std::vector<std::uint8_t> List(std::uint16_t kind, std::uint16_t count, std::uint16_t recordSize,
                               int records) {
    std::vector<std::uint8_t> b = {std::uint8_t(kind),
                                   std::uint8_t(kind >> 8),
                                   0x24,
                                   0xA1,
                                   std::uint8_t(count),
                                   std::uint8_t(count >> 8),
                                   std::uint8_t(recordSize),
                                   std::uint8_t(recordSize >> 8),
                                   192,
                                   168,
                                   1,
                                   9};
    for (int i = 0; i < records; ++i) {
        // Record i has address 10.0.0.(i+1), port bytes C0 5D, which read low byte first give
        // 0x5DC0 = 24000, and i+3 players.
        std::vector<std::uint8_t> r = {
            10, 0, 0, std::uint8_t(i + 1), 0xC0, 0x5D, 0, 0, std::uint8_t(i + 3), 7, 0x24, 7};
        b.insert(b.end(), r.begin(), r.end());
    }
    return b;
}

TEST(MasterListReply, ReadsOnlyWhatArrived) {
    // Two records make 12 + 2 * 12 = 36 bytes. The temporary list lives until the whole statement
    // ends, so its pointer holds during the parse.
    auto two = qfnet::ParseMasterListReply(List(0x0202, 2, 12, 2).data(), 36);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->listVersion, 0xA124);
    EXPECT_EQ(two->requesterIp, (192u << 24) | (168u << 16) | (1u << 8) | 9u);
    ASSERT_EQ(two->records.size(), 2u);
    EXPECT_EQ(two->records[1].ip, (10u << 24) | 2u);
    EXPECT_EQ(two->records[1].port, 24000);
    EXPECT_EQ(two->records[1].players, 4);
    EXPECT_EQ(two->records[1].gameId, 7);
    EXPECT_EQ(two->records[1].version, 0x24);

    // A list that claims more than it carries, or a datagram cut inside a record.
    auto claims = List(0x0202, 500, 12, 3);
    // The header claims 500, but 48 bytes carry three records; one byte fewer leaves the third
    // incomplete, and it is dropped.
    EXPECT_EQ(qfnet::ParseMasterListReply(claims.data(), claims.size())->records.size(), 3u);
    EXPECT_EQ(qfnet::ParseMasterListReply(claims.data(), claims.size() - 1)->records.size(), 2u);
    // More than 1,212 bytes: the rest is never looked at.
    auto huge = List(0x0202, 150, 12, 150);
    // 1,212 bytes are the header and 100 records of 12, so 50 of the 150 sent are left out.
    EXPECT_EQ(qfnet::ParseMasterListReply(huge.data(), huge.size())->records.size(), 100u);

    // A list with a record size of zero is refused, as is a datagram one byte short of the header
    // or one of an unknown kind.
    auto zeroSize = List(0x0202, 1, 0, 1);
    EXPECT_FALSE(qfnet::ParseMasterListReply(zeroSize.data(), zeroSize.size()));
    auto shortOne = List(0x0202, 0, 12, 0);
    EXPECT_FALSE(qfnet::ParseMasterListReply(shortOne.data(), 11));
    auto unknown = List(0x0404, 0, 12, 0);
    EXPECT_FALSE(qfnet::ParseMasterListReply(unknown.data(), unknown.size()));
    // Kind 0x0303 is accepted with the zero record size that kind 0x0202 may not have.
    auto refusal = List(0x0303, 0, 0, 0);
    ASSERT_TRUE(qfnet::ParseMasterListReply(refusal.data(), refusal.size()));
    EXPECT_EQ(qfnet::ParseMasterListReply(refusal.data(), refusal.size())->kind, 0x0303);
}

// The rows show that the name's marker matches in either letter case, that the bracket text is cut
// at its first equals sign ("a=b=c" gives "b=c") and is empty without one, and that the time is
// hexadecimal, with 0 for text that is no number.
TEST(PingReply, FieldsAreCutAtTheirMarkers) {
    struct Case {
        const char* text;
        bool named;
        const char* name;
        const char* playing;
        const char* rules;
        const char* adminId;
        const char* usage;
        std::uint32_t time;
    } cases[] = {
        {"#name=Evergreen Hall [world=evergreen] //Rules: noPK,maxPlayers=8 //ID:0000ABCD //TM:00000000 "
         "//US:1.2.3",
         true, "Evergreen Hall", "evergreen", "noPK,maxPlayers=8", "0000ABCD", "1.2.3", 0},
        {"#NAME=Plain", true, "Plain", "", "", "", "", 0},
        {"#name=Timed //TM:5F000000", true, "Timed", "", "", "", "", 0x5F000000},
        {"#name=Brackets [a=b=c]   ", true, "Brackets", "b=c", "", "", "", 0},
        {"#name=No equals [abc]", true, "No equals", "", "", "", "", 0},
        {"#name=Bad time //TM:zz", true, "Bad time", "", "", "", "", 0},
        {"#other=x", false, "", "", "", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        qfnet::PingReplyInfo info = qfnet::ParsePingReply(c.text);
        EXPECT_EQ(info.named, c.named);
        EXPECT_EQ(info.name, c.name);
        EXPECT_EQ(info.playing, c.playing);
        EXPECT_EQ(info.rules, c.rules);
        EXPECT_EQ(info.adminId, c.adminId);
        EXPECT_EQ(info.usage, c.usage);
        EXPECT_EQ(info.serverTime, c.time);
    }
}

// Entries are hexadecimal and come back in ascending order. In "FF|7F000001" the part after the
// bar is left out, and "zz" is skipped without ending the list.
TEST(PlayerQueryReply, SerialsSortedAndBounded) {
    auto q = qfnet::ParsePlayerQueryReply("Q1A2B,FF|7F000001,3,zz,");
    EXPECT_FALSE(q.withAddresses);
    EXPECT_EQ(q.serials, (std::vector<std::uint32_t>{3, 0xFF, 0x1A2B}));
    EXPECT_TRUE(qfnet::ParsePlayerQueryReply("R1|2,").withAddresses);
    EXPECT_TRUE(qfnet::ParsePlayerQueryReply("R1|2,").serials.empty());
    std::string many = "Q";
    // Sends 200 different serials, highest first, to go past the limit; the decimal digits are
    // read as hexadecimal but stay distinct.
    for (int i = 200; i > 0; --i) many += std::to_string(i) + ",";
    EXPECT_EQ(qfnet::ParsePlayerQueryReply(many).serials.size(), qfnet::kPlayerMenuMax);
    EXPECT_TRUE(qfnet::ParsePlayerQueryReply("").serials.empty());
}

// Commas separate the fields, so a comma inside a value becomes an underscore. 125 minutes are
// written as 2:05, and 7 is padded to eight digits. With false, the name, email and location keep
// their keys but lose their values, while the alias and serial stay.
TEST(PlayerInfo, ExactFormAndPingsWithoutPersonalFields) {
    qfnet::PlayerInfoFields f{"Al,ias", "Full Name", "a@b.c", "Town, Land", "00001234",
                              125,      "0A0B0C0D",  7,       0xBEEF};
    EXPECT_EQ(qfnet::BuildPlayerInfo(f, true),
              "alias=Al_ias,name=Full Name,email=a@b.c,loc=Town_ Land,sernum=00001234,HHMM=2:05,d=0A0B0C0D,"
              "v=00000007,w=0000BEEF");
    EXPECT_EQ(qfnet::BuildPlayerInfo(f, false),
              "alias=Al_ias,name=,email=,loc=,sernum=00001234,HHMM=2:05,d=0A0B0C0D,v=00000007,w=0000BEEF");
}

}  // namespace
