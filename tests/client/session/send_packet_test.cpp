// SendPacket: each type's payload from chosen arguments, field by field, its audience and lobby
// calls; the preconditions, the statistics and the last-broadcast stamp.
#include "session/send_packet.h"

#include <gtest/gtest.h>

#include <string>

#include "hero/hero_table.h"
#include "packet_fixture.h"
#include "platform/clock.h"
#include "platform/null_backend.h"
#include "platform/settings.h"
#include "play/pets/pet_pen.h"
#include "session/packet_codec.h"
#include "session/packet_stats.h"
#include "session/peer_packet.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "session/session_services.h"
#include "world/fixed_text.h"
#include "world/world_state.h"

namespace packet_test {
namespace {

// substr throws if the line is shorter than the header, so a packet that was never built stops the
// test here instead of comparing as empty.
std::string Payload(const BuiltPacket& b) {
    return b.line.substr(kPacketHeaderLength);
}

// EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns a
// value. A refused type is reported by its letter and the test goes on. Tests that want a refusal
// call BuildPacket themselves.
BuiltPacket Build(char type, const PacketArgs& args = {}) {
    BuiltPacket b;
    EXPECT_TRUE(BuildPacket(type, args, b)) << type;
    return b;
}

// BuildPacket reads the live hero, minutes and world name, so they are set first. The header is 13
// characters: three lead characters, the type, the serial in eight hex digits and the state
// letter.
TEST_F(PacketTest, HeaderAndNamePacket) {
    Hero& me = *LocalHero();
    me.sceneHostSerial = kHost;
    me.partyLeaderSerial = 0x1234;
    me.playerKiller = 1;
    SetPlayerMinutesPlayed(90);
    SetCurrentWorldName("Evergreen");
    CopyFixedText(me.name, "Ysolde,the Fair");
    BuiltPacket b = Build('3');
    EXPECT_EQ(b.line.substr(0, kPacketHeaderLength), ":;o300A1B2C3D");
    std::string p = Payload(b);
    // Small codes count from 'A': 3 gives 'D' and 1 gives 'B'.
    EXPECT_EQ(p.substr(0, 2), "DB") << "class 3 as a small code, state 1 as a letter";
    // 0xA97 is 10 * 256 + 9 * 16 + 7 = 2711.
    EXPECT_EQ(p.substr(2, 8), "00000A97") << "version 2711";
    // The sign carries the player-killer mark: 90 is 0x5A, and -90 in 32 bits is FFFFFFA6.
    EXPECT_EQ(p.substr(10, 8), "FFFFFFA6") << "a player killer's minutes are negative";
    EXPECT_EQ(p.substr(18, 16), "00B0B0B000001234");
    // The three texts end in commas and have no fixed width: 16 + 7 + 10 = 33 characters. Eight
    // more characters follow, checked by the total size only.
    EXPECT_EQ(p.substr(34, 33), "Ysolde_the Fair,ranger,Evergreen,")
        << "a comma in a name would end the field";
    EXPECT_EQ(p.size(), 34 + 33 + 8u);
    EXPECT_EQ(b.audience, PacketAudience::kEverybody);

    // The same packet built again from changed state. Zero has no sign to carry the mark, and zero
    // minutes are sent as 1.
    me.playerKiller = 0;
    SetPlayerMinutesPlayed(0);
    EXPECT_EQ(Payload(Build('3')).substr(10, 8), "00000001") << "at least one minute";
}

TEST_F(PacketTest, AudiencesAndLobbyCalls) {
    // One row is one expected build. The oneToOne flag is kept apart from the audience because
    // 'k', 'X' and the aimed 'd' go to one player without it. A target other than 0 appears only
    // with kOnePlayer.
    struct Case {
        char type;
        PacketArgs args;
        PacketAudience audience;
        std::int32_t target;
        bool oneToOne;
        std::vector<LobbyCall> calls;
    };
    // Chat takes its audience from its kind in a: the default 0 goes to everybody, 10 to the scene
    // only.
    PacketArgs chat10;
    chat10.a = 10;
    PacketArgs toHost;
    toHost.a = std::int32_t(kHost);
    // A whisper names its receiver in b, while '4', 'b', 'y', 'k' and 'X' take theirs from a.
    PacketArgs whisper;
    whisper.b = std::int32_t(kGuest);
    PacketArgs tacticsScene;
    // The 'd' packet has three audiences, chosen by b: -2 is my scene, a serial is that player,
    // and 0 is everybody.
    tacticsScene.b = -2;
    PacketArgs tacticsOne;
    tacticsOne.b = std::int32_t(kGuest);
    const std::int32_t me = std::int32_t(kMe);
    // These rows hold for a hero without a party leader. The 'L' and 'p' rows would expect other
    // calls with one, so the leader is set only after the loop.
    const Case cases[] = {
        {'0', {}, PacketAudience::kEverybody, 0, false, {{7, me}}},
        {'1', {}, PacketAudience::kEverybody, 0, false, {{3, me}}},
        {'C', {}, PacketAudience::kEverybody, 0, false, {}},
        {'C', chat10, PacketAudience::kMyScene, 0, false, {}},
        {'G', {}, PacketAudience::kMyScene, 0, false, {}},
        {'4', toHost, PacketAudience::kOnePlayer, std::int32_t(kHost), true, {}},
        {'b', toHost, PacketAudience::kOnePlayer, std::int32_t(kHost), true, {}},
        {'y', toHost, PacketAudience::kOnePlayer, std::int32_t(kHost), true, {}},
        {'w', whisper, PacketAudience::kOnePlayer, std::int32_t(kGuest), true, {}},
        {'k', toHost, PacketAudience::kOnePlayer, std::int32_t(kHost), false, {}},
        {'X', toHost, PacketAudience::kOnePlayer, std::int32_t(kHost), false, {}},
        {'J', toHost, PacketAudience::kEverybody, 0, false, {{1, std::int32_t(kHost)}}},
        {'L', toHost, PacketAudience::kEverybody, 0, false, {{2, 0}}},
        {'d', tacticsScene, PacketAudience::kMyScene, 0, false, {}},
        {'d', tacticsOne, PacketAudience::kOnePlayer, std::int32_t(kGuest), false, {}},
        {'d', {}, PacketAudience::kEverybody, 0, false, {}},
        {'p', {}, PacketAudience::kEverybody, 0, false, {}},
    };
    for (const Case& c : cases) {
        BuiltPacket b = Build(c.type, c.args);
        EXPECT_EQ(b.audience, c.audience) << c.type;
        EXPECT_EQ(b.target, c.target) << c.type;
        EXPECT_EQ(b.oneToOne, c.oneToOne) << c.type;
        EXPECT_EQ(b.calls, c.calls) << c.type;
    }
    // In a party, leaving a scene keeps the key; the party packet sets it to the leader.
    LocalHero()->partyLeaderSerial = kHost;
    // The leader's serial changes the lobby calls both ways: 'L' loses the call it made in the
    // table, and 'p', which made none, gains one carrying the leader.
    EXPECT_TRUE(Build('L', toHost).calls.empty());
    EXPECT_EQ(Build('p').calls, (std::vector<LobbyCall>{{1, std::int32_t(kHost)}}));
}

// Nearly every field gets its own value, so two fields swapped in the payload show up as a
// difference. Numbers travel as upper-case hex of fixed width, with no separators, so one wrong
// width would shift everything after it.
TEST_F(PacketTest, FixedLayouts) {
    Hero& me = *LocalHero();
    me.level = 12;
    me.attackTotal = 40;
    me.defenceTotal = 30;
    me.hitPoints = 77;
    me.maxHitPoints = 80;
    me.magicPoints = 5;
    me.maxMagicPoints = 9;
    me.experience = 123456;
    // The abilities do not travel in array order: 0B 21 2C 37 16 is 11, 33, 44, 55, 22, so wisdom
    // at index 1 goes last.
    me.abilities[0] = 11;  // strength
    me.abilities[1] = 22;  // wisdom
    me.abilities[2] = 33;  // stamina
    me.abilities[3] = 44;  // agility
    me.abilities[4] = 55;  // dexterity
    me.magicRatio = 60;
    me.handRatio = 40;
    me.handInUse = 0x123;
    // Six equipment fields close the payload. Slot 0 fills the first and slot 13 the last, so the
    // array's index is not the field's position.
    me.equipped[0] = 1;
    me.equipped[13] = 0x1FF;
    PacketArgs toHost;
    toHost.a = std::int32_t(kHost);
    std::string j = Payload(Build('J', toHost));
    EXPECT_EQ(j.size(), 88u);
    EXPECT_EQ(j,
              "00B0B0B0"
              "000C"
              "0028"
              "001E"
              "004D"
              "0050"
              "0005"
              "0009"
              "0001E240"
              "0B212C3716"
              "3C"
              "23"
              "28"
              "0123"
              "0001"
              "0000"
              "0000"
              "0000"
              "0000"
              "01FF");

    // With a = 1 the 's' packet is the short update. Its characters 8 to 43 must match the join's:
    // seven four-digit fields, level to maximum magic points, and the eight-digit experience.
    PacketArgs shortUpdate;
    shortUpdate.a = 1;
    std::string s = Payload(Build('s', shortUpdate));
    EXPECT_EQ(s.size(), 120u);
    EXPECT_EQ(s.substr(8, 36), j.substr(8, 36)) << "the same points block as the join";
    EXPECT_EQ(HexToByte(s.c_str() + 76) & 64, 64) << "bit 6 marks the short update";

    // Positions travel as 'V' and count under their own letters.
    me.map = 7;
    me.walkTarget[0] = 0x1000;
    me.walkTarget[1] = 0x2000;
    PacketArgs walk;
    walk.a = 0x55;
    // The payload opens with the letter asked for, then the map in four digits and both target
    // coordinates and the argument in eight: 1 + 4 + 3 * 8 = 29 characters.
    BuiltPacket m = Build('M', walk);
    EXPECT_EQ(m.line[kPacketTypeIndex], 'V');
    EXPECT_EQ(m.statType, 'M');
    EXPECT_EQ(Payload(m), "M0007000010000000200000000055");

    PacketArgs party;
    party.a = 1;
    party.b = 2;
    party.c = 3;
    // The three arguments follow an eight-digit field that is zero here.
    EXPECT_EQ(Payload(Build('p', party)), "00000000000000010000000200000003");

    PacketArgs chat;
    chat.a = 2;
    chat.b = 18;
    chat.c = 5;
    chat.text = "hi, all";
    // Kind 2 becomes 'C' and 18 becomes 'S'. The text comes last, so its comma can stay, unlike
    // one in a name.
    EXPECT_EQ(Payload(Build('C', chat)), "CS0000000000000005hi, all");
}

// 'I' and 'S' describe the local player's actor, so without one in the scene BuildPacket returns
// false. The same two types succeed once the actor is placed.
TEST_F(PacketTest, ActorPacketsNeedMyActor) {
    BuiltPacket b;
    EXPECT_FALSE(BuildPacket('I', {}, b));
    EXPECT_FALSE(BuildPacket('S', {}, b));
    Actor& mine = PlaceActor(5, std::int32_t(kMe));
    mine.action = 3;
    mine.actionTarget = 9;
    mine.actionDetail = 0x44;
    mine.actionExtras[0] = -1;
    mine.actionExtras[1] = 2;
    PacketArgs item;
    item.a = 0x7002;
    // The order is detail, target, kind: 0x7002 & 0xFFF leaves 0x002.
    EXPECT_EQ(Payload(Build('I', item)), "004400090002") << "the kind masked to 12 bits";
    // Action and target come first, then the extras, where -1 turns into F digits. The detail 0x44
    // is left out.
    EXPECT_EQ(Payload(Build('S')), "00030009FFFFFFFF0002");

    PetRecord pet{};
    pet.monster = 12;
    PacketArgs recall;
    recall.a = 1;
    recall.pet = &pet;
    EXPECT_EQ(Payload(Build('K', recall)).size(), 2 + 4 + 7 * 4 + 8 + 5 * 2 + 8u);
    // The actor is still in the scene, so the missing pet alone causes this refusal.
    EXPECT_FALSE(BuildPacket('K', {}, b)) << "no pet, nothing to send";
}

// The limit covers the whole payload, so a chat or whisper text is cut to the room its leading
// fields leave. An 'x' payload that is too long makes BuildPacket fail instead.
TEST_F(PacketTest, LongTextsAreCutAndLongPayloadsRefused) {
    std::string longText(5000, 'a');
    PacketArgs chat;
    chat.text = longText;
    EXPECT_EQ(Payload(Build('C', chat)).size(), kMaxPayloadChars);
    PacketArgs whisper;
    whisper.text = longText;
    EXPECT_EQ(Payload(Build('w', whisper)).size(), kMaxPayloadChars);
    PacketArgs offer;
    offer.a = 1;
    offer.text = longText;
    BuiltPacket b;
    EXPECT_FALSE(BuildPacket('x', offer, b)) << "a file offer is not cut: it is refused";
    EXPECT_FALSE(BuildPacket('Q', {}, b)) << "a type without a row";
    EXPECT_FALSE(BuildPacket('~', {}, b));
}

TEST_F(PacketTest, SendPacketPreconditionsStatisticsAndBroadcastStamp) {
    // The clock must leave 0 first, because a lastBroadcastTick of 0 is read below as never
    // stamped.
    platform::null_backend::AdvanceTime(40000);
    std::uint32_t before = platform::clock::TickCount();
    PacketArgs whisper;
    whisper.b = std::int32_t(kGuest);
    SendPacket('w', whisper);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].oneToOne, std::int32_t(kGuest));
    EXPECT_EQ(ThePeerSession().lastBroadcastTick, 0u) << "a one-to-one packet is no broadcast";

    // Two positions of 13 header and 29 payload characters make 2 * 42 = 84 bytes, counted under
    // 'M' although the line says 'V'.
    SendPacket('M');
    SendPacket('M');
    EXPECT_EQ(ThePeerSession().lastBroadcastTick, before);
    const PacketStats& stats = ThePacketStats();
    EXPECT_EQ(stats.sent[std::uint8_t('M')].packets, 2u);
    EXPECT_EQ(stats.sent[std::uint8_t('V')].packets, 0u);
    EXPECT_EQ(stats.sent[std::uint8_t('M')].bytes, 2 * (13 + 29u));
    // The overall total adds 30 bytes for each packet, which the figures by type leave out: 3 * 30
    // for one whisper and two positions.
    EXPECT_EQ(stats.bytesOut,
              3 * 30u + stats.sent[std::uint8_t('M')].bytes + stats.sent[std::uint8_t('w')].bytes);

    PacketArgs chat10;
    chat10.a = 10;
    SendPacket('C', chat10);
    EXPECT_EQ(sent.back().channelTarget, std::int32_t(kMe)) << "the scene's clients have my serial as key";

    // Each refusal has one cause: the name state is put back before the serial is cleared, and the
    // serial before the frame goes.
    std::size_t count = sent.size();
    frame->nameState = -1;
    SendPacket('C');
    frame->nameState = 0;
    SetPlayerSerial(0);
    SendPacket('C');
    SetPlayerSerial(kMe);
    EXPECT_EQ(sent.size(), count) << "nothing goes out before the name state or the serial";
    // Ownership leaves the fixture and the frame is destroyed here, so this has to be the last
    // part of the test.
    std::unique_ptr<CMainFrame> gone = std::move(frame);
    gone.reset();
    SendPacket('C');
    EXPECT_EQ(sent.size(), count) << "nor without the frame";
}

TEST_F(PacketTest, KeepAliveAndSilence) {
    ThePeerSession().phase = 1;
    KeepAliveAndTimeouts();
    EXPECT_TRUE(sent.empty()) << "no keep-alive before phase 2";
    ThePeerSession().phase = 2;
    // One millisecond past the 30 s without a broadcast after which a keep-alive is due.
    platform::null_backend::AdvanceTime(30001);
    KeepAliveAndTimeouts();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].line[kPacketTypeIndex], '0');
    KeepAliveAndTimeouts();
    EXPECT_EQ(sent.size(), 1u) << "the keep-alive is itself a broadcast";

    int quiet = 0, talker = 0;
    Hero* q = FindOrAddHero(kGuest, nullptr, &quiet);
    Hero* t = FindOrAddHero(kHost, nullptr, &talker);
    // Both are heard now. After 60000 ms only the host is heard again, and 60001 ms later the
    // guest has been silent for 120001 ms and the host for 60001, so one pass drops the guest
    // alone.
    MarkHeroHeard(*q);
    MarkHeroHeard(*t);
    platform::null_backend::AdvanceTime(60000);
    MarkHeroHeard(*t);
    platform::null_backend::AdvanceTime(60001);
    KeepAliveAndTimeouts();
    EXPECT_EQ(FindHeroBySerNum(kGuest), -1) << "silent for over 120 s";
    // Comparing with the slot handed out at the start also shows that the host did not move when
    // the guest was removed.
    EXPECT_EQ(FindHeroBySerNum(kHost), talker);
}

TEST_F(PacketTest, ReportLines) {
    PacketStats stats;
    stats.periodStart = 1000;
    // Packets, bytes and milliseconds: 3 ms over 2 packets is printed as 1500 usec each.
    stats.sent[std::uint8_t('C')] = {2, 100, 3};
    // Code 7 is not printable, so its row shows '.', and rows come in order of code.
    stats.sent[7] = {1, 10, 0};
    stats.received[std::uint8_t('s')] = {1, 133, 0};
    // More bytes than 2^31 / 100 still give the right rate.
    stats.received[std::uint8_t('x')] = {1, 30000000, 0};
    auto lines = PacketReportLines(stats, 1050);
    EXPECT_TRUE(lines.empty()) << "under 100 ms";
    // The period is 3500 - 1000 = 2500 ms and a byte counts as ten bits, so 100 bytes give 100 *
    // 10 / 2.5 = 400 baud.
    lines = PacketReportLines(stats, 3500);
    std::vector<std::string> want = {
        "Report Period: 2.500 seconds",
        "Packet Out Report",
        "#  7 '.'      1     10 bytes     40 baud 0 usec",
        "# 67 'C'      2    100 bytes    400 baud 1500 usec",
        "TOTAL OUT:    110 bytes    440 baud avg",
        "\r\nPacket In Report",
        "#115 's'      1    133 bytes    532 baud",
        "#120 'x'      1 30000000 bytes 120000000 baud",
        "TOTAL IN: 30000133 bytes 120000532 baud avg",
    };
    EXPECT_EQ(lines, want);
}

}  // namespace
}  // namespace packet_test

namespace packet_test {
namespace {

// Results of 0 and -1 are failures, 12 is a good write. The tick holds the time of the last
// notice, with 0 for none, and the count says whether a notice was given.
TEST_F(PacketTest, LostConnectionNoticeRule) {
    PeerSessionState& s = ThePeerSession();
    NoteChannelWriteResult(0);
    EXPECT_EQ(s.lostNoticeCount, 1) << "the first failure is reported at once";
    std::uint32_t stamped = s.lostNoticeTick;
    EXPECT_NE(stamped, 0u);
    platform::null_backend::AdvanceTime(1000);
    NoteChannelWriteResult(0);
    EXPECT_EQ(s.lostNoticeCount, 0) << "within 30 s: no notice, the count starts again";
    EXPECT_EQ(s.lostNoticeTick, stamped);
    // The stamp did not move at the second failure, so 31001 ms have now passed since the notice.
    platform::null_backend::AdvanceTime(30001);
    NoteChannelWriteResult(-1);
    EXPECT_EQ(s.lostNoticeCount, 1);
    NoteChannelWriteResult(12);
    EXPECT_EQ(s.lostNoticeTick, 0u) << "a good write lets the next failure speak at once";
}

}  // namespace
}  // namespace packet_test

namespace packet_test {
namespace {

TEST_F(PacketTest, SerialIsDrawnOnceAndKept) {
    // The serial is drawn at random, so many draws are checked for the two rules: never 0, and no
    // bit outside kSerialBits.
    for (int i = 0; i < 200; ++i) {
        std::uint32_t s = MakeSerialNumber();
        EXPECT_NE(s, 0u);
        EXPECT_EQ(s & ~kSerialBits, 0u);
    }
    platform::Settings settings("Quill Fen", "vessas");
    std::uint32_t first = LoadOrMakePlayerSerial(settings);
    EXPECT_EQ(PlayerSerial(), first);
    // A second Settings object of the same name has to find the stored serial. The loaded serial
    // has replaced kMe as the player's by now.
    platform::Settings again("Quill Fen", "vessas");
    EXPECT_EQ(LoadOrMakePlayerSerial(again), first) << "kept in the settings, never drawn again";
}

}  // namespace
}  // namespace packet_test

namespace packet_test {
namespace {

TEST_F(PacketTest, LevelUpLinesGoToEveryoneAsAnnouncements) {
    // The phase belongs to the shared session, so it is put back at the end.
    const int phase = ThePeerSession().phase;
    SendSceneChatLine("*** Ysolde is now a level 13 Ranger ***", kHeroTextSlot);
    ASSERT_EQ(sent.size(), 1u);
    const std::string& line = sent[0].line;
    EXPECT_EQ(line[kPacketTypeIndex], 'C');
    EXPECT_EQ(line.substr(kPacketHeaderLength, 2), "BE")
        << "kind 1 (heard like a shout) in the hero-text colour";
    EXPECT_NE(line.find("*** Ysolde is now a level 13 Ranger ***"), std::string::npos);
    EXPECT_EQ(sent[0].channelTarget, 0) << "everybody hears it, not only the scene";
    // Before phase 2 the line is dropped, and the count stays at 1.
    ThePeerSession().phase = 1;
    SendSceneChatLine("not yet in the world", kHeroTextSlot);
    EXPECT_EQ(sent.size(), 1u);
    ThePeerSession().phase = phase;
}

TEST(PlayerMinutes, CountWholeMinutesAndKeepThemInTheSettings) {
    test_support::TempDir dir;
    // The variable must point at the private folder before the Settings object is made, or the
    // test would write to the user's own settings.
    test_support::ScopedEnv config("XDG_CONFIG_HOME", dir.Path());
    platform::Settings settings("Quill Fen", "minutes test");
    settings.WriteInt(kSerialSection, kMinutesPlayedKey, 125);
    LoadPlayerMinutesPlayed(settings);
    EXPECT_EQ(PlayerMinutesPlayed(), 125);
    AddPlayerSecondsPlayed(settings, 50);
    EXPECT_EQ(PlayerMinutesPlayed(), 125) << "part of a minute is held back";
    // 50 + 20 = 70 seconds make one minute and leave 10 held. The 3600 below add 60 minutes
    // exactly, giving 186 with the same 10 still held.
    AddPlayerSecondsPlayed(settings, 20);
    EXPECT_EQ(PlayerMinutesPlayed(), 126) << "the held seconds complete it";
    AddPlayerSecondsPlayed(settings, 3600);
    EXPECT_EQ(PlayerMinutesPlayed(), 186);
    platform::Settings again("Quill Fen", "minutes test");
    EXPECT_EQ(again.GetInt(kSerialSection, kMinutesPlayedKey, 0), 186) << "kept for the next start";
    settings.WriteInt(kSerialSection, kMinutesPlayedKey, -5);
    LoadPlayerMinutesPlayed(settings);
    EXPECT_EQ(PlayerMinutesPlayed(), 0) << "a damaged count starts again at 0";
    // The count is global and no fixture resets it for the next test.
    SetPlayerMinutesPlayed(0);
}

}  // namespace
}  // namespace packet_test
