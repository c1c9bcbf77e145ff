/*
 * These tests drive the world version record, the publishing-center record and the world password
 * check through real files in the fixture's folder. A record is filled through its global
 * accessor, saved, wiped in memory and read back, so what returns can only have come from the
 * file. Bytes are then altered on disk to show how damage is reported. Both records are globals,
 * so the fixture clears them before each test.
 */
#include "editor/world_version.h"

#include <cstring>

#include "editor_fixture.h"

namespace {

class WorldVersionTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        TheWorldVersion() = WorldVersionRecord{};
        ThePubCenter() = PubCenterRecord{};
    }
    std::string VerPath() const { return WorldPath("world.ver"); }
};

TEST_F(WorldVersionTest, RecordSurvivesTheFileAndAChangedByteMakesItAbsent) {
    // With no file yet, loading answers 0, which differs from the -1 given further down for a file
    // that exists but is damaged.
    EXPECT_EQ(LoadWorldVersion(), 0);
    RefreshWorldVersionState();
    EXPECT_EQ(WorldVersionState(), 0);
    EXPECT_EQ(WorldVersionCreatorSerial(), -1);

    WorldVersionRecord& r = TheWorldVersion();
    r.created = 1000;
    r.version = 1.25;
    r.worldCrc = 0x1234ABCD;
    r.creatorSerial = 0xCAFE0001;
    std::strcpy(r.creatorName, "Ann");
    r.build = kWorldVersionBuild;
    SaveWorldVersion();
    std::string bytes = Read(VerPath());
    // The record is written as a fixed layout: the version is a raw double at offset 8 and the
    // creator's name starts at offset 24. Moving a field breaks files already saved.
    ASSERT_EQ(bytes.size(), 1192u);
    double version = 0;
    std::memcpy(&version, bytes.data() + 8, sizeof version);
    EXPECT_EQ(version, 1.25);
    EXPECT_EQ(bytes.substr(24, 3), "Ann");

    // The refresh has to read the file itself, because the record in memory is blank here.
    TheWorldVersion() = WorldVersionRecord{};
    RefreshWorldVersionState();
    EXPECT_EQ(WorldVersionState(), 1);
    EXPECT_EQ(WorldVersionCreatorSerial(), 0xCAFE0001);
    EXPECT_EQ(GetWorldVersionBuild(), kWorldVersionBuild);
    EXPECT_FALSE(IsWorldModded());

    TheQuestFile().worldCrc = 0x1234ABCE;  // an edited world
    RefreshWorldVersionState();
    EXPECT_EQ(WorldVersionState(), -1);
    EXPECT_TRUE(IsWorldModded());
    EXPECT_EQ(WorldVersionCreatorSerial(), -1);

    // Flipping one bit leaves the size right, so the change is caught by content; the cut to 1000
    // bytes below is caught too. After the flipped bit the record is blank rather than half
    // filled.
    bytes[100] ^= 1;
    Write(VerPath(), bytes);
    EXPECT_EQ(LoadWorldVersion(), -1);
    EXPECT_EQ(TheWorldVersion().creatorSerial, 0u);
    Write(VerPath(), bytes.substr(0, 1000));
    EXPECT_EQ(LoadWorldVersion(), -1);
}

TEST_F(WorldVersionTest, PublishingCenterIsReplacedWhenDamaged) {
    EXPECT_EQ(LoadPubCenter(), 0);
    ThePubCenter().serial = 77;
    std::strcpy(ThePubCenter().name, "Bo");
    SavePubCenter();
    ThePubCenter() = PubCenterRecord{};
    ASSERT_EQ(LoadPubCenter(), 1);
    EXPECT_EQ(ThePubCenter().serial, 77u);
    std::string bytes = Read(folder_ / "pubCenter.dat");
    ASSERT_EQ(bytes.size(), 1100u);
    // Damage here gives 0, the same answer as no file, and the record in memory is cleared.
    bytes[9] ^= 4;
    Write(folder_ / "pubCenter.dat", bytes);
    EXPECT_EQ(LoadPubCenter(), 0);
    EXPECT_EQ(ThePubCenter().serial, 0u);
}

TEST_F(WorldVersionTest, PasswordsMatchInTheSaltedAndTheOlderForm) {
    WorldVersionRecord r{};
    r.creatorSerial = 5;
    r.created = 99;
    r.passwordHash = SaltedWorldPasswordHash("secret", r);
    EXPECT_TRUE(CheckWorldPassword("secret", r));
    EXPECT_FALSE(CheckWorldPassword("Secret", r));
    EXPECT_FALSE(CheckWorldPassword("", r));
    WorldVersionRecord other = r;
    other.created = 100;
    EXPECT_NE(SaltedWorldPasswordHash("secret", other), r.passwordHash) << "salted by the record";

    // A match on the older unsalted hash also rewrites the hash in the record that was passed in,
    // so the check can modify its argument.
    r.passwordHash = HashWorldPassword("oldpass");
    EXPECT_TRUE(CheckWorldPassword("oldpass", r));
    EXPECT_EQ(r.passwordHash, SaltedWorldPasswordHash("oldpass", r)) << "stored again salted";

    // A 32-character password set by a dialog that kept 31 still opens.
    const std::string longest(32, 'x');
    r.passwordHash = SaltedWorldPasswordHash(longest.substr(0, 31), r);
    EXPECT_TRUE(CheckWorldPassword(longest, r));
}

TEST(VersionOrdinal, ReadsHexDigitsAsDecimal) {
    // 2711 is 0xA97, and its digits 10, 9 and 7 give 10 * 100 + 9 * 10 + 7 = 1097.
    EXPECT_EQ(VersionOrdinal(2711), 1097);
    EXPECT_EQ(VersionOrdinal(2658), 1062);
    EXPECT_EQ(VersionOrdinal(0), 0);
    EXPECT_EQ(VersionOrdinal(0x10000), 1000);
}

}  // namespace
