// The known-players store's files and sections, and the bio files of met players.
#include "session/known_players.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "hero/hero_table.h"
#include "packet_fixture.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "session/session_services.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

namespace packet_test {
namespace {

using KnownPlayersTest = PacketTest;

// Checks that a serial alone decides where an entry lives: its low byte, as two hex digits, picks
// the file, and its decimal form, padded to eight digits, names the section. 0x12345678 is
// 305419896, so it lands in GROUP_78.ind, while 42 is 0x2A and lands in GROUP_2A.ind under
// 00000042. A missing folder, section or key reads as an empty string, and so does serial 0 even
// after a write.
TEST_F(KnownPlayersTest, SerialsGoToTheirLowBytesFileAndPaddedSection) {
    EXPECT_EQ(ReadSerNumInfo(0x12345678, "muted"), "") << "no folder yet";
    WriteSerNumInfo(305419896, "muted", "1");
    WriteSerNumInfo(42, "lastIncarnationName", "Ann");
    EXPECT_EQ(platform::profile::GetString("305419896", "muted", "", "sernums\\GROUP_78.ind"), "1");
    EXPECT_EQ(platform::profile::GetString("00000042", "lastIncarnationName", "", "sernums\\GROUP_2A.ind"),
              "Ann");
    EXPECT_EQ(ReadSerNumInfo(42, "lastIncarnationName"), "Ann");
    EXPECT_EQ(ReadSerNumInfo(42, "buddyID"), "") << "an absent key";
    EXPECT_EQ(ReadSerNumInfo(43, "lastIncarnationName"), "") << "a player never written";
    WriteSerNumInfo(0, "muted", "1");
    EXPECT_EQ(ReadSerNumInfo(0, "muted"), "");
}

class BioTest : public PacketTest {
protected:
    Hero& Met(std::uint32_t serial, const char* name) {
        Hero* h = FindOrAddHero(serial, nullptr, nullptr);
        h->state = kHeroPresent;
        CopyFixedText(h->name, name);
        CopyFixedText(h->skinName, "ranger");
        return *h;
    }
    // The default is empty, so a missing file, a missing key and an empty value look alike here.
    // An expected "" means something only beside another key of the same file that is found.
    static std::string Value(const std::string& file, const char* key) {
        return platform::profile::GetString(kBioSection, key, "", "bio\\" + file);
    }
};

TEST_F(BioTest, OnlyTheBioBuildersPairsAreWritten) {
    Hero& h = Met(kGuest, "Ann");
    h.gaieaPosition = 77;
    // The text is cut at commas. The empty piece and the bare x carry no pair and are skipped,
    // name and loc are kept, and the last two are well-formed pairs that must still be refused.
    AddNewBio(kGuest, "name=Ann,,x,loc=Here,buddyID=8,lastEncountered=1");
    const std::string file = "00C0C0C0-Ann.ini";
    EXPECT_EQ(Value(file, "serNum"), "00C0C0C0");
    EXPECT_EQ(Value(file, "skin"), "ranger");
    EXPECT_EQ(Value(file, "worldLocation"), "77");
    EXPECT_EQ(Value(file, "name"), "Ann");
    EXPECT_EQ(Value(file, "loc"), "Here");
    EXPECT_EQ(Value(file, "x"), "");
    EXPECT_EQ(Value(file, "buddyID"), "") << "a peer cannot set the diary's own keys";
    EXPECT_EQ(Value(file, "lastEncountered"), "");
}

// Ann's client names her vessa and its class ('3', class code D: the third class), tells its level
// ('s') and sends her bio ('B'): the page names the class and the level by their titles.
TEST_F(BioTest, AVessaAboveLevelZeroIsNamedByItsClassAndLevel) {
    ClassRecord& ranger = ClassTable()[2];
    CopyFixedText(ranger.titles[0][0], "Ranger");
    CopyFixedText(ranger.titles[0][12], "Warden");
    const auto h8 = [](std::uint32_t v) {
        // Eight hex digits and the terminating zero.
        char text[9];
        std::snprintf(text, sizeof text, "%08X", v);
        return std::string(text);
    };
    const int peer = Peer(3);
    Receive(Line('3', kGuest, "DB" + h8(2711) + h8(5) + h8(0) + h8(0) + "Ann,ranger,," + h8(0)), peer);
    // The file takes its name from the hero's own name, Ann, and not from the bio's name pair,
    // which says Ann Reed.
    const std::string file = "00C0C0C0-Ann.ini";
    Receive(Line('B', kGuest, h8(kMe) + "name=Ann Reed"), peer);
    EXPECT_EQ(Value(file, "className"), "") << "a level-0 vessa has no titles yet";
    // The level travels in hex: 000C is 12, which selects titles[0][12], Warden. The class name
    // comes from entry 0 of the same row.
    const std::string points = h8(0) + "000C" + std::string(24, '0') + h8(0x1000) + std::string(12, '0');
    Receive(Line('s', kGuest, points + "00" + h8(0) + h8(0) + "00" + "00" + "28" + "0010"), peer);
    Receive(Line('B', kGuest, h8(kMe) + "name=Ann Reed"), peer);
    EXPECT_EQ(Value(file, "className"), "Ranger");
    EXPECT_EQ(Value(file, "levelName"), "Warden");
}

TEST_F(BioTest, TwoVessasTwoFilesAndAnUpperCaseFolderIsTheSame) {
    platform::fs::CreateFolder("BIO");
    Met(kGuest, "Ann");
    AddNewBio(kGuest, "name=Ann");
    // Renames the hero in its slot, so the serial stays the same and only the name part of the
    // file name changes. The index is valid because Met has just added kGuest; an unknown serial
    // would give -1.
    CopyFixedText(HeroTable()[FindHeroBySerNum(kGuest)].name, "Bea");
    AddNewBio(kGuest, "name=Bea");
    EXPECT_TRUE(platform::fs::Exists("BIO/00C0C0C0-Ann.ini"));
    EXPECT_TRUE(platform::fs::Exists("BIO/00C0C0C0-Bea.ini"));
    EXPECT_FALSE(platform::fs::IsFolder("bio") && !platform::fs::IsFolder("BIO"));
}

// Three ways to be refused: a name whose backslashes and dots would lead out of the bio folder, an
// empty name, and a serial this test never gave a hero.
TEST_F(BioTest, UnsafeOrMissingNamesStoreNothing) {
    Met(kGuest, "..\\..\\evil");
    AddNewBio(kGuest, "name=x");
    Met(kHost, "");
    AddNewBio(kHost, "name=y");
    AddNewBio(kForger, "name=z");
    EXPECT_TRUE(platform::path::List("bio\\*.*").empty());
    EXPECT_TRUE(platform::path::List("*.ini").empty()) << "nothing outside the folder";
}

}  // namespace
}  // namespace packet_test
