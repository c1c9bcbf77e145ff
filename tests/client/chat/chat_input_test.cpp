// The typed line's road, the print operations, the own language score, speech bubbles and the
// experience bar's glow.
#include <gtest/gtest.h>

#include "chat/chat_bubbles.h"
#include "chat/chat_language.h"
#include "chat/chat_print.h"
#include "chat/chat_state.h"
#include "chat_fixture.h"
#include "golden_image.h"
#include "hero/hero_table.h"
#include "modal_script.h"
#include "platform/menu.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "play/combat/action_effect.h"
#include "play/combat/perform_action.h"
#include "session/chat_rules.h"
#include "session/server_rules.h"
#include "session/session_start.h"
#include "world/options.h"
#include "world/world_config.h"

namespace chat_test {
namespace {

// 3 characters for the marker and 1 for the type leave 9 for the serial and the state: 13.
constexpr int kPayload = 13;  // ":;o", type, serial, state

// Each row gives the line, the gossip switch, the posts and the log. In gossip mode a plain line
// is posted as if typed with an apostrophe, as kind 2. A shout keeps its "!" in the post and loses
// it in the log. A tab ends the line, so one that starts with a tab has nothing to post.
TEST_F(ChatTest, TypedLinesGoOutByTheirFirstCharacter) {
    struct Case {
        const char* typed;
        bool gossip;
        std::vector<Post> posts;
        const char* logged;
    };
    const Case cases[] = {
        {"hello", false, {{0, "hello"}}, "Ysolde:  hello\n"},
        {"hello", true, {{2, "'hello"}}, "Ysolde gossips: hello\n"},
        {"'hello", false, {{2, "'hello"}}, "Ysolde gossips: hello\n"},
        {"!hear me", false, {{0, "!hear me"}}, "Ysolde shouts: hear me\n"},
        {"ab\tcd", false, {{0, "ab"}}, "Ysolde:  ab\n"},
        {"caf\xE9 au lait", false, {{0, "caf\xE9 au lait"}}, "Ysolde:  caf\xE9 au lait\n"},  // accents stay
        {"\tall cut", false, {}, ""},
    };
    for (const Case& c : cases) {
        // Posts and log pile up over the whole test, so both are emptied to compare one case at a
        // time.
        posts.clear();
        pane->Log().Clear();
        TheChatState().gossipMode = c.gossip;
        Type(c.typed);
        EXPECT_EQ(posts, c.posts) << c.typed;
        EXPECT_EQ(LogText(), c.logged) << c.typed;
        EXPECT_EQ(pane->Input().GetWindowText(), "") << "the input empties";
    }
}

TEST_F(ChatTest, AWhisperGoesToTheOneShotTargetOnceThenToTheRosterPlayer) {
    AddPlayer(kBran, "Bran");
    AddPlayer(kCora, "Cora");
    // Both targets are set at once: the one-shot target wins for the first line and is used up by
    // it, and the second line falls back to this preference.
    Prefs().whisperSerNum = std::int32_t(kCora);
    TheChatState().oneShotWhisperTarget = kBran;
    Type(";hi");
    Type(";hi");
    std::vector<std::string> w = SentOf('w');
    ASSERT_EQ(w.size(), 2u);
    // The target's serial stands as eight hex digits from the third character on: 00B0B0B0 for
    // Bran.
    EXPECT_EQ(w[0].substr(kPayload), "0000B0B0B00000000000000000hi");
    EXPECT_EQ(w[1].substr(kPayload), "0000C0C0C00000000000000000hi");
    EXPECT_EQ(LogText(), "You whisper to Bran:  hi\nYou whisper to Cora:  hi\n");
    EXPECT_TRUE(posts.empty()) << "a whisper is never open chat";
}

// Two ways to have no target: a serial that no player in the table has, and -1. Neither sends a
// packet, posts the text openly or tells the player.
TEST_F(ChatTest, AWhisperToNobodyKnownIsDroppedSilently) {
    Prefs().whisperSerNum = std::int32_t(kBran);  // not in the table
    Type(";secret");
    Prefs().whisperSerNum = -1;
    Type(";secret");
    EXPECT_TRUE(SentOf('w').empty());
    EXPECT_TRUE(posts.empty());
    EXPECT_EQ(LogText(), "");
}

TEST_F(ChatTest, OwnLineBecomesTheOwnActorsBubble) {
    // Slot 3 is named nowhere else; the bubble finds its actor by the serial.
    Actor& a = PlaceActor(3, std::int32_t(kMe), "Ysolde");
    // The hero and the scene block have to name the same host before the first line is typed.
    LocalHero()->sceneHostSerial = kMe;
    Scene().hostSerial = kMe;
    Type("/A waves");
    EXPECT_STREQ(a.bubbleText, "*Ysolde waves*");
    Type(";psst");
    EXPECT_STREQ(a.bubbleText, ";psst") << "the raw whisper line, as the game always showed it";
    Type("/tune 2");
    EXPECT_STREQ(a.bubbleText, ";psst") << "a handled command leaves the bubble";
}

TEST_F(ChatTest, PrintChatSkipsEmptyTextAndCountsSceneLinesUpToFour) {
    EXPECT_EQ(PrintChat("", 0xFFFFFF), 1);
    EXPECT_EQ(LogText(), "");
    // Only the first of the six calls asks for the chat line too, so the log gets one line while
    // the scene's counter stops at 4.
    for (int i = 0; i < 6; ++i) PrintChatAndSceneLine("line", 0xFFFFFF, i == 0);
    EXPECT_EQ(Scene().messageLineCounter, 4);
    EXPECT_EQ(LogText(), "line\n");
    // The fixture's destructor copes with the pane gone, as resetting an empty pointer does
    // nothing.
    pane.reset();
    EXPECT_EQ(PrintChat("no pane", 0), 1) << "without a pane nothing happens";
}

// Gifts in a scene move goods between players: their lines are the chat's too, not only the scene's
// (a blow's stays on the scene).
TEST_F(ChatTest, AGiftsLineIsPrintedInTheChat) {
    PlaceActor(0, std::int32_t(kMe), "Ysolde");
    PlaceActor(1, 0x00B0B0B0, "Bran");
    PerformAction(0, kActionGold, 1, 50, 1);
    EXPECT_EQ(LogText(), "Ysolde gives 50 " + TheWorldConfig().goldName + " to Bran\n");
    // The second action adds no line, so the log must still read exactly as before.
    PerformAction(0, kActionHand, 1, 0, 1);
    EXPECT_EQ(LogText(), "Ysolde gives 50 " + TheWorldConfig().goldName + " to Bran\n");
}

TEST_F(ChatTest, LanguageScoreCountsOneRowPerPositionInTableOrder) {
    struct Case {
        const char* text;
        std::int64_t score;
    };
    // Surroundings count: the same word scores 0 alone and 100 within a sentence. Hits at
    // different places add up, and case doesn't matter.
    for (const Case& c :
         {Case{"hello there", 0}, Case{"SHIT happens", 1000}, Case{"what the hell is this", 100},
          Case{"hell", 0}, Case{"you sux and goddamn", 250}, Case{"is a grellik", 2200},
          Case{"fuck fuck", 2000}})
        EXPECT_EQ(LanguageScoreOf(c.text), c.score) << c.text;
    Hero& me = *LocalHero();
    Type("you sux");
    // 7 is the length of the line typed; the counter beside it takes the line's score, 100.
    EXPECT_EQ(me.languageCounters[0], 7);
    EXPECT_EQ(me.languageCounters[1], 100);
}

TEST_F(ChatTest, BubbleDurationsFollowOptionTwelve) {
    StoreOption(12, 0);
    EXPECT_EQ(BubbleDuration("hello"), 10000u);
    StoreOption(12, 1);
    // With the option at 1 a bubble stays 100 ms for each character, held between 1500 and 10000:
    // 5 characters would give 500 and get 1500, 50 give 5000, and 200 would give 20000 and get
    // 10000.
    EXPECT_EQ(BubbleDuration("hello"), 1500u);
    EXPECT_EQ(BubbleDuration(std::string(50, 'x')), 5000u);
    EXPECT_EQ(BubbleDuration(std::string(200, 'x')), 10000u);
}

TEST_F(ChatTest, ScriptSayWaitsForTheEarlierScriptBubble) {
    StoreOption(12, 1);
    // Both actors carry the same serial, so a script tells them apart by the entries in
    // scriptActors: 1 leads to slot 5 and 2 to slot 6.
    PlaceActor(5, kScriptActorSerial, "Hermit");
    PlaceActor(6, kScriptActorSerial, "Crow");
    Scene().scriptActors[1] = 5;
    Scene().scriptActors[2] = 6;
    EXPECT_EQ(ScriptActorSay(1, "Welcome, traveller."), 1);  // 19 characters: 1.9 s
    // A return of 0 means that nothing was said and the caller has to try again; no bubble or log
    // line is left behind.
    EXPECT_EQ(ScriptActorSay(2, "Caw!"), 0) << "the hermit still speaks";
    EXPECT_STREQ(Scene().actors[6].bubbleText, "");
    // Exactly the 19 x 100 ms of the first bubble: the next speaker may start at that very moment.
    platform::null_backend::AdvanceTime(1900);
    EXPECT_EQ(ScriptActorSay(2, "Caw!"), 1);
    EXPECT_STREQ(Scene().actors[6].bubbleText, "Caw!");
    EXPECT_STREQ(Scene().actors[5].bubbleText, "") << "the earlier script bubble went";
    EXPECT_EQ(LogText(), "Hermit:  Welcome, traveller.\nCrow:  Caw!\n");
    EXPECT_EQ(ScriptActorSay(9, "nobody"), 1) << "an empty entry has nothing to do";
}

// StepXpBar remembers the last figures between calls, so the steps depend on their order and on
// times that only rise.
TEST_F(ChatTest, XpGlowStartsOnGainAndFadesOverFifteenSeconds) {
    // The fill is the width times the part of the span reached: 200 * 50 / 100 = 100.
    XpBarFigures f = StepXpBar(200, 100, 50, 100, 1000);
    EXPECT_EQ(f.fill, 100);
    EXPECT_EQ(f.gain, 100) << "all of it is fresh";
    EXPECT_EQ(f.intensity, 127);
    // Half of the 15000 ms is gone, and 127 / 2 rounds down to 63.
    f = StepXpBar(200, 100, 50, 100, 1000 + 7500);
    EXPECT_EQ(f.intensity, 63);
    f = StepXpBar(200, 100, 50, 100, 1000 + 15001);
    EXPECT_EQ(f.gain, 0) << "the glow ended";
    f = StepXpBar(200, 0, 0, 100, 20000);
    EXPECT_EQ(f.fill, 0) << "a new level starts empty at once";
    EXPECT_EQ(f.gain, 0);
    f = StepXpBar(200, 10, 10, 0, 21000);
    EXPECT_EQ(f.fill, 0) << "no span: no fill and no division";
    EXPECT_EQ(f.gain, 0);
}

// The scheme has to be written out, in capitals or not; a bare host name is refused just like the
// file and script schemes.
TEST_F(ChatTest, WebLinksAreHttpOrHttpsOnly) {
    for (const char* yes : {"http://morvane.example/", "HTTPS://x.example"})
        EXPECT_TRUE(IsWebLink(yes)) << yes;
    for (const char* no : {"", "file:///etc/passwd", "ftp://x", "javascript:alert(1)", "www.example.com"})
        EXPECT_FALSE(IsWebLink(no)) << no;
}

// The settings are made on one pane and read from another, so they can only have come through
// storage outside the pane.
TEST_F(ChatTest, ChatPreferencesSurviveThePane) {
    pane->Log().textSize = 120;
    pane->Log().effects = kChatEffectBold;
    SetChatFontName("Tahoma");
    pane.reset();
    pane = std::make_unique<CBottomView>();
    ASSERT_TRUE(pane->CreateEx(0, "", platform::WS_CHILD | platform::WS_VISIBLE, {0, 0, 640, 200}, &host, 2));
    EXPECT_EQ(pane->Log().textSize, 120);
    EXPECT_EQ(pane->Log().effects, kChatEffectBold);
    EXPECT_EQ(pane->Log().faceName, "Tahoma");
    ChatFontRecord r;
    ExchangeChatFont(0, r);
    // Sizes are tenths of a point and heights are pixels at 96 to the inch: 12 points are 16
    // pixels. The minus sign marks a character height, as in Windows fonts.
    EXPECT_EQ(r.height, -16);
    EXPECT_EQ(r.weight, 700);
    r.faceName = "";
    r.height = -13;
    r.weight = 400;
    r.italic = true;
    // 0 reads the font and 1 writes it. Coming back, 13 pixels are 9.75 points, which rounds to
    // 98, and weight 400 takes the bold away, so italic is the only effect left.
    ExchangeChatFont(1, r);
    EXPECT_EQ(pane->Log().faceName, "Tahoma") << "an empty face is ignored";
    EXPECT_EQ(pane->Log().textSize, 98);
    EXPECT_EQ(pane->Log().effects, kChatEffectItalic);
}

// The bar takes 26 pixels at the top and the input 20 at the bottom, 160 to 180, which leaves 134
// between them for the log.
TEST_F(ChatTest, PaneLaysOutBarLogAndInput) {
    pane->MoveWindow({0, 0, 500, 180});
    EXPECT_EQ(pane->XpBarRect(), (platform::Rect{0, 0, 500, 26}));
    EXPECT_EQ(pane->InputRect(), (platform::Rect{0, 160, 500, 180}));
    EXPECT_EQ(pane->Input().GetLimitText(), 255);
}

// The status row of a narrow pane on a server with a long name and both home pages: the name is
// centred between the two buttons and cut short, never drawn under them.
TEST_F(ChatTest, TheServerNameStaysClearOfTheHomeButtons) {
    // The fixture doesn't reset these two, so the test keeps copies and puts them back at its end.
    const SessionLink link = TheSessionLink();
    const ServerFacts facts = TheServerFacts();
    TheSessionLink().networkOpen = true;
    TheServerFacts().name = "the-long-named-meadow-server.example:24000";
    SetChatRules("http://meadow.example/", true);
    TheWorldConfig().worldHomeUrl = "http://evergreen.example/";
    host.ShowWindow(platform::SW_SHOW);
    pane->MoveWindow({0, 0, 300, 120});
    // Marks the whole pane for painting; the loop below then empties the queue so that the picture
    // is finished before it is compared.
    pane->InvalidateRect(nullptr, false);
    platform::Message m;
    while (platform::PeekMessage(m)) platform::DispatchMessage(m);
    // EXPECT lets the test go on after a mismatch, so the globals below are restored either way.
    EXPECT_EQ(test_support::CompareWithGolden("client/chat/golden/status_row.png", {0, 0, 300, 26}), 0);
    TheWorldConfig().worldHomeUrl.clear();
    TheSessionLink() = link;
    TheServerFacts() = facts;
}

// A pasted line longer than the input holds is cut, and the player is told so, once a line.
TEST_F(ChatTest, ALineTooLongForTheInputIsCutWithANotice) {
    pane->Input().ReplaceSel(std::string(880, 'a'));
    EXPECT_EQ(pane->Input().GetWindowText().size(), 255u);
    EXPECT_EQ(LogText(), std::string(kChatInputFullText) + "\n");
    // The input is already full at 255, so this letter is cut as well, but the notice isn't
    // repeated.
    pane->Input().ReplaceSel("b");
    EXPECT_EQ(LogText(), std::string(kChatInputFullText) + "\n") << "told once for the line";
    // Sending the line empties the input and makes the notice due again.
    pane->SubmitChatInput();
    pane->Input().ReplaceSel(std::string(300, 'c'));
    // The last and the first place of the notice differ only if the log holds it at least twice.
    EXPECT_NE(LogText().rfind(kChatInputFullText), LogText().find(kChatInputFullText))
        << "told again for the next";
}

TEST_F(ChatTest, TheInputSwallowsTheRightPress) {
    // The press is sent straight to the input, and the log must not change because of it.
    pane->Input().SendMessage(platform::WM_RBUTTONDOWN, 0, platform::MakeLParam(5, 5));
    EXPECT_EQ(LogText(), "");
    // The release opens the chat options popup (chat_options_test chooses from it).
}

}  // namespace
}  // namespace chat_test
