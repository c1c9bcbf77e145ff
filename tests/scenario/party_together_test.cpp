// Three real clients on one real kep form a party through the party window's own menu: a
// follower joins the leader, a third joins through the follower and so the leader, the leader
// boots it and locks the party against it, and the first follower leaves. Each side is judged by
// its chat log, where the chat window's lines go.
#include <gtest/gtest.h>

#include <string>

#include "../server/relay/kep_fixture.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;

constexpr std::uint32_t kSerialC = 0x00000333;

// Where the three gather, in map units from where vessas appear: off the start link (a walk
// that ends on it tries its scene) onto open grass, still where no monster roams.
constexpr int kGatherDx = -10, kGatherDy = 10;

// Joining a stranger who has not camped in front of you is refused while the cautious setting is
// on, as it is by default. The two who join trust the leader: with the setting off, incarnating
// asks once more ("Modified Quest Files"), answered Yes.
const std::string kTrusting = std::string(kChatLogOn) + "avoidModifiedQuestFiles=0\n";
std::string YesToTrusting() {
    // The box is as tall as its text; Enter answers its default, Yes.
    return WaitForWindow("Modified Quest Files") + At(kPaintMs, "key enter");
}

// Once the other two are in the world, the vessa walks to the gathering place and says so; a peer
// that has the line has had everything sent before it, where the vessa stands included.
std::string Gather(const std::string& name, const std::string& other1, const std::string& other2) {
    return WaitInTrace(IncarnatedLine(other1)) + WaitInTrace(IncarnatedLine(other2)) +
           WalkBy(kPaintMs, kGatherDx, kGatherDy) + Say(kPaintMs + 300, name + " waits here");
}

std::string HeardWaiting(const std::string& other1, const std::string& other2) {
    return WaitInFile(ChatLogName(), other1 + " waits here") +
           WaitInFile(ChatLogName(), other2 + " waits here");
}

// The leader says so once it has locked the party: a peer that has the line has had the lock, which
// went out before it.
constexpr char kLockedLine[] = "Alder locks the party";
constexpr int kLockedSaidMs = 2200 + kMenuSettleMs;  // the lock's Enter, and its menu gone

std::string ChatOf(const Client& c) {
    return ReadLog(c.programFolder / ChatLogName());
}

std::string ChatFile(const Client& c) {
    return c.programFolder / ChatLogName();
}

// Each comes in once the chooser's story shows.
std::string IncarnateBeside(const Client& chooser, const std::string& name) {
    return PlayNowScript(WaitInFile(TraceFile(chooser), Screen(kStoryScreen))) + PickWorldScript() +
           IncarnateScript(name, kMenuSettleMs, YesToTrusting());
}

TEST(PartyTogether, JoinThroughAFollowerBootLockAndLeave) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a, b, c;
    // The party list is sorted by name: Alder, Bryn, Cade.
    const std::string lockedShot = c.programFolder / "locked.png";
    Launch(a, kSerialA,
           PlayNowScript() + PickWorldScript() + IncarnateScript("Alder") + Gather("Alder", "Bryn", "Cade") +
               HeardWaiting("Bryn", "Cade") + PartyTab() +
               WaitInFile(ChatLogName(), "Cade joins Alder's party.") + PartyMenu(2, kMenuBoot) +
               WaitInFile(ChatLogName(), "Cade leaves Alder's party.") + PartyMenu(0, kMenuLock) +
               Say(kLockedSaidMs, kLockedLine),
           kep.Port(), kTraceDispatch, kChatLogOn);
    Launch(b, kSerialB,
           IncarnateBeside(a, "Bryn") + Gather("Bryn", "Alder", "Cade") + HeardWaiting("Alder", "Cade") +
               PartyTab() + PartyMenu(0, kMenuJoin) + WaitForCue(b, "leave") + PartyMenu(0, kMenuLeave),
           kep.Port(), kTraceDispatch, kTrusting);
    Launch(c, kSerialC,
           IncarnateBeside(a, "Cade") + Gather("Cade", "Alder", "Bryn") + HeardWaiting("Alder", "Bryn") +
               WaitInFile(ChatFile(a), "Bryn joins Alder's party.") + PartyTab() + PartyMenu(1, kMenuJoin) +
               WaitInFile(ChatLogName(), "You leave the party.") + WaitInFile(ChatLogName(), kLockedLine) +
               PartyMenu(0, kMenuJoin) + WaitForWindow("Party is Locked") +
               At(kPaintMs, "screenshot " + lockedShot) + At(kPaintMs + 200, "key enter"),
           kep.Port(), kTraceDispatch, kTrusting);
    ASSERT_TRUE(a.child.Valid() && b.child.Valid() && c.child.Valid());

    // The box's picture is taken only once it shows.
    const bool locked = WaitForFileText(lockedShot, "PNG");
    if (locked) Cue(b, "leave");
    const bool left = locked && WaitForFileText(ChatFile(a), "Bryn leaves Alder's party.");
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);
    EXPECT_EQ(Finish(c), 0);
    const std::string chatA = ChatOf(a), chatB = ChatOf(b), chatC = ChatOf(c);
    ASSERT_TRUE(locked) << chatA << "\n----\n" << chatB << "\n----\n" << chatC << kep.Output();
    EXPECT_TRUE(left) << chatA;

    // The follower's follower joined the leader, as everybody saw.
    EXPECT_NE(chatB.find("You join Alder's party."), std::string::npos) << chatB;
    EXPECT_NE(chatC.find("You join Alder's party."), std::string::npos) << chatC;
    EXPECT_EQ(chatC.find("You join Bryn's party."), std::string::npos) << chatC;
    for (const std::string* chat : {&chatA, &chatC})
        EXPECT_NE(chat->find("Bryn joins Alder's party."), std::string::npos) << *chat;
    for (const std::string* chat : {&chatA, &chatB})
        EXPECT_NE(chat->find("Cade joins Alder's party."), std::string::npos) << *chat;
    // Booted, Cade left on its own side; locked, it could not come back.
    EXPECT_NE(chatC.find("You leave the party."), std::string::npos) << chatC;
    EXPECT_NE(chatA.find("Cade leaves Alder's party."), std::string::npos) << chatA;
    EXPECT_EQ(chatC.find("You join Alder's party."), chatC.rfind("You join Alder's party.")) << chatC;
    // Bryn's leaving reached the leader.
    EXPECT_NE(chatB.find("You leave the party."), std::string::npos) << chatB;
    EXPECT_NE(chatA.find("Bryn leaves Alder's party."), std::string::npos) << chatA;
}

}  // namespace
