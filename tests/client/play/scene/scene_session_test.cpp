/*
 * Checks the life of a scene session from start to leaving, along with the battle log lines and
 * the announcements of arriving actors. StartSceneSession takes a host serial: with the player's
 * own serial it hosts and adds an actor, with another's it joins as a guest. The tests follow the
 * outcome through the hero table, the scene block, the session state and the packet letters. Log
 * and announcement tests call their functions directly and start no session.
 */
#include "play/scene/scene_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "community/pk_fight.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "play/play_rules.h"
#include "play/scene/battle_log.h"
#include "play/scene/scene_actors.h"
#include "scene_fixture.h"
#include "session/packet_scene.h"
#include "world/fixed_text.h"

namespace scene_test {
namespace {

using Lines = std::vector<std::string>;

TEST(BattleLog, HeaderPrefixesAndSwitching) {
    bool on = false;
    // The flag is passed by reference and carries the log's on or off state between calls. While
    // it is off, ordinary kinds give no lines.
    EXPECT_TRUE(BattleLogLines(1, "early", on, "D", "S", "W").empty());
    // The opening kind switches logging on and puts the header before its own text, which is empty
    // here and so gives the last, empty line.
    EXPECT_EQ(BattleLogLines(kLogBattleBegins, "", on, "Sat Dec 19 06:00:00 2026", "Kep", "Evergreen"),
              (Lines{"--------", "Sat Dec 19 06:00:00 2026", "Server: Kep", "World: Evergreen", ""}));
    EXPECT_TRUE(on);
    EXPECT_EQ(BattleLogLines(kLogIndented, "hit", on, "", "", ""), Lines{"   hit"});
    EXPECT_EQ(BattleLogLines(kLogStarred, "won", on, "", "", ""), Lines{"   *** won"});
    EXPECT_EQ(BattleLogLines(kLogDashed, "x", on, "", "", ""), (Lines{"--", "x"}));
    EXPECT_EQ(BattleLogLines(kLogMonsterArrives, "y", on, "", "", ""), Lines{"y"});
    // The closing kind still writes its line and only then switches logging off.
    EXPECT_EQ(BattleLogLines(kLogLast, "end", on, "", "", ""), Lines{"end"});
    EXPECT_FALSE(on);
    EXPECT_TRUE(BattleLogLines(1, "late", on, "", "", "").empty());
}

using Announcements = SceneTest;

TEST_F(Announcements, OneLinePerKindOfActor) {
    Actor a{};
    a.state = 1;
    a.level = 7;
    CopyFixedText(a.name, "Wolf");
    CopyFixedText(a.skinName, "wolf2");
    a.serial = kMonsterSerial;
    int kind = 0;
    EXPECT_EQ(AnnouncementLine(a, kind), "* Wolf threatens you. (Level: 7)");
    EXPECT_EQ(kind, kLogMonsterArrives);
    // An owner makes the monster a pet. Until that owner is in the hero table the text says
    // "Someone".
    a.ownerSerial = int(kOther);
    EXPECT_EQ(AnnouncementLine(a, kind), "* Someone's pet Wolf (wolf2) is here. (Level: 7)");
    AddPlayer(kOther, "Brann");
    EXPECT_EQ(AnnouncementLine(a, kind), "* Brann's pet Wolf (wolf2) is here. (Level: 7)");
    // The owner is still set, but a script actor is announced as a plain prop without owner or
    // level.
    a.serial = kScriptActorSerial;
    EXPECT_EQ(AnnouncementLine(a, kind), "* Wolf is here.");
    EXPECT_EQ(kind, kLogPropArrives);
    a.state = 0;
    EXPECT_EQ(AnnouncementLine(a, kind), "");
}

TEST_F(Announcements, PlayersSayWhetherTheyHost) {
    Actor a{};
    a.state = 1;
    a.serial = int(kMe);
    a.level = 3;
    a.attack = 11;
    a.defence = 12;
    a.hitPoints = 90;
    CopyFixedText(a.name, "Ysolde");
    int kind = 0;
    // The same actor is announced as host or guest purely by comparing its serial with this one.
    Scene().hostSerial = kMe;
    std::string line = AnnouncementLine(a, kind);
    EXPECT_EQ(kind, kLogPlayerArrives);
    EXPECT_NE(line.find(") is host. (Level: 3, A:11, D:12, HP: 90)"), std::string::npos) << line;
    Scene().hostSerial = kOther;
    line = AnnouncementLine(a, kind);
    EXPECT_NE(line.find(") is here."), std::string::npos) << line;
}

using Session = SceneTest;

TEST_F(Session, HostStartsWithItsOwnActorAndTellsTheKind) {
    ASSERT_TRUE(StartSceneSession(nullptr, kMe, kSceneNumberBattle));
    EXPECT_EQ(Me().sceneHostSerial, kMe);
    EXPECT_EQ(Me().hostedScene, kSceneNumberBattle);
    EXPECT_EQ(Scene().hostSerial, kMe);
    EXPECT_EQ(Scene().role, kSceneHostRole);
    // The block was reset by the fixture, so the host's actor takes the first slot.
    EXPECT_EQ(FindSceneActor(kMe), 0);
    EXPECT_EQ(SentTypes(), "F");
    EXPECT_TRUE(TheSceneSession().loggingOn);
}

TEST_F(Session, SceneKinds) {
    // A PK kind decides first: attacker gives 1, attacked gives 2. Without one, the last argument
    // chooses between 3 and 0.
    EXPECT_EQ(SceneKindForStart(2, kPkAttacker, true), 1);
    EXPECT_EQ(SceneKindForStart(1, kPkAttacked, true), 2);
    EXPECT_EQ(SceneKindForStart(1, kPkNone, true), 3);
    EXPECT_EQ(SceneKindForStart(5, kPkNone, false), 0);
}

TEST_F(Session, GuestJoinsWithoutAnActorOfItsOwn) {
    AddPlayer(kOther, "Brann");
    ASSERT_TRUE(StartSceneSession(nullptr, kOther, -1));
    // Scene number -1 names no scene, and the first one is used instead.
    EXPECT_EQ(Me().hostedScene, kSceneNumberFirst);
    EXPECT_EQ(Me().sceneHostSerial, kOther);
    EXPECT_EQ(Scene().role, 0);
    EXPECT_EQ(FindSceneActor(kMe), -1);
    EXPECT_EQ(SentTypes(), "J");
}

TEST_F(Session, UnknownHostFailsAndSendsNothing) {
    // The host was never added to the hero table, so the start fails before any hero, actor or
    // packet is touched.
    EXPECT_FALSE(StartSceneSession(nullptr, kOther, 1));
    EXPECT_EQ(Me().sceneHostSerial, 0u);
    EXPECT_EQ(SentTypes(), "");
    EXPECT_EQ(Scene().actors[0].state, 0);
}

TEST_F(Session, LeavingTellsTheOthersAndClearsTheHero) {
    // The other player is marked as a guest of this host, so that leaving has someone to release.
    AddPlayer(kOther, "Brann").sceneHostSerial = kMe;
    ASSERT_TRUE(StartSceneSession(nullptr, kMe, 1));
    // Set after the start, because starting a session chooses the PK kind itself.
    TheSceneSession().pkKind = kPkAttacker;
    LeaveSceneSession();
    // "F" comes from starting as host and "f" from leaving as host; a guest sends "J" and "L"
    // instead.
    EXPECT_EQ(SentTypes(), "Ff");
    EXPECT_EQ(Me().sceneHostSerial, 0u);
    EXPECT_EQ(HeroTable()[FindHeroBySerNum(kOther)].sceneHostSerial, 0u);
    EXPECT_EQ(TheSceneSession().pkKind, kPkNone);
    EXPECT_EQ(Scene().scriptLine, -1);
    sent.clear();
    ASSERT_TRUE(StartSceneSession(nullptr, kOther, 1));
    LeaveSceneSession();
    EXPECT_EQ(SentTypes(), "JL");
    sent.clear();
    // Without a session a second leave sends nothing, so calling it twice does no harm to the
    // others.
    LeaveSceneSession();
    EXPECT_EQ(SentTypes(), "");
}

TEST_F(Session, AChallengeReceivedMakesTheNextSceneAPkAttackUntilItIsLeft) {
    AddPlayer(kOther, "Brann");
    // The fixture does not reset the PK state, so the test clears it at both ends.
    ThePKFightState() = PKFightState{};
    OnPKChallenged(kOther, 0, 0, 0, "");
    ASSERT_TRUE(StartSceneSession(nullptr, kOther, -1));
    EXPECT_EQ(TheSceneSession().pkKind, kPkAttacked);
    LeaveSceneSession();
    // Leaving also clears the stored challenge; otherwise the next start would again count as an
    // attack.
    EXPECT_EQ(ThePKFightState().mode, 0);
    // The scene after the duel is an ordinary one again.
    ASSERT_TRUE(StartSceneSession(nullptr, kMe, -1));
    EXPECT_EQ(TheSceneSession().pkKind, kPkNone);
    ThePKFightState() = PKFightState{};
}

TEST_F(Session, HostWaitsForItsPartyUpToTenSeconds) {
    Hero& member = AddPlayer(kOther, "Brann");
    member.partyLeaderSerial = kMe;
    ASSERT_TRUE(StartSceneSession(nullptr, kMe, 1));
    std::uint32_t start = TheSceneSession().startTick;
    EXPECT_TRUE(IsWaitingForJoiners(start + 100));
    // The wait ends at exactly kJoinerWaitMs, even if the member has not come.
    EXPECT_FALSE(IsWaitingForJoiners(start + kJoinerWaitMs));
    AddHeroActor(member);
    // At the same tick that was still waiting above, the member's actor alone ends the wait.
    EXPECT_FALSE(IsWaitingForJoiners(start + 100));
}

}  // namespace
}  // namespace scene_test
