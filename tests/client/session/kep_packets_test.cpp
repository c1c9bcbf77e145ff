// Peer packets through a real kep on loopback: this client's library on one slot, raw lobby-line
// peers on others (one on my scene's key, one on a target's group, one elsewhere). Who receives
// each line shows the audiences; forged senders on their own peer numbers change nothing here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "../../server/relay/kep_fixture.h"
#include "chat/chat_bubbles.h"
#include "hero/hero_table.h"
#include "packet_fixture.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/game_random.h"
#include "platform/profile.h"
#include "platform/socket_async.h"
#include "play/combat/combat.h"
#include "play/items/possessions.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "play/scene/scene_actions.h"
#include "play/scene/scene_actors.h"
#include "play/scene/scene_tick.h"
#include "play/scene_block.h"
#include "play/script/scene_script.h"
#include "play/script/script_state.h"
#include "play/script/script_variables.h"
#include "play/script/server_variables.h"
#include "raw_peer_lines.h"
#include "session/packet_codec.h"
#include "session/packet_dispatcher.h"
#include "session/packet_scene.h"
#include "session/peer_packet.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/session_start.h"
#include "terminal_play.h"
#include "world/fixed_text.h"
#include "world/options.h"
#include "world/quest_reader.h"
#include "world/world_state.h"

namespace packet_test {
namespace {

constexpr int kOptionQuickBubbles = 12;  // the Book of Options' balloons as long as their text

constexpr int kRounds = 1500;
constexpr std::int32_t kNumberingWaitMs = 1500;
constexpr int kHostTladdr = 0x21;
constexpr int kForgerTladdr = 0x22;
constexpr int kQuietMs = 400;

std::string TypesOf(const std::vector<std::string>& packets) {
    std::string s;
    for (const std::string& p : packets) s += p[kPacketTypeIndex];
    return s;
}

class KepPacketsTest : public PacketTest {
protected:
    KepPacketsTest() {
        platform::clock::SetTickSource({});
        std::string folder = configDir / "Quill Fen";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/QFNET.ini") << "[Network Settings]\r\nTelnet Port=0\r\nUDP Port=0\r\n";
        platform::profile::ForgetCache();
    }
    // The library must not keep the fixture's peer table past the test.
    ~KepPacketsTest() override {
        QFNCloseNetwork(0);
        QFNInit(0, nullptr, 0);
    }

    bool Connect(SessionCallback callback = nullptr) { return ConnectTo(kep.Port(), callback); }
    bool ConnectTo(int port, SessionCallback callback = nullptr) {
        QFNInit(1, peers, 64);
        test_support::ModalScript play;  // the player presses Play Game in the terminal
        test_support::PlayGameInTheTerminal(play);
        if (QFNOpenNetwork(1, ("/connect 127.0.0.1:" + std::to_string(port)).c_str(), callback) != 1)
            return false;
        QFNOpenChannel(1, 0);
        std::int32_t index = -1, tladdr = -1, host = -1;
        for (int i = 0; i < kRounds; ++i) {
            if (QFNGetMyNetworkInfo(&index, &tladdr, &host, std::int32_t(kMe), kNumberingWaitMs) == 1)
                return true;
            Pump(1);
        }
        return false;
    }

    void Pump(int rounds) { PumpClient(rounds); }

    // Pumps until the sender has a hero slot.
    bool PumpUntilSlot(std::uint32_t serial) {
        for (int i = 0; i < kRounds && Slot(serial) == nullptr; ++i) Pump(1);
        return Slot(serial) != nullptr;
    }

    kep_test::KepProcess kep{{"/listen=0"}};
};

TEST_F(KepPacketsTest, AudiencesAndForgedSenders) {
    ASSERT_TRUE(Connect());
    auto sceneGuest = kep_test::Join(kep, "127.0.0.3");  // my scene's guest: key = my serial
    auto target = kep_test::Join(kep, "127.0.0.4");      // a whisper's target: group = its serial
    auto elsewhere = kep_test::Join(kep, "127.0.0.5");
    sceneGuest->Send(kep_test::KepLine('1', kMe));
    target->Send(kep_test::KepLine('3', kGuest));
    Pump(20);
    for (auto* p : {sceneGuest.get(), target.get(), elsewhere.get()}) p->Drain(kQuietMs);

    PacketArgs chat;
    chat.text = "hello all";
    SendPacket('C', chat);
    PacketArgs scene;
    scene.a = 10;
    scene.text = "the scene only";
    SendPacket('C', scene);
    PacketArgs whisper;
    whisper.b = std::int32_t(kGuest);
    whisper.text = "psst";
    SendPacket('w', whisper);
    SendPacket('m', 0);  // an empty slot: the actor's removal, to the scene
    SendPacket('I');     // no actor of mine in the scene: nothing goes out
    SendPacket('t', 3);
    Pump(20);

    auto atGuest = Packets(*sceneGuest);
    auto atTarget = Packets(*target);
    auto atElsewhere = Packets(*elsewhere);
    EXPECT_EQ(TypesOf(atGuest), "CCmt");
    EXPECT_EQ(TypesOf(atTarget), "Cw");
    EXPECT_EQ(TypesOf(atElsewhere), "C");
    ASSERT_EQ(atGuest.size(), 4u);
    EXPECT_EQ(atGuest[1].substr(kPacketHeaderLength + 18), "the scene only");
    EXPECT_EQ(atGuest[0].substr(kPacketSerialIndex, 8), Hex8(kMe));

    // The true host speaks first from its own peer number; a forger claims the host's serial.
    auto host = kep_test::Join(kep, "127.0.0.6");
    auto forger = kep_test::Join(kep, "127.0.0.7");
    host->Send(DataLine(kHostTladdr, Sealed(PacketTest::Line('0', kHost, ""))));
    ASSERT_TRUE(PumpUntilSlot(kHost));
    LocalHero()->sceneHostSerial = kHost;
    for (int item : {12, 13}) {
        ItemTable()[item].inUse = 1;
        ItemTable()[item].price = 10;
    }
    LocalHero()->itemCounts[12] = 3;
    Hero hostBefore = *Slot(kHost);

    forger->Send(DataLine(kForgerTladdr, Sealed(PacketTest::Line('0', kForger, ""))));
    ASSERT_TRUE(PumpUntilSlot(kForger));
    std::string mPayload = "CC" + std::string(4 + 4 + 8 + 4 + 24 + 12 + 2, '0') + "A" + "0000" + "0000" +
                           "wolf,Wolf," + std::string(8 + 2 + 4 + 8 + 2 + 2, '0');
    for (const std::string& forged :
         {PacketTest::Line('T', kHost, "I12," + Hex8(0)), PacketTest::Line('G', kHost, "I13," + Hex8(0)),
          PacketTest::Line('m', kHost, mPayload), PacketTest::Line('f', kHost, ""),
          PacketTest::Line('y', kHost, Hex8(kMe) + Hex8(1) + Hex8(600) + Hex8(0)),
          PacketTest::Line('5', kHost, "")})
        forger->Send(DataLine(kForgerTladdr, Sealed(forged)));
    Pump(50);
    EXPECT_EQ(LocalHero()->itemCounts[12], 3) << "no take in the host's name";
    EXPECT_EQ(LocalHero()->itemCounts[13], 0) << "no gift in the host's name";
    EXPECT_EQ(Scene().actors[2].state, 0) << "no actor placed";
    ASSERT_NE(Slot(kHost), nullptr) << "the host is not made to leave";
    EXPECT_EQ(Slot(kHost)->peerNumber, hostBefore.peerNumber);
    EXPECT_EQ(LocalHero()->sceneHostSerial, kHost) << "the scene did not stop";
    EXPECT_NE(TraceText().find("bound to another peer"), std::string::npos);

    // The same packets from the true host act.
    host->Send(DataLine(kHostTladdr, Sealed(PacketTest::Line('T', kHost, "I12," + Hex8(0)))));
    host->Send(DataLine(kHostTladdr, Sealed(PacketTest::Line('m', kHost, mPayload))));
    for (int i = 0; i < kRounds && Scene().actors[2].state == 0; ++i) Pump(1);
    EXPECT_EQ(LocalHero()->itemCounts[12], 2) << "the true host takes";
    EXPECT_EQ(Scene().actors[2].state, 2);
    EXPECT_EQ(FixedText(Scene().actors[2].name), "Wolf");
    host->Send(DataLine(kHostTladdr, Sealed(PacketTest::Line('f', kHost, ""))));
    for (int i = 0; i < kRounds && LocalHero()->sceneHostSerial != 0; ++i) Pump(1);
    EXPECT_EQ(LocalHero()->sceneHostSerial, 0u);
}

// This client hosts a scene; a raw guest joins it, walks, and sees the host's state and its end.
TEST_F(KepPacketsTest, AGuestJoinsMySceneWalksAndIsSentBack) {
    ASSERT_TRUE(Connect());
    constexpr int kGuestTladdr = 0x23;
    auto guest = kep_test::Join(kep, "127.0.0.3");
    guest->Send(kep_test::KepLine('1', kMe));  // the guest listens on my scene's key
    guest->Send(DataLine(kGuestTladdr, Sealed(PacketTest::Line('0', kGuest, ""))));
    ASSERT_TRUE(PumpUntilSlot(kGuest));
    // A session starts only in a scene the quest file holds.
    test_support::WriteWholeFile(programDir.Path() + "/scenes.txt",
                                 "+SCENES\r\nSCENE 1\r\nEND\r\n-SCENES\r\n");
    BuildQuestLines(programDir.Path() + "/scenes.txt");
    ASSERT_TRUE(StartSceneSession(nullptr, kMe, 1));
    ASSERT_GE(FindSceneActor(kMe), 0);
    Pump(20);
    guest->Drain(kQuietMs);

    const std::string points =
        "000C"
        "0010"
        "0010"
        "0064"
        "0064"
        "0000"
        "0000"
        "00000000"
        "1010101010"
        "0000";
    guest->Send(DataLine(kGuestTladdr, Sealed(PacketTest::Line('J', kGuest,
                                                               Hex8(kMe) + points +
                                                                   "0000"
                                                                   "0000"))));
    for (int i = 0; i < kRounds && FindSceneActor(kGuest) < 0; ++i) Pump(1);
    const int slot = FindSceneActor(kGuest);
    ASSERT_GE(slot, 0) << "the joiner has an actor on the host";
    EXPECT_EQ(Scene().actors[slot].level, 12);

    guest->Send(DataLine(kGuestTladdr, Sealed(PacketTest::Line('X', kGuest,
                                                               Hex8(kMe) + "0064"
                                                                           "0080"))));
    for (int i = 0; i < kRounds && Scene().actors[slot].destX != 0x64; ++i) Pump(1);
    EXPECT_EQ(Scene().actors[slot].destY, 0x80);
    Pump(20);
    std::string types = TypesOf(Packets(*guest));
    EXPECT_NE(types.find('m'), std::string::npos) << "the walk returns as the actor's state: " << types;

    LeaveSceneSession();
    Pump(20);
    types = TypesOf(Packets(*guest));
    EXPECT_NE(types.find('f'), std::string::npos) << types;
}

// The verified packets in what a raw peer has read so far (lines cut in two wait for the next read).
void TakePackets(std::string& pending, std::vector<std::string>& out) {
    std::size_t at = 0, end = 0;
    while ((at = pending.find(":QF1", end)) != std::string::npos &&
           (end = pending.find('\r', at)) != std::string::npos) {
        std::string payload = pending.substr(at + 6, end - at - 8);
        std::vector<char> b(payload.begin(), payload.end());
        b.push_back(0);
        std::int32_t n = VerifyPacket(b.data(), std::int32_t(payload.size()));
        if (n > 0) out.emplace_back(b.data(), std::size_t(n));
    }
    pending.erase(0, end == std::string::npos ? at : end);
}

std::string ActionTypes(const std::vector<std::string>& packets) {
    std::string s;
    for (const std::string& p : packets) {
        s += p[kPacketTypeIndex];
        if (p[kPacketTypeIndex] == 'A') s += char('0' + p[kPacketHeaderLength] - 'A');
    }
    return s;
}

// This client hosts an encounter through kep; a raw guest in the scene answers each prompt with a
// hand attack. The guest sees every turn, result, the death and the battle's end as a win.
// Writes to a server that went away fail, and attacks on players are refused as lag-killing; once
// the client is on a server again and a write gets through, they are not.
TEST_F(KepPacketsTest, AWriteThatGetsThroughAgainEndsTheLostLink) {
    CSceneWnd wnd;
    TheSceneFightState().sceneWindow = &wnd;
    LocalHero()->playerKiller = 1;
    SceneBlock& scene = Scene();
    scene.hostSerial = kGuest;
    Actor& mine = PlaceActor(0, std::int32_t(kMe));
    Actor& rival = PlaceActor(1, std::int32_t(kGuest));
    for (Actor* a : {&mine, &rival}) {
        a->level = 10;
        a->hitPoints = a->maxHitPoints = 300;
        a->playerKiller = 1;
    }
    scene.selectedTarget = 1;
    auto attack = [&] {
        mine.actionStatus = kActorAwaitingChoice;
        wnd.clickMode = SceneClickMode::kAttack;
        return SceneClick(100, 100);
    };
    ASSERT_TRUE(Connect());
    SendPacket('0');
    EXPECT_EQ(attack(), ClickResult::kActed);
    kep.Stop();
    bool lost = false;
    for (int i = 0; i < kRounds && !lost; ++i) {
        SendPacket('0');
        Pump(1);
        lost = attack() == ClickResult::kRefused;
    }
    ASSERT_TRUE(lost) << "writes to the stopped server fail";

    kep_test::KepProcess again{{"/listen=0"}};
    QFNCloseNetwork(0);
    ASSERT_TRUE(ConnectTo(again.Port()));
    SendPacket('0');
    EXPECT_EQ(attack(), ClickResult::kActed) << "the last write got through";
    QFNCloseNetwork(0);
    TheSceneFightState().sceneWindow = nullptr;
}

TEST_F(KepPacketsTest, AHostedFightReachesItsGuest) {
    ASSERT_TRUE(Connect());
    auto guest = kep_test::Join(kep, "127.0.0.3");
    guest->Send(kep_test::KepLine('1', kMe));
    guest->Send(DataLine(kHostTladdr, Sealed(PacketTest::Line('0', kGuest, ""))));
    ASSERT_TRUE(PumpUntilSlot(kGuest));
    Hero& me = *LocalHero();
    me.sceneHostSerial = kMe;
    me.hitPoints = me.maxHitPoints = 300;
    me.level = 10;
    Slot(kGuest)->sceneHostSerial = kMe;
    CSceneWnd wnd;
    TheSceneFightState().sceneWindow = &wnd;
    SceneBlock& scene = Scene();
    scene.role = kSceneHostRole;
    scene.actionCode = -1;
    Actor& mine = PlaceActor(0, std::int32_t(kMe));
    Actor& wolf = PlaceActor(1, kMonsterSerial);
    Actor& theirs = PlaceActor(2, std::int32_t(kGuest));
    for (Actor* a : {&mine, &wolf, &theirs}) {
        a->level = 10;
        a->hitPoints = a->maxHitPoints = 300;
        a->handRatio = 100;
        a->abilities[0] = 50;
        a->y = a->destY = 200;
    }
    mine.x = mine.destX = 300;
    theirs.x = theirs.destX = 320;
    wolf.x = wolf.destX = 100;
    wolf.level = 1;
    wolf.hitPoints = wolf.maxHitPoints = 6;
    wolf.lastActionTick = platform::clock::TickCount();  // it rests through the first turns
    CopyFixedText(wolf.name, "Wolf");
    wnd.battle = true;
    wnd.battleState = kFightPrompt;
    platform::GameRand().Seed(5);
    BattleLost() = false;

    std::vector<std::string> received;
    std::string pending;
    std::size_t answered = 0;
    const std::string attack = PacketTest::Line('S', kGuest, "00000001" + Hex8(0) + "0000");
    for (int i = 0; i < 3000 && ActionTypes(received).find('R') == std::string::npos; ++i) {
        Pump(1);
        if (mine.actionStatus == kActorAwaitingChoice) {
            mine.actionStatus = kActorTurnTaken;
            mine.action = kActionHand;
            mine.actionTarget = 1;
            mine.actionDetail = -1;
        }
        SceneTick(platform::clock::TickCount());
        pending += guest->Drain(1);
        TakePackets(pending, received);
        for (; answered < received.size(); ++answered)
            if (ActionTypes({received[answered]}) == "A0") guest->Send(DataLine(kHostTladdr, Sealed(attack)));
    }
    TheSceneFightState().sceneWindow = nullptr;
    const std::string types = ActionTypes(received);
    EXPECT_NE(types.find("A0"), std::string::npos) << types;
    EXPECT_NE(types.find("A1"), std::string::npos) << types;
    EXPECT_NE(types.find("A2"), std::string::npos) << types;
    EXPECT_NE(types.find("A3"), std::string::npos) << types;
    ASSERT_NE(types.find('R'), std::string::npos) << types;
    EXPECT_LE(wolf.hitPoints, 0);
    EXPECT_GE(theirs.actionsTaken, 1) << "the guest's answers were taken";
    for (const std::string& p : received) {
        if (p[kPacketTypeIndex] != 'R') continue;
        EXPECT_EQ(p.substr(kPacketHeaderLength, 4), "0002") << "two players won";
    }

    // A guest cannot end the host's battle.
    guest->Send(DataLine(kHostTladdr, Sealed(PacketTest::Line('R', kGuest, "FFFF00000000"))));
    Pump(30);
    EXPECT_FALSE(BattleLost());
}

// This client hosts a scene whose script relays its effects; the guest on my scene's key receives
// each through kep. The second speech line waits on its line until the first balloon has had its
// time.
TEST_F(KepPacketsTest, AHostedScriptRelaysItsEffectsToTheGuest) {
    ASSERT_TRUE(Connect());
    auto guest = kep_test::Join(kep, "127.0.0.3");
    guest->Send(kep_test::KepLine('1', kMe));
    guest->Send(DataLine(kHostTladdr, Sealed(PacketTest::Line('0', kGuest, ""))));
    ASSERT_TRUE(PumpUntilSlot(kGuest));
    guest->Drain(kQuietMs);
    LocalHero()->sceneHostSerial = kMe;
    SceneBlock& scene = Scene();
    scene.hostSerial = kMe;
    scene.role = kSceneHostRole;
    PlaceActor(0, std::int32_t(kMe));  // the host's own actor, so the script's come after it
    EmptyScriptStacks();
    StoreOption(kOptionQuickBubbles, 1);  // balloons as long as their text, not ten seconds
    const std::string quest = programDir / "relay_quest.txt";
    std::ofstream(quest) << "+SCENES\r\nSCENE 1\r\nTHEME 3\r\nMUSIC vale\r\nWEATHER 2\r\n"
                            "ACTOR 1, Maren, hero3, 1, 70, 60, 0\r\nPOSE 1, 2, 3, \"\"\r\n"
                            "N: The wind rises.\r\n1: Welcome, traveller.\r\n1: Mind the wolves.\r\n"
                            "GIVE G5\r\nTAKE G1\r\nOFFER 1, 2\r\nGAME 1\r\n"
                            "EJECT T0|-T0\r\nEND\r\n-SCENES\r\n";
    ASSERT_GT(LoadQuestFile(quest), 0);
    ASSERT_GE(StartScene(1, 0), 0);
    int secondSpeech = -1;
    const QuestFile& q = TheQuestFile();
    for (std::size_t i = 0; i < q.lines.size(); ++i)
        if (std::string_view(q.lines[i]).rfind("1: Mind", 0) == 0) secondSpeech = int(i);
    ASSERT_GT(secondSpeech, 0);
    // The fight server's ticks, until the script ends.
    int state = kFightStateScript;
    std::uint32_t firstSaid = 0, secondSaid = 0;
    for (int i = 0; i < kRounds && scene.scriptLine >= 0; ++i) {
        state = kFightStateScript;
        RunSceneScriptTick(state);
        const std::uint32_t now = platform::clock::TickCount();
        if (firstSaid == 0 && scene.scriptLine >= secondSpeech) firstSaid = now;
        if (secondSaid == 0 && (scene.scriptLine > secondSpeech || scene.scriptLine < 0)) secondSaid = now;
        Pump(1);
    }
    ASSERT_LT(scene.scriptLine, 0) << "the script ran to its end";
    ASSERT_NE(firstSaid, 0u);
    EXPECT_GE(secondSaid - firstSaid, kShortBubbleMinMs) << "the second balloon waited for the first";
    Pump(30);
    const std::vector<std::string> packets = Packets(*guest);
    const std::string types = TypesOf(packets);
    std::string order;
    for (char t : std::string("tuWaCcGsTOgz"))
        if (types.find(t) != std::string::npos) order += t;
    EXPECT_EQ(order, "tuWaCcGsTOgz") << types;
    EXPECT_LT(types.find('t'), types.find('z')) << types;
    EXPECT_LT(types.find('G'), types.find('s')) << "the host's status follows its gift";
    std::vector<std::string> said;
    for (const std::string& p : packets)
        if (p[kPacketTypeIndex] == 'c') said.push_back(p.substr(kPacketHeaderLength + 1 + 8));
    EXPECT_EQ(said, (std::vector<std::string>{"Welcome, traveller.", "Mind the wolves."})) << types;
}

// This client is the guest: its host's speech shows in the actor's balloon and the host's status
// updates its slot; a forger's speech in the host's scene shows nothing.
TEST_F(KepPacketsTest, AGuestShowsItsHostsSpeechAndStatus) {
    ASSERT_TRUE(Connect());
    auto host = kep_test::Join(kep, "127.0.0.6");
    auto forger = kep_test::Join(kep, "127.0.0.7");
    host->Send(DataLine(kHostTladdr, Sealed(PacketTest::Line('0', kHost, ""))));
    ASSERT_TRUE(PumpUntilSlot(kHost));
    forger->Send(DataLine(kForgerTladdr, Sealed(PacketTest::Line('0', kForger, ""))));
    ASSERT_TRUE(PumpUntilSlot(kForger));
    LocalHero()->sceneHostSerial = kHost;
    Actor& maren = PlaceActor(3, kScriptActorSerial);
    CopyFixedText(maren.name, "Maren");
    // Level, attack, defence, HP, max HP, MP, max MP, XP, abilities and magic, flags, bless,
    // curse, modder, bits, hand, held.
    auto status = [](int level) {
        char points[64];
        std::snprintf(points, sizeof points, "%04X%s", level, "000A000B0064006400140014");
        return Hex8(0) + points + Hex8(500) + std::string(12, '0') + "00" + Hex8(0) + Hex8(0) + "000000" +
               "0000";
    };

    host->Send(DataLine(kHostTladdr,
                        Sealed(PacketTest::Line('c', kHost, "D" + Hex8(0x00FF00) + "Welcome, traveller."))));
    for (int i = 0; i < kRounds && maren.bubbleText[0] == 0; ++i) Pump(1);
    EXPECT_EQ(FixedText(maren.bubbleText), "Welcome, traveller.");
    EXPECT_EQ(maren.bubbleColour, 0x00FF00);

    // The forger's own status comes after its speech on the same line, so both have arrived.
    forger->Send(
        DataLine(kForgerTladdr, Sealed(PacketTest::Line('c', kForger, "D" + Hex8(0xFF) + "Forged words"))));
    forger->Send(DataLine(kForgerTladdr, Sealed(PacketTest::Line('s', kForger, status(7)))));
    for (int i = 0; i < kRounds && Slot(kForger)->level != 7; ++i) Pump(1);
    ASSERT_EQ(Slot(kForger)->level, 7);
    EXPECT_EQ(FixedText(maren.bubbleText), "Welcome, traveller.") << "no balloon in the host's name";

    host->Send(DataLine(kHostTladdr, Sealed(PacketTest::Line('s', kHost, status(12)))));
    for (int i = 0; i < kRounds && Slot(kHost)->level != 12; ++i) Pump(1);
    EXPECT_EQ(Slot(kHost)->level, 12);
    EXPECT_EQ(Slot(kHost)->experience, 500);
    EXPECT_EQ(Slot(kHost)->maxHitPoints, 100);
}

// Another player stores values on kep before this client comes; a scene script this client hosts
// reads them back through the server (its own cache knows none), sets one for the others, and
// gives up on a reply held back past the wait.
TEST_F(KepPacketsTest, AScriptReadsWhatAnotherPlayerStoredOnKep) {
    const std::string world = "sv" + std::to_string(getpid());  // the program folder's cache is shared
    const std::string longKey = "Lantern-of-the-Mire-lit-by-Ysolde-at-dus";  // 40 characters
    ASSERT_EQ(longKey.size(), 40u);
    auto setter = kep_test::Join(kep, "127.0.0.3");
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"lantern", "lit, twice"}, {longKey, "kept"}, {"ember", "glow"}})
        setter->Send(kep_test::KepLine('9', 0x00C0FFEE, world + ",shared," + key + "," + value));
    setter->Send(kep_test::KepLine('8', 0x00C0FFEE, world + ",shared,ember,"));
    ASSERT_EQ(setter->ReadUntil(":QF@V"), ":QF@V00C0FFEE" + world + ",shared,ember,glow\r") << "stored";

    SetCurrentWorldName(world);
    QFNFlushVariable(0, world.c_str(), nullptr, nullptr);
    ASSERT_TRUE(Connect(&ONCallback));
    SetVariable("late", "none");
    const std::string quest = programDir / "variables_quest.txt";
    std::ofstream(quest) << "+SCENES\r\nSCENE 1\r\nSET_SERVER_VAR shared, bell, rung\r\n"
                            "GET_SERVER_VAR lantern, shared, lantern\r\n"
                            "GET_SERVER_VAR long, shared, "
                         << longKey
                         << "\r\n"
                            "GET_SERVER_VAR late, shared, ember\r\nEND\r\n-SCENES\r\n";
    ASSERT_GT(LoadQuestFile(quest), 0);
    ASSERT_GE(StartScene(1, 0), 0);
    SceneBlock& scene = Scene();
    int state = kFightStateScript;
    auto runUntilWait = [&] {
        for (int i = 0; i < 20 && scene.scriptLine >= 0 && state == kFightStateScript; ++i) {
            int more = 0;
            ExecuteSceneLine(state, more);
        }
        return state == kFightStateServerVar;
    };
    auto awaitReply = [&] {
        for (int i = 0; i < kRounds && ServerVariablePending(); ++i) Pump(1);
        AdvanceScriptWait(state, platform::clock::TickCount());
        return state == kFightStateScript;
    };

    ASSERT_TRUE(runUntilWait());
    EXPECT_EQ(setter->ReadUntil(":QF@V"), ":QF@V" + Hex8(kMe) + world + ",shared,bell,rung\r")
        << "the script's set reaches the others";
    ASSERT_TRUE(awaitReply()) << "the reply ends the wait";
    EXPECT_EQ(GetVariable("lantern"), "lit, twice");
    ASSERT_TRUE(runUntilWait());
    ASSERT_TRUE(awaitReply());
    EXPECT_EQ(GetVariable("long"), "kept") << "the key matches on its first 32 characters";

    // The reply stays unread while the wait runs out; when it comes at last it changes nothing.
    ASSERT_TRUE(runUntilWait());
    AdvanceScriptWait(state, scene.waitStart + kServerVarWaitMs - 1);
    EXPECT_EQ(state, kFightStateServerVar);
    AdvanceScriptWait(state, scene.waitStart + kServerVarWaitMs);
    EXPECT_EQ(state, kFightStateScript);
    EXPECT_FALSE(ServerVariablePending());
    char cached[64] = {};
    for (int i = 0; i < kRounds &&
                    QFNReadFromVariableCache(world.c_str(), "shared", "ember", cached, sizeof cached) == 0;
         ++i)
        Pump(1);
    EXPECT_STREQ(cached, "glow") << "the late reply still fills the cache";
    EXPECT_EQ(GetVariable("late"), "none");
    runUntilWait();
    EXPECT_LT(scene.scriptLine, 0);
    const std::string stored =
        test_support::ReadWholeFile(kep.Folder() + "/kepVariableCache/" + world + ".ini");
    EXPECT_NE(stored.find("bell=rung"), std::string::npos) << stored;
    QFNFlushVariable(0, world.c_str(), nullptr, nullptr);
}

}  // namespace
}  // namespace packet_test
