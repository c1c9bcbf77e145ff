// The dispatcher: acceptance steps, the first-contact name request, greetings, senders bound to
// their peer numbers, and the range and name checks that drop or empty what a peer sends.
#include "session/packet_dispatcher.h"

#include <gtest/gtest.h>

#include <string>

#include "community/roster.h"
#include "hero/hero_table.h"
#include "packet_fixture.h"
#include "platform/files.h"
#include "play/combat/battle_logs.h"
#include "play/combat/battle_rewards.h"
#include "play/combat/progression.h"
#include "play/items/possessions.h"
#include "play/scene/scene_actors.h"
#include "session/packet_codec.h"
#include "session/packet_stats.h"
#include "session/peer_packet.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/session_services.h"
#include "sound/ambience.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_config.h"
#include "world/world_state.h"

namespace packet_test {
namespace {

std::string H8(std::uint32_t v) {
    std::string s;
    AppendHex8(s, std::int32_t(v));
    return s;
}

// A name packet: class 3, state, version 2711, 5 minutes, host, no party, name, skin, world.
std::string NamePayload(const std::string& name, const std::string& skin = "ranger", char state = 'B',
                        std::uint32_t host = 0, char cls = 'D', const std::string& world = "") {
    return std::string(1, cls) + state + H8(2711) + H8(5) + H8(host) + H8(0) + name + "," + skin + "," +
           world + "," + H8(0);
}

std::string Types(const std::vector<Sent>& sent) {
    std::string s;
    for (const Sent& p : sent)
        s += p.line[kPacketTypeIndex] == 'V' ? p.line[kPacketHeaderLength] : p.line[kPacketTypeIndex];
    return s;
}

TEST_F(PacketTest, ShortLinesForeignTagsAndZeroSerials) {
    int peer = Peer(3);
    std::string keepAlive = Line('0', kGuest, "");
    Receive(keepAlive.substr(0, 12), peer);
    EXPECT_EQ(Slot(kGuest), nullptr) << "12 characters are too short";
    std::string foreign = keepAlive;
    foreign[2] = 'x';
    Receive(foreign, peer);
    Receive(Line('0', 0, ""), peer);
    EXPECT_EQ(Slot(kGuest), nullptr);
    Receive(keepAlive, peer);
    ASSERT_NE(Slot(kGuest), nullptr) << "the 13-character keep-alive makes the slot";
    EXPECT_EQ(Slot(kGuest)->peerNumber, 3);
    EXPECT_EQ(ThePacketStats().received[std::uint8_t('0')].packets, 2u)
        << "counted once the tag passed: the zero serial too";
}

TEST_F(PacketTest, EarlyPacketsBeforeTheWorldIsReady) {
    OverrideReceiveReadiness(ReceiveReadiness{true, false});
    int peer = Peer(3);
    Receive(Line('C', kGuest, "AA0000000000000000hello"), peer);
    EXPECT_EQ(Slot(kGuest), nullptr);
    EXPECT_NE(TraceText().find(kTraceNotReady), std::string::npos);
    Receive(Line('3', kGuest, NamePayload("Brand", "knight")), peer);
    ASSERT_NE(Slot(kGuest), nullptr);
    EXPECT_EQ(FixedText(Slot(kGuest)->name), "Brand");
    EXPECT_EQ(FixedText(Slot(kGuest)->skinName), "") << "an early name packet leaves the skin";
    EXPECT_NE(TraceText().find(kTraceEarly), std::string::npos);
    Receive(Line('V', kGuest, "P0001" + H8(5) + H8(6)), peer);
    EXPECT_EQ(Slot(kGuest)->map, 0) << "positions are not early types";

    OverrideReceiveReadiness(ReceiveReadiness{false, false});
    Receive(Line('3', kHost, NamePayload("Other")), Peer(4));
    EXPECT_EQ(Slot(kHost), nullptr);
    EXPECT_NE(TraceText().find(kTraceNoView), std::string::npos);
}

TEST_F(PacketTest, FirstContactAsksOnceAndGreetingsAnswer) {
    int peer = Peer(3);
    Receive(Line('0', kMe, ""), peer);
    EXPECT_EQ(FindHeroBySerNum(kMe), 0) << "my own serial makes no slot";
    Receive(Line('0', kGuest, ""), peer);
    Receive(Line('0', kGuest, ""), peer);
    ASSERT_EQ(Types(sent), "4");
    EXPECT_EQ(sent[0].oneToOne, std::int32_t(kGuest));
    EXPECT_EQ(sent[0].line.substr(kPacketHeaderLength), H8(kGuest));

    sent.clear();
    Receive(Line('4', kGuest, H8(kMe)), peer);
    EXPECT_EQ(Types(sent), "3PsUH") << "asked for my name: the whole answer set";
    sent.clear();
    Receive(Line('4', kGuest, H8(kHost)), peer);
    EXPECT_EQ(Types(sent), "") << "a question for someone else";

    Receive(Line('1', kHost, ""), Peer(4));
    EXPECT_EQ(Types(sent), "3PsUH") << "a newcomer's hello is greeted";
    EXPECT_EQ(Slot(kHost), nullptr) << "a hello makes no slot";

    sent.clear();
    SetSessionPhase(1);
    ThePeerSession().phase = 1;
    Receive(Line('1', 0x00000010, ""), Peer(5));
    EXPECT_EQ(Types(sent), "");
    EXPECT_FALSE(TheSessionStart().mayChooseWorld) << "an older newcomer chooses the world";
    EXPECT_EQ(TheSessionStart().helloWaitExtra, 2000u);
}

TEST_F(PacketTest, NamePacketsAnnounceAndCheckNames) {
    int peer = Peer(3);
    Receive(Line('3', kGuest, NamePayload("Brand", "knight", 'B', 0, 'D', "Evergreen")), peer);
    Hero* h = Slot(kGuest);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->classNumber, 3);
    EXPECT_EQ(h->lastIncarnationVersion, 2711);
    EXPECT_EQ(h->minutesPlayed, 5);
    EXPECT_EQ(FixedText(h->skinName), "knight");
    EXPECT_EQ(h->skinMissing, 1) << "no skins\\knight.bmp here";
    EXPECT_EQ(CurrentWorldName(), "Evergreen");
    EXPECT_NE(TraceText().find("*Brand has incarnated into this world.*"), std::string::npos);

    // Names that would become paths are stored empty; the packet still counts.
    Receive(Line('3', kHost, NamePayload("..", "a\\b", 'B', 0, 'D', "../up")), Peer(4));
    Hero* bad = Slot(kHost);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(FixedText(bad->name), "");
    EXPECT_EQ(FixedText(bad->skinName), "");
    EXPECT_EQ(CurrentWorldName(), "Evergreen");

    // A returning player.
    LocalHero()->partyLeaderSerial = kGuest;
    Receive(Line('3', kGuest, NamePayload("Brand", "knight", 'E')), peer);
    EXPECT_EQ(h->state, kHeroBetweenVessas);
    EXPECT_NE(TraceText().find("*Brand has returned to the Morvane.*"), std::string::npos);
}

// What greeted its hello came while its world was loading; once in the world it is told again,
// or a player standing still would stay unseen by it.
TEST_F(PacketTest, APlayerComingIntoTheWorldIsGreetedOnce) {
    int peer = Peer(3);
    Receive(Line('3', kGuest, NamePayload("Brand", "knight", 'E')), peer);
    EXPECT_EQ(Types(sent), "x") << "its skin asked for; between vessas it is not in the world yet";
    sent.clear();
    Receive(Line('3', kGuest, NamePayload("Brand", "knight", 'B')), peer);
    ASSERT_EQ(Types(sent), "3PsUH");
    sent.clear();
    Receive(Line('3', kGuest, NamePayload("Brand", "knight", 'B')), peer);
    EXPECT_EQ(Types(sent), "") << "a name packet of one already present";
}

TEST_F(PacketTest, RangeChecksDropThePacket) {
    int peer = Peer(3);
    Receive(Line('3', kGuest, NamePayload("Brand")), peer);
    Hero* h = Slot(kGuest);
    ASSERT_NE(h, nullptr);
    struct Case {
        const char* what;
        std::string payload;
        char type;
    };
    std::string sixteen(16, '0');
    const Case cases[] = {
        {"map 1000", "P03E8" + H8(5) + H8(6), 'V'},
        {"held item 5120", std::string(8 + 28 + 8 + 12 + 2 + 2, '0') + "1400", 's'},
    };
    for (const Case& c : cases) {
        Hero before = *h;
        Receive(Line(c.type, kGuest, c.payload), peer);
        EXPECT_EQ(FixedText(h->name), "Brand") << c.what;
        EXPECT_EQ(h->map, before.map) << c.what;
        EXPECT_EQ(h->handInUse, before.handInUse) << c.what;
    }

    // Class 0 is a player who has not incarnated yet (still choosing the world): kept, class unchanged.
    const int classBefore = h->classNumber;
    Receive(Line('3', kGuest, NamePayload("Chooser", "knight", 'B', 0, 'A')), peer);
    EXPECT_EQ(FixedText(h->name), "Chooser");
    EXPECT_EQ(h->classNumber, classBefore);

    // As the scene host's guest: actor slots, monsters and items out of range.
    LocalHero()->sceneHostSerial = kGuest;
    Receive(Line('m', kGuest,
                 "\x7F"
                 "B" +
                     std::string(60, '0')),
            peer);
    Receive(Line('A', kGuest, "B0090" + sixteen), peer);
    Receive(Line('c', kGuest, "~00000000hello"), peer);
    for (const Actor& a : Scene().actors) EXPECT_EQ(a.state, 0);
}

TEST_F(PacketTest, ActorStateFromTheHostOnly) {
    int host = Peer(3);
    int other = Peer(4);
    Receive(Line('0', kHost, ""), host);
    Receive(Line('0', kForger, ""), other);
    LocalHero()->sceneHostSerial = kHost;

    // The host's own 'm' for slot 6, built the way its SendPacket builds it.
    Actor source{};
    source.state = 2;
    source.serial = -1;
    source.level = 9;
    source.mode = 3;
    source.hitPoints = 50;
    source.maxHitPoints = 60;
    source.monsterId = 17;
    source.abilities[1] = 21;
    source.scale = -3;
    CopyFixedText(source.name, "Wolf");
    CopyFixedText(source.skinName, "wolf");
    Scene().actors[6] = source;
    SetPlayerSerial(kHost);
    PacketArgs slot6;
    slot6.a = 6;
    BuiltPacket built;
    ASSERT_TRUE(BuildPacket('m', slot6, built));
    SetPlayerSerial(kMe);
    Scene().actors[6] = Actor{};
    std::string payload = built.line.substr(kPacketHeaderLength);
    MonsterRecord& wolf = MonsterTable()[17];
    wolf.inUse = 1;
    CopyFixedText(wolf.painSound, "yelp2.wav");

    Receive(Line('m', kForger, payload), other);
    EXPECT_EQ(Scene().actors[6].state, 0) << "only my scene host places actors";
    Receive(Line('m', kHost, payload), host);
    const Actor& a = Scene().actors[6];
    EXPECT_EQ(a.state, 2);
    EXPECT_EQ(a.level, 9);
    EXPECT_EQ(a.mode, 3);
    EXPECT_EQ(a.maxHitPoints, 60);
    EXPECT_EQ(a.monsterId, 17);
    EXPECT_EQ(a.abilities[1], 21);
    EXPECT_EQ(a.scale, -3) << "the signed byte is sign-extended";
    EXPECT_EQ(FixedText(a.name), "Wolf");
    EXPECT_EQ(FixedText(a.painSound), "yelp2.wav") << "the guest hears the table's sound when it is hit";
    EXPECT_EQ(payload.size(), 95u + 10u) << "30 fields, two of them the texts";
    wolf = MonsterRecord{};

    Receive(Line('m', kHost, "GA"), host);
    EXPECT_EQ(Scene().actors[6].state, 0) << "state 0 removes the actor";
}

// The host's vessa as its scene holds it, sent in its 'm': a guest places it standing (the message
// carries no pose; pose 0 would draw the skin's map grid) and keeps its default-skin key, whose
// variant of the class skin stands in when the vessa's own picture cannot be shown.
TEST_F(PacketTest, AVessaPlacedFromTheHostStandsWithItsSkinKey) {
    int host = Peer(3);
    Receive(Line('0', kHost, ""), host);
    LocalHero()->sceneHostSerial = kHost;
    Hero vessa{};
    vessa.state = 1;
    vessa.serial = kHost;
    vessa.level = 1;
    vessa.hitPoints = vessa.maxHitPoints = 21;
    vessa.classNumber = 2;
    vessa.titleVariant = 2;
    CopyFixedText(vessa.name, "Bryn");
    CopyFixedText(vessa.skinName, "seer_f");
    SetPlayerSerial(kHost);
    const int slot = AddHeroActor(vessa);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(Scene().actors[slot].skinKey, 2) << "the host's own actor";
    PacketArgs args;
    args.a = slot;
    BuiltPacket built;
    ASSERT_TRUE(BuildPacket('m', args, built));
    SetPlayerSerial(kMe);
    Scene().actors[slot] = Actor{};

    Receive(Line('m', kHost, built.line.substr(kPacketHeaderLength)), host);
    const Actor& a = Scene().actors[slot];
    EXPECT_EQ(a.state, 1);
    EXPECT_EQ(FixedText(a.name), "Bryn");
    EXPECT_EQ(a.pose, kStandingPose);
    EXPECT_EQ(a.skinKey, 2);
    EXPECT_EQ(a.titleVariant, 2);
}

TEST_F(PacketTest, SoundThemeFollowsTheSceneHostOnly) {
    int host = Peer(3);
    int other = Peer(4);
    Receive(Line('0', kHost, ""), host);
    Receive(Line('0', kForger, ""), other);
    LocalHero()->sceneHostSerial = kHost;
    SetAmbientTheme(0);
    Receive(Line('t', kForger, "0006"), other);
    EXPECT_EQ(CurrentAmbientTheme(), 0);
    Receive(Line('t', kHost, "0006"), host);
    EXPECT_EQ(CurrentAmbientTheme(), 6) << "the campfire of the host's scene";
    SetAmbientTheme(0);
}

TEST_F(PacketTest, ForgedSendersChangeNothing) {
    int hostPeer = Peer(3);
    int forgerPeer = Peer(7);
    Receive(Line('0', kHost, ""), hostPeer);
    LocalHero()->sceneHostSerial = kHost;
    ItemTable()[12].inUse = 1;
    ItemTable()[12].price = 10;
    LocalHero()->itemCounts[12] = 3;

    // The forger claims the host's serial from its own peer number.
    std::string take = Line('T', kHost, "I12," + H8(0));
    Receive(take, forgerPeer);
    EXPECT_EQ(LocalHero()->itemCounts[12], 3);
    EXPECT_NE(TraceText().find("bound to another peer"), std::string::npos);
    Receive(Line('5', kHost, ""), forgerPeer);
    EXPECT_NE(Slot(kHost), nullptr) << "a forged good-bye frees nothing";
    Receive(Line('f', kHost, ""), forgerPeer);
    EXPECT_EQ(LocalHero()->sceneHostSerial, kHost) << "a forged scene stop";

    // Once numbered, the library's record names the serial a peer speaks for.
    peers[forgerPeer].serial = std::int32_t(kForger);
    Receive(Line('G', kHost, "I12," + H8(0)), forgerPeer);
    EXPECT_EQ(LocalHero()->itemCounts[12], 3);
    Receive(Line('0', kGuest, ""), forgerPeer);
    EXPECT_EQ(Slot(kGuest), nullptr);
    Receive(Line('0', kGuest, ""), -1);
    EXPECT_EQ(Slot(kGuest), nullptr) << "a read without a peer record";

    Receive(take, hostPeer);
    EXPECT_EQ(LocalHero()->itemCounts[12], 2) << "the true host takes";
    Receive(Line('5', kHost, ""), hostPeer);
    EXPECT_EQ(Slot(kHost), nullptr);
}

TEST_F(PacketTest, FullStateReadsLongAndShortForms) {
    int peer = Peer(3);
    std::string points =
        std::string(8, '0') + "000C" + std::string(24, '0') + "00001000" + std::string(12, '0');
    std::string base = points + "02" + H8(0) + H8(0) + "03" + "21" + "28" + "0010";
    Receive(Line('s', kGuest, base), peer);
    Hero* h = Slot(kGuest);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->level, 12);
    EXPECT_EQ(h->away, 1);
    EXPECT_EQ(h->sceneLocked, 1);
    EXPECT_EQ(h->cheaterMark, 3) << "a peer's cheats";
    EXPECT_EQ(h->secondsPlayed, 0) << "the short form carries no play time";
    Receive(Line('s', kGuest, base + H8(0) + H8(0) + "7FFFFFFF" + H8(0) + "0A97"), peer);
    EXPECT_EQ(h->secondsPlayed, 0x7FFFFFFF) << "minutes beyond 32-bit seconds are held at the top";
    EXPECT_EQ(h->creationVersion, 2711);
}

TEST_F(PacketTest, FullTableDropsNewSenders) {
    for (std::uint32_t s = 1; s < 64; ++s) Receive(Line('0', 0x100 + s, ""), Peer(int(s) + 1));
    EXPECT_NE(Slot(0x100 + 63), nullptr);
    sent.clear();
    Receive(Line('0', 0x999, ""), Peer(65));
    EXPECT_EQ(Slot(0x999), nullptr);
    EXPECT_EQ(Types(sent), "");
}

TEST_F(PacketTest, HostTakesGuestActions) {
    int guest = Peer(3);
    Receive(Line('0', kGuest, ""), guest);
    LocalHero()->sceneHostSerial = kMe;
    Slot(kGuest)->sceneHostSerial = kMe;
    Actor& g = PlaceActor(4, std::int32_t(kGuest));
    Receive(Line('S', kGuest,
                 "0002000700000009"
                 "0003"),
            guest);
    EXPECT_EQ(g.actionStatus, kActorTurnTaken);
    EXPECT_EQ(g.action, 2);
    EXPECT_EQ(g.actionTarget, 7);
    EXPECT_EQ(g.actionExtras[1], 3);
    EXPECT_EQ(g.skillPoints, 9) << "the skill points the effect reads";
    EXPECT_EQ(g.closeFlag, 3);
    EXPECT_EQ(g.actionDetail, -1);
    Receive(Line('S', kGuest, "0009000100000000"), guest);
    EXPECT_EQ(g.action, 2) << "one action per turn";

    Receive(Line('X', kGuest, H8(kMe) + "0040" + "0050"), guest);
    EXPECT_EQ(g.destX, 0x40);
    EXPECT_EQ(Types(sent).back(), 'm') << "the move is announced to the scene";
    Receive(Line('X', kGuest, H8(kMe) + "7000" + "0900"), guest);
    EXPECT_EQ(g.destX, GetPanoramaSpan()) << "a walk past the panorama stops at its end";
    EXPECT_EQ(g.destY, 255);
}

TEST_F(PacketTest, RewardsReadTheHostsSides) {
    int host = Peer(3), other = Peer(4);
    Receive(Line('0', kHost, ""), host);
    Receive(Line('0', kGuest, ""), other);
    LocalHero()->sceneHostSerial = kHost;
    Slot(kHost)->sceneHostSerial = kHost;
    BattleLost() = false;
    Receive(Line('R', kHost, "FFFF00000000"), host);
    EXPECT_TRUE(BattleLost()) << "more monsters than players left is a loss";
    Receive(Line('R', kHost, "000200000000"), host);
    EXPECT_FALSE(BattleLost());
    Receive(Line('R', kGuest, "FFFF00000000"), other);
    EXPECT_FALSE(BattleLost()) << "only the scene's host ends its battle";

    // The host itself takes no result from its own guest.
    LocalHero()->sceneHostSerial = kMe;
    Slot(kGuest)->sceneHostSerial = kMe;
    Receive(Line('R', kGuest, "FFFF00000000"), other);
    EXPECT_FALSE(BattleLost());
}

// A guest shows the host's results as the host does: its own vessa keeps the hit points the host
// left its actor with, and its battle log tells each change, misses and codes aside.
TEST_F(PacketTest, AGuestTakesTheHostsHitPointsIntoItsVessaAndLog) {
    int host = Peer(3);
    Receive(Line('0', kHost, ""), host);
    LocalHero()->sceneHostSerial = kHost;
    Slot(kHost)->sceneHostSerial = kHost;
    LocalHero()->hitPoints = 50;
    Actor& mine = PlaceActor(2, std::int32_t(kMe));
    mine.hitPoints = 50;
    mine.maxHitPoints = 60;
    CopyFixedText(mine.name, "Ysolde");
    StoreOption(kOptionBattleLogFile, 1);
    // 'A' 2 for slot 2: the value and the hit points the host left, then max HP 60, MP, extra.
    const auto result = [&](const char* value, const char* hitPoints) {
        Receive(Line('A', kHost, std::string("C0002") + value + hitPoints + "003C00050005FFFF"), host);
    };
    result("FFE2", "0014");  // -30
    result("7FFF", "0014");  // a miss
    result("0009", "001D");  // +9
    // Slot 5's state has not come yet: its hit points are kept, nothing is told of it, and its
    // death neither.
    Receive(Line('A', kHost, "C0005FFF70002000B00000000FFFF"), host);
    Receive(Line('A', kHost, "C00057FFF0002000B00000000FFFF"), host);
    Receive(Line('A', kHost, "D0005" + H8(kMe) + "0001"), host);
    EXPECT_EQ(Scene().actors[5].hitPoints, 2);
    EXPECT_EQ(mine.hitPoints, 29);
    EXPECT_EQ(LocalHero()->hitPoints, 29);
    EXPECT_EQ(
        platform::fs::ReadAll(BattleLogPath()).value_or(""),
        "   Ysolde loses 30 hit points\r\n   The attack misses Ysolde\r\n   Ysolde gains 9 hit points\r\n");
}

// An item given to my vessa while it holds all it may carry of it is refused, not swallowed: the
// count stays, the price does not come off what I counted as given, and my vessa hands the item
// back to the giver as its next action ('I' with the item, the giver's slot, sub-code 0), so the
// giver's count comes back as any gift does. Gold beyond the purse goes back the same way.
TEST_F(PacketTest, AGiftMyVessaCannotTakeGoesBackToItsGiver) {
    constexpr int kDraught = 8;
    int host = Peer(3);
    Receive(Line('0', kHost, ""), host);
    LocalHero()->sceneHostSerial = kHost;
    Slot(kHost)->sceneHostSerial = kHost;
    ItemRecord& draught = ItemTable()[kDraught];
    const ItemRecord kept = draught;
    draught.inUse = 1;
    draught.price = 5;
    draught.maxCarry = 2;
    Hero& me = *LocalHero();
    me.level = 5;
    Actor& mine = PlaceActor(2, std::int32_t(kMe));
    mine.hitPoints = mine.maxHitPoints = 50;
    Actor& giver = PlaceActor(4, std::int32_t(kHost));
    giver.hitPoints = giver.maxHitPoints = 50;
    // The host shows slot 4 giving (-3 item, -4 gold) to slot 2, then the result for slot 2.
    const auto given = [&](const char* action, const char* value, const char* extra) {
        Receive(Line('A', kHost, std::string("B0004") + action + "000200" + extra + "0001"), host);
        Receive(Line('A', kHost, std::string("C0002") + value + "003200320005000500" + extra), host);
    };
    const auto handedBack = [&] {
        std::string back;
        for (const Sent& p : sent)
            if (p.line[kPacketTypeIndex] == 'I') back += p.line.substr(kPacketHeaderLength, 12) + ";";
        return back;
    };
    struct Case {
        int holding;
        int after;
        std::int32_t goldGiven;
        const char* back;
    } cases[] = {{2, 2, 100, "000800040000;"}, {1, 2, 95, ""}};
    for (const Case& c : cases) {
        me.itemCounts[kDraught] = std::uint8_t(c.holding);
        me.goldGiven = 100;
        sent.clear();
        given("FFFD", "7FFE", "08");
        EXPECT_EQ(me.itemCounts[kDraught], c.after) << c.holding;
        EXPECT_EQ(me.goldGiven, c.goldGiven) << c.holding;
        EXPECT_EQ(handedBack(), c.back) << c.holding;
    }
    draught = kept;

    // 0x30 gold to a purse that holds only 0x10 more: 0x20 go back (sub-code 1).
    me.gold = MaxGoldForHero(me) - 0x10;
    me.goldGiven = 0;
    sent.clear();
    given("FFFC", "7FFC", "30");
    EXPECT_EQ(me.gold, MaxGoldForHero(me));
    EXPECT_EQ(me.goldGiven, -0x10) << "only what was taken counts as given to me";
    EXPECT_EQ(handedBack(), "002000040001;");
}

// Points the scene's host gives count toward the vessa's lifetime points, as earned ones do.
TEST_F(PacketTest, GiftedPointsCountTowardTheLifetimeTotal) {
    int host = Peer(3);
    Receive(Line('0', kHost, ""), host);
    LocalHero()->sceneHostSerial = kHost;
    Hero& me = *LocalHero();
    const WorldConfig saved = TheWorldConfig();
    TheWorldConfig().maxUnspentPP = 10000;
    me.unspentPP = 20;
    const int lifetime = me.training956;
    Receive(Line('G', kHost, "P500," + H8(0)), host);
    EXPECT_EQ(me.unspentPP, 520);
    EXPECT_EQ(me.training956, lifetime + 500);
    Receive(Line('T', kHost, "P100," + H8(0)), host);
    EXPECT_EQ(me.unspentPP, 420);
    EXPECT_EQ(me.training956, lifetime + 500) << "points taken are not unearned";
    TheWorldConfig() = saved;
}

}  // namespace
}  // namespace packet_test
