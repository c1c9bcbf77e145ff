// An evening of two players on one real kep: both make a vessa and meet in the world, talk aloud,
// whisper through the roster's player menu and shout; one plays a mini-game; both quit, and their
// vessas come back from disk on the next start.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

#include "../server/relay/kep_fixture.h"
#include "evening_steps.h"
#include "fight_steps.h"
#include "golden_shot.h"
#include "hero/hero.h"
#include "platform/png_file.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;

// The answer to the last question lies over the map: a click on the own vessa keeps it standing.
std::string StandStill() {
    return WalkBy(kPaintMs, 0, 0);
}

std::string ChatFile(const Client& c) {
    return c.programFolder / ChatLogName();
}

std::string ChatOf(const Client& c) {
    return ReadLog(ChatFile(c));
}

std::string NameOf(const Hero& hero) {
    return std::string(hero.name, strnlen(hero.name, sizeof hero.name));
}

std::string NewVessaShot(const Client& c) {
    return c.programFolder / "new_vessa.png";
}

// Where the golden pictures lie on the desktop: only what no clock moves (the map's monsters, the
// chat's times, the roster's ages, the skin preview's and the card's idling figures stay out).
constexpr platform::Rect kSkinDialogArea{108, 115, 428, 458};
constexpr platform::Rect kRosterNamesArea{517, 276, 640, 340};
constexpr platform::Rect kCardHeadArea{517, 20, 772, 122};
constexpr platform::Rect kCardAbilitiesArea{517, 122, 668, 240};

// What the seeded draws gave each new vessa.
constexpr std::array<std::int32_t, kHeroAbilities> kSeededAbilities{18, 13, 19, 12, 14};
constexpr char kSeededSkin[] = "seer_m";

// The new vessa draws alike on every run; "Pick New Skin" is shot over the new vessa's card.
NewVessaSteps ShotNewVessa(const Client& c) {
    return {SeedDraws(kPaintMs), Shot(kPaintMs, NewVessaShot(c)), {}};
}

// A chooses the world; B comes in once A's story shows. Each goes on once it has seen the other.
std::string MeetAsChooser(const Client& c, const std::string& name, const std::string& other) {
    return PlayNowScript() + PickWorldScript() + IncarnateScript(name, kMenuSettleMs, {}, ShotNewVessa(c)) +
           StandStill() + WaitInTrace(IncarnatedLine(other));
}
std::string MeetAsGuest(const Client& c, const Client& chooser, const std::string& name,
                        const std::string& other) {
    return PlayNowScript(WaitInFile(TraceFile(chooser), Screen(kStoryScreen))) + PickWorldScript() +
           IncarnateScript(name, kMenuSettleMs, {}, ShotNewVessa(c)) + StandStill() +
           WaitInTrace(IncarnatedLine(other));
}

std::string Dump(const Client& a, const Client& b, const kep_test::KepProcess& kep) {
    return ChatOf(a) + "\n----\n" + ChatOf(b) + "\n----\n" + TraceOf(a) + "\n----\n" + TraceOf(b) +
           "\n----\n" + kep.Output();
}

constexpr char kSaid[] = "good evening, Bryn";
constexpr char kWhispered[] = "psst, by the well";
constexpr char kShouted[] = "hear ye, hear ye";

TEST(Evening, TheyTalkWhisperShoutPlayARoundAndTheirVessasAreSaved) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a, b;
    const std::string piShot = a.programFolder / "pi.png", rosterShot = a.programFolder / "roster.png";
    // A speaks, whispers to B through B's roster row, and plays "Let's Make Pi!" until five
    // thousand points have landed and the estimate it shows begins with 3; it leaves once B's
    // shout has come.
    Launch(a, kSerialA,
           MeetAsChooser(a, "Alder", "Bryn") + Say(kMenuSettleMs, kSaid) +
               WaitInFile(ChatFile(b), std::string("Alder:  ") + kSaid) + WhisperTargetScript(kPaintMs, 1) +
               Shot(kPaintMs + 1200, rosterShot) +
               Say(3 * kMenuSettleMs + 500, std::string(";") + kWhispered) +
               OpenPiScript(3 * kMenuSettleMs + 1500) + WaitForWindow("Let's Make Pi!") +
               WaitForWindow("InSquare: 5000") + WaitForWindow("Pi = 3.") + Shot(0, piShot) +
               ClosePiScript(kPaintMs) + WaitInFile(ChatLogName(), std::string("Bryn shouts: ") + kShouted) +
               ExitScript(),
           kep.Port(), kTraceDispatch, kChatLogOn);
    // B shouts once the whisper has come, and leaves after A.
    Launch(b, kSerialB,
           MeetAsGuest(b, a, "Bryn", "Alder") + WaitInFile(ChatLogName(), kWhispered) +
               Say(kPaintMs, "!" + std::string(kShouted)) +
               WaitInTrace("*Vessa Alder has left this world.*") + ExitScript(),
           kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(a.child.Valid() && b.child.Valid());
    const bool met = WaitForTraces(a, IncarnatedLine("Bryn"), b, IncarnatedLine("Alder"));
    const std::optional<Hero> bornA = SavedHero(a, "Alder"), bornB = SavedHero(b, "Bryn");
    const bool played = met && WaitForFileText(piShot, "PNG");
    const bool gone = played && WaitForLeaving(a) && WaitForLeaving(b);
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);
    ASSERT_TRUE(played) << Dump(a, b, kep);
    EXPECT_TRUE(gone) << Dump(a, b, kep);

    // Each was offered the same skin for its new vessa, and once both were in, A's roster sorted
    // by name lists Alder over Bryn.
    EXPECT_EQ(ShotAgainstGolden(NewVessaShot(a), "new_vessa_skin.png", kSkinDialogArea), 0);
    EXPECT_EQ(ShotAgainstGolden(NewVessaShot(b), "new_vessa_skin.png", kSkinDialogArea), 0);
    EXPECT_EQ(ShotAgainstGolden(rosterShot, "roster_by_name.png", kRosterNamesArea), 0);

    const std::string chatA = ChatOf(a), chatB = ChatOf(b);
    EXPECT_NE(chatA.find("Welcome to Morvane!  For the latest information"), std::string::npos) << chatA;
    // Said aloud, both see it under A's name; the whisper reaches B alone; everybody hears a shout.
    EXPECT_NE(chatA.find(std::string("Alder:  ") + kSaid), std::string::npos) << chatA;
    EXPECT_NE(chatB.find(std::string("Alder:  ") + kSaid), std::string::npos) << chatB;
    EXPECT_NE(chatA.find("You whisper to Bryn"), std::string::npos) << chatA;
    EXPECT_NE(chatB.find(std::string("(whispers to you: ") + kWhispered + ")"), std::string::npos) << chatB;
    EXPECT_EQ(chatB.find(std::string("Alder:  ") + kWhispered), std::string::npos) << chatB;
    EXPECT_NE(chatA.find(std::string("Bryn shouts: ") + kShouted), std::string::npos) << chatA;
    EXPECT_NE(chatB.find(std::string("Bryn shouts: ") + kShouted), std::string::npos) << chatB;
    // The whisper target stays in A's settings for the next start.
    EXPECT_NE(test_support::ReadWholeFile(a.configHome / "Quill Fen/vessas.ini").find("whisperSerNum=546"),
              std::string::npos);

    // Leaving saved each vessa over the record it was born with: its name, one incarnation, the
    // time played.
    for (auto [c, name, born] : {std::tuple{&a, "Alder", bornA}, std::tuple{&b, "Bryn", bornB}}) {
        const std::optional<Hero> saved = SavedHero(*c, name);
        ASSERT_TRUE(saved && born) << name;
        EXPECT_EQ(NameOf(*saved), name);
        EXPECT_EQ(saved->serial, c == &a ? kSerialA : kSerialB);
        EXPECT_EQ(saved->incarnations, 1);
        EXPECT_GT(saved->saveCounter, born->saveCounter) << name;
        EXPECT_GT(saved->secondsPlayed, born->secondsPlayed) << name;
        EXPECT_TRUE(std::equal(kSeededAbilities.begin(), kSeededAbilities.end(), saved->abilities)) << name;
        EXPECT_STREQ(saved->skinName, kSeededSkin) << name;
    }
}

// Both leave; on the next start on the same folders and settings the picker offers each its saved
// vessa, which incarnates as it was left and meets the other again.
TEST(Evening, SavedVessasComeBackOnTheNextStart) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a, b;
    Launch(
        a, kSerialA,
        MeetAsChooser(a, "Alder", "Bryn") + WaitInFile(TraceFile(b), IncarnatedLine("Alder")) + ExitScript(),
        kep.Port(), kTraceDispatch, kChatLogOn);
    Launch(
        b, kSerialB,
        MeetAsGuest(b, a, "Bryn", "Alder") + WaitInTrace("*Vessa Alder has left this world.*") + ExitScript(),
        kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(a.child.Valid() && b.child.Valid());
    const bool left = WaitForLeaving(a) && WaitForLeaving(b);
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);
    ASSERT_TRUE(left) << Dump(a, b, kep);
    const std::optional<Hero> firstA = SavedHero(a, "Alder"), firstB = SavedHero(b, "Bryn");
    ASSERT_TRUE(firstA && firstB);

    EXPECT_GT(firstA->secondsPlayed, 0);
    EXPECT_GT(firstB->secondsPlayed, 0);

    // Each picks the one row its list offers; the other sees it come in under its saved name.
    const std::string pickerShot = a.programFolder / "picker.png";
    StartAgain(a,
               PlayNowScript() + PickWorldScript() +
                   IncarnateSavedScript(Shot(kMenuSettleMs + 1200, pickerShot)) + StandStill(),
               kep.Port());
    StartAgain(b,
               PlayNowScript(WaitInFile(TraceFile(a), Screen(kStoryScreen))) + PickWorldScript() +
                   IncarnateSavedScript() + StandStill(),
               kep.Port());
    ASSERT_TRUE(a.child.Valid() && b.child.Valid());
    const bool again = WaitForTraces(a, IncarnatedLine("Bryn"), b, IncarnatedLine("Alder"));
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);
    ASSERT_TRUE(again) << Dump(a, b, kep);
    // The picker showed the saved vessa's card as it was made.
    EXPECT_EQ(ShotAgainstGolden(pickerShot, "picker_card_head.png", kCardHeadArea), 0);
    EXPECT_EQ(ShotAgainstGolden(pickerShot, "picker_card_abilities.png", kCardAbilitiesArea), 0);
    // No new vessa was made: the saved one came back with its time played.
    for (auto [c, name, first] : {std::tuple{&a, "Alder", firstA}, std::tuple{&b, "Bryn", firstB}}) {
        const fs::path folder = fs::path(c->programFolder / SavedHeroFile(name)).parent_path();
        int vessas = 0;
        for (const auto& entry : fs::directory_iterator(folder)) vessas += entry.path().extension() == ".her";
        EXPECT_EQ(vessas, 1) << name;
        const std::optional<Hero> now = SavedHero(*c, name);
        ASSERT_TRUE(now) << name;
        EXPECT_GE(now->secondsPlayed, first->secondsPlayed) << name;
        EXPECT_GT(now->saveCounter, first->saveCounter) << name;
    }
}

}  // namespace
