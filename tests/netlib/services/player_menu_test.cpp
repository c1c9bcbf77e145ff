// The player menu's entries from a query reply and the client's answers.

#include "services/player_menu.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Stands in for the client that the player menu asks about each serial number in a query reply.
// Describe writes a text and returns flags, and BuildPlayerMenu turns both into entries, or into a
// note when there is nobody to show. Its answers cover a checked entry with an icon, a hidden one,
// a greyed one, a failure and an empty text.
std::int32_t Describe(std::int32_t code, std::int32_t, std::int32_t serial, char* text, std::int32_t size) {
    EXPECT_EQ(code, kSessionBrowserPlayerEntry);
    EXPECT_EQ(size, 998);
    switch (serial) {
        case 1:
            std::snprintf(text, std::size_t(size), "Vessa 1\tHeld");
            // The icon number sits from bit 4 upwards: 5 << 4 comes back as icon 5.
            return 0x1000 | 0x4000 | (5 << 4);
        case 2:
            std::snprintf(text, std::size_t(size), "hidden");
            return 0x200;
        case 3:
            std::snprintf(text, std::size_t(size), "Vessa 3\tGrey");
            return 0x2000;
        case 4:
            return -1;
        case 5:
            return 256;  // empty text
        default:
            return 0;
    }
}

TEST(PlayerMenu, EntriesFollowTheClientsAnswers) {
    // The serials arrive as 5,4,3,2,1 and the entries come out ascending; 2 is hidden, which
    // leaves 1, 3, 4 and 5.
    qfnet::PlayerMenuModel m = qfnet::BuildPlayerMenu("Evergreen", "Q5,4,3,2,1,", "0000ABCD", Describe);
    EXPECT_EQ(m.title, "Player Info for: \"Evergreen\"");
    EXPECT_TRUE(m.rating);
    ASSERT_EQ(m.entries.size(), 4u);
    EXPECT_EQ(m.entries[0].text, "Vessa 1\tHeld");
    EXPECT_TRUE(m.entries[0].checked);
    EXPECT_EQ(m.entries[0].icon, 5);
    EXPECT_EQ(m.entries[1].serial, 3u);
    EXPECT_TRUE(m.entries[1].greyed);
    // A result of -1 and an empty text both fall back to the serial in eight digits.
    EXPECT_EQ(m.entries[2].text, "00000004\t<Unknown Player>");
    EXPECT_EQ(m.entries[3].text, "00000005\t<Unknown Player>");

    EXPECT_EQ(qfnet::BuildPlayerMenu("S", "?", "", Describe).note, "No Player Info Available.");
    EXPECT_EQ(qfnet::BuildPlayerMenu("S", "Q", "", Describe).note, "No Players on Server.");
    // A hidden player still counts as present, so the "No Players" note stays away.
    qfnet::PlayerMenuModel onlyHidden = qfnet::BuildPlayerMenu("S", "Q2,", "", Describe);
    EXPECT_TRUE(onlyHidden.entries.empty());
    EXPECT_TRUE(onlyHidden.note.empty());
    EXPECT_FALSE(onlyHidden.rating);
    EXPECT_TRUE(qfnet::BuildPlayerMenu("S", "R1|2,", "", Describe).entries.empty());
}

}  // namespace
