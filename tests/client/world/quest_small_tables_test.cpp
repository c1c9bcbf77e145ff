// Groups, tokens, terrains, elements, equipment names, hands, sound themes and maps.
#include "quest_fixture.h"
#include "sound/sound_tables.h"
#include "world/game_tables.h"
#include "world/quest_parsers.h"

namespace {

using SmallTablesTest = QuestTest;

// A line with ID 0 sets the whole-group switch instead of filling a group. A repeated ID is
// logged, yet the later line wins: group 3 ends with "9, 9", not "7, 8".
TEST_F(SmallTablesTest, Groups) {
    LoadSection("GROUPS",
                {"0, 1", "3, 7, 8", "4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11", "3, 9, 9", "5000, 1", "6"});
    const WorldTables& t = SmallTables();
    EXPECT_EQ(t.wholeGroupSwitch, 1);
    EXPECT_EQ(t.groups[3].count, 2);
    EXPECT_EQ(t.groups[3].monsters[0], 9);
    // The line lists eleven monsters, but a group keeps the first nine, so index 8 is the last one
    // filled.
    EXPECT_EQ(t.groups[4].count, 9);
    EXPECT_EQ(t.groups[4].monsters[8], 9);
    EXPECT_TRUE(Logged("*** Duplicate use of Monster Group ID 3 (3, 9, 9)"));
    EXPECT_TRUE(Logged("*** Monster Group has ID out of range (0-4095) (5000, 1)"));
    EXPECT_TRUE(Logged("*** Not enough arguments in Monster Group (2 required) (6)"));
    EXPECT_EQ(t.wholeGroupSwitch, 1);  // the out-of-range line did not reach the switch
}

// The scene a token message names is the SCENE line last seen, whatever form it was written in.
TEST_F(SmallTablesTest, InlineTokenMessagesNameTheLatestScene) {
    // Quotes and lower case do not hide a SCENE line, so the current scene goes 12, 13, 14, then
    // 15 and finally 0 as the text is read.
    LoadQuest(
        "+SCENES\nSCENE, 12\n\"SCENE\", 13\nTOKEN, 9001, A\nscene 14\nTOKEN, 9002, B\n"
        "SCENE\nTOKEN, 9003, C\nSCENE,15,x\nN: words\nSCENE,\nTOKEN, 9004, D\n-SCENES\n");
    EXPECT_TRUE(Logged("*** Invalid token (#9001) found in-line in or after scene 13"));
    EXPECT_TRUE(Logged("*** Invalid token (#9002) found in-line in or after scene 14"));
    // A SCENE with no second argument is no scene line.
    EXPECT_TRUE(Logged("*** Invalid token (#9003) found in-line in or after scene 14"));
    // The comma in "SCENE," does supply a second argument, an empty one that reads as 0, so it
    // replaces scene 15.
    EXPECT_TRUE(Logged("*** Invalid token (#9004) found in-line in or after scene 0"));
}

// A stray control byte ends a line where it stands: what follows it is a line of its own, and a
// TOKEN there, behind a blank or a tab, in any case or in quotes, names a token like any other.
TEST_F(SmallTablesTest, InlineTokensAfterAStrayByte) {
    // A hex escape in a C++ literal takes every hex digit after it, so the character behind each
    // control byte must not be 0-9 or A-F in either case. Here a space, tab, quote, S or t ends
    // it.
    LoadQuest(
        "+SCENES\nSCENE, 3\nN: one\x01 TOKEN, 21, Blank\nN: two\x02\ttoken, 22, Tab\n"
        "N: three\x03\"Token\", 23, Quoted\nN: four\x04Scene, 4\nN: five\x05tOKEN, 24, Mixed\n"
        "N: six TOKEN, 25, Inside\nN: seven\x06 scene, 7\nTOKEN, 9100, Far\nN: eight\x07\"SCENE\", 8\n"
        "TOKEN, 21, Again\n-SCENES\n");
    EXPECT_STREQ(GetTokenName(22), "Tab");
    EXPECT_STREQ(GetTokenName(23), "Quoted");
    EXPECT_STREQ(GetTokenName(24), "Mixed");
    // Token 25 stands in the middle of ordinary text with no control byte before it, so it is not
    // read as a line.
    EXPECT_STREQ(GetTokenName(25), "");
    EXPECT_STREQ(GetTokenName(21), "Again");
    // The five are 21, 22, 23, 24 and 21 again: a duplicate counts as loaded, a token out of range
    // does not.
    EXPECT_TRUE(Logged("Loaded 5 tokens (5 in-line)"));
    EXPECT_TRUE(Logged("*** Invalid token (#9100) found in-line in or after scene 7"));
    EXPECT_TRUE(Logged("*** Duplicate use of token ID 21 in or after scene 8 (TOKEN, 21, Again)"));
}

// Three tokens load from the section (0, 1 and 1 again) and two in-line (40 and 1), which gives
// the total of 5. Chapter lines and rejected IDs are not counted.
TEST_F(SmallTablesTest, TokensChaptersAndInlineTokens) {
    LoadQuest(
        "+TOKENS\n0, Beginning\n1, Lantern\n1, Lamp\nchapter, 0, 0, 0, \"The Book\"\n"
        "chapter, 1, 9, 2, Backwards\nchapter, 2, -5, 9000, Everything, Sub, Foot\n5000, "
        "Far\nchapter\n-TOKENS\n"
        "+SCENES\nSCENE, 12\nTOKEN, 40, Feather\nTOKEN, 1, Again\nTOKEN, 9999, Lost\n-SCENES\n");
    const WorldTables& t = SmallTables();
    EXPECT_STREQ(GetTokenName(0), "Beginning");
    EXPECT_STREQ(GetTokenName(40), "Feather");
    EXPECT_STREQ(GetTokenName(1), "Again");
    EXPECT_TRUE(Logged("*** Duplicate use of token ID 1 (1, Lamp)"));
    EXPECT_TRUE(Logged("*** Duplicate use of token ID 1 in or after scene 12 (TOKEN, 1, Again)"));
    EXPECT_TRUE(Logged("*** Invalid token (#9999) found in-line in or after scene 12"));
    EXPECT_TRUE(Logged("*** Token has ID out of range (0-4095) (5000, Far)"));
    EXPECT_TRUE(Logged("*** Not enough arguments in Token (2 required) (chapter)"));
    EXPECT_TRUE(Logged("Loaded 5 tokens (2 in-line)"));
    ASSERT_EQ(t.chapterCount, 2);  // the backwards chapter is skipped
    EXPECT_STREQ(t.chapters[0].title, "The Book");
    // The written range of -5 to 9000 is clamped to the valid token IDs. Chapters are packed as
    // they are accepted, so this one sits at index 1 although its line says 2.
    EXPECT_EQ(t.chapters[1].firstToken, 0);
    EXPECT_EQ(t.chapters[1].lastToken, 4095);
    EXPECT_STREQ(t.chapters[1].footer, "Foot");
}

// A duplicate replaces the whole record: Bog gives no crossing token, so the 17 from Swamp must
// not survive. The other two rejections are the ID of 10 and the line with too few arguments.
TEST_F(SmallTablesTest, Terrains) {
    LoadSection("TERRAINS", {"2, Swamp, 5, 17", "10, Far, 1", "2, Bog, 1", "3, Sand"});
    const TerrainRecord& r = SmallTables().terrains[2];
    EXPECT_STREQ(r.name, "Bog");
    EXPECT_EQ(r.tokenToCross, 0);
    EXPECT_EQ(Rejections().size(), 3u);
    EXPECT_TRUE(Logged("*** Terrain has ID out of range (0-9) (10, Far, 1)"));
}

// Elements differ from the other tables in two ways: a duplicate is refused instead of replacing,
// and an ID above 7 such as 9 may still be stored among the extra names.
TEST_F(SmallTablesTest, ElementsAndTheirDefaults) {
    LoadSection("ELEMENTS", {"1, Frost", "1, Ice", "9, Thunder", "300, Far", "x"});
    const WorldTables& t = SmallTables();
    EXPECT_STREQ(t.elements[1].name, "Frost");  // the first definition stays
    EXPECT_STREQ(t.elements[0].name, "");
    EXPECT_STREQ(t.extraElementNames[9], "Thunder");
    EXPECT_TRUE(Logged("*** Duplicate use of element ID 1 (1, Ice)"));
    EXPECT_TRUE(Logged("*** Element has ID out of range (0-7) (300, Far)"));

    // Default names come with a whole quest load, not with the section parser, which is why
    // element 0 was still empty above. A default name leaves inUse at 0.
    LoadQuest("+TOKENS\n-TOKENS\n");
    EXPECT_STREQ(SmallTables().elements[0].name, "Life");
    EXPECT_STREQ(SmallTables().elements[7].name, "Air");
    EXPECT_EQ(SmallTables().elements[0].inUse, 0);
}

TEST_F(SmallTablesTest, HandsAndEquipmentNames) {
    LoadQuest(
        "+HANDS\n0, Axe, 100, chop.wav\n1, Whip, 0\n2, Club\n9, Far\n-HANDS\n+EQUIP\n0, Hat\n0, Cap\n14, "
        "Far\n-EQUIP\n");
    const WorldTables& t = SmallTables();
    // Reach is held between 10 and 50, so 100 becomes 50 and 0 becomes 10. A line that gives no
    // reach, like Club, gets 30.
    EXPECT_EQ(t.hands[0].reach, 50);
    EXPECT_STREQ(t.hands[0].sound, "chop.wav");
    EXPECT_EQ(t.hands[1].reach, 10);
    EXPECT_EQ(t.hands[2].reach, 30);
    EXPECT_STREQ(GetHandName(3), "");  // a world with hands names only its own
    EXPECT_STREQ(GetHandName(8), "Right-Hand");
    EXPECT_STREQ(GetEquipSlotName(0), "Cap");
    EXPECT_STREQ(GetEquipSlotName(1), "Armor");
    // Slot 3 was not named under EQUIP, so it shows the name of hand 1.
    EXPECT_STREQ(GetEquipSlotName(3), "Whip");
    EXPECT_STREQ(GetEquipSlotName(14), "Item");
    EXPECT_TRUE(Logged("*** Hand has ID out of range (0-7) (9, Far)"));
    EXPECT_TRUE(Logged("*** Equip Name Entry has ID out of range (0-13) (14, Far)"));

    // This quest has neither section, so the names of the previous world must give way to the
    // built-in ones.
    LoadQuest("+TOKENS\n-TOKENS\n");
    EXPECT_STREQ(GetEquipSlotName(5), "Music");
    EXPECT_STREQ(GetEquipSlotName(6), "RH5");
    EXPECT_STREQ(GetEquipSlotName(2), "Sword");
}

TEST_F(SmallTablesTest, SoundThemes) {
    LoadSection("THEMES", {"3, rain, rain1, 10=thunder, =x, 30", "300, far, a", "4, short"});
    const SoundThemeRecord& th = SmallTables().themes[3];
    // Sounds are stored as registered numbers, so the test registers the same name again and
    // expects the same number back.
    EXPECT_EQ(th.baseSound, RegisterSoundName("rain1"));
    EXPECT_EQ(th.sounds[0], RegisterSoundName("thunder"));
    EXPECT_EQ(th.seconds[0], 10);
    // An empty number before the equals sign reads as 0 seconds and the sound is kept. The bare 30
    // has no equals sign, so it is logged and fills no entry.
    EXPECT_EQ(th.sounds[1], RegisterSoundName("x"));
    EXPECT_EQ(th.seconds[1], 0);
    EXPECT_EQ(th.sounds[2], 0);
    EXPECT_TRUE(Logged("*** Missing seconds=sound in sound_theme[3] (3, rain, rain1, 10=thunder, =x, 30)"));
    EXPECT_TRUE(Logged("*** Sound Theme has ID out of range (0-255)"));
    EXPECT_TRUE(Logged("*** Not enough arguments in Sound Theme (2 required) (4, short)"));
}

TEST_F(SmallTablesTest, Maps) {
    LoadSection("MAPS", {"0, a.bmp, vale, Vale, 0x30, 3", "1, b.bmp, VALE, Hills, 010",
                         "2, c.bmp, ../up, Up, 12", "1000, d.bmp, d, Far", "3, e.bmp"});
    const MapRecord* m = SmallTables().maps;
    // Flags follow C number prefixes: 0x30 is hexadecimal, 010 is octal and gives 8, and 12 is
    // decimal.
    EXPECT_EQ(m[0].flags, 0x30u);
    EXPECT_EQ(m[0].theme, 3);
    EXPECT_EQ(m[1].flags, 8u);
    EXPECT_EQ(m[2].flags, 12u);
    EXPECT_STREQ(m[2].rootName, "");  // a name that would leave the maps folder is dropped
    EXPECT_EQ(m[2].inUse, 1);
    // Root names are compared without regard to case, so VALE clashes with vale. The clash is only
    // reported; map 1 still loads with its flags.
    EXPECT_TRUE(Logged("Map 1 has same rootName as Map 0 (VALE)"));
    EXPECT_FALSE(Logged("same imageName"));
    EXPECT_TRUE(Logged("*** Map has ID out of range (0-999)"));
    EXPECT_TRUE(Logged("*** Not enough arguments in Map Entry (4 required) (3, e.bmp)"));
}

}  // namespace
