// The chat line's slash commands as a player types them on a real kep: what each prints in the
// chat (and so in the chat log), which lines go out to the others and which stay home, and the
// aliases the player defines, kept in the program folder's alias file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../server/relay/kep_fixture.h"
#include "evening_steps.h"
#include "scenario_clients.h"
#include "server_admin_steps.h"
#include "shared_scene_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;

// A typed line and what it prints (empty: nothing of its own).
struct Typing {
    const char* line;
    const char* printed;
};

// In the order typed; each printed text is waited for before the next line, so each must be new
// to the log when it comes.
const std::vector<Typing> kTypings = {
    {"/TUNE 3", ""},
    {"/tunes", "You are currently tuned to channel 3."},
    {"/g", "Gossip mode is now ON. Your chat will be sent only to channel 3."},
    {"/g", ""},
    {"/tune 0", ""},
    {"/g", "Please /TUNE to a channel before gossiping."},
    {"/easter 2024", "According to Scientific American, Easter is 3/31/2024 in that year."},
    {"/math + 999 1", "Answer = 1000"},
    {"/math - 3 5", "Answer = 98"},
    {"/math / 7 0", "No divide by zero, sorry"},
    {"/pdice 3d20", "You privately roll 3 20-sided dice for: "},
    {"/pdice", ""},  // the last dice again
    {"/pdice 2x", "You privately roll 1 6-sided die for: "},
    {"/pdice zd4", "You privately roll 9 4-sided dice for: "},
    // Eavesdropping is on from the start.
    {"/eavesdrop", "You are no longer eavesdropping"},
    {"/eavesdrop", "You can now hear all chat in world"},
    {"/homework", "Door 961 is OPEN (after 3 changes - factors) and is the square of 31"},
    {"/fail", "No Spell Selected."},
    {"/malloc", "Malloc Space: "},
    {"/mags", "Out of 1000000 hits, about one in "},
    {"/dist 5000", ""},  // no such map: nothing
    // The player's own bleeper words: one added and kept, one added and taken back.
    {"/bleep fishpond", ""},
    {"/bleep toad", ""},
    {"/unbleep toad", ""},
    {"/coverage", "ATTACK PATH IMAGES COVERAGE"},
    // Aliases: two that store nothing, one that acts and one that shouts; an unknown word.
    {"/x=", ""},
    {"/=y", ""},
    {"/wave=/a waves at @", ""},
    {"/hail=!@", ""},
    {"/nosuchword at all", ""},
    // Whispers with nobody to whisper to go nowhere.
    {"/w hi there", ""},
    {"/r anyone?", ""},
    {"/wave Bob", ""},
    {"/hail all of you", ""},
    {"/shout hello there", ""},
};

constexpr char kOnChannel[] = "anyone on five?";

// A line typed into a small chat window (a private or channel window, the server's messages):
// one dialog, which opens at one place.
std::string WindowLine(int at, const std::string& line) {
    return At(at, std::string("click ") + kAdminInputAt) + At(at + 200, "text \"" + line + "\"") +
           At(at + 500, "key enter");
}

// The typed lines on the world list, each after the last one's print has shown.
std::string TypingScript() {
    std::string s;
    int at = kMenuSettleMs;
    for (const Typing& t : kTypings) {
        s += Say(at, t.line);
        if (*t.printed) {
            s += WaitInFile(ChatLogName(), t.printed);
            at = kPaintMs;
        } else {
            at += 700;
        }
    }
    return s;
}

// The first text not found in the log after the one before it; empty when all are, in order.
std::string MissingInOrder(const std::string& log, const std::vector<std::string>& texts) {
    std::size_t from = 0;
    for (const std::string& t : texts) {
        const std::size_t at = log.find(t, from);
        if (at == std::string::npos) return t;
        from = at + t.size();
    }
    return {};
}

TEST(ChatCommands, SlashCommandsPrintAtHomeAndOnlyChatGoesOut) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    // Then a line in the window of channel 5, closed again, and a plain line on the chat line.
    const std::string channel = WaitInFile(ChatLogName(), "shouts: hello there") + Say(kPaintMs, "/im 5") +
                                WaitForWindow("Gossiping on channel 5") +
                                WindowLine(kMenuSettleMs, kOnChannel) +
                                At(kMenuSettleMs + 1500, std::string("click ") + kAdminCloseAt) +
                                Typed(kMenuSettleMs + 2500, "plain words");
    Launch(c, kSerialA, PlayNowScript() + WaitInTrace(Screen(kWorldListScreen)) + TypingScript() + channel,
           kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    // The last line typed is plain chat: once it is in the log, every line before it was taken.
    const bool lastCame = WaitForFileText(c.programFolder / ChatLogName(), "unincarnated:  plain words");
    EXPECT_EQ(Finish(c), 0);
    const std::string log = Read(c, ChatLogName());
    ASSERT_TRUE(lastCame) << log << kep.Output();

    // What goes out is echoed under the player's name as what it became: the alias expansions as
    // an action and a shout, the shout command as a shout, the channel window's line in its window.
    // Commands, unknown words and whispers to nobody echo nothing.
    EXPECT_EQ(MissingInOrder(log, {"unincarnated waves at Bob", "unincarnated shouts: all of you",
                                   "unincarnated shouts: hello there", "unincarnated:  plain words"}),
              "")
        << log;
    for (const char* home : {"unincarnated:  /", "nosuchword", "hi there", "anyone?", "whisper"})
        EXPECT_FALSE(Holds(log, home)) << home << "\n" << log;
    std::vector<std::string> printed;
    for (const Typing& t : kTypings)
        if (*t.printed) printed.push_back(t.printed);
    // Gossip off again after on, and the refusal at channel 0 also says it is off.
    printed.insert(printed.begin() + 2, "Gossip mode is now OFF.");
    printed.insert(printed.begin() + 4, "Gossip mode is now OFF.");
    EXPECT_EQ(MissingInOrder(log, printed), "") << log;
    EXPECT_EQ(Count(log, "You privately roll 3 20-sided dice for: "), 2) << log;
    EXPECT_EQ(Count(log, "You privately roll"), 4) << log;
    EXPECT_TRUE(Holds(log, "Before Op: + Args: 999 1")) << log;

    const std::string profile = test_support::ReadWholeFile(c.configHome / "Quill Fen/vessas.ini");
    EXPECT_TRUE(Holds(profile, "badWords=fishpond,\n") || Holds(profile, "badWords=fishpond,\r\n"))
        << profile;

    // Only the two whole definitions are kept.
    const std::string aliases = Read(c, "alias.ini");
    EXPECT_TRUE(Holds(aliases, "wave=/a waves at @")) << aliases;
    EXPECT_TRUE(Holds(aliases, "hail=!@")) << aliases;
    EXPECT_FALSE(Holds(aliases, "x=")) << aliases;
    EXPECT_FALSE(Holds(aliases, "=y")) << aliases;
}

constexpr char kAwayMessage[] = "gone fishing by the pond";
constexpr char kNamed[] = "Alder, are you there?";
constexpr char kPrivately[] = "psst, by the old oak";

TEST(ChatCommands, AnAwayPlayerNamedAnswersWithItsMessageAndWhispersFromItsPrivateWindow) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a, b;
    const std::string profileA = a.configHome / "Quill Fen/vessas.ini";
    // A goes away; once B named it and A's answer went, A writes to B from a private window.
    Launch(a, kSerialA,
           PlayNowScript() + PickWorldScript() + IncarnateScript("Alder") + WalkBy(kPaintMs, 0, 0) +
               WaitInTrace(IncarnatedLine("Bryn")) + Say(kMenuSettleMs, std::string("/afk ") + kAwayMessage) +
               WaitInFile(ChatLogName(), kNamed) + WaitInFile(ChatLogName(), kAwayMessage) +
               Say(kMenuSettleMs, "/im Bryn") + WaitForWindow("Whispering to Bryn") +
               WindowLine(kMenuSettleMs, kPrivately),
           kep.Port(), kTraceDispatch, kChatLogOn);
    // B names A once the test saw A's away message kept in its profile.
    Launch(b, kSerialB,
           PlayNowScript(WaitInFile(TraceFile(a), Screen(kStoryScreen))) + PickWorldScript() +
               IncarnateScript("Bryn") + WalkBy(kPaintMs, 0, 0) + WaitInTrace(IncarnatedLine("Alder")) +
               WaitForCue(b, "away") + Say(kMenuSettleMs, kNamed),
           kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(a.child.Valid() && b.child.Valid());
    if (WaitForFileText(profileA, kAwayMessage)) Cue(b, "away");
    const bool whispered = WaitForFileText(b.programFolder / ChatLogName(), kPrivately);
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);
    const std::string chatA = Read(a, ChatLogName()), chatB = Read(b, ChatLogName());
    ASSERT_TRUE(whispered) << chatA << "\n----\n" << chatB << "\n----\n" << TraceOf(a) << kep.Output();
    // The answer went once, under A's name, to B; the away message outlives the session.
    EXPECT_EQ(Count(chatB, kAwayMessage), 1) << chatB;
    EXPECT_TRUE(Holds(chatB, std::string("Alder:  ") + kAwayMessage)) << chatB;
    EXPECT_TRUE(Holds(test_support::ReadWholeFile(profileA), std::string("afk=") + kAwayMessage));
    EXPECT_TRUE(Holds(chatA, kPrivately)) << chatA;
}

}  // namespace
