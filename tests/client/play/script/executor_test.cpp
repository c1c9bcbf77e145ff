// The keyword table, the line prefixes and the executor's keywords on small scenes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/game_random.h"
#include "platform/menu.h"
#include "platform/message_ids.h"
#include "platform/null_backend.h"
#include "platform/window.h"
#include "play/combat/fight_server.h"
#include "play/map/map_links.h"
#include "play/map/map_records.h"
#include "play/map/map_state.h"
#include "play/map/quest_tokens.h"
#include "play/play_rules.h"
#include "play/scene/scene_window.h"
#include "play/script/scene_keywords.h"
#include "play/script/scene_menu_wait.h"
#include "play/script/scene_script.h"
#include "play/script/script_state.h"
#include "play/script/script_variables.h"
#include "script_fixture.h"
#include "sound/ambience.h"
#include "sound/music.h"
#include "world/game_tables.h"
#include "world/quest_reader.h"

namespace script_test {
namespace {

TEST(SceneKeywords, TableOrderCodesAndPrefixes) {
    const auto table = SceneKeywordTable();
    ASSERT_EQ(table.size(), 85u);
    EXPECT_STREQ(table.front().text, "THEME");
    EXPECT_STREQ(table.back().text, "NTH_TOKEN");
    // The last code is lower than the number of entries allows for distinct codes counted from 0,
    // as several spellings can share one code.
    EXPECT_EQ(table.back().code, 78);
    struct Case {
        const char* token;
        int code;
        int speaker;
    } cases[] = {
        {"@start", kKwLabel, -1},     {"'hi", kKwSpeech, -1},  {"\"x", kKwSpeech, -1},
        {"3:", kKwSpeech, 3},         {"h:", kKwHost, -1},     {"N:", kKwNarration, -1},
        {"say", kKwSelect, -1},       {"modulus", kKwMod, -1}, {"IF<>", kKwIfNotEqual, -1},
        {"missions", kKwMission, -1}, {"F_COMPARE", 75, -1},   {"bogus", kKwUnknown, -1},
        {"", kKwUnknown, -1},
    };
    // The speaker starts at -1 on each pass, so the 3 from "3:" cannot carry over. Only a numbered
    // prefix is expected to give a speaker; the quote marks give kKwSpeech without one.
    for (const Case& c : cases) {
        int speaker = -1;
        EXPECT_EQ(LookupSceneKeyword(c.token, &speaker), c.code) << c.token;
        EXPECT_EQ(speaker, c.speaker) << c.token;
    }
}

using Executor = ScriptTest;

TEST_F(Executor, ArithmeticStringsAndCompares) {
    // The integer edge cases keep the script running: dividing by 0 leaves d at 9, the lowest
    // integer divided by -1 stays as it is, its remainder is 0, and adding 1 to the highest wraps
    // to the lowest. NOT stores the inverse of its operand, so n becomes -1 from the 0, whatever
    // it held before. Substring positions count from 0: start 2 with length 100 is cut to "cdef",
    // and start 10 in "abc" falls back to the last character. NTH_TOKEN also counts from 0 and
    // skips empty pieces, so token 1 of "a;;b;c" is b.
    LoadScenes({
        "SCENE 1",
        "SET x, 7",
        "XOR x, 5",
        "SET n, 1",
        "NOT n, 0",
        "SET d, 9",
        "DIV d, 0",
        "SET big, -2147483648",
        "DIV big, -1",
        "SET m, -2147483648",
        "MOD m, -1",
        "SET w, 2147483647",
        "ADD w, 1",
        "SET f, 1.5",
        "F_MUL f, 3",
        "SET_SUBSTR s1, 2, 100, abcdef",
        "SET_SUBSTR s2, 10, 2, abc",
        "NTH_TOKEN t1, 1, \"a;;b;c\", ;",
        "NTH_TOKEN t2, 5, \"a;;b;c\", ;",
        "SET_LEN len, hello",
        "STRLWR low, MiXeD",
        "COMPARE 3, 5",
        "IF< @less",
        "SET less, no",
        "@less",
        "F_COMPARE 5.5, 5.2",
        "IF> @above",
        "SET above, no",
        "@above",
        "F_COMPARE 1.000000001, 1",
        "IF= @equal",
        "SET equal, no",
        "@equal",
        "STRSTR \"Hello World\", WORLD",
        "IF= @found",
        "SET found, yes",
        "@found",
        "END",
    });
    EXPECT_EQ(RunScene(1), kFightStateRound);
    // An empty less, above or equal means the jump was taken past the SET that would have written
    // "no". 1.000000001 and 1 count as equal for F_COMPARE. The variable found works the other way
    // round: IF= must not jump there, so its SET runs.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"x", "2"},       {"n", "-1"},          {"d", "9"},        {"big", "-2147483648"},
        {"m", "0"},       {"w", "-2147483648"}, {"f", "4.500000"}, {"s1", "cdef"},
        {"s2", "c"},      {"t1", "b"},          {"t2", ""},        {"len", "5"},
        {"low", "mixed"}, {"less", ""},         {"above", ""},     {"equal", ""},
        {"found", "yes"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(Var(name), value) << name;
    // STRSTR was the last to set the compare result: it finds WORLD in "Hello World" despite the
    // different case and leaves 1, which is why IF= did not jump.
    EXPECT_EQ(CompareResult(), 1);
}

TEST_F(Executor, ConditionsAlternativesAndNegation) {
    LoadScenes({"SCENE 1", "END"});
    // Token 1 is held and token 2 is not, so T1 is true and T2 false in the cases below. Terms
    // side by side or joined by + must all hold, a minus negates, and | separates alternatives. An
    // empty text holds, and so does an empty alternative between two bars, but one after the last
    // bar does not: "T2||T2" is true and "T2|" false.
    SetToken(1, 1);
    struct Case {
        const char* text;
        bool holds;
    } cases[] = {
        {"", true},       {"T1", true},    {"T2", false},  {"-T2", true}, {"T1 -T2", true}, {"T1-T2", true},
        {"T1+T2", false}, {"T2|T1", true}, {"T2|", false}, {"T1|", true}, {"T2||T2", true}, {"T2|T2", false},
    };
    for (const Case& c : cases) EXPECT_EQ(EvaluateCondition(c.text), c.holds) << c.text;
}

TEST_F(Executor, IfGotoAndMissingLabels) {
    // Token 5 is not held, so the first three IF lines do not jump and "reached" is set. Their
    // labels are looked up all the same, which is why @missing and 12@far are reported. Only -T5
    // holds, and it leads into scene 2 before notHere can be set.
    LoadScenes({
        "SCENE 1",
        "IF T5, @missing",
        "IF T5, @skip",
        "SET reached, yes",
        "@skip",
        "IF T5, 12@far",
        "IF -T5, 2@other",
        "SET notHere, 1",
        "END",
        "SCENE 2",
        "@other",
        "SET inTwo, yes",
        "END",
    });
    RunScene(1);
    EXPECT_TRUE(Logged("*** SCENE - unable to find label '@missing'"));
    EXPECT_TRUE(Logged("*** SCENE - unable to find label '12@far'"));
    EXPECT_EQ(Var("reached"), "yes");
    EXPECT_EQ(Var("inTwo"), "yes");
    EXPECT_EQ(Var("notHere"), "");
    EXPECT_EQ(Scene().scriptScene, 2);
}

TEST_F(Executor, FalseCrossSceneIfKeepsTheScene) {
    // Looking up a label in another scene must not switch to that scene while the condition is
    // false. With token 9 not held, the script goes on in scene 1.
    LoadScenes({"SCENE 1", "IF T9, 2@other", "SET still, 1", "END", "SCENE 2", "@other", "END"});
    RunScene(1);
    EXPECT_EQ(Var("still"), "1");
    EXPECT_EQ(Scene().scriptScene, 1);
}

TEST_F(Executor, CallAndReturnAcrossScenes) {
    // The call passes ten and 20, so the helper sees two arguments. Its RETURN value comes back as
    // arg0, and scene.id is 1 again after the return. The RETURN in scene 1 then finds the stack
    // empty, reports it and lets the next line run.
    LoadScenes({
        "SCENE 1",
        "CALL 2@helper, ten, 20",
        "SET back, #<arg0>",
        "SET scene, #<scene.id>",
        "RETURN",
        "SET after, yes",
        "END",
        "SCENE 2",
        "@helper",
        "SET got, #<arg0>-#<arg1>-#<numArgs>",
        "RETURN done",
    });
    RunScene(1);
    EXPECT_EQ(Var("got"), "ten-20-2");
    EXPECT_EQ(Var("back"), "done");
    EXPECT_EQ(Var("scene"), "1");
    EXPECT_TRUE(Logged("*** RETURN(  ) - CALL STACK EMPTY unable to pop return address"));
    EXPECT_EQ(Var("after"), "yes");
}

TEST_F(Executor, FullCallStackReportsAndGoesOn) {
    // Each CALL jumps back to the label above it and pushes another return address, until none
    // fits. That last call is reported and not made, so the SET after it runs. GOTO EXIT pops
    // nothing, hence the depth is still full at the end.
    LoadScenes({"SCENE 1", "@again", "CALL @again", "SET out, done", "GOTO EXIT"});
    RunScene(1, 20000);
    EXPECT_TRUE(Logged("*** CALL STACK FULL - unable to push return address (CALL @again)"));
    EXPECT_EQ(Var("out"), "done");
    EXPECT_EQ(TheScriptCallStack().depth, kCallStackDepth);
}

TEST_F(Executor, GotoExitStopsTheScript) {
    LoadScenes({"SCENE 1", "SET a, 1", "GOTO EXIT", "SET b, 1", "END"});
    RunScene(1);
    EXPECT_EQ(Var("a"), "1");
    EXPECT_EQ(Var("b"), "");
    // -1 marks that no script line is current any more.
    EXPECT_EQ(Scene().scriptLine, -1);
}

TEST_F(Executor, UnknownKeywordsAndBlankLinesAreLoggedAndSkipped) {
    LoadScenes({"SCENE 7", "FROB 1", "\"quoted words\" x", "SET done, 1", "END"});
    RunScene(7);
    EXPECT_TRUE(Logged("*** Unknown keyword 'FROB' in line 1 of scene 7 (FROB 1)"));
    EXPECT_TRUE(Logged("*** Unknown keyword 'quoted words' in line 2 of scene 7"));
    EXPECT_EQ(Var("done"), "1");
    // A scene that does not exist gives -1 instead of a line to start from.
    EXPECT_EQ(StartScene(99, 0), -1);
    EXPECT_TRUE(Logged("*** Can't find scene #99"));
}

TEST_F(Executor, ShuffleFollowsTheGameGenerator) {
    LoadScenes({"SCENE 1", "SHUFFLE deck, 52", "SHUFFLE none, 0", "END"});
    // The seed must be set before the scene runs, as the shuffle draws from this generator. The
    // expected order depends on it and on the number and order of the draws, so a change to either
    // breaks the list below.
    platform::GameRand().Seed(7);
    RunScene(1);
    const int expected[] = {14, 11, 48, 12, 51, 15, 50, 1,  41, 31, 10, 46, 17, 4,  43, 7,  19, 26,
                            18, 16, 42, 45, 40, 8,  25, 24, 36, 3,  49, 6,  28, 30, 23, 33, 44, 27,
                            47, 21, 22, 35, 20, 13, 38, 0,  37, 2,  29, 9,  34, 39, 32, 5};
    // The cards are the numbers 0 to 51, once each, in deck0 to deck51. A shuffle of 0 writes its
    // count and no cards.
    for (int i = 0; i < 52; ++i) EXPECT_EQ(Var("deck" + std::to_string(i)), std::to_string(expected[i])) << i;
    EXPECT_EQ(Var("deckCount"), "52");
    EXPECT_EQ(Var("noneCount"), "0");
    EXPECT_EQ(Var("none0"), "");
}

TEST_F(Executor, PushPopAndWaits) {
    // PUSH keeps the value a has at that moment, so b gets "first" even though a is changed before
    // the POP. The second POP finds nothing left.
    LoadScenes({"SCENE 1", "SET a, first", "PUSH a", "SET a, second", "POP b", "POP c", "WAIT 1.5",
                "SET waited, yes", "END"});
    const std::uint32_t start = platform::clock::TickCount();
    RunScene(1);
    EXPECT_EQ(Var("b"), "first");
    EXPECT_EQ(Var("c"), "") << "an empty stack leaves the variable alone";
    EXPECT_EQ(Var("waited"), "yes");
    // WAIT takes seconds, so 1.5 is at least 1500 ms on the platform's clock.
    EXPECT_GE(platform::clock::TickCount() - start, 1500u);
    EXPECT_TRUE(Logged("SCENE - Starting WAIT"));
}

TEST_F(Executor, MenuWaitsOnItsLineThenJumpsOrGoesOn) {
    LoadScenes({"SCENE 1", "MENU Yes=@yes, /No=@no, Ignored", "SET went, on", "END", "@yes", "SET went, yes",
                "END", "@no", "SET went, no", "END"});
    // Starts the scene from its top and runs one script tick, which must stop at the MENU line.
    // The test then plays the part of the player by resolving the menu itself.
    auto runToMenu = [this] {
        ASSERT_GE(StartScene(1, 0), 0);
        fightState = kFightStateScript;
        RunSceneScriptTick(fightState);
        ASSERT_EQ(fightState, kFightStateMenu) << "the script stops while the menu waits";
    };
    runToMenu();
    // The entries are kept as written, with the slash and with the one that has no label.
    EXPECT_EQ(TheSceneMenuWait().entries, (std::vector<std::string>{"Yes=@yes", "/No=@no", "Ignored"}));
    EXPECT_EQ(Var("went"), "");
    // Resolving the menu only puts the state back to script; the lines at the chosen label run in
    // Continue.
    ResolveSceneMenu(fightState, "@no");
    EXPECT_EQ(fightState, kFightStateScript);
    Continue();
    EXPECT_EQ(Var("went"), "no");
    runToMenu();
    ResolveSceneMenu(fightState, "");  // cancelled
    Continue();
    EXPECT_EQ(Var("went"), "on");
    runToMenu();
    // A label that cannot be found is logged, and the script goes on after the MENU line as it
    // does for a cancelled menu.
    ResolveSceneMenu(fightState, "@nowhere");
    Continue();
    EXPECT_EQ(Var("went"), "on");
    EXPECT_TRUE(Logged("unable to find label '@nowhere'"));
    LoadScenes({"SCENE 1", "MENU plain, words", "SET went, past", "END"});
    RunScene(1);
    EXPECT_EQ(Var("went"), "past") << "a menu without labels does not wait";
}

// The fight server's wait step shows the MENU line's pop-up; the player picks with the keyboard.
TEST_F(Executor, TheMenuPopUpsPickDecidesWhereTheScriptGoes) {
    // Moving up from nothing lands on No, so the entry without a label is not the last item the
    // player can pick.
    LoadScenes({"SCENE 1", "MENU Yes=@yes, /No=@no, Ignored", "SET went, on", "END", "@yes", "SET went, yes",
                "END", "@no", "SET went, no", "END"});
    struct Case {
        std::vector<std::uint32_t> keys;
        const char* went;
    } cases[] = {
        {{platform::VK_DOWN, platform::VK_RETURN}, "yes"},
        {{platform::VK_DOWN, platform::VK_DOWN, platform::VK_RETURN}, "no"},
        {{platform::VK_UP, platform::VK_RETURN}, "no"},  // up from nothing wraps to the last item
        {{platform::VK_ESCAPE}, "on"},
    };
    // The game's window has the keyboard, as in play.
    platform::Window game;
    ASSERT_TRUE(game.CreateEx(0, "game", platform::WS_POPUP | platform::WS_VISIBLE,
                              platform::Rect{0, 0, 640, 480}, nullptr));
    game.SetActiveWindow();
    game.SetFocus();
    for (const Case& c : cases) {
        // Cleared on each pass, so the answer of the previous case cannot pass for this one.
        SetVariable("went", "");
        ASSERT_GE(StartScene(1, 0), 0);
        fightState = kFightStateScript;
        RunSceneScriptTick(fightState);
        ASSERT_EQ(fightState, kFightStateMenu);
        // The keys are queued before the wait step, because the pop-up opens and closes within
        // that one call and there is no chance to press anything in between.
        for (std::uint32_t key : c.keys) {
            platform::null_backend::InjectKey(key, true);
            platform::null_backend::InjectKey(key, false);
        }
        AdvanceScriptWait(fightState, platform::clock::TickCount());
        EXPECT_EQ(fightState, kFightStateScript) << "the pop-up closed";
        EXPECT_FALSE(platform::IsMenuTracking());
        Continue();
        EXPECT_EQ(Var("went"), c.went) << c.went;
    }
    // The window goes only after the last case, since each pop-up needs its keyboard focus.
    game.DestroyWindow();
}

TEST_F(Executor, FightFormsAndTheirStates) {
    struct Case {
        const char* line;
        int state;
        int listed;
    } cases[] = {
        {"FIGHT", kFightStateRandomBattle, 0},
        {"FIGHT 0", kFightStateScript, 0},
        {"FIGHT 5, -7, +9", kFightStateBattle, 2},
        {"FIGHT 5.20.30.1, *", kFightStateRandomBattle, 1},
    };
    CSceneWnd wnd;
    // The executor reaches the scene window through this shared state, and the battle flag is read
    // from it below.
    TheSceneFightState().sceneWindow = &wnd;
    for (const Case& c : cases) {
        wnd.battle = false;
        LoadScenes({"SCENE 1", c.line, "END"});
        // A monster on the party's side, left from an earlier fight. It shows which FIGHT forms
        // clear allies away.
        Actor& leftover = Scene().actors[20];
        leftover.state = 1;
        leftover.serial = kMonsterSerial;
        leftover.ownerSerial = kAllyOwner;
        ASSERT_GE(StartScene(1, 0), 0);
        // Calls the executor for a single line instead of running the scene. more starts at 1, and
        // each FIGHT form must set it to 0, even FIGHT 0, which stays in the script state.
        int state = kFightStateScript, more = 1;
        ExecuteSceneLine(state, more);
        EXPECT_EQ(state, c.state) << c.line;
        EXPECT_EQ(more, 0) << c.line;
        // The listed count and the state are separate matters: the star in the last case makes it
        // a random battle, yet one monster is still listed.
        EXPECT_EQ(FightMonsterList().count, c.listed) << c.line;
        EXPECT_EQ(wnd.battle, c.listed > 0) << c.line << ": listed monsters make an encounter that can end";
        EXPECT_EQ(leftover.state > 0, std::string(c.line) != "FIGHT 0") << "allies only go with FIGHT 0";
        leftover = Actor{};
    }
    // wnd is local to this test, so the shared pointer must not outlive it.
    TheSceneFightState().sceneWindow = nullptr;
    EXPECT_EQ(FightMonsterList().ids[0], 5);
}

TEST_F(Executor, AnHtmlLineMayNameAWebAddress) {
    LoadScenes({"SCENE 1", "HTML https://example.org/news.html", "END"});
    RunScene(1);
    EXPECT_TRUE(Logged("SCENE - Viewing HTML(https://example.org/news.html)"));
    EXPECT_FALSE(Logged("refused file name"));
    bool relayed = false;
    // The address may stand anywhere within a message, so each one sent is searched.
    for (const std::string& line : sent)
        relayed = relayed || line.find("https://example.org/news.html") != std::string::npos;
    EXPECT_TRUE(relayed) << "the guests are sent the address";
}

TEST_F(Executor, SpeechWaitsForTheBalloonAndRelays) {
    LoadScenes({"SCENE 1", "ACTOR 1, Hermit, hermit", "1: Welcome, #<str.name>.", "'And again", "H: hello",
                "N: The wind rises.", "GIVE G10", "SOUND chime, 0", "THEME 3", "END"});
    RunScene(1);
    // GIVE comes after the spoken lines, so the 10 gold also shows that the script got past their
    // waits.
    EXPECT_EQ(Me().gold, 10);
    const std::string types = SentTypes();
    for (char t : std::string("cCGstW")) EXPECT_NE(types.find(t), std::string::npos) << t;
    EXPECT_TRUE(Logged("SCENE - playing SOUND(chime, 0)"));
    // scriptActors turns the script's actor number 1 into the scene slot where the Hermit stands.
    const Actor& hermit = Scene().actors[Scene().scriptActors[1]];
    EXPECT_STREQ(hermit.name, "Hermit");
}

// The link the party came by: its sound and music for THEME 0 and an empty MUSIC, and the
// monsters of its placement as the last fight's.
class ExecutorOnALink : public Executor {
protected:
    // Runs after the base fixture is built and before the test body, so each scene starts with the
    // party on link 3.
    ExecutorOnALink() {
        MapLink& link = TheMapLinks()[3];
        link.inUse = 1;
        link.monsterGroup = 0;  // the monsters placed on the map
        link.theme = 5;
        std::strcpy(link.fightMusic, "battle.mid");
        TheLinkState().linkUnderfoot = 3;
    }
    // The link underfoot is shared state; -1 takes the party off the link again for the tests that
    // follow.
    ~ExecutorOnALink() override { TheLinkState().linkUnderfoot = -1; }
};

TEST_F(ExecutorOnALink, ThemeZeroAndAnEmptyMusicLineTakeTheLinks) {
    LoadScenes({"SCENE 1", "THEME 0", "MUSIC", "END"});
    RunScene(1);
    EXPECT_EQ(CurrentAmbientTheme(), 5);
    // The song is recorded without the .mid of the link's file name.
    EXPECT_EQ(LastRequestedSong(), "battle");
}

TEST_F(ExecutorOnALink, APlacedEncounterIsTheLastFight) {
    constexpr int kToad = 12;
    LoadScenes({"SCENE 1", "FIGHT", "END"});
    MonsterTable()[kToad].inUse = 1;
    // The placement is centred on the vessa, whose position is divided by 256 to give the
    // placement's units.
    TheMonsterPlacements()[0] = MonsterPlacement{kToad, Me().x / 256, Me().y / 256, 64, 0, {}};
    EXPECT_EQ(RunScene(1), kFightStateRandomBattle);
    // RunScene ends once the FIGHT line has set the random battle state, so the test picks the
    // monsters itself. The count it returns must match the script's lastFightCount.
    const int met = PickRandomMonster();  // the fight server's encounter step
    ASSERT_GE(met, 2) << "at the placement's centre";
    EXPECT_EQ(Var("monster.lastFightCount"), std::to_string(met));
    EXPECT_EQ(Var("monster.lastFightId1"), std::to_string(kToad));
}

}  // namespace
}  // namespace script_test
