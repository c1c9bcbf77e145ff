// Cookies with their seal, pseudo-variables and the two text expansions.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "chat/daily_log.h"
#include "hero/hero_file.h"
#include "platform/clock.h"
#include "platform/game_random.h"
#include "platform/profile.h"
#include "play/items/trophy_bag.h"
#include "play/map/map_links.h"
#include "play/map/map_records.h"
#include "play/pets/pet_pen.h"
#include "play/script/script_variables.h"
#include "play/script/text_expansion.h"
#include "play/script/text_helpers.h"
#include "play/vessa_profile.h"
#include "script_fixture.h"
#include "session/peer_packet.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/world_config.h"

namespace script_test {
namespace {

using Cookies = ScriptTest;

// Level 1 gives SecureGold a seal in the hashes section under the cookie's own name, while
// secretGold gets none and is stored plain.
TEST_F(Cookies, ProtectionOneSealsSecureNamesOnly) {
    TheWorldConfig().cookieProtection = 1;
    SetVariable("secretGold", "5");
    SetVariable("SecureGold", "100");
    const std::string path = VessaProfilePath();
    // The empty default lets a missing seal read as empty text, so this line proves that none was
    // written.
    EXPECT_EQ(platform::profile::GetString("hashes", "secretGold", "", path), "");
    const std::string seal = platform::profile::GetString("hashes", "SecureGold", "", path);
    EXPECT_EQ(seal.size(), 8u);
    // World, vessa name, value and cookie name all go into the seal, so a changed value no longer
    // fits the stored one.
    EXPECT_EQ(seal, CookieSeal(kWorld, "Ysolde", "100", "SecureGold"));
    EXPECT_EQ(Var("SecureGold"), "100");
    EXPECT_EQ(Var("num.cookieFailures"), "0");
    // A hand edit of the value no longer matches its seal: each read counts one failure.
    platform::profile::WriteString("cookies", "SecureGold", "99999", path);
    // The altered value is still handed back. A mismatch is counted, not refused, so scripts have
    // to look at num.cookieFailures themselves.
    EXPECT_EQ(Var("SecureGold"), "99999");
    EXPECT_EQ(Var("SecureGold"), "99999");
    EXPECT_EQ(GetCookieFailures(&Me()), 2);
    // An unsealed cookie has nothing to compare at this level, so reading it leaves the count at
    // 2.
    EXPECT_EQ(Var("secretGold"), "5");
    EXPECT_EQ(GetCookieFailures(&Me()), 2);
}

TEST_F(Cookies, AnEmptyValueRemovesTheCookieAndItsSeal) {
    TheWorldConfig().cookieProtection = 2;
    SetVariable("door", "open");
    ASSERT_NE(ProfileText().find("door=open"), std::string::npos);
    SetVariable("door", "");
    // The search covers the whole profile text, so a seal left behind under the cookie's name
    // would fail it as well.
    EXPECT_EQ(ProfileText().find("door"), std::string::npos) << ProfileText();
}

TEST_F(Cookies, NothingWithoutAVessaInTheWorld) {
    Me().state = kHeroGhost;
    SetVariable("door", "open");
    EXPECT_EQ(Var("door"), "");
    // The first read would be empty even if the write had been stored. Reading again with the
    // vessa present shows that the write itself was dropped.
    Me().state = kHeroPresent;
    EXPECT_EQ(Var("door"), "");
}

using Pseudo = ScriptTest;

TEST_F(Pseudo, SelectionsGenderAndHostValues) {
    // Both results match a C++ remainder by 4, which keeps the sign: 6 % 4 is 2 and -5 % 4 is -1.
    SetVariable("g.num", "6");
    EXPECT_EQ(Var("g.num"), "2");
    SetVariable("g.num", "-5");
    EXPECT_EQ(Var("g.num"), "-1");
    EXPECT_EQ(Var("g.hero"), "hero") << "a negative gender key reads the words of key 0";
    // The number is kept even though no spell name is found for it; only spell.name comes back
    // empty.
    SetVariable("spell.id", "900");
    EXPECT_EQ(Var("spell.id"), "900");
    EXPECT_EQ(Var("spell.name"), "");
    EXPECT_EQ(Var("num.hostXP"), "1230") << "level 7 rounds down to a multiple of 10";
    EXPECT_EQ(Var("num.hostLevel"), "7");
    EXPECT_EQ(Var("num.mvnVersion"), "2711");
    EXPECT_EQ(Var("str.worldName"), kWorld);
    // A name with nothing behind its index or suffix reads as empty text, even with the num.
    // prefix. A countdown that is not running reads 0 instead.
    EXPECT_EQ(Var("str.actorName99"), "");
    EXPECT_EQ(Var("num.timerLeft12"), "");
    EXPECT_EQ(Var("num.hostNothing"), "");
    EXPECT_EQ(Var("scene.unknown"), "");
    EXPECT_EQ(Var("num.countDown"), "0");
    EXPECT_EQ(Var("str.mapName"), "Unknown Map");
    ThePetPen()->pets[2].state = 2;  // summoned
    ThePetPen()->pets[2].monster = 14;
    ThePetPen()->pets[2].level = 6;
    // This pet is owned but not summoned, and its level is not set here, so the 6 read below has
    // to come from slot 2. Both count towards hostPets.
    ThePetPen()->pets[5].state = 1;
    ThePetPen()->pets[5].monster = 14;
    EXPECT_EQ(Var("num.hostPets"), "2");
    EXPECT_EQ(Var("num.hostPetLevel"), "6");
    EXPECT_EQ(Var("num.hostPetID"), "14");
    EXPECT_EQ(Var("num.hostHasPet14"), "2");
    EXPECT_EQ(Var("num.hostHasPet15"), "0");
    SetVariable("item.custom", "kept");
    EXPECT_EQ(Var("item.custom"), "kept") << "other item names are cookies";
}

TEST_F(Pseudo, ClassChangeRefusedAcrossNoGifts) {
    // Copying the row leaves noGifts as the one difference between the two classes. Class numbers
    // start at 1 and rows at 0, so row 1 is class 2.
    ClassTable()[1] = ClassTable()[0];
    ClassTable()[1].noGifts = 1;
    SetVariable("num.hostClass", "2");
    EXPECT_EQ(Me().classNumber, 1);
    ClassTable()[1].noGifts = 0;
    SetVariable("num.hostClass", "2");
    EXPECT_EQ(Me().classNumber, 2);
    // A successful change also works out the hit points anew: 20 plus 10 for each of the 7 levels,
    // which is 90.
    EXPECT_EQ(Me().hitPoints, 20 + 10 * 7);
    // A number without a usable class is ignored, not clamped, so the vessa stays in class 2.
    SetVariable("num.hostClass", "90");
    EXPECT_EQ(Me().classNumber, 2);
}

TEST_F(Pseudo, TrophyBagValuesReadAndWriteTheBag) {
    for (int id : {3, 4}) {
        TrophyRecord& t = TrophyTable()[id];
        t = {};
        t.inUse = 1;
        t.stackSize = 10;
    }
    // Three columns by two rows give six cells; the only stack sits in cell 4.
    SetTrophyBagSize(3, 2);
    SetTrophySlot(4, 3, 7);
    // TrophyBagRoom3 is what can still be added: five empty cells of 10 plus the 3 missing from
    // the stack of 7, so 53. A slot number outside the bag reads as 0.
    struct Read {
        const char* name;
        const char* value;
    } reads[] = {{"num.TrophyBagSlots", "6"},       {"num.TrophyBagSlotsInUse", "1"}, {"num.TrophyBagEmptySlots", "5"},
                 {"num.TrophyIdInSlot4", "3"},      {"num.TrophyCountInSlot4", "7"},  {"num.TrophyIdInSlot99", "0"},
                 {"num.TrophyBagRoom3", "53"},      {"num.Trophy3", "7"},             {"num.TrophyBagOpen", "0"}};
    for (const Read& r : reads) EXPECT_EQ(Var(r.name), r.value) << r.name;
    // Closing the gaps moves the stack from cell 4 to cell 0. The writes below rely on this, as
    // they address cells 0 and 1.
    SetVariable("num.TrophyBagSlotsInUse", "1");  // compacts
    EXPECT_EQ(Var("num.TrophyIdInSlot0"), "3");
    SetVariable("num.TrophyCountInSlot0", "2");
    // Naming a trophy for an empty cell puts a single one there, which is why num.Trophy4 reads 1
    // below.
    SetVariable("num.TrophyIdInSlot1", "4");
    SetVariable("num.TrophyIdInSlot2", "4000");  // no such trophy: ignored
    SetVariable("num.TrophyCountInSlot5", "9");  // an empty cell: ignored
    EXPECT_EQ(Var("num.Trophy3"), "2");
    EXPECT_EQ(Var("num.Trophy4"), "1");
    // Two cells in use confirms that neither ignored write filled a cell.
    EXPECT_EQ(Var("num.TrophyBagSlotsInUse"), "2");
    // Each dimension changes alone: 4 by 2 gives 8 cells, then 4 by 1 gives 4. Cells 0 and 1 lie
    // in the row that remains.
    SetVariable("num.TrophyBagWidth", "4");
    EXPECT_EQ(Var("num.TrophyBagSlots"), "8");
    SetVariable("num.TrophyBagHeight", "1");
    EXPECT_EQ(Var("num.TrophyBagSlots"), "4");
    EXPECT_EQ(Var("num.Trophy4"), "1") << "shrinking keeps what fits";
    // The bag and both table rows are emptied again so that nothing set here stays behind.
    SetTrophyBagSize(0, 0);
    for (int id : {3, 4}) TrophyTable()[id] = {};
}

// A scene narrates each value the way an author shows it, and the guests are sent what it says.
class Narrated : public ScriptTest {
protected:
    // Being in the destructor, this also runs after a failed assertion, so a fixed date cannot
    // leak into later tests.
    ~Narrated() override { SetDailyLogClock({}); }
    struct Shown {
        const char* name;
        const char* value;
    };
    // Builds scene 1 with one narration per case, such as "N: [num.holidayID=#<num.holidayID>]",
    // runs it and looks for "[num.holidayID=22]" among the sent chat packets. The brackets force a
    // match on the whole value: an expected 2 is not satisfied by 22.
    void ExpectNarrated(const std::vector<Shown>& cases, const std::string& when) {
        std::vector<std::string> lines = {"SCENE 1"};
        for (const Shown& c : cases) lines.push_back(std::string("N: [") + c.name + "=#<" + c.name + ">]");
        lines.push_back("END");
        LoadScenes(lines);
        // Lines from an earlier call could otherwise satisfy this one, since a test may narrate
        // several times.
        sent.clear();
        RunScene(1);
        for (const Shown& c : cases) {
            const std::string wanted = std::string("[") + c.name + "=" + c.value + "]";
            bool found = false;
            // The length is tested first so that a short line is not indexed past its end.
            for (const std::string& line : sent)
                found = found || (line.size() > kPacketTypeIndex && line[kPacketTypeIndex] == 'C' &&
                                  line.find(wanted) != std::string::npos);
            EXPECT_TRUE(found) << when << ": " << wanted << " in " << testing::PrintToString(sent);
        }
    }
};

std::int64_t Noon(int year, int month, int day) {
    platform::clock::LocalTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = 12;
    return platform::clock::FromLocalTime(t);
}

// An ordinary day has ID 0 but still has a name and a greeting, so scripts should test the ID and
// not look for empty text.
TEST_F(Narrated, TodaysHolidayOnAKnownDateAndOnAnOrdinaryDay) {
    struct Day {
        int month, day;
        std::vector<Shown> shown;
    } days[] = {
        {10,
         31,
         {{"num.holidayID", "22"},
          {"str.holidayName", "Halloween"},
          {"str.holidayGreeting", "Happy Halloween"}}},
        {12,
         25,
         {{"num.holidayID", "5"},
          {"str.holidayName", "Christmas"},
          {"str.holidayGreeting", "Merry Christmas"}}},
        {6,
         10,
         {{"num.holidayID", "0"},
          {"str.holidayName", "Not a Holiday"},
          {"str.holidayGreeting", "Get back to work"}}},
    };
    for (const Day& d : days) {
        const std::int64_t now = Noon(2026, d.month, d.day);
        // The clock is called after this statement and stays installed beyond the loop pass, so it
        // holds its own copy of the time.
        SetDailyLogClock([now] { return now; });
        ExpectNarrated(d.shown, std::to_string(d.month) + "/" + std::to_string(d.day));
    }
}

TEST_F(Narrated, LinkStyleUniformAndHostValuesOfTheLoadedVessa) {
    // The vessa as its hero file has it: a uniform, behaviour settings, spent points, hunt drums.
    Hero saved = Me();
    CopyFixedText(saved.guildName, "Reds");
    // Scripts see these two settings one higher than stored: 2 is narrated as bravery 3, and 0 as
    // aggressiveness 1.
    saved.fleeScore = 2;
    saved.word668 = 0;
    // The narrated total adds unspent and spent points: 5 + 10 + 20 = 35.
    saved.unspentPP = 5;
    saved.handPP[1] = 10;
    saved.elementPP[2] = 20;
    saved.huntDrums = 20;  // five bits: hunting level 2
    SetVessaLoaded(true);
    ASSERT_EQ(SaveHeroFile(kWorld, saved), 1);
    // Loading into the live hero makes the narrated values pass through the file, so a field lost
    // on saving would show up.
    ASSERT_EQ(LoadHeroFile(kWorld, "Ysolde", &Me()), 1);
    // The vessa steps onto a link of the map: the link that started the scene gives its style.
    MapLink& link = TheMapLinks()[3];
    link.inUse = 1;
    link.kind = kLinkToNowhere;
    link.campStyle = 6;
    UseLink(3);
    ExpectNarrated({{"num.closestLink", "3"},
                    {"num.closestLinkStyle", "6"},
                    {"str.uniform", "Reds"},
                    {"num.hostBravery", "3"},
                    {"num.hostAggressiveness", "1"},
                    {"num.hostTotalPP", "35"},
                    {"num.hostHuntSkill", "2"}},
                   "after the link");
    link = MapLink{};
}

using Expansion = ScriptTest;

// Expands in place, as the callers' fixed buffers need. The size includes the terminating zero,
// and text must be shorter than size because the copy is not limited by it.
std::string Refs(const std::string& text, std::size_t size = 260) {
    std::string buffer(size, '\0');
    text.copy(buffer.data(), text.size());
    ExpandVariableRefs(buffer.data(), buffer.size());
    return buffer.c_str();
}

TEST_F(Expansion, ReferencesDirectIndirectAndOpen) {
    SetVariable("gold", "100");
    SetVariable("which", "gold");
    EXPECT_EQ(Refs("You have #<gold> coins"), "You have 100 coins");
    // The star adds one step: which holds "gold", and the cookie of that name holds 100.
    EXPECT_EQ(Refs("*#<which>"), "100");
    EXPECT_EQ(Refs("#gold and 100#"), "#gold and 100#");
    // An unclosed reference is dropped up to the end of the text, while a star that is not
    // followed by a reference stays.
    EXPECT_EQ(Refs("a *b #<gold"), "a *b ");
    SetVariable("g6", "123456");
    // Two values fill 12 of the 18 bytes. A third would make 18 characters and leave no room for
    // the terminating zero.
    const std::string cut = Refs("#<g6>#<g6>#<g6>", 18);
    EXPECT_LT(cut.size(), 17u) << "values are copied only while the result fits";
    EXPECT_EQ(cut.substr(0, 12), "123456123456");
    // The buffer of 4000 would hold the result, so it is the length of the text that stops the
    // expansion here.
    const std::string tooLong(3100, 'x');
    EXPECT_EQ(Refs(tooLong + "#<gold>", 4000), tooLong + "#<gold>") << "long texts stay unchanged";
}

TEST_F(Expansion, PercentCodes) {
    platform::GameRand().Seed(3);
    const std::string r = ExpandPercentCodes(std::string("%R6"), 259);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_GE(r[0], '1');
    EXPECT_LE(r[0], '6');
    // A doubled percent sign yields one, and the R6 after it is plain text. An unknown code comes
    // back in upper case.
    EXPECT_EQ(ExpandPercentCodes(std::string("%%R6"), 259), "%R6");
    EXPECT_EQ(ExpandPercentCodes(std::string("%q"), 259), "%Q");
    // A negative number here yields nothing, but the code is consumed together with its digits.
    EXPECT_EQ(ExpandPercentCodes(std::string("[%M-5]"), 259), "[]");
    EXPECT_EQ(ExpandPercentCodes(std::string("  %2!"), 259), "Ysolde!");
    // The code takes a single digit, so the second 2 is ordinary text. The line above also shows
    // leading blanks being removed.
    EXPECT_EQ(ExpandPercentCodes(std::string("%22"), 259), "Ysolde2");
    EXPECT_EQ(ExpandPercentCodes(std::string("%L-1/%L0"), 259), "7/Title7");
    // The limit of 5 has room for the four characters before the code but not for the name, which
    // is left out whole.
    EXPECT_EQ(ExpandPercentCodes(std::string("abc %2"), 5), "abc ") << "a code that does not fit is left out";
    EXPECT_EQ(RandomInsult(1).empty(), false);
}

TEST(TextHelpers, NamesInsultsAndSuffixes) {
    platform::GameRand().Seed(11);
    for (int i = 0; i < 50; ++i) {
        const std::string name = MakeRandomName(8);
        // This must stop the test before name[0] is examined.
        ASSERT_FALSE(name.empty());
        EXPECT_LE(name.size(), 8u);
        // The cast matters because the character functions are undefined for negative char values.
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0]))) << name;
        for (std::size_t k = 1; k < name.size(); ++k)
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(name[k])));
    }
    const std::string insult = RandomInsult(3);
    EXPECT_FALSE(insult.empty());
    // The suffix brings its own leading space, so it can be appended directly to a name; a class
    // without one gives empty text.
    EXPECT_EQ(GetEquipClassSuffix(10), " (Crosses All)");
    EXPECT_EQ(GetEquipClassSuffix(12), " (Doubles Speed)");
    EXPECT_EQ(GetEquipClassSuffix(42), "");
}

}  // namespace
}  // namespace script_test
