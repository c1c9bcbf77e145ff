// A world author alone in the proving yard walks the Reading Room through the Scene Stepper: the
// stepper opened before any scene runs, then on the room's scene, its lines listed, a line run at a
// time with the values it writes shown beside them, then let go; every value the room reads is said
// aloud and read back from the chat log, and a sealed value is on disk with its seal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "evening_steps.h"
#include "library_dialog_steps.h"
#include "proving_steps.h"
#include "scenario_clients.h"
#include "shared_scene_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;

constexpr char kRoomFirst[] = "The Reading Room reads its host.";
constexpr char kRoomLast[] = "The Reading Room is done.";
// The chat log kept, and the Book of Options' "no cheats" switched off.
constexpr char kLogAndCheats[] = "[Preferences]\noption11=1\noption13=0\n";

TEST(ProvingStepper, TheReadingRoomIsSteppedThroughAndSaysEveryValueItReads) {
    Client c;
    c.switches = {"/nothing"};
    const std::string script =
        UpToChooserScript() + At(kMenuSettleMs, "click \"Play Game\"") + PickProvingWorldScript() +
        IncarnateInProvingScript("Rook") +
        // The stepper is a cheat: the first one asks whether the vessa may be marked for it.
        Typed(kMenuSettleMs, "/stepper") + At(kPaintMs, "click \"Yes\"") +
        WaitForWindow("There is no scene running at the moment.") + Typed(kPaintMs, "/stepper 8") +
        WaitForWindow("QUEST Scene Stepper - Scene 8") + WaitForRow(std::string("N: ") + kRoomFirst) +
        WaitForWindow("Press The STEP button") + At(kPaintMs, "click \"Step\"") +
        At(kMenuSettleMs, "click \"Step\"") + WaitForRow("oak-first") + At(kPaintMs, "click \"Step\"") +
        WaitForRow("elm-second") + Shot(kPaintMs, "held.png") + WaitForCue(c, "release") +
        // Let go: the rest runs on its own.
        At(kPaintMs, "click \"Pause Script Execution\"") + WaitInFile(ChatLogName(), kRoomLast);
    Launch(c, kSerialA, script, 0, kTraceDispatch, kLogAndCheats);
    ASSERT_TRUE(c.child.Valid());
    // Held after three steps: the room has said its first line and nothing after it.
    const bool stepped = Eventually([&] { return fs::exists(c.programFolder / "held.png"); });
    const std::string held = Read(c, ChatLogName());
    Cue(c, "release");
    const bool done = WaitForFileText(c.programFolder / ChatLogName(), kRoomLast);
    const std::string chat = Read(c, ChatLogName());
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(done) << TraceOf(c) << "\n--- chat\n" << chat;

    ASSERT_TRUE(stepped) << TraceOf(c);
    EXPECT_TRUE(Holds(held, kRoomFirst)) << held;
    EXPECT_FALSE(Holds(held, "Host level")) << held;
    const std::string room = ChatFrom(chat, kRoomFirst);
    ASSERT_FALSE(room.empty()) << chat;
    struct Said {
        const char* what;
        const char* line;
    };
    const Said said[] = {
        {"the host's level and class", "Host level 1 class 1, HP "},
        {"the host's points and skills",
         "Points 0 unspent of 500, hand 500 skill 0.909, element 0 skill 0.0."},
        {"the host's record", "Record XP 0 max 0 total 0 next 14, kills 0 deaths 0 PKs 0."},
        {"an unknown host field reads empty", " hunt 0 []."},
        {"the rules of a game alone, an unknown one empty", "Rules players 0 PK 0/0 pets 0 []."},
        {"an item's record",
         "Item 1 Dew Draught: kind 0 price 15 level 1 element 1 attack 0 defense 0 hp 25 mp 0 fp 30 ap 0 "
         "[A sip of morning dew. Restores 25 HP.]."},
        {"a spell's record", "Spell 1 Ember Seed: pp 375 element 5 damage 39 price 2 level 1 all 0."},
        {"a monster's record",
         "Monster 2 Bramble Imp (brambleimp, wild): level 3 hp 34 mp 15 attack 17 defense 25 xp 15 gold 18."},
        {"a monster never fought", "Its abilities 5 0 6 5 5 element 2; last fight 0 [0]."},
        {"a trophy's record", "Trophy 3 Wolf Fang: stacks of 10 at 120, chance 20, token 0, flags 0."},
        {"the trophy bag made and filled by the script, then compacted",
         "The bag is 3 by 2, 6 cells, 2 used, 4 empty; 4 warts and 2 in the second cell, room for 96 more."},
        {"the bag opened by the script", "The bag is open: 1."},
        {"the scene's own values", "The scene is 8 on glade (fx 0, weather 0), 1 here, 1 in the party."},
        {"a timer's length, one out of range", "Timer 1 runs 30000 ms; timer 99 []."},
        {"the gender words", "Words 0: he his him."},
        {"the gender words switched by the script", "Words 1: she her her."},
        {"the %-codes of the host and the records",
         "Codes /Rook// [Sapling Warden] [1] [Warden] [0] [0] [0] [0] [Toad Wart] [%X]."},
        {"the map", "Map 0 The Proving Yard flags 32/0, link 0 style 0, PK 0 tactics 0 countdown 0."},
        {"the vessa's own names", "I am Rook of [] on [Solo Channel], build "},
        {"a sealed value read back", "The sealed shelf holds oak."},
        {"the clock", "The clock reads 20"},
    };
    for (const Said& s : said) EXPECT_TRUE(Holds(room, s.line)) << s.what << ": " << s.line << "\n" << room;

    // The sealed value is kept with its seal beside it.
    const std::string profile = Read(c, ProvingFile("Rook", ".ini"));
    EXPECT_TRUE(Holds(profile, "secureShelf=oak")) << profile;
    EXPECT_TRUE(Holds(profile, "[hashes]")) << profile;
}

}  // namespace
