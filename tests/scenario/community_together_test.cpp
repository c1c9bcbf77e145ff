// Two real clients on one real kep, worked through the community windows as players work them: a
// public comment written on one's own diary page reaches the other's diary with the bio, private
// notes about the other are kept on disk and read back, the halo window refuses a purchase the
// vessa cannot pay for, a place chosen on the Book of Gaiea reaches the other's diary page of the
// chooser, an incoming chat filter chosen in the chat options rewrites what the other says, the
// world's reports print into the chat, and a buddy mark is kept with the serial and on its page.
#include <gtest/gtest.h>

#include <string>

#include "../server/relay/kep_fixture.h"
#include "evening_steps.h"
#include "guild_steps.h"
#include "roster_steps.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;

// The Books menu and its Vessa Diary item.
constexpr const char* kBooksMenu = "133 10";
constexpr const char* kVessaDiaryItem = "170 50";
// The diary window on the headless desktop: its close box, its edits and its list's second row.
constexpr const char* kDiaryClose = "692 12";
constexpr const char* kDiaryComment = "490 331";
constexpr const char* kDiaryNotes = "490 395";
constexpr const char* kDiarySecondRow = "60 79";
// The roster menu opened on a row: its last item, the diary page, 130 pixels below the row.
constexpr int kDiaryPageItemDx = 105, kDiaryPageItemDy = 130;
// The halo window's close box; the Book of Gaiea's close box and a place on its picture.
constexpr const char* kHaloClose = "430 12";
constexpr const char* kGaieaClose = "553 13";
constexpr const char* kGaieaPlace = "284 170";
// The chat line, whose right click opens the chat options; its filters submenu, which opens with
// its first item (ALL CAPS) chosen.
constexpr const char* kChatLine = "250 497";
constexpr const char* kFiltersItem = "340 384";

constexpr char kComment[] = "Bryn of the Vale";
constexpr char kNotes[] = "met by the crossroads";
constexpr char kSaid[] = "well hello you are late";
constexpr char kRewritten[] = "Bryn:  well hail thou art late";
// The all-maps monster report's last part.
constexpr char kLastReport[] = "ELEMENT DISTRIBUTION (ALL PLACED MONSTERS):";

std::string DiaryPageFromRoster(int at, int row) {
    const int x = kRosterRowX + kDiaryPageItemDx;
    const int y = kRosterFirstRowY + row * kRosterRowPitch + kDiaryPageItemDy;
    return RosterMenu(at, row) + Click(at + 1500, std::to_string(x) + " " + std::to_string(y));
}

// The player menu worked by keys on another's roster row: its sixth item opens the buddy icons,
// whose first is "Normal" and the next, past a separator, "Heart".
std::string MakeHeartBuddy(int at, int row) {
    std::string s = RosterMenu(at, row);
    for (int i = 1; i <= 6; ++i) s += At(at + 1500 + 150 * i, "key down");
    return s + At(at + 2700, "key right") + At(at + 3000, "key down") + At(at + 3300, "key enter");
}

std::string OwnDiary(int at) {
    return Click(at, kBooksMenu) + Click(at + 1000, kVessaDiaryItem);
}

std::string Profile(const Client& c) {
    return c.configHome / "Quill Fen/vessas.ini";
}

// The value of a key=value line of a settings file (empty when missing).
std::string ValueOf(const std::string& text, const std::string& key) {
    const std::size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return {};
    const std::size_t from = at + key.size() + 2;
    return text.substr(from, text.find_first_of("\r\n", from) - from);
}

TEST(CommunityTogether, DiaryPagesHalosTheGlobeFiltersAndReports) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a, b;
    // Alder: halos, Bryn's diary page and notes, its own page and back, the globe, a filter, reports.
    Launch(
        a, kSerialA,
        PlayNowScript() + PickWorldScript() + IncarnateScript("Alder") + WalkBy(kPaintMs, 0, 0) +
            WaitInTrace(IncarnatedLine("Bryn")) +
            WaitInFile(b.programFolder / ChatLogName(), "Bryn:  comment set") + Say(kMenuSettleMs, "/halo") +
            WaitForWindow("Halo Points (Halos have no purpose but collectability)") +
            At(kPaintMs, "click \"Purchase\"") + WaitForWindow("Insufficient PP!") +
            At(kPaintMs, "key enter") + Click(kMenuSettleMs, kHaloClose) + RosterByName(kMenuSettleMs) +
            DiaryPageFromRoster(kMenuSettleMs + 1500, 1) + WaitForWindow("Bryn's Public Comment:") +
            WaitForWindow(kComment) + Click(kPaintMs, kDiaryNotes) +
            At(kPaintMs + 300, "text \"" + std::string(kNotes) + "\"") + Click(kPaintMs + 1000, kDiaryClose) +
            WaitInFile("bio/00000222.txt", kNotes) + OwnDiary(kMenuSettleMs) +
            WaitForWindow("Vessa Diary - Vessa 273: Alder") + WaitForWindow("My Public Comment:") +
            Click(kMenuSettleMs, kDiarySecondRow) + WaitForWindow("Vessa Diary - Vessa 546: Bryn") +
            WaitForWindow(kNotes) + Click(kPaintMs, kDiaryClose) + Click(kMenuSettleMs, kChatLine) +
            Say(kMenuSettleMs + 300, "/gaiea") + WaitForWindow("Book of Gaiea") +
            At(kMenuSettleMs, "keydown shift") + Click(kMenuSettleMs + 200, kGaieaPlace) +
            At(kMenuSettleMs + 400, "keyup shift") + Click(kMenuSettleMs + 1000, kGaieaClose) +
            Click(kMenuSettleMs + 1500, kChatLine) + Say(kMenuSettleMs + 1800, "placed") +
            At(kMenuSettleMs + 3000, std::string("rclick ") + kChatLine) +
            Click(kMenuSettleMs + 4500, kFiltersItem) + At(kMenuSettleMs + 5500, "key down") +
            At(kMenuSettleMs + 5900, "key enter") + Say(kMenuSettleMs + 6500, "filters on") +
            WaitInFile(ChatLogName(), kRewritten) + Say(kPaintMs, "/doldrum") +
            WaitInFile(ChatLogName(), "Level 99 requires") + Say(kPaintMs, "/dist -1") +
            WaitInFile(ChatLogName(), kLastReport),
        kep.Port(), kTraceDispatch, kChatLogOn);
    // Bryn: its public comment on its own page; the filtered line; Alder's diary page once placed.
    Launch(b, kSerialB,
           PlayNowScript(WaitInFile(TraceFile(a), Screen(kStoryScreen))) + PickWorldScript() +
               IncarnateScript("Bryn") + WalkBy(kPaintMs, 0, 0) + WaitInTrace(IncarnatedLine("Alder")) +
               OwnDiary(kMenuSettleMs) + WaitForWindow("Vessa Diary - Vessa 546: Bryn") +
               Click(kMenuSettleMs, kDiaryComment) +
               At(kMenuSettleMs + 300, "text \"" + std::string(kComment) + "\"") +
               Click(kMenuSettleMs + 1000, kDiaryClose) + Click(kMenuSettleMs + 1500, kChatLine) +
               Say(kMenuSettleMs + 1800, "comment set") + WaitInFile(ChatLogName(), "Alder:  placed") +
               RosterByName(kMenuSettleMs) + DiaryPageFromRoster(kMenuSettleMs + 1500, 0) +
               WaitInFile("bio/00000111-Alder.ini", "worldLocation=") + Click(kMenuSettleMs, kDiaryClose) +
               WaitInFile(ChatLogName(), "Alder:  filters on") + Click(kMenuSettleMs, kChatLine) +
               Say(kMenuSettleMs + 300, kSaid) + MakeHeartBuddy(kMenuSettleMs + 1500, 0),
           kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(a.child.Valid() && b.child.Valid());
    const bool done = WaitForFileText(a.programFolder / ChatLogName(), kLastReport);
    const bool buddy = WaitForFileText(b.programFolder / "sernums/GROUP_11.ind", "buddyID=1");
    const std::string chatA = SettledFileText(a.programFolder / ChatLogName());
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);
    ASSERT_TRUE(done) << chatA << "\n----\n" << Read(b, ChatLogName()) << "\n----\n" << TraceOf(a);

    // Alder is Bryn's Heart buddy, kept with its serial and on Bryn's page of Alder.
    EXPECT_TRUE(buddy) << Read(b, "sernums/GROUP_11.ind");
    EXPECT_EQ(ValueOf(Read(b, "sernums/GROUP_11.ind"), "buddyID"), "1");
    EXPECT_EQ(ValueOf(Read(b, "bio/00000111-Alder.ini"), "buddyID"), "1");
    // The comment went from Bryn's settings with its bio into Alder's page of Bryn.
    EXPECT_EQ(ValueOf(test_support::ReadWholeFile(Profile(b)), "guildURL"), kComment);
    const std::string pageOfBryn = Read(a, "bio/00000222-Bryn.ini");
    EXPECT_EQ(ValueOf(pageOfBryn, "guild"), kComment) << pageOfBryn;
    EXPECT_EQ(ValueOf(pageOfBryn, "serNum"), "00000222") << pageOfBryn;
    // The notes are kept by serial, as typed.
    EXPECT_EQ(Read(a, "bio/00000222.txt").substr(0, sizeof kNotes - 1), kNotes);
    // The place chosen on the globe is kept and is what the other's page of Alder holds.
    const std::string place = ValueOf(test_support::ReadWholeFile(Profile(a)), "worldLocation");
    EXPECT_NE(place, "");
    EXPECT_NE(place, "0");
    EXPECT_EQ(ValueOf(Read(b, "bio/00000111-Alder.ini"), "worldLocation"), place);
    // The filter rewrote what Bryn said; Bryn's own chat has it as said.
    EXPECT_TRUE(Holds(chatA, kRewritten)) << chatA;
    EXPECT_FALSE(Holds(chatA, kSaid)) << chatA;
    EXPECT_TRUE(Holds(Read(b, ChatLogName()), std::string("Bryn:  ") + kSaid));
    // The reports.
    for (const char* line :
         {"DOLDRUM REPORT FOR CLASS 2 (Seedling Seer)", "Level 99 requires ",
          "MONSTER DISTRIBUTION ON MAP #0 (Greenhollow Vale)", "MONSTERS NOT PLACED ON MAP:", kLastReport})
        EXPECT_TRUE(Holds(chatA, line)) << line << "\n" << chatA;
}

}  // namespace
