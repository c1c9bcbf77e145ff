// Field codecs, the keyed check and the seal: edge cases of the readers, a pinned check, and that
// every sealed line survives the trip and no single changed character does.
#include "session/packet_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "packet_fixture.h"
#include "session/peer_packet.h"
#include "session/send_packet.h"

namespace packet_test {
namespace {

TEST(PacketCodec, SmallCodesAndHexReaders) {
    EXPECT_EQ(EncodeSmallChar(-5), 'A');
    EXPECT_EQ(EncodeSmallChar(95), 'A');
    EXPECT_EQ(EncodeSmallChar(57), 'z');
    EXPECT_EQ(EncodeSmallChar(58), '!');
    EXPECT_EQ(EncodeSmallChar(89), '@');
    EXPECT_EQ(DecodeSmallChar('z'), 57);
    EXPECT_EQ(DecodeSmallChar('!'), 58);
    for (int v = 0; v < kSmallCodeValues; ++v) EXPECT_EQ(DecodeSmallChar(EncodeSmallChar(v)), v) << v;

    EXPECT_EQ(HexToInt16("FFFF"), -1);
    EXPECT_EQ(HexToUInt16("FFFF"), 65535);
    EXPECT_EQ(HexToInt32("0000002A"), 42);
    EXPECT_EQ(HexToInt32("ffffffff"), -1);
    EXPECT_EQ(HexToInt32("0000abcd"), 0xABCD);
    EXPECT_EQ(HexToByte("7F"), 127);
    EXPECT_EQ(HexToInt32("12"), 0x12) << "a NUL ends the field early";
    EXPECT_EQ(HexToInt32(""), 0);
}

TEST(PacketCodec, CommaFields) {
    char field[8];
    // An accented byte ends the field; the next field starts there and is empty.
    const char* text = "Ren\xE9,next";
    const char* after = ReadCommaField(text, field, 7);
    EXPECT_STREQ(field, "Ren");
    EXPECT_EQ(after, text + 3);
    after = ReadCommaField(after, field, 7);
    EXPECT_STREQ(field, "");

    // An over-long field is cut yet consumed up to its comma.
    text = "abcdefghij,k,";
    after = ReadCommaField(text, field, 4);
    EXPECT_STREQ(field, "abcd");
    EXPECT_STREQ(after, "k,");

    PacketReader r("0012ZZ", 6, 0);
    EXPECT_EQ(r.Hex4(), 0x12);
    EXPECT_EQ(r.Hex8(), int(HexToInt("ZZ", 2))) << "a field cut by the end reads what is there";
    EXPECT_EQ(r.Hex8(), 0) << "nothing past the length";
    EXPECT_EQ(r.Text(10), "");
}

TEST(PacketCodec, WritersEscapeCommasInNames) {
    std::string s;
    AppendNameField(s, "a,b");
    AppendHex4(s, -2);
    AppendHex2(s, 0x1FF);
    AppendHex8(s, -1);
    EXPECT_EQ(s, "a_b,FFFEFFFFFFFFFF");
}

// Worked out by a separate implementation of the rule: every client must give the same values.
TEST(PacketCheck, PinnedValues) {
    auto check = [](const std::string& s) { return PacketCheck(s.data(), s.size()); };
    EXPECT_EQ(check(""), kPacketCheckSeed);
    EXPECT_EQ(check(":;o0000ABCDEB"), 13307u);
    EXPECT_EQ(check(":;oCA1B2C3D4DKBE0000000000000000Hello, world"), 29895u);
    // Only the low seven bits of a character count.
    EXPECT_EQ(check(std::string(40, 'x') + "\xFF"), check(std::string(40, 'x') + "\x7F"));
}

std::vector<char> Sealed(const std::string& line) {
    std::vector<char> b(line.begin(), line.end());
    b.resize(line.size() + kPacketCheckLength + 1);
    b.resize(std::size_t(SealPacket(b.data(), std::int32_t(line.size()))) + 1);
    return b;
}

TEST_F(PacketTest, EveryTypeSealsAndVerifies) {
    const char* types = "0135ABCFGHJLMOPRTUWXabcdfkpstuwxyz";
    Scene().actors[2].state = 1;
    for (const char* t = types; *t; ++t) {
        PacketArgs args;
        args.a = *t == 'A' ? 1 : *t == 'm' ? 2 : 7;
        args.b = 2;
        args.text = "some text";
        BuiltPacket built;
        ASSERT_TRUE(BuildPacket(*t, args, built)) << *t;
        std::vector<char> line = Sealed(built.line);
        std::int32_t sealed = std::int32_t(line.size() - 1);
        for (int i = 0; i < sealed; ++i) EXPECT_GE(std::uint8_t(line[i]), 32) << *t << " at " << i;
        std::vector<char> copy = line;
        ASSERT_EQ(VerifyPacket(copy.data(), sealed), std::int32_t(built.line.size())) << *t;
        EXPECT_EQ(std::string(copy.data()), built.line);

        // One changed character anywhere is refused.
        for (int i = 0; i < sealed; ++i) {
            std::vector<char> bad = line;
            bad[i] = char(bad[i] == '~' ? '}' : bad[i] + 1);
            EXPECT_EQ(VerifyPacket(bad.data(), sealed), 0) << *t << " changed at " << i;
        }
    }
}

TEST_F(PacketTest, ShortLinesAndTheKeepAlive) {
    for (const char* s : {"", "a", "abcd"}) {
        char b[8] = {};
        std::strcpy(b, s);
        EXPECT_EQ(VerifyPacket(b, std::int32_t(std::strlen(s))), 0) << s;
    }
    BuiltPacket built;
    ASSERT_TRUE(BuildPacket('0', {}, built));
    EXPECT_EQ(built.line.size(), kPacketHeaderLength);
    std::vector<char> line = Sealed(built.line);
    EXPECT_EQ(line.size() - 1, 17u);
    EXPECT_EQ(VerifyPacket(line.data(), 17), 13);

    // Unscrambling keyed by another length does not undo the scramble.
    line = Sealed(built.line);
    EXPECT_EQ(VerifyPacket(line.data(), 16), 0);
}

}  // namespace
}  // namespace packet_test
