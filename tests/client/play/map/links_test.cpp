/*
 * Drives the map links and encounters through the shared tables and reads the outcome from the
 * frame messages that the fixture captures. A test places links, stands the hero somewhere, ticks
 * the map and counts the messages; the state that survives between ticks (the arrival latch, the
 * encounter time, the hunt start) is what most tests are about. Encounter tests call
 * CheckEncounter directly and replay the seeded generator beside it, so they depend on the order
 * of its random draws. The last groups cover what is kept in the vessa's profile and a fight that
 * interrupts a real walk.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/game_messages.h"
#include "hero/hero_table.h"
#include "map_fixture.h"
#include "platform/game_random.h"
#include "platform/null_backend.h"
#include "play/map/map_links.h"
#include "play/map/map_records.h"
#include "play/map/map_state.h"
#include "play/map/map_walk.h"
#include "play/map/placement_images.h"
#include "play/map/quest_tokens.h"
#include "play/play_rules.h"
#include "play/vessa_profile.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/world_crc.h"

namespace map_test {
namespace {

class Links : public MapTest {
protected:
    Links() {
        ObjectImage& image = TheObjectImages()[1];
        image.inUse = 1;
        image.rect = {0, 0, 32, 32};  // a box of +-4 map units round the link
    }
    MapLink& AddLink(int i, int kind, int x, int y) {
        MapLink& link = TheMapLinks()[std::size_t(i)];
        link.inUse = 1;
        link.objectImage = 1;
        link.kind = kind;
        link.x = x;
        link.y = y;
        // Scene or link number 40 + i lets a test tell from a message which link fired: link 0
        // gives 40, link 3 gives 43.
        link.targetNumber = 40 + i;
        link.targetMap = 2;
        // Group 1 is the one that keeps monsters away in the encounter tests, so the default has
        // to be another number.
        link.monsterGroup = 3;
        return link;
    }
    // Takes whole map units; hero positions are kept in 1/256 of a unit, hence the shifts. Speed 0
    // makes the hero a standing one, not one passing through.
    void StandAt(int x, int y) {
        Me().x = x << 8;
        Me().y = y << 8;
        Me().speed = 0;
    }
    // One map tick with the world-map checks forced on.
    void Tick() {
        TheMapTickFlags().arrivalCheck = true;
        MapTick();
    }
    int Count(std::uint32_t message) const {
        int n = 0;
        for (const FrameMessage& m : messages) n += m.message == message;
        return n;
    }
};

TEST_F(Links, SceneLinkOpensTheOwnSceneOnceUntilSteppedOff) {
    AddLink(0, kLinkToScene, 100, 100);
    StandAt(101, 99);
    Tick();
    Tick();
    ASSERT_EQ(Count(kMsgEnterScene), 1) << "the latch makes it fire once";
    EXPECT_EQ(messages[0].w, kMe);
    EXPECT_EQ(messages[0].l, 40);
    EXPECT_EQ(TheMapLinks()[0].used, 1);
    EXPECT_EQ(Me().lastLink, 0);
    // (120, 120) is 20 units from the link on both axes, well outside its box of 4, so this tick
    // sees the hero off the link and releases the latch.
    StandAt(120, 120);
    Tick();
    StandAt(100, 100);
    Tick();
    EXPECT_EQ(Count(kMsgEnterScene), 2) << "re-armed after stepping off";
}

TEST_F(Links, LeavingASceneOnItsLinkStaysOnTheMapUntilSteppedOff) {
    AddLink(0, kLinkToSharedScene, 100, 100);
    StandAt(100, 100);
    Me().sceneHostSerial = kMe;
    Me().hostedScene = 40;
    LeaveSceneSession();
    // Called directly instead of through Tick, so the arrival check is not forced and the flags
    // stay as LeaveSceneSession left them.
    MapTick();
    EXPECT_EQ(Count(kMsgEnterScene), 0) << "Exit on the link must not open the scene again";
    EXPECT_EQ(Me().sceneHostSerial, 0u);
    StandAt(120, 120);
    Tick();
    StandAt(100, 100);
    Tick();
    EXPECT_EQ(Count(kMsgEnterScene), 1) << "re-armed after stepping off";
}

// Back on the map on its link, a click on the place the vessa stands takes it in: the walk there
// ends before any tick sees it move.
TEST_F(Links, AWalkToTheLinkOneStandsOnEntersItAtOnce) {
    AddLink(0, kLinkToSharedScene, 100, 100);
    StandAt(100, 100);
    Me().sceneHostSerial = kMe;
    Me().hostedScene = 40;
    LeaveSceneSession();
    Tick();
    ASSERT_EQ(Count(kMsgEnterScene), 0);
    // The target equals the present position, so the hero never changes place; the click itself
    // has to re-arm the link that leaving the scene had latched.
    WalkCharacterTo(0, 100 << 8, 100 << 8, kWalkSpeedMap0);
    platform::null_backend::AdvanceTime(50);
    Tick();
    // The second tick shows that the latch is set again by the entry; without it the count would
    // be 2.
    Tick();
    EXPECT_EQ(Count(kMsgEnterScene), 1) << "one click enters the place, once";
}

TEST_F(Links, BackFromTheEditorOnALinkDoesNotFollowItButALatchClearedLinkFires) {
    AddLink(0, kLinkToScene, 100, 100);
    StandAt(100, 100);
    // Sets the latch for the link under the hero without using it. ClearLinkLatch below undoes
    // that, and the same spot then counts as an arrival, although the hero has not moved in
    // between.
    MarkLinkUnderVessaTaken();
    Tick();
    EXPECT_EQ(Count(kMsgEnterScene), 0) << "standing where the editor left the vessa";
    ClearLinkLatch();
    Tick();
    EXPECT_EQ(Count(kMsgEnterScene), 1) << "an arrival whose latch was cleared fires at once";
}

TEST_F(Links, MiniMapFactsComeFromTheLinkTable) {
    MapLink& link = AddLink(5, kLinkToScene, 140, 60);
    CopyFixedText(link.locationName, "Old Mill");
    link.requiredToken = -7;
    // The name is already set here, so the flag must follow the link's used mark, which is still
    // 0.
    EXPECT_FALSE(MapLinkFactsAt(5).alwaysNamed);
    link.used = 1;
    const MapLinkFacts facts = MapLinkFactsAt(5);
    EXPECT_TRUE(facts.inUse);
    EXPECT_EQ(facts.x, 140);
    EXPECT_EQ(facts.y, 60);
    EXPECT_EQ(facts.type, kLinkToScene);
    EXPECT_EQ(facts.name, "Old Mill");
    EXPECT_TRUE(facts.alwaysNamed) << "a link the vessa went through keeps its name";
    EXPECT_EQ(facts.requiredToken, -7);
    // Record 6 is free, while -1 and kMapLinks lie just outside the two ends of the table. Callers
    // may pass such numbers and get facts that are not in use.
    EXPECT_FALSE(MapLinkFactsAt(6).inUse);
    EXPECT_FALSE(MapLinkFactsAt(-1).inUse);
    EXPECT_FALSE(MapLinkFactsAt(kMapLinks).inUse);
}

// Another camps on the link the own vessa stands on: a shared link joins the camp whether or not
// its host was clicked on the way; a scene link always opens the own scene.
TEST_F(Links, SharedSceneJoinsTheCampInstead) {
    struct Case {
        int kind;
        bool clicked;
        bool joins;
    };
    for (const Case c : {Case{kLinkToSharedScene, true, true}, Case{kLinkToSharedScene, false, true},
                         Case{kLinkToScene, false, false}, Case{kLinkToScene, true, false}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.clicked ? ", clicked" : ", walked"));
        // The four cases share one fixture. Old messages would spoil the count, and a latch left
        // set by the case before would keep this one from firing.
        messages.clear();
        TheMapTickFlags().arrivalArmed = false;
        TheLinkState().encounterLatch = false;
        AddLink(0, c.kind, 100, 100);
        Hero& host = Other(1, kHost);
        host.sceneHostSerial = kHost;
        host.hostedScene = 3;
        host.map = Me().map;
        // Three units from the hero and the link, close enough for the camp to count as being on
        // the link.
        host.x = 103 << 8;
        host.y = 100 << 8;
        host.worldCrc = WorldCrc();
        TheMapView().joinTarget = c.clicked ? kHost : 0;
        TheMapLinks()[0].used = 0;
        StandAt(100, 100);
        Tick();
        ASSERT_EQ(Count(kMsgEnterScene), 1);
        // A join names the host's serial and its hosted scene 3, and leaves the link unused.
        // Otherwise the message carries the own serial and the link's target 40.
        if (c.joins) {
            EXPECT_EQ(messages[0].w, kHost);
            EXPECT_EQ(messages[0].l, 3);
            EXPECT_EQ(TheMapLinks()[0].used, 0) << "the link itself was not used";
        } else {
            EXPECT_EQ(messages[0].w, kMe);
            EXPECT_EQ(messages[0].l, 40);
        }
    }
}

// Standing by a camp that is not on a shared link, and not clicked on, joins nothing.
TEST_F(Links, ACampNearbyIsJoinedOnlyWhenClicked) {
    Hero& host = Other(1, kHost);
    host.sceneHostSerial = kHost;
    host.hostedScene = 1;
    host.map = Me().map;
    host.x = 103 << 8;
    host.y = 100 << 8;
    host.worldCrc = WorldCrc();
    StandAt(100, 100);
    int n = 0;
    // CheckEncounter returns the serial of the scene's host, or 0 when there is nothing to enter,
    // and puts the scene number into n. After the click that is kHost with its hosted scene 1.
    EXPECT_EQ(CheckEncounter(100, 100, n, false), 0u);
    TheMapView().joinTarget = kHost;
    EXPECT_EQ(CheckEncounter(100, 100, n, false), kHost);
    EXPECT_EQ(n, 1);
}

TEST_F(Links, TokenFailingLinkIsNeverUsed) {
    MapLink& link = AddLink(0, kLinkToScene, 100, 100);
    link.requiredToken = 12;
    StandAt(100, 100);
    Tick();
    EXPECT_EQ(Count(kMsgEnterScene), 0);
    EXPECT_EQ(TheLinkState().nearestLink, 0) << "still the nearest link";
    // The hero has not moved since the refusal, so the tick after this fires only if a refused
    // link leaves the latch open.
    SetToken(12, 1);
    Tick();
    EXPECT_EQ(Count(kMsgEnterScene), 1);
}

TEST_F(Links, GoToLinkKeepsTheWayBackAndReturnsAreMarked) {
    AddLink(3, kLinkToLink, 100, 100);
    AddLink(4, kLinkReturn, 200, 100);
    UseLink(3);
    ASSERT_EQ(Count(kMsgGoToLink), 1);
    // A link to a link sends the target link in w (40 + 3) and the target map in l. The link and
    // map it was used from, 3 and 1, are kept for the return.
    EXPECT_EQ(messages.back().w, 43u);
    EXPECT_EQ(messages.back().l, 2);
    EXPECT_EQ(TheMapTickFlags().returnLink, 3);
    EXPECT_EQ(TheMapTickFlags().returnMap, 1);
    UseLink(4);
    // The return link's own target, 44 on map 2, is ignored: the message goes to the remembered
    // link 3 on map 1, with the mark combined into w.
    EXPECT_EQ(messages.back().w, 3u | kReturnLinkMark);
    EXPECT_EQ(messages.back().l, 1);
    EXPECT_EQ(TheMapTickFlags().returnLink, 3) << "a return keeps the way back";
}

TEST_F(Links, FollowingALeaderNeverUsesLinks) {
    AddLink(0, kLinkToScene, 100, 100);
    // Any leader serial other than 0 makes this hero a follower; the rest of the set-up is the
    // same as for a link that does fire.
    Me().partyLeaderSerial = kHost;
    StandAt(100, 100);
    Tick();
    EXPECT_EQ(Count(kMsgEnterScene), 0);
}

// Puts the hero at (30, 30), far outside the box of link 0 at (100, 100). That link is still the
// nearest, so changing its monster group changes what can be met here without the hero being on
// it.
class Encounters : public Links {
protected:
    Encounters() {
        AddLink(0, kLinkToScene, 100, 100);
        StandAt(30, 30);
        FindLinkAt(30, 30);
    }
    // How many calls until a walking encounter, given the generator's seed.
    static int ExpectedTicks(std::uint32_t seed, int chance) {
        platform::GameRandom rnd(seed);
        for (int tick = 1;; ++tick) {
            // The chance is counted in 1/10000: 200 is 2 % a call and 20 is 0.2 %. A miss costs
            // two draws and a hit one, and CheckEncounter must consume the generator in the same
            // order, or the predicted tick no longer matches.
            if (rnd.Next() % 10000 < chance) return tick;
            rnd.Next();  // the hunt test that follows a miss
        }
    }
    // Returns the number of the call that brought a fight, or 0 if the limit was reached. The
    // virtual clock stands still meanwhile, so the pause after an encounter can't run out inside
    // the loop.
    int TicksToEncounter(int limit) {
        for (int tick = 1; tick <= limit; ++tick) {
            int n = 0;
            if (CheckEncounter(30, 30, n, true)) {
                EXPECT_EQ(n, kFightScene);
                return tick;
            }
        }
        return 0;
    }
};

TEST_F(Encounters, WalkingEncountersFollowTheGenerator) {
    platform::GameRand().Seed(77);
    EXPECT_EQ(TicksToEncounter(5000), ExpectedTicks(77, 200));
    platform::GameRand().Seed(77);
    // Gets past the five seconds that follow the first encounter. Item 42 in an equipment slot
    // then cuts the chance from 200 to 20, and the call limit grows tenfold to match.
    Advance(6000);
    ItemTable()[42].inUse = 1;
    ItemTable()[42].bootEffect = kBootRepelsEnemies;
    Me().equipped[0] = 42;
    EXPECT_EQ(TicksToEncounter(50000), ExpectedTicks(77, 20)) << "a repelling item";
}

TEST_F(Encounters, FiveSecondsBetweenEncountersAndNoneNearASafeLink) {
    ASSERT_GT(TicksToEncounter(5000), 0);
    // At 2 % a call, 3000 misses in a row are practically impossible, so a 0 here means that the
    // pause held. The next advance of 5001 ms ends it by one millisecond.
    EXPECT_EQ(TicksToEncounter(3000), 0) << "within 5 s";
    Advance(5001);
    EXPECT_GT(TicksToEncounter(5000), 0);
    Advance(6000);
    TheMapLinks()[0].monsterGroup = 1;
    EXPECT_EQ(TicksToEncounter(3000), 0);
    EXPECT_TRUE(TheLinkState().noMonsters);
}

TEST_F(Encounters, HuntNearASafeLinkEndsWithoutProgress) {
    TheMapLinks()[0].monsterGroup = 1;
    EXPECT_EQ(GetHuntProgress(0), 0) << "no hunt, no progress";
    StartHunt();
    EXPECT_EQ(Me().huntDrums, 1);
    // 500 ms giving 25 fits a percentage of a 2000 ms hunt: 500 * 100 / 2000. An argument of 1000
    // still gives 0 at this moment.
    Advance(500);
    EXPECT_EQ(GetHuntProgress(0), 25);
    EXPECT_EQ(GetHuntProgress(1000), 0);
    int n = 0;
    EXPECT_EQ(CheckEncounter(30, 30, n, false), 0u);
    EXPECT_FALSE(TheLinkState().noMonsters) << "too early in the hunt to look";
    // Brings the hunt to 1200 ms, where CheckEncounter does look round, finds monster group 1 at
    // the nearest link and sets noMonsters. At 500 ms the same call left the flag alone.
    Advance(700);
    EXPECT_EQ(CheckEncounter(30, 30, n, false), 0u);
    EXPECT_TRUE(TheLinkState().noMonsters);
    // 500 + 700 + 900 makes 2100 ms, past the end, so progress falls back to 0 and huntStart
    // returns to 0, the value for no hunt.
    Advance(900);
    EXPECT_EQ(CheckEncounter(30, 30, n, false), 0u);
    EXPECT_EQ(GetHuntProgress(0), 0);
    EXPECT_EQ(TheLinkState().huntStart, 0u) << "the hunt is over";
}

TEST_F(Encounters, HuntsBringFightsAfterTenHunts) {
    // Each round runs 2100 ms, and the progress call past the end closes the hunt. After eleven of
    // them the twelfth is checked at 1200 ms, when a hunt can bring a fight; the own serial comes
    // back and the count of hunts restarts at 0.
    for (int hunt = 0; hunt < 11; ++hunt) {
        StartHunt();
        Advance(2100);
        GetHuntProgress(0);
    }
    StartHunt();
    Advance(1200);
    int n = 0;
    EXPECT_EQ(CheckEncounter(30, 30, n, false), kMe);
    EXPECT_EQ(TheLinkState().huntsSinceEncounter, 0);
}

TEST_F(Encounters, PlacedMonstersNearestOrMonsterOne) {
    std::vector<int> spawned;
    const auto spawn = [&spawned](int id) { spawned.push_back(id); };
    // With no placements the fallback is monster 1, and that needs a used record in the monster
    // table; until it has one, nothing is spawned.
    EXPECT_EQ(SpawnPlacedMonsters(spawn), 0) << "no placement and no monster 1";
    MonsterTable()[1].inUse = 1;
    EXPECT_EQ(SpawnPlacedMonsters(spawn), 1);
    EXPECT_EQ(spawned, std::vector<int>{1});
    MonsterTable()[5].inUse = 1;
    MonsterTable()[6].inUse = 1;
    auto table = TheMonsterPlacements();
    // Seen from the hero at (30, 30), monster 6 is 70 units away and monster 5 much farther, both
    // beyond their radius of 32. Monster 9 is the closest but has no used record in the monster
    // table, so it must be passed over.
    table[0] = MonsterPlacement{5, 200, 200, 32, 0, {}};
    table[1] = MonsterPlacement{6, 100, 30, 32, 0, {}};
    table[2] = MonsterPlacement{9, 31, 31, 64, 0, {}};  // a monster the world does not have
    spawned.clear();
    EXPECT_EQ(SpawnPlacedMonsters(spawn), 1);
    EXPECT_EQ(spawned, std::vector<int>{6}) << "the nearest placement outside every radius";
    // Now about one unit away, against a quarter radius of 8. The number spawned may vary, so the
    // test asks for at least two, and for nothing but monster 6.
    table[1].x = 31;
    spawned.clear();
    const int added = SpawnPlacedMonsters(spawn);
    EXPECT_GE(added, 2) << "well inside a quarter of the radius";
    for (int id : spawned) EXPECT_EQ(id, 6);
}

}  // namespace
}  // namespace map_test

namespace map_test {
namespace {

TEST_F(Links, UsedLinksAndSeenMonstersAreKeptInTheVessasFile) {
    AddLink(0, kLinkToScene, 100, 100);
    AddLink(7, kLinkToScene, 150, 100);
    StandAt(150, 100);
    Tick();
    // The key is made of the map and link numbers: map 1, link 7.
    EXPECT_EQ(ReadVessaProfileString("links used", "M1L7"), "1");
    // Wiping the mark in memory forces MarkVisitedLinks to restore it from the profile. It sets
    // the marks for the map it is given, so asking for map 2 clears link 7 again.
    TheMapLinks()[7].used = 0;
    MarkVisitedLinks(1);
    EXPECT_EQ(TheMapLinks()[7].used, 1);
    EXPECT_EQ(TheMapLinks()[0].used, 0);
    MarkVisitedLinks(2);
    EXPECT_EQ(TheMapLinks()[7].used, 0) << "another map's record";

    RecordMonsterSeen(33, 1);
    EXPECT_EQ(ReadVessaProfileString("monsters seen", "33"), "1");
    // With the cache emptied, the answer for 33 has to come from the profile.
    ClearSeenCache();
    EXPECT_TRUE(IsMonsterSeen(33));
    EXPECT_FALSE(IsMonsterSeen(34));
}

TEST_F(Links, WorldTravelCountsChangesOfWorld) {
    // A worldCrc of 0 means that no birth world is known yet. The first world recorded fills it
    // and is not counted as a change; 0x222 twice counts once, because the second call finds it
    // already the last world.
    Me().worldCrc = 0;
    RecordWorldTravel(0x111);
    EXPECT_EQ(Me().worldCrc, 0x111u) << "the birth world";
    EXPECT_EQ(Me().worldChanges, 0);
    RecordWorldTravel(0x222);
    RecordWorldTravel(0x222);
    EXPECT_EQ(Me().worldCrc, 0x111u);
    EXPECT_EQ(Me().lastWorldCrc, 0x222u);
    EXPECT_EQ(Me().worldChanges, 1);
    EXPECT_NE(Me().birthTime, 0u);
}

}  // namespace
}  // namespace map_test

namespace map_test {
namespace {

TEST_F(Links, AWalkingEncounterStopsTheHeroAndOpensTheFight) {
    // The walk runs along y = 20, 180 units from this link, so the scene message below can't come
    // from arriving on it.
    AddLink(0, kLinkToScene, 30, 200);
    Me().x = Me().y = 20 << 8;
    Me().map = 1;
    WalkCharacterTo(0, 240 << 8, 20 << 8, 1000);
    // Taken after the walk has started, so whatever the start sent is left out and the one extra
    // 'P' belongs to the stop.
    const int sentBefore = CountSent('P');
    // Ends at the first message, or after 2000 ticks of 20 ms, which is 40 seconds of game time,
    // so that a missing encounter fails instead of hanging.
    for (int tick = 0; tick < 2000 && messages.empty(); ++tick) {
        Advance(20);
        Tick();
    }
    ASSERT_EQ(Count(kMsgEnterScene), 1);
    EXPECT_EQ(messages[0].w, kMe);
    EXPECT_EQ(messages[0].l, kFightScene);
    EXPECT_EQ(Me().speed, 0) << "stopped where it stood";
    EXPECT_EQ(CountSent('P'), sentBefore + 1);
}

}  // namespace
}  // namespace map_test
