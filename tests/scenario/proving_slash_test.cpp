// A world author alone in the proving yard types the chat line's commands: the world reports (the
// monsters placed on each map and over all of them, the doldrums of a class), the spell-failure
// test of the spell picked in the book and the Lag-o-Meter; the cheats that mend and fill a vessa
// and bring monsters into a fight; a vessa's password set while playing and asked when it is picked
// again; the windows and help pages the chat line opens, and the eavesdrop toggle on a server that
// forbids it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "core/password_dialog.h"
#include "evening_steps.h"
#include "fight_steps.h"
#include "golden_shot.h"
#include "library_dialog_steps.h"
#include "play/map/token_bits.h"
#include "proving_steps.h"
#include "scenario_clients.h"
#include "shared_scene_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;

// The chat log kept, and the Book of Options' "no cheats" switched off.
constexpr char kLogAndCheats[] = "[Preferences]\noption11=1\noption13=0\n";

// Alone, from the title to the proving yard's map with a new Warden.
std::string SoloInTheYard(const std::string& name) {
    return UpToChooserScript() + At(kMenuSettleMs, "click \"Play Game\"") + PickProvingWorldScript() +
           IncarnateInProvingScript(name) + WaitInTrace(Screen(kWorldMapScreen));
}

// The part of the chat from the line that begins with `from` up to `to` (or the end).
std::string Between(const std::string& chat, const std::string& from, const std::string& to) {
    const std::size_t at = chat.find(from);
    if (at == std::string::npos) return {};
    const std::size_t end = to.empty() ? std::string::npos : chat.find(to, at + from.size());
    return chat.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

constexpr char kSpellsButton[] = "712 540";
constexpr char kFirstSpellRow[] = "575 368";
constexpr char kLagCaption[] = "Uncle Brev's Lag-o-Meter";
constexpr char kAllDataBox[] = "Graph ALL Data (white is in, blue is out)";
// The meter opens at the top left of the desktop; its graph.
constexpr platform::Rect kLagGraphArea{14, 34, 486, 163};

TEST(ProvingSlash, TheWorldReportsTellTheYardsMonstersAndAClassesDoldrumsInTheChat) {
    Client c;
    c.switches = {"/nothing"};
    const std::string script =
        SoloInTheYard("Rook") + Typed(kMenuSettleMs, "/dist 0") +
        WaitInFile(ChatLogName(), "By Monster Elements (The Proving Yard)") + Typed(kPaintMs, "/dist 1") +
        WaitInFile(ChatLogName(), "By Monster Elements (The Proving Annex)") + Typed(kPaintMs, "/dist -1") +
        WaitInFile(ChatLogName(), "ELEMENT DISTRIBUTION (ALL PLACED MONSTERS):") +
        Typed(kPaintMs, "/doldrum") + WaitInFile(ChatLogName(), "Level 99 requires") +
        // The Warden's one spell picked in its book, then its failure test.
        At(kPaintMs, std::string("click ") + kSpellsButton) +
        At(kPaintMs + 600, std::string("click ") + kFirstSpellRow) + Typed(kMenuSettleMs, "/fail") +
        WaitInFile(ChatLogName(), "actually succeeded") + Typed(kPaintMs, "/lag") +
        WaitForWindow(kLagCaption) + Shot(kMenuSettleMs * 2, "lag.png") +
        At(kMenuSettleMs * 2 + 300, std::string("click \"") + kAllDataBox + "\"") +
        Shot(kMenuSettleMs * 2 + 2500, "lag_transfers.png");
    Launch(c, kSerialA, script, 0, kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    const bool shown = Eventually([&] { return fs::exists(c.programFolder / "lag_transfers.png"); });
    EXPECT_EQ(Finish(c), 0);
    const std::string chat = Read(c, ChatLogName());
    ASSERT_TRUE(shown) << TraceOf(c) << "\n--- chat\n" << chat;
    // The meter graphs the game's own traffic scaled to its largest sample; with only the transfers,
    // of which there are none, the scale is 0 and both lines lie on the floor.
    EXPECT_EQ(ShotAgainstGolden(c.programFolder / "lag.png", "lag_o_meter_all_data.png", kLagGraphArea), 0);
    EXPECT_EQ(
        ShotAgainstGolden(c.programFolder / "lag_transfers.png", "lag_o_meter_transfers.png", kLagGraphArea),
        0);

    // Each map's placed monsters by level and element: the yard has the toad, the imp and the wolf,
    // the annex the toad, the newt and the sprite.
    const std::string yard =
        Between(chat, "MONSTER DISTRIBUTION ON MAP #0 (The Proving Yard)", "---------------");
    for (const char* line :
         {"By Monster Levels (The Proving Yard)", "L001: *    Moss Toad,", "L003: *    Bramble Imp,",
          "L006: *    Thorn Wolf,", "By Monster Elements (The Proving Yard)", "E2: **         Moss",
          "E3: *         Stone"})
        EXPECT_TRUE(Holds(yard, line)) << line << "\n" << chat;
    const std::string annex =
        Between(chat, "MONSTER DISTRIBUTION ON MAP #1 (The Proving Annex)", "---------------");
    for (const char* line : {"L001: *    Moss Toad,", "L002: *    Ember Newt,", "L004: *    Nettle Sprite,",
                             "E2: **         Moss", "E5: *         Ember"})
        EXPECT_TRUE(Holds(annex, line)) << line << "\n" << chat;
    EXPECT_FALSE(Holds(annex, "Thorn Wolf")) << chat;
    // "/dist 0" and "/dist 1" tell one map each; "/dist -1" both and the summaries over them.
    EXPECT_EQ(Count(chat, "MONSTER DISTRIBUTION ON MAP #0"), 2) << chat;
    EXPECT_EQ(Count(chat, "MONSTER DISTRIBUTION ON MAP #1"), 2) << chat;
    EXPECT_EQ(Count(chat, "MONSTERS NOT PLACED ON MAP:"), 1) << chat;
    const std::string unplaced = Between(chat, "MONSTERS NOT PLACED ON MAP:", "MONSTER USAGE FREQUENCY");
    EXPECT_TRUE(Holds(unplaced, "  4:  Lantern Moth,   level 4,   element 6: Wisp")) << chat;
    EXPECT_TRUE(Holds(unplaced, " 13:  Dew Sprite,   level 3,   element 0: Bloom")) << chat;
    for (const char* placed : {"Moss Toad", "Bramble Imp", "Thorn Wolf", "Ember Newt", "Nettle Sprite"})
        EXPECT_FALSE(Holds(unplaced, placed)) << placed << "\n" << chat;
    // The toad, on both maps, is used most and comes first.
    const std::string usage = Between(chat, "MONSTER USAGE FREQUENCY (All Maps):", "ELEMENT DISTRIBUTION");
    EXPECT_EQ(usage.find("Used 2 times,  Monster   1: Moss Toad,   level 1,   element 2: Moss"),
              usage.find("Used "))
        << chat;
    EXPECT_TRUE(Holds(usage, "Used 1 times,  Monster   3: Thorn Wolf,   level 6,   element 3: Stone"))
        << chat;
    EXPECT_TRUE(Holds(usage, "Used 0 times,  Monster   5: Hollow Stag,   level 15,   element 4: Blight"))
        << chat;
    const std::string elements = Between(chat, "ELEMENT DISTRIBUTION (ALL PLACED MONSTERS):", "DOLDRUM");
    for (const char* line : {"E2:**         Moss (4)", "E3:*         Stone (1)", "E5:*         Ember (1)"})
        EXPECT_TRUE(Holds(elements, line)) << line << "\n" << chat;

    // The doldrums of the second class, level by level against the strongest monster it may meet.
    const std::string doldrum =
        Between(chat, "DOLDRUM REPORT FOR CLASS 2 (Seedling Seer)", "Level 99 requires");
    EXPECT_EQ(Count(doldrum, " TNL is "), 98) << chat;
    EXPECT_TRUE(Holds(Between(doldrum, "L  2 TNL is ", "L  3"), "level 2 Ember Newt (")) << chat;
    EXPECT_TRUE(Holds(Between(doldrum, "L 99 TNL is ", ""), "level 15 Hollow Stag (")) << chat;
    EXPECT_TRUE(Holds(chat, "kills of peer-monsters")) << chat;

    // The Warden's Stone Skin cast a hundred thousand times: what succeeded is about its chance.
    const std::size_t fail = chat.find("With magic ratio ");
    ASSERT_NE(fail, std::string::npos) << chat;
    int ratio = 0, chance = 0, succeeded = 0, tries = 0, percent = 0;
    ASSERT_EQ(std::sscanf(chat.c_str() + fail,
                          "With magic ratio %d%%, casting Stone Skin, element Stone (training 0.000) should "
                          "succeed %d%%.. actually succeeded %d out of %d tries. (%d%%)",
                          &ratio, &chance, &succeeded, &tries, &percent),
              5)
        << chat;
    EXPECT_EQ(ratio, 20);
    EXPECT_EQ(tries, 100000);
    EXPECT_EQ(percent, (succeeded + 500) / 1000);
    EXPECT_NEAR(percent, chance, 1);
}

constexpr char kNewPrompt[] = "Please enter a new password for this character";
constexpr char kCurrentPrompt[] = "Please enter the current password for this character.";
constexpr char kMismatch[] = "Please enter the same thing in both password boxes.";

// The password dialog's boxes as the player fills them: the first has the focus, Tab goes on.
std::string Passwords(const std::string& first, const std::string& second = {}) {
    std::string s = At(kPaintMs, "text \"" + first + "\"");
    if (!second.empty()) s += At(kPaintMs + 200, "key tab") + At(kPaintMs + 400, "text \"" + second + "\"");
    return s + At(kPaintMs + 800, "click \"OK\"");
}

TEST(ProvingSlash, AVessasPasswordSetWhilePlayingIsAskedWhenItIsPickedAgain) {
    Client c;
    c.switches = {"/nothing"};
    // Two different entries are refused; the same one twice is taken. Changing it again asks for
    // the current one first, and a wrong one goes no further.
    const std::string first =
        SoloInTheYard("Rook") + Typed(kMenuSettleMs, "/password") + WaitForWindow(kNewPrompt) +
        Passwords("oak", "elm") + WaitForWindow(kMismatch) + At(kPaintMs, "click \"OK\"") +
        Typed(kMenuSettleMs, "/password") + WaitForWindow(kNewPrompt) + Passwords("oak", "oak") +
        Typed(kMenuSettleMs, "/password") + WaitForWindow(kCurrentPrompt) + Passwords("Oak") +
        WaitForWindow("Wrong Password") + Shot(kPaintMs, "wrong.png") + At(kPaintMs + 300, "click \"OK\"") +
        ExitScript(kMenuSettleMs);
    Launch(c, kSerialA, first, 0, kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    const bool left = WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(left) << TraceOf(c);

    // Picked again on the next start: a wrong password keeps it out, the right one lets it in.
    const std::string again =
        UpToChooserScript() + At(kMenuSettleMs, "click \"Play Game\"") + PickProvingWorldScript() +
        IncarnateSavedScript() + WaitForWindow(kCurrentPrompt) + Passwords("elm") +
        WaitForWindow("Wrong Password") + At(kPaintMs, "click \"OK\"") +
        At(kMenuSettleMs, std::string("click ") + kIncarnateButton) + WaitForWindow(kCurrentPrompt) +
        Passwords("oak") + WaitInTrace(Screen(kWorldMapScreen)) + Shot(kMenuSettleMs, "in.png");
    StartAgain(c, again, 0);
    ASSERT_TRUE(c.child.Valid());
    const bool in = Eventually([&] { return fs::exists(c.programFolder / "in.png"); });
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(in) << TraceOf(c);
    // The password kept with the vessa is the one given twice, not the refused pair.
    const std::optional<Hero> saved = SavedHero(c, "Rook", kProvingWorld);
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->password, 0u);
    EXPECT_EQ(saved->password, PasswordHash("oak", PasswordSalt(*saved)));
}

constexpr int kProvingSpells = 30;
constexpr int kProvingItems = 30;
constexpr char kRoomLast[] = "The Reading Room is done.";

// Cheats that mend and fill the vessa: hit and magic points taken, the inn gives them back; a scene
// entered by its number; every item and spell given; the mark the cheats leave, saved with the vessa.
TEST(ProvingSlash, TheInnMendsAndGimmeFillsAMarkedVessa) {
    Client c;
    c.switches = {"/nothing"};
    const std::string script = SoloInTheYard("Rook") + Typed(kMenuSettleMs, "/take H10") +
                               WaitForWindow("Sully Your Vessa?") + At(kPaintMs, "click \"Yes\"") +
                               Typed(kMenuSettleMs, "/take M3") + Typed(kMenuSettleMs + 1000, "/inn") +
                               Typed(kMenuSettleMs + 2000, "/scene 8") +
                               WaitInFile(ChatLogName(), kRoomLast) + WaitInTrace(Screen(kWorldMapScreen)) +
                               Typed(kMenuSettleMs, "/gender 6") + Typed(kMenuSettleMs + 1000, "/gimme") +
                               ExitScript(kMenuSettleMs + 2000);
    Launch(c, kSerialA, script, 0, kTraceDispatch, kLogAndCheats);
    ASSERT_TRUE(c.child.Valid());
    const bool left = WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(left) << TraceOf(c);
    const std::optional<Hero> saved = SavedHero(c, "Rook", kProvingWorld);
    ASSERT_TRUE(saved) << TraceOf(c);
    // The scene asked for by number was played through.
    EXPECT_TRUE(Holds(Read(c, ChatLogName()), "The Reading Room reads its host.")) << Read(c, ChatLogName());
    // The title variant is the number's low two bits.
    EXPECT_EQ(saved->titleVariant, 2);
    EXPECT_EQ(saved->hitPoints, saved->maxHitPoints);
    EXPECT_EQ(saved->magicPoints, saved->maxMagicPoints);
    // Four points of marks before "/gimme", which marks the vessa 52 and counts itself as one more.
    EXPECT_EQ(saved->cheaterMark, 53);
    // Every spell number is learnt (the world's own are all of the eight elements, none forgotten),
    // every item of the world held at least once.
    for (int spell = 1; spell <= kProvingSpells; ++spell)
        EXPECT_TRUE(TestBit(saved->knownSpells, spell, kHeroKnownSpellBits)) << spell;
    EXPECT_TRUE(TestBit(saved->knownSpells, kHeroKnownSpellBits - 1, kHeroKnownSpellBits));
    for (int item = 1; item <= kProvingItems; ++item) EXPECT_GE(saved->itemCounts[item], 1) << item;
}

// The monsters a vessa's profile says it has met: the keys of its "monsters seen" section.
std::set<int> MonstersSeen(const std::string& profile) {
    std::set<int> seen;
    std::size_t at = profile.find("[monsters seen]");
    if (at == std::string::npos) return seen;
    const std::size_t end = profile.find('[', at + 1);
    for (at = profile.find('\n', at); at < end && at != std::string::npos; at = profile.find('\n', at + 1))
        if (std::isdigit(static_cast<unsigned char>(profile[at + 1])))
            seen.insert(std::atoi(profile.c_str() + at + 1));
    return seen;
}

// Monsters put into the pen's fight by the cheat, each met (and so kept in the vessa's profile) as
// it comes in: the first asks twice, and a No the second time puts none in; a level names the first
// monster of that level, a minus or a plus sign puts it on another side; a level or a number no
// monster has puts nothing in.
TEST(ProvingSlash, FightBringsTheMonstersNamedIntoThePensFight) {
    ASSERT_TRUE(FindYardLink(kPen).found);
    Client c;
    c.switches = {"/nothing"};
    const std::string profile = ProvingFile("Rook", ".ini");
    const std::string script =
        SoloInTheYard("Rook") + WalkInYard(kMenuSettleMs, kProvingGate, kPen) +
        WaitInFile(ChatLogName(), kPenFirst) + Typed(kPaintMs, "/fight 6") +
        WaitForWindow("Sully Your Vessa?") + At(kPaintMs, "click \"Yes\"") + At(kPaintMs, "click \"No\"") +
        Typed(kMenuSettleMs, "/fight 2") + Typed(kMenuSettleMs + 1000, "/fight -7") +
        Typed(kMenuSettleMs + 2000, "/fight +4") + Typed(kMenuSettleMs + 3000, "/fight l99") +
        Typed(kMenuSettleMs + 4000, "/fight 9999") + Typed(kMenuSettleMs + 5000, "/fight l6") +
        WaitInFile(profile, "3=0");
    Launch(c, kSerialA, script, 0, kTraceDispatch, kLogAndCheats);
    ASSERT_TRUE(c.child.Valid());
    const bool last = WaitForFileText(c.programFolder / profile, "3=0");
    EXPECT_EQ(Finish(c), 0);
    const std::string kept = Read(c, profile);
    ASSERT_TRUE(last) << TraceOf(c) << "\n--- profile\n" << kept;
    // The pen's toad, the imp, the newt, the moth and the first monster of level 6, the wolf (not
    // the ox); not the refused Mirewight.
    EXPECT_EQ(MonstersSeen(kept), (std::set<int>{1, 2, 3, 4, 7})) << kept;
}

// Windows the chat line opens: the debug log, the volume and voice controls, the server admin's
// messages, the battle log, the pet pen, the rocks of the mini-game, the element training (closed
// again by its Done) and the quest editor on the world's quest file, then on a file named.
TEST(ProvingSlash, ChatCommandsOpenTheirWindows) {
    struct Opened {
        const char* line;
        const char* window;
        const char* closedBy;
    };
    Client c;
    c.switches = {"/nothing"};
    std::string script = SoloInTheYard("Rook");
    int at = kMenuSettleMs;
    for (const Opened& o :
         std::initializer_list<Opened>{{"/funpak", "Uncle Brev's FunPak", nullptr},
                                       {"/volume", "Sound Volume Controls", nullptr},
                                       {"/mic", "Voice Control", nullptr},
                                       {"/kep", "Messages from KEP Server Admin", nullptr},
                                       {"/battleLog", "Battle Log", nullptr},
                                       {"/pet", "DuduRovove Pen", nullptr},
                                       {"/asteroid", "Ded Ez' Azedi Dovod", nullptr},
                                       {"/element", "Element Training", "Done"},
                                       {"/q", "Quest Editor - quest.txt", nullptr},
                                       {"/q readme.txt", "Quest Editor - readme.txt", nullptr}}) {
        script += Typed(at, o.line) + WaitForWindow(o.window);
        if (o.closedBy) script += At(kPaintMs, std::string("click \"") + o.closedBy + "\"");
        at = kPaintMs;
    }
    script += Shot(kPaintMs, "windows.png");
    Launch(c, kSerialA, script, 0, kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    const bool shown = Eventually([&] { return fs::exists(c.programFolder / "windows.png"); });
    EXPECT_EQ(Finish(c), 0);
    EXPECT_TRUE(shown) << TraceOf(c);
}

// On a server whose rules forbid eavesdropping the toggle says so each time it is typed.
TEST(ProvingSlash, OnAServerThatForbidsEavesdroppingTheToggleSaysSo) {
    kep_test::KepProcess kep{{"/listen=0"}, {{"preferences.ini", "[General]\nRULES=noEavesdrop\n"}}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    constexpr char kDisabled[] = "Eavesdropping is disabled on this server.";
    const std::string script = PlayNowScript() + WaitInTrace(Screen(kWorldListScreen)) +
                               Say(kMenuSettleMs, "/eavesdrop") + WaitInFile(ChatLogName(), kDisabled) +
                               Say(kPaintMs, "/eavesdrop") + Typed(kMenuSettleMs, "plain words");
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    const bool last = WaitForFileText(c.programFolder / ChatLogName(), "plain words");
    EXPECT_EQ(Finish(c), 0);
    const std::string chat = Read(c, ChatLogName());
    ASSERT_TRUE(last) << TraceOf(c) << "\n--- chat\n" << chat << kep.Output();
    EXPECT_EQ(Count(chat, kDisabled), 2) << chat;
    EXPECT_FALSE(Holds(chat, "no longer eavesdropping") || Holds(chat, "hear all chat")) << chat;
}

// Help asked on the chat line: "/help" opens the help page of its keyword in the game's browser,
// and so does a "how do i" question in plain words; each is left by its Back To Game. The browser's
// status line says "Done" once a page is drawn, and the link under the pointer before that, so that
// a "Done" waited for is the next page's.
constexpr platform::Rect kPageArea{0, 50, 792, 550};
constexpr int kWebPageScreen = 11;
constexpr char kQuickstartContentsLink[] = "36 440";
constexpr char kChatContentsLink[] = "36 377";

TEST(ProvingSlash, HelpAskedOnTheChatLineOpensItsPage) {
    Client c;
    c.switches = {"/nothing"};
    MakeProgramFolder(c.programFolder.Path());
    InstallHelpPages(c.programFolder.Path());
    // The quick start page a new vessa is shown first is left as the player leaves it.
    const std::string script =
        SoloInTheYard("Rook") + WaitInTrace(Screen(kWebPageScreen)) + WaitForWindow("Done") +
        At(kPaintMs, std::string("move ") + kQuickstartContentsLink) + WaitForWindow("contents.htm") +
        At(kPaintMs, "click \"Back To Game\"") + Typed(kMenuSettleMs, "/help chat") + WaitForWindow("Done") +
        Shot(kPaintMs, "chat.png") + At(kPaintMs + 300, std::string("move ") + kChatContentsLink) +
        WaitForWindow("contents.htm") + At(kPaintMs, "click \"Back To Game\"") +
        Typed(kMenuSettleMs, "how do i pets?") + WaitForWindow("Done") + Shot(kPaintMs, "pets.png");
    WriteClientSettings(c.configHome.Path(), kSerialA, kTraceDispatch, kChatLogOn);
    StartScripted(c, script, 0);
    ASSERT_TRUE(c.child.Valid());
    const bool shown = Eventually([&] { return fs::exists(c.programFolder / "pets.png"); });
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(shown) << TraceOf(c);
    EXPECT_EQ(Count(TraceOf(c), Screen(kWebPageScreen)), 3) << TraceOf(c);
    EXPECT_EQ(ShotAgainstGolden(c.programFolder / "chat.png", "help_chat_page.png", kPageArea), 0);
    EXPECT_EQ(ShotAgainstGolden(c.programFolder / "pets.png", "help_pets_page.png", kPageArea), 0);
}

}  // namespace
