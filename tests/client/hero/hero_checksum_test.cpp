/*
 * Pins the sums that seal a hero record. BufferChecksum xors bytes, shifted by their position,
 * into a seed; HeroChecksum picks its method by the variant stored in the record itself. The last
 * test ties word numbers to named fields, so moving a field within Hero shows here.
 */
#include "hero/hero_checksum.h"

#include <gtest/gtest.h>

#include <cstring>

#include "hero/hero.h"
#include "hero/hero_file.h"

namespace {

TEST(BufferChecksumTest, ShortBuffers) {
    const unsigned char one[] = {0x01};
    const unsigned char two[] = {0x00, 0x01};
    EXPECT_EQ(BufferChecksum(one, 0), kChecksumSeed);
    EXPECT_EQ(BufferChecksum(one, -3), kChecksumSeed);
    EXPECT_EQ(BufferChecksum(nullptr, 5), kChecksumSeed);
    EXPECT_EQ(BufferChecksum(one, 1), kChecksumSeed ^ 1u);
    EXPECT_EQ(BufferChecksum(two, 2), kChecksumSeed ^ 2u);
}

// Byte i is shifted left by i modulo 24: index 23 gives 1 << 23, and index 24 starts at bit 0
// again.
TEST(BufferChecksumTest, ShiftCyclesEveryTwentyFourBytes) {
    unsigned char bytes[25] = {};
    bytes[23] = 0x01;
    EXPECT_EQ(BufferChecksum(bytes, 24), kChecksumSeed ^ (1u << 23));
    bytes[23] = 0;
    bytes[24] = 0x81;  // no shift again, and the byte is taken unsigned
    EXPECT_EQ(BufferChecksum(bytes, 25), kChecksumSeed ^ 0x81u);
}

TEST(HeroChecksumTest, VariantsOfTheRecord) {
    Hero hero;
    std::memset(&hero, 0, sizeof hero);
    hero.checksumVariant = 1;
    EXPECT_EQ(HeroChecksum(hero), BufferChecksum(&hero, kHeroChecksummedBytes));
    hero.checksum = 0xFFFFFFFF;  // the checksum word itself is not covered
    EXPECT_EQ(HeroChecksum(hero), BufferChecksum(&hero, kHeroChecksummedBytes));

    // Variant 0 sign-extends each byte and shifts after every odd non-zero byte.
    std::memset(&hero, 0, sizeof hero);
    auto* bytes = reinterpret_cast<unsigned char*>(&hero);
    bytes[0] = 0x80;
    bytes[1] = 0x01;
    // The first byte enters as 0xFFFFFF80 without a shift, the second as 1 followed by one shift.
    // The zero bytes after them change nothing.
    EXPECT_EQ(HeroChecksum(hero), ((kChecksumSeed ^ 0xFFFFFF80u) ^ 1u) << 1);

    // For this variant the bytes do not count: the record still holds 0x80 and 0x01, yet the
    // result is the bare seed.
    hero.checksumVariant = 2;
    EXPECT_EQ(HeroChecksum(hero), kChecksumSeed);
}

TEST(HeroRecordTest, WordsAndSmallHelpers) {
    Hero hero{};
    hero.SetWord(633, 9);
    EXPECT_EQ(hero.saveCounter, 9u);
    hero.cookieFailures13 = 27;
    EXPECT_EQ(hero.Word(958), 27);
    // 27 / 13 is 2, with the remainder dropped.
    EXPECT_EQ(GetCookieFailures(&hero), 2);
    EXPECT_EQ(GetCookieFailures(nullptr), 0);
    unsigned char buffer[3] = {1, 2, 3};
    EXPECT_EQ(TouchBytes(buffer, 3), 1);
    EXPECT_EQ(TouchBytes(buffer, 0), 1);
    EXPECT_EQ(buffer[2], 3);
}

}  // namespace
