// The known-players store's files and sections, and the bio files of met players.
#include "session/known_players.h"

#include <gtest/gtest.h>

#include <string>

#include "hero/hero_table.h"
#include "packet_fixture.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "session/session_services.h"
#include "world/fixed_text.h"

namespace packet_test {
namespace {

using KnownPlayersTest = PacketTest;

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
    static std::string Value(const std::string& file, const char* key) {
        return platform::profile::GetString(kBioSection, key, "", "bio\\" + file);
    }
};

TEST_F(BioTest, OnlyTheBioBuildersPairsAreWritten) {
    Hero& h = Met(kGuest, "Ann");
    h.gaieaPosition = 77;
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

TEST_F(BioTest, TwoVessasTwoFilesAndAnUpperCaseFolderIsTheSame) {
    platform::fs::CreateFolder("BIO");
    Met(kGuest, "Ann");
    AddNewBio(kGuest, "name=Ann");
    CopyFixedText(HeroTable()[FindHeroBySerNum(kGuest)].name, "Bea");
    AddNewBio(kGuest, "name=Bea");
    EXPECT_TRUE(platform::fs::Exists("BIO/00C0C0C0-Ann.ini"));
    EXPECT_TRUE(platform::fs::Exists("BIO/00C0C0C0-Bea.ini"));
    EXPECT_FALSE(platform::fs::IsFolder("bio") && !platform::fs::IsFolder("BIO"));
}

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
