// Received chat lines: the incoming filters, the senders' display names, which kinds print under
// which hearing and mute rules, and the receive side of a whisper.
#include "chat/chat_received.h"

#include <gtest/gtest.h>

#include "chat/chat_filters.h"
#include "chat/chat_state.h"
#include "chat/private_chats.h"
#include "chat/server_messages_dlg.h"
#include "chat_fixture.h"
#include "community/roster_menu.h"
#include "frontend/colour_table.h"
#include "hero/hero_table.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "platform/menu.h"
#include "qfnet_exports.h"
#include "session/chat_rules.h"
#include "session/packet_dispatcher.h"
#include "session/packet_handlers.h"
#include "session/server_rules.h"
#include "session/session_services.h"
#include "session/session_start.h"
#include "sound/sound_tables.h"
#include "sound/sound_window.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/options.h"

namespace chat_test {
namespace {

// The filter tests call the text rewrites directly, while the ReceivedTest cases hand a line from
// Bran to OnReceivedChat or the packet dispatcher and compare what the pane's log shows. Receive
// empties the log first, so its result is the output of that one line, and an empty string means
// the line was not printed. Preferences, options, map flags and party or scene membership decide
// whether a line is heard. They are shared state, so a test lifts one cause before it tries the
// next.
std::string Filter(std::span<const PhraseRule> table, std::string_view in) {
    std::string out;
    ApplyPhraseTable(out, in, table);
    return out;
}

TEST(ChatFilters, AllCapsLowersShoutingAndCutsRuns) {
    std::string out;
    // All 17 letters are capitals, so the line is lowered and the call returns 1. A return of 0,
    // as in the next two cases, means that the line was left alone.
    EXPECT_EQ(LowerShouting(out, "ABCDEFGHIJKL HELLO"), 1);
    EXPECT_EQ(out, "abcdefghijkl hello");
    EXPECT_EQ(LowerShouting(out, "Hi THERE"), 0) << "7 letters stay";
    EXPECT_EQ(LowerShouting(out, "Hello There Friend"), 0) << "mostly lower case";
    // Twelve equal letters are cut to eight. A run of exactly eight is within the limit, so the
    // last call returns 0.
    EXPECT_EQ(CollapseRepeats(out, "aaaaaaaaaaaa"), 1);
    EXPECT_EQ(out, "aaaaaaaa");
    EXPECT_EQ(CollapseRepeats(out, "aaaaaaaa b"), 0);
}

TEST(ChatFilters, ShakespeareanMatchesWholeWordsAtLineStartAndEnd) {
    // A replaced word at the end of the line brings its own trailing space, as in "thou ". The
    // unmatched "it" two checks below ends without one.
    EXPECT_EQ(Filter(ShakespeareanPhrases(), "hi you"), "hail thou ");
    EXPECT_EQ(Filter(ShakespeareanPhrases(), "I could go"), "I couldst goest ");
    // Only the separate word "is" becomes "art"; the same letters inside "this" stay.
    EXPECT_EQ(Filter(ShakespeareanPhrases(), "this is it"), "this art it");
    EXPECT_EQ(ShakespeareanPhrases().size(), 60u);
    EXPECT_EQ(LeetPhrases().size(), 10u);
    EXPECT_EQ(DrunkPhrases().size(), 45u);
}

TEST(ChatFilters, LeetAndDrunkRowsWithTheGeneratorSeeded) {
    // The seed makes any random choice among the rows repeatable. Draws advance the generator, so
    // adding or reordering checks below can change the results.
    platform::GameRand().Seed(7);
    EXPECT_EQ(Filter(LeetPhrases(), "hello"), "h311o");
    EXPECT_EQ(Filter(LeetPhrases(), "facts"), "ph4ktz");
    EXPECT_EQ(Filter(DrunkPhrases(), "your"), "yer ");
    EXPECT_EQ(Filter(DrunkPhrases(), "doesn't"), "don't ");
    EXPECT_EQ(Filter(DrunkPhrases(), ":)"), ":D");
    EXPECT_EQ(Filter(DrunkPhrases(), ":("), ":\\");
}

TEST(ChatFilters, PigLatinKeepsCaseAndPunctuation) {
    std::string out;
    ToPigLatin(out, "Hello there!");
    // The leading consonants move behind a hyphen and the capital goes with its letter, so "Hello"
    // gives "ello-Hay". The pair "th" moves as one, and the exclamation mark stays at the end.
    EXPECT_EQ(out, "ello-Hay ere-thay!");
    ToPigLatin(out, "I string");
    // A word that starts with a vowel keeps its letters and gains "-yay". Of the three consonants
    // in "string" only "st" moves, which leaves "ring-stay".
    EXPECT_EQ(out, "I-yay ring-stay");
}

TEST(ChatFilters, ARewriteStopsAtTheWorkTextAndKeepsWhatFits) {
    std::string out;
    // Each f grows to "ph", so 6000 letters would need 12000 characters. The output must stop
    // exactly at the work text's size and keep the part already rewritten.
    ApplyPhraseTable(out, std::string(6000, 'f'), LeetPhrases());
    EXPECT_EQ(out.size(), kChatWorkTextChars);
    EXPECT_EQ(out.substr(0, 4), "phph");
    std::string words;
    // The input is 9998 characters long. Every "a" becomes "a-yay", which with its space makes
    // about 30000 characters, far past the limit.
    for (int i = 0; i < 4999; ++i) words += "a ";
    ToPigLatin(out, words);
    EXPECT_EQ(out.size(), kChatWorkTextChars);
}

class ReceivedTest : public ChatTest {
protected:
    // Bran stands on map 4 and the local hero on map 1 with eavesdropping off, so a plain line
    // from him is not heard unless a test gives a reason.
    ReceivedTest() {
        bran = &AddPlayer(kBran, "Bran", 4);
        LocalHero()->map = 1;
        Prefs().eavesdropEnabled = 0;
    }
    // What the pane shows after the dispatcher hands over a line from Bran.
    std::string Receive(int kind, const std::string& text, std::int32_t channel = 0, int actor = -1) {
        pane->Log().Clear();
        ReceivedChat c;
        c.sender = kBran;
        c.heroSlot = FindHeroBySerNum(kBran);
        c.actorSlot = actor;
        c.kind = kind;
        c.colourSlot = 4;
        c.colour = ChatColour(4);
        c.channel = channel;
        // The mute is worked out anew for each line, so a change to Bran's muted flag or buddy
        // icon counts from the next Receive.
        c.muted = IsSenderMuted(*bran);
        c.text = text;
        OnReceivedChat(c);
        return LogText();
    }
    // The player picks an icon from Bran's "Make Bran a Buddy" menu.
    void MakeBuddy(int icon) {
        platform::Menu menu;
        // The command id carries the icon but not the player, so the menu has to be built for Bran
        // before the command is run. Icon 0 takes an earlier mark away again.
        BuildPlayerMenuItems(kBran, "Bran", menu);
        OnPlayerMenuCommand(kCmdFirstBuddyIcon + icon);
    }
    // Points at the hero AddPlayer returned by reference; the fixture does not own it.
    Hero* bran = nullptr;
};

// The scene host's actor speech ('c') reads on a guest as the actor's own chat line.
TEST_F(ReceivedTest, TheHostsActorSpeechPrintsUnderTheActorsName) {
    LocalHero()->sceneHostSerial = kBran;
    Actor& maren = PlaceActor(3, -2, "Maren");
    auto say = [&](const std::string& text) {
        pane->Log().Clear();
        char head[32];
        std::snprintf(head, sizeof head, ":;oc%08XD", unsigned(kBran));
        // The "D" after the head is the fourth letter, as slot 3, where Maren was placed, is the
        // fourth counted from 0.
        const std::string line = head + std::string("D") + "0000FF00" + text;
        InPacket p{line.c_str(), line.size(), 'c', kBran, 4, false, bran, FindHeroBySerNum(kBran)};
        EXPECT_TRUE(DispatchPacketType(p));
        return LogText();
    };
    EXPECT_EQ(say("Welcome, traveller."), "Maren:  Welcome, traveller.\n");
    EXPECT_EQ(FixedText(maren.bubbleText), "Welcome, traveller.");
    EXPECT_EQ(say("/A bows."), "Maren bows.\n");
}

// A line that names an away player is answered with the away text, its alias and %-codes
// expanded as a typed line's would be.
TEST_F(ReceivedTest, TheAwayReplyExpandsAliasesAndCodesAndRingsSound65) {
    platform::fs::CreateFolder("sfx");
    platform::fs::Copy(test_support::GameDir() + "/sfx/bell2.wav", "sfx/bell2.wav", false);
    // The slots are global, so they are reset to make sure that sound 65 starts unloaded. The
    // assertion before the line is received relies on this.
    ResetFixedSoundSlots();
    CSoundWnd sound;
    ASSERT_TRUE(sound.Create(&host));
    ASSERT_EQ(sound.InitDirectSound(&host), 1);
    Type("/brb=gone fishing for @");
    // The alias puts the rest of the line, "trout, 100%%", in place of the @, and the doubled
    // percent sign comes out as a single one.
    Type("/afk /brb trout, 100%%");
    pane->Log().Clear();
    ASSERT_EQ(FixedSound(65)->slot, kNotLoaded);
    // Bran is still on another map with eavesdropping off, and his line draws the away reply all
    // the same. The log is searched, not compared whole, so other text may stand beside the reply.
    Receive(0, "Ysolde, are you there?");
    EXPECT_NE(LogText().find("Ysolde:  gone fishing for trout, 100%\n"), std::string::npos) << LogText();
    EXPECT_GT(FixedSound(65)->slot, 0) << "bell2.wav loaded to be played";
    sound.Shutdown();
    sound.DestroyWindow();
    // Slots filled by this test's sound window must not outlive it, or a later test would find
    // sounds marked as loaded.
    ResetFixedSoundSlots();
}

// The server sends its rules again mid-session: they take effect, and the chat does not explain
// them a second time.
TEST_F(ReceivedTest, RulesTheServerSendsAgainAreTakenInSilence) {
    pane->Log().Clear();
    std::string line = "QF$noBleep=1,maxPlayers=12\r\n";
    EXPECT_EQ(ONCallback(kSessionRules, 0, 0, line.data(), std::int32_t(line.size())), 0);
    EXPECT_EQ(TheServerRules().noBleep, 1);
    EXPECT_EQ(TheServerRules().maxPlayers, 12);
    EXPECT_EQ(LogText(), "");
    // The rules are global, so they are cleared here to keep noBleep and the player limit out of
    // later tests.
    ClearServerRules();
}

TEST_F(ReceivedTest, KindsAndHearing) {
    EXPECT_EQ(Receive(0, "far away"), "") << "another map, no eavesdropping";
    EXPECT_EQ(Receive(1, "Bran found a sword"), "Bran found a sword\n");
    // The apostrophe marks a gossip line and is dropped from what is printed.
    EXPECT_EQ(Receive(2, "'channel talk", 0), "Bran gossips: channel talk\n");
    EXPECT_EQ(Receive(4, "I am away"), "Bran:  I am away\n");
    StoreOption(3, 0);
    EXPECT_EQ(Receive(3, "Bran learnt Fire"), "") << "option 3 off";
    StoreOption(3, 1);
    EXPECT_EQ(Receive(3, "Bran learnt Fire"), "Bran learnt Fire\n");
    EXPECT_EQ(Receive(11, "Bran sentenced Cora"), "Bran sentenced Cora\n");
    EXPECT_EQ(Receive(7, "unknown kind"), "");
    EXPECT_EQ(Receive(5, "scene line"), "") << "no matching scene host";
}

TEST_F(ReceivedTest, EavesdroppingAndItsRefusals) {
    Prefs().eavesdropEnabled = 1;
    EXPECT_EQ(Receive(0, "psst"), "Bran:  psst\n");
    SetChatRules("", false);
    EXPECT_EQ(Receive(0, "psst"), "") << "the server forbids it";
    // Each refusal is lifted before the next is set, so every empty result below has a single
    // cause: the server, the sender's map, then the listener's map.
    SetChatRules("", true);
    SmallTables().maps[4].flags = kMapFlagNoEavesdrop;
    EXPECT_EQ(Receive(0, "psst"), "") << "the sender's map refuses it";
    SmallTables().maps[4].flags = 0;
    SmallTables().maps[1].flags = kMapFlagNoEavesdrop;
    EXPECT_EQ(Receive(0, "psst"), "") << "my map refuses it";
    SmallTables().maps[1].flags = 0;
    Prefs().eavesdropEnabled = 0;
    // Hearts have their own switch. With general eavesdropping off, the heart icon alone is not
    // enough; heartEavesdrop must be on as well.
    MakeBuddy(kBuddyHeart);
    EXPECT_EQ(Receive(0, "love"), "") << "heart eavesdrop off";
    Prefs().heartEavesdrop = 1;
    EXPECT_EQ(Receive(0, "love"), "Bran:  love\n");
}

TEST_F(ReceivedTest, PartyAndSceneActorsAreHeardFromAnywhere) {
    // Two party links are tried: Bran following the local hero, then both following Cora.
    bran->partyLeaderSerial = kMe;
    EXPECT_EQ(Receive(0, "coming"), "Bran:  coming\n");
    bran->partyLeaderSerial = 0;
    LocalHero()->partyLeaderSerial = kCora;
    bran->partyLeaderSerial = kCora;
    EXPECT_EQ(Receive(0, "same leader"), "Bran:  same leader\n");
    // Both links are cut here, otherwise the party would explain why the scene line is heard.
    LocalHero()->partyLeaderSerial = bran->partyLeaderSerial = 0;
    // The actor carries Bran's serial, and slot 2 is passed to Receive as the speaker. The text
    // then appears in the log and also in the actor's bubble.
    Actor& a = PlaceActor(2, std::int32_t(kBran), "Bran");
    LocalHero()->sceneHostSerial = kCora;
    EXPECT_EQ(Receive(0, "in the scene", 0, 2), "Bran:  in the scene\n");
    EXPECT_STREQ(a.bubbleText, "in the scene");
}

TEST_F(ReceivedTest, MutesSuppressPlainLinesButNotAnnouncements) {
    Prefs().eavesdropEnabled = 1;
    MakeBuddy(kBuddyDunce);
    Prefs().dunceMute = 1;
    // The dunce mute silences the plain line (kind 0) but lets the announcement (kind 1) through.
    // The muted flag tried further down silences both.
    EXPECT_EQ(Receive(1, "Bran slew a dragon"), "Bran slew a dragon\n");
    EXPECT_EQ(Receive(0, "hello"), "");
    Prefs().dunceMute = 0;
    // The dunce icon is removed so that the muted flag is the only thing left that can silence
    // Bran.
    MakeBuddy(0);
    bran->muted = 1;
    EXPECT_EQ(Receive(1, "Bran slew a dragon"), "") << "a muted sender's announcement is not heard";
    EXPECT_EQ(Receive(0, "hello"), "");
}

TEST_F(ReceivedTest, ChannelLinesReachTheirWindowAndThePaneOnlyWhenTuned) {
    SetCurrentChannel(5);
    // The player is tuned to channel 5 and no window is open for channel 3, so the line is shown
    // nowhere.
    EXPECT_EQ(Receive(2, "'before the window", 3), "");
    OpenPrivateChat(-1, 3);
    // A channel's window is found by the channel, with a negative number where a whisper's window
    // has the player's serial. The whisper test does the reverse and passes -1 as the channel.
    int window = FindPrivateChat(-2, 3, nullptr);
    ASSERT_GE(window, 0);
    EXPECT_EQ(Receive(2, "'on three", 3), "");
    std::string shown = PrivateChats()[std::size_t(window)]->Log().GetText();
    EXPECT_EQ(shown, "Bran:  on three\r\n") << "only lines after the window opened";
    SetCurrentChannel(3);
    EXPECT_EQ(Receive(2, "'on three", 3), "Bran gossips: on three\n");
}

TEST_F(ReceivedTest, ColoursByBuddyAndGuild) {
    // Two distinct values are put into the table so that the colour of the printed text tells
    // which entry was picked: 8 for a heart, 18 for a fellow guild member.
    NamedColours()[8] = 0x112233;
    NamedColours()[18] = 0x445566;
    MakeBuddy(kBuddyHeart);
    Receive(4, "x");
    EXPECT_EQ(pane->Log().Runs().back().colour, 0x112233u);
    // The heart has to go before the guild colour is tried. Kind 4 is used because it prints even
    // from another map.
    MakeBuddy(0);
    bran->guildNumber = LocalHero()->guildNumber = 9;
    Receive(4, "x");
    EXPECT_EQ(pane->Log().Runs().back().colour, 0x445566u);
}

TEST_F(ReceivedTest, DisplayNamesForTwinsAndNamelessSenders) {
    EXPECT_EQ(SenderDisplayName(*bran), "Bran");
    // The names differ only in case, which is enough to make them twins; both then show their
    // playing time.
    Hero& twin = AddPlayer(kCora, "BRAN");
    bran->minutesPlayed = 125;
    // 125 minutes are 2 hours and 5 minutes, written as 2.05 with the minutes in two digits.
    EXPECT_EQ(SenderDisplayName(*bran), "Bran (2.05)");
    EXPECT_EQ(SenderDisplayName(twin), "BRAN (0.00)");
    twin.name[0] = 0;
    // The serial 0x00C0C0C0 is printed in hexadecimal without its leading zeros.
    EXPECT_EQ(SenderDisplayName(twin), "Lost Vessa #C0C0C0");
}

TEST_F(ReceivedTest, FiltersChangeOnlyReceivedLines) {
    Prefs().allCaps = 1;
    TheChatState().pigLatin = 1;
    // Both filters act on the same line: the capitals are lowered and the words turned into pig
    // latin. The typed line below goes through neither.
    EXPECT_EQ(Receive(4, "HELLO THERE EVERYONE"), "Bran:  ello-hay ere-thay everyone-yay\n");
    pane->Log().Clear();
    Type("HELLO THERE EVERYONE");
    EXPECT_EQ(LogText(), "Ysolde:  HELLO THERE EVERYONE\n");
}

TEST_F(ReceivedTest, WhispersToMePrintOnceAndNoticesNot) {
    OnWhisperReceived(kBran, 0, kMe, 0, 0, "meet me");
    EXPECT_EQ(LogText(), "Bran:  (whispers to you: meet me)\n");
    EXPECT_EQ(pane->Log().Runs().back().colour, ChatColour(6));
    pane->Log().Clear();
    // Three calls that must print nothing, each for its own reason: the second argument marks a
    // notice, the target is another player, or the sender is not in the hero table.
    OnWhisperReceived(kBran, 1, kMe, 0, 0, "notice");
    OnWhisperReceived(kBran, 0, kCora, 0, 0, "not mine");
    OnWhisperReceived(kCora, 0, kMe, 0, 0, "stranger");
    EXPECT_EQ(LogText(), "");
    EXPECT_LT(FindPrivateChat(std::int32_t(kBran), -1, nullptr), 0);
    StoreOption(14, 1);
    OnWhisperReceived(kBran, 1, kMe, 0, 0, "notice");
    EXPECT_GE(FindPrivateChat(std::int32_t(kBran), -1, nullptr), 0) << "option 14 opens the window";
}

}  // namespace
}  // namespace chat_test
