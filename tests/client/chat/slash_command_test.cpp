// The slash commands: help questions, line rewrites, the words' effects, the alias fall-through,
// dice, and the cheat confirmation with the cheater mark.
#include <gtest/gtest.h>

#include <algorithm>

#include "chat/chat_colours.h"
#include "chat/chat_options.h"
#include "chat/chat_state.h"
#include "chat/slash_commands.h"
#include "chat_fixture.h"
#include "core/frame_services.h"
#include "core/help_file.h"
#include "editor/editor_prompt.h"
#include "editor/property_editor_dialog.h"
#include "hero/hero_table.h"
#include "modal_script.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "platform/help_file.h"
#include "play/combat/action_effect.h"
#include "play/combat/battle_rewards.h"
#include "play/items/possessions.h"
#include "play/map/map_paint.h"
#include "play/map/map_state.h"
#include "play/map/token_bits.h"
#include "play/play_rules.h"
#include "session/chat_rules.h"
#include "test_support.h"
#include "world/bit_array.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_state.h"

namespace chat_test {
namespace {

// Feeds typed lines to DoSlashCommand and checks three things: the return value, the line as the
// interpreter left it, and the effect on the log, the sent messages and the game's global state. A
// result of 0 lets the line go on as chat, perhaps rewritten, while 1 means the command consumed
// it. The tables, options and hooks are global, so tests that fill a record or install a hook put
// it back at the end. Text is compared with the whole log, so many tests clear the log between
// steps.
struct Outcome {
    int handled;
    std::string line;
};
// DoSlashCommand edits its argument in place, so it gets a copy and the edited copy is returned
// beside the result.
Outcome Slash(const std::string& typed) {
    std::string line = typed;
    int handled = DoSlashCommand(line);
    return {handled, line};
}

TEST_F(ChatTest, LinesThatLeaveTheInterpreterRewritten) {
    struct Case {
        const char* typed;
        int handled;
        const char* line;
    };
    // A chat word is replaced by its one-character prefix: "/shout hello" becomes "!hello" and "/w
    // hi" becomes ";hi". "/a waves" also returns 0 but keeps its text, and an unknown word returns
    // 1 with the line untouched. Words match in either case.
    for (const Case& c : {Case{"hello", 0, "hello"}, Case{"/shout hello", 0, "!hello"},
                          Case{"/w hi", 0, ";hi"}, Case{"/a waves", 0, "/a waves"},
                          Case{"/SHOUT loud", 0, "!loud"}, Case{"/nosuchword", 1, "/nosuchword"}}) {
        Outcome o = Slash(c.typed);
        EXPECT_EQ(o.handled, c.handled) << c.typed;
        EXPECT_EQ(o.line, c.line) << c.typed;
    }
    EXPECT_EQ(LogText(), "") << "a word that is no alias is consumed silently";
}

// The viewer lambda captures nothing, so the pages it sees are kept in a function-local static.
// The list outlives the test, which therefore clears it before use.
std::vector<std::string>& OpenedHelpPages() {
    static std::vector<std::string> pages;
    return pages;
}

TEST_F(ChatTest, HowDoQuestionsAndHelpOpenTheKeywordPageUnlessSwitchedOff) {
    OpenedHelpPages().clear();
    ASSERT_TRUE(
        platform::fs::Copy(test_support::GameDir() + "/morvane.hlp", programDir / "morvane.hlp", false));
    platform::help::SetViewer([](const std::string& address) {
        // Keeps only what follows the last slash, so the expectation does not depend on the
        // folder. An address without a slash is kept whole, because npos + 1 is 0.
        OpenedHelpPages().push_back(address.substr(address.rfind('/') + 1));
        return true;
    });
    EXPECT_EQ(Slash("How do I cast a spell").handled, 1);
    EXPECT_EQ(Slash("/help spells").handled, 1);
    // With the preference off, the same question is ordinary chat: it returns 0 and adds no third
    // page to the list.
    Prefs().enableHowDoYou = 0;
    EXPECT_EQ(Slash("How do I cast a spell").handled, 0);
    // The leading "How do I " is cut away and the rest becomes the keyword, with each space
    // written as %20.
    EXPECT_EQ(OpenedHelpPages(),
              (std::vector<std::string>{"keywords.htm#cast%20a%20spell", "keywords.htm#spells"}));
    platform::help::SetViewer(nullptr);
}

TEST_F(ChatTest, ChatLinesLeaveTheAwayState) {
    Slash("/afk gone fishing");
    EXPECT_TRUE(IsLocalPlayerAfk());
    EXPECT_EQ(TheChatState().afkMessage, "gone fishing");
    EXPECT_EQ(SentOf('s').size(), 1u);
    Slash("/tune 1");
    EXPECT_TRUE(IsLocalPlayerAfk()) << "a command keeps it";
    Slash("back");
    EXPECT_FALSE(IsLocalPlayerAfk());
    Slash("/afk");
    EXPECT_EQ(TheChatState().afkMessage, "gone fishing") << "the stored message";
}

TEST_F(ChatTest, TuneAndGossip) {
    Slash("/g");
    EXPECT_EQ(LogText(), "Please /TUNE to a channel before gossiping.\nGossip mode is now OFF.\n");
    EXPECT_EQ(TheChatState().gossipMode, 0);
    Slash("/TUNE 3");
    EXPECT_EQ(CurrentChannel(), 3);
    // Drops whatever the tuning logged, so the next comparison sees only the answers of the two
    // query words.
    pane->Log().Clear();
    Slash("/tune");
    Slash("/tunes");
    EXPECT_EQ(LogText(), "You are currently tuned to channel 3.\nYou are currently tuned to channel 3.\n");
    pane->Log().Clear();
    Slash("/g");
    EXPECT_EQ(LogText(), "Gossip mode is now ON. Your chat will be sent only to channel 3.\n");
    // The input line shows gossip mode by its text colour as well as by the message.
    EXPECT_EQ(pane->Input().TextColour(), ChatColour(7));
}

TEST_F(ChatTest, SceneTestWordsSetTheSceneWindow) {
    OpenSceneWindow();
    Slash("/path 1.2.3.4.5");
    // The five typed numbers are packed into one value from the top down, at bits 26, 18, 12, 6
    // and 0. For 1.2.3.4.5 that gives 0x04083105.
    EXPECT_EQ(scene.testPathColour, (1u << 26) | (2u << 18) | (3u << 12) | (4u << 6) | 5u);
    Slash("/path -1");
    // -1 sets all six bits of the first field, which makes it 63. The mask also checks that the
    // two bits below it are clear and leaves the remaining 24 bits unchecked.
    EXPECT_EQ(scene.testPathColour & 0xFF000000u, 0xFC000000u) << "the random marker";
}

TEST_F(ChatTest, MagsCountsTheMagnificentHits) {
    DamageVarianceOn() = 1;
    // A fixed seed makes the million trial hits repeatable, so the tolerance of 2 (48 to 52)
    // cannot fail by chance from run to run.
    platform::GameRand().Seed(3);
    Slash("/mags");
    const std::string log = LogText();
    const std::string head = "Out of 1000000 hits, about one in ";
    // This must stop the test on a mismatch, because the substr and stoi below throw on a shorter
    // or different text.
    ASSERT_EQ(log.substr(0, head.size()), head) << log;
    // A hit of 100 is magnificent once in 50.
    EXPECT_NEAR(std::stoi(log.substr(head.size())), 50, 2) << log;
    DamageVarianceOn() = 0;
    pane->Log().Clear();
    Slash("/mags");
    // The count of magnificent hits is zero here, yet the report prints one in 1000000 instead of
    // dividing by zero.
    EXPECT_EQ(LogText(), "Out of 1000000 hits, about one in 1000000 was magnificent\n")
        << "without variance no hit is magnificent";
}

TEST_F(ChatTest, PropsShowsThePropertyEditorOnItsFileAndVersionTheVersionWindow) {
    // The sign of the argument picks the file: 7 opens the editor on file 1 and -1 on file 2.
    for (const auto& [typed, file] : {std::pair{"/props 7", 1}, std::pair{"/props -1", 2}}) {
        EXPECT_EQ(Slash(typed).handled, 1);
        CPropertyEditorDlg& editor = ThePropertyEditor();
        ASSERT_TRUE(editor.IsWindow());
        EXPECT_TRUE(editor.IsWindowVisible());
        // No world is loaded here, so the chosen file is named as unreadable.
        EXPECT_NE(editor.GetDlgItemText(1512).find(PropertyEditorModel::PathOf(file)), std::string::npos)
            << typed << ": " << editor.GetDlgItemText(1512);
        // Destroying the window makes the second round prove that the command creates it anew.
        editor.DestroyWindow();
    }
    std::vector<std::string> captions;
    // Replaces the prompt with a recorder that answers OK at once, so no modal box waits for a
    // user. It holds a reference to the local captions, so the hook must be reset before the test
    // returns.
    TheEditorPrompts().ask = [&](std::string_view, std::string_view caption, int) {
        captions.emplace_back(caption);
        return kAnswerOk;
    };
    // The "No World" caption depends on this; a world name left behind by another test would
    // change the result.
    ASSERT_TRUE(CurrentWorldName().empty());
    EXPECT_EQ(Slash("/version").handled, 1);
    EXPECT_EQ(captions, std::vector<std::string>{"No World"});
    TheEditorPrompts() = EditorPrompts{};
}

TEST_F(ChatTest, WordsThatNeedWhatIsMissingDoNothingButAreHandled) {
    // -1 stands for no selected spell. Of the words below only "/fail" reports that, and the rest
    // must leave the log empty.
    SelectedSpellSlot() = -1;
    for (const char* t : {"/scope", "/halo", "/trophy", "/bag", "/stepper 3", "/fight 5", "/level 9",
                          "/seed 2", "/theme 0", "/fail", "/villagers", "/pokedex", "/pi", "/volume"})
        EXPECT_EQ(Slash(t).handled, 1) << t;
    EXPECT_EQ(LogText(), "No Spell Selected.\n");
}

TEST_F(ChatTest, FightPutsTheNamedMonsterInWithoutCredit) {
    MonsterRecord& wolf = MonsterTable()[7];
    wolf.inUse = 1;
    wolf.level = 4;
    wolf.maxHP = 30;
    CopyFixedText(wolf.name, "Wolf");
    OpenSceneWindow();
    // Lists the monsters in slot order. It also checks noCredit on each one found, so every call
    // repeats that check.
    auto monstersIn = [this] {
        std::vector<std::pair<int, std::int32_t>> found;  // monster id and owner
        for (const Actor& a : Scene().actors)
            if (a.state != 0 && a.monsterId != 0) {
                EXPECT_EQ(a.noCredit, 1) << "its defeat is not counted";
                found.emplace_back(a.monsterId, a.ownerSerial);
            }
        return found;
    };
    Slash("/fight ");
    EXPECT_EQ(scene.battleState, 4);
    Slash("/fight 99999");
    // An "l" before the number selects by level instead of by id. The wolf is level 4, so l9 finds
    // nothing and the battle state stays 4, while l4 below brings it in and moves the state to 5.
    Slash("/fight l9");
    EXPECT_TRUE(monstersIn().empty()) << "no such id, no monster of level 9";
    EXPECT_EQ(scene.battleState, 4);
    Slash("/fight l4");
    ASSERT_EQ(monstersIn().size(), 1u);
    EXPECT_EQ(monstersIn()[0].second, 0) << "on the monsters' side";
    EXPECT_TRUE(scene.battle);
    EXPECT_EQ(scene.battleState, 5);
    // A negative number names the same monster but puts it on the other team. The checks on index
    // 1 rely on the newcomer taking a later slot than the first wolf.
    Slash("/fight -7");
    ASSERT_EQ(monstersIn().size(), 2u);
    EXPECT_EQ(monstersIn()[1].second, kOwnerScriptPlayers) << "team 1: the players' side";
    // The monster table is global, so the borrowed record is blanked again for the tests that
    // follow.
    wolf = MonsterRecord{};
}

TEST_F(ChatTest, GiftsAndTakesGoToTheLocalVessa) {
    ItemTable()[12].inUse = 1;
    ItemTable()[12].price = 5;
    Hero& me = *LocalHero();
    // The spell must be known beforehand, or the cleared bit after "/take S3" would prove nothing.
    SetBit(me.knownSpells, 3, kHeroKnownSpellBits, true);
    const int before = GetItemCount(&me, 12);
    Slash("/give I12");
    Slash("/take S3");
    EXPECT_EQ(GetItemCount(&me, 12), before + 1);
    EXPECT_EQ(TestBit(me.knownSpells, 3, kHeroKnownSpellBits), 0);
}

TEST_F(ChatTest, SpellFailureTestReportsTheChanceAndTheTries) {
    SpellTable()[3].inUse = 1;
    // Element 9 counts as chaos, for which the command prints its refusal and runs no trials.
    // Element 2 below takes the normal path.
    SpellTable()[3].element = 9;
    SelectedSpellSlot() = 3;
    Slash("/fail");
    EXPECT_EQ(LogText(), "can't evaluate chaos element\n");
    SpellTable()[3].element = 2;
    pane->Log().Clear();
    Slash("/fail");
    // Only the fixed wording is compared, since the number of successes comes from random trials.
    EXPECT_NE(LogText().find(" should succeed "), std::string::npos);
    EXPECT_NE(LogText().find(" out of 100000 tries. ("), std::string::npos);
    SpellTable()[3] = SpellRecord{};
}

TEST_F(ChatTest, OutputWordsPrint) {
    Slash("/pwd");
    Slash("/malloc");
    std::string log = LogText();
    EXPECT_EQ(log.substr(0, log.find('\n')), platform::fs::CurrentFolder());
    EXPECT_NE(log.find("\nMalloc Space: "), std::string::npos);
    Slash("/clear");
    EXPECT_EQ(LogText(), "");
}

TEST_F(ChatTest, FallThroughWordsAndHiddenCommands) {
    EXPECT_EQ(Slash("/funpak").handled, 1);
    Slash("/peek");
    EXPECT_FALSE(TheChatState().peekMode) << "hidden until /ouvrir";
    Slash("/ouvrir");
    Slash("/peek");
    EXPECT_TRUE(TheChatState().peekMode);
    // The duel report fights in the scene's own actor slots, so with a scene window open the word
    // is handled but prints nothing.
    OpenSceneWindow();
    pane->Log().Clear();
    EXPECT_EQ(Slash("/battle").handled, 1);
    EXPECT_EQ(LogText(), "") << "no duel report while a scene window is open";
}

TEST_F(ChatTest, ToggleWordsAndTheirMessages) {
    // The word is a toggle and listening starts switched on, so the first use turns it off and the
    // second back on. Once the server's rule forbids it, the third use only prints the refusal.
    Slash("/eavesdrop");
    EXPECT_EQ(Prefs().eavesdropEnabled, 0);
    Slash("/eavesdrop");
    SetChatRules("", false);
    Slash("/eavesdrop");
    EXPECT_EQ(LogText(),
              "You are no longer eavesdropping\nYou can now hear all chat in world\n"
              "Eavesdropping is disabled on this server.\n");
    Slash("/seance");
    EXPECT_EQ(Prefs().seanceInProgress, 1);
    Slash("/bubbles");
    EXPECT_EQ(GetOption(5), 0);
    Slash("/gender 6");
    EXPECT_EQ(LocalHero()->titleVariant, 2);
    // These flags are global and the words flip them, so they must start as false for one use to
    // leave them true.
    TheMapView().terrainOverlay = TheMapView().monsterOverlay = false;
    FrameRateShown() = ShareDetailsShown() = false;
    for (const char* t : {"/fps", "/share", "/terrain", "/monsters", "/coord"}) Slash(t);
    const ChatState& s = TheChatState();
    EXPECT_TRUE(s.coordinateDisplay);
    EXPECT_TRUE(FrameRateShown()) << "the map and the scene show their rate";
    EXPECT_TRUE(ShareDetailsShown()) << "the battle's end prints the share line";
    EXPECT_TRUE(TheMapView().terrainOverlay && TheMapView().monsterOverlay) << "the overlays the map draws";
}

TEST_F(ChatTest, TypedNumbersAreRangeChecked) {
    // Out-of-range numbers are still consumed as commands. The refused palette -1 leaves the
    // override at 0, and the valid 7 afterwards shows that the word does work.
    for (const char* t : {"/class 0", "/class 90", "/fx 999999", "/pal -1", "/theme 256", "/weather 99999"}) {
        EXPECT_EQ(Slash(t).handled, 1) << t;
    }
    EXPECT_EQ(TheChatState().paletteOverride, 0);
    Slash("/pal 7");
    EXPECT_EQ(TheChatState().paletteOverride, 7);
}

TEST_F(ChatTest, DiceForms) {
    struct Case {
        const char* typed;
        const char* head;
        int rolls;
    };
    // Malformed forms still roll: "2x" has no d and falls back to one six-sided die, a letter as
    // the count gives 9 dice, and 99999 sides are cut to 32767. Each die prints one opening
    // bracket, so counting brackets counts the rolls.
    for (const Case& c : {Case{"/pdice 3d20", "You privately roll 3 20-sided dice for: ", 3},
                          Case{"/pdice", "You privately roll 3 20-sided dice for: ", 3},
                          Case{"/pdice 2x", "You privately roll 1 6-sided die for: ", 1},
                          Case{"/pdice zd4", "You privately roll 9 4-sided dice for: ", 9},
                          Case{"/pdice 1d99999", "You privately roll 1 32767-sided die for: ", 1}}) {
        pane->Log().Clear();
        Slash(c.typed);
        std::string log = LogText();
        EXPECT_EQ(log.substr(0, std::string(c.head).size()), c.head) << c.typed;
        EXPECT_EQ(std::count(log.begin(), log.end(), '['), c.rolls) << c.typed;
    }
    EXPECT_TRUE(SentOf('C').empty()) << "private rolls stay here";
    platform::GameRand().Seed(1);
    pane->Log().Clear();
    Slash("/dice 2d6");
    std::vector<std::string> c = SentOf('C');
    ASSERT_EQ(c.size(), 1u);
    std::string shown = LogText();
    ASSERT_FALSE(shown.empty());
    // The log ends its line with a newline that the sent message does not carry. The assertion
    // above matters, because pop_back on an empty string is undefined.
    shown.pop_back();
    EXPECT_EQ(shown.substr(0, 33), "*** Ysolde rolls 2 6-sided dice f");
    // Kind 1 ('B'), colour 5 ('F'), my scene host, channel 0, the text.
    EXPECT_EQ(c[0].substr(13), "BF0000000000000000" + shown);
}

TEST_F(ChatTest, AnAllowedCheatRaisesTheMarkAndTellsOthersOfTheFirstOnly) {
    // The fixture's vessa is marked, so cheats run without a question (see chat_options_test).
    LocalHero()->maxHitPoints = 40;
    // A mark of 0 makes the next cheat ask first. The script answers that box with OK, which here
    // leaves the cheat refused.
    SetCheaterMark(0);
    StoreOption(13, 1);
    test_support::ModalScript script;
    script.Then([](platform::Window& d) { d.PostMessage(platform::WM_COMMAND, platform::IDOK); });
    EXPECT_EQ(Slash("/inn").handled, 1);
    EXPECT_EQ(LocalHero()->hitPoints, 0) << "refused: nothing happens";
    EXPECT_EQ(CheaterMark(), 0);
    SetCheaterMark(1);
    Slash("/inn");
    EXPECT_EQ(LocalHero()->hitPoints, 40);
    EXPECT_EQ(CheaterMark(), 2);
    EXPECT_EQ(SentOf('s').size(), 1u) << "only the inn's state: the vessa was marked before";
    // This cheat weighs more than the inn: the inn adds 1 and takes the mark from 1 to 2, while
    // this one adds 51 and takes it to 53.
    Slash("/gimme");
    EXPECT_EQ(CheaterMark(), 53);
    // The mark stops at 255. Wrapping round to 0 would make the vessa look unmarked again.
    SetCheaterMark(255);
    Slash("/inn");
    EXPECT_EQ(CheaterMark(), 255);
}

TEST_F(ChatTest, DiaryIsMadeFromTheBlankPageAndNeverOverwritten) {
    SetCurrentWorldName("evergreen");
    test_support::WriteWholeFile(programDir / "blank_diary.doc", "{\\rtf1 blank}");
    EXPECT_EQ(Slash("/diary").handled, 1);
    std::string diary = programDir / "save/evergreen/diary.doc";
    EXPECT_EQ(test_support::ReadWholeFile(diary), "{\\rtf1 blank}");
    // The notes differ from the blank page, so a second copy over the file would show up in the
    // last comparison.
    test_support::WriteWholeFile(diary, "my notes");
    Slash("/diary");
    EXPECT_EQ(test_support::ReadWholeFile(diary), "my notes");
    // The name is global, and the "/version" test asserts that it is empty.
    SetCurrentWorldName("");
}

}  // namespace
}  // namespace chat_test
