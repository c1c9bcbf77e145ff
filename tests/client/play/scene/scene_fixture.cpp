/*
 * Builds and tears down the world that the scene tests share: virtual clock, seeded generator,
 * frame, quest lines, local hero and session state. Much of this is global, so the constructor
 * sets it to known values before each test. A tap on packet sending copies each line into the
 * fixture, and SentTypes reduces those lines to one letter each, in sending order.
 */
#include "scene_fixture.h"

#include "hero/hero_table.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "platform/null_backend.h"
#include "play/play_services.h"
#include "play/scene/scene_session.h"
#include "session/peer_packet.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/session_services.h"
#include "world/fixed_text.h"
#include "world/quest_reader.h"

namespace scene_test {

SceneTest::SceneTest() : config("XDG_CONFIG_HOME", configDir.Path()) {
    platform::null_backend::UseVirtualClock(500000);
    // Relative paths now resolve inside this test's temporary folder.
    platform::fs::SetCurrentFolder(programDir.Path());
    platform::GameRand().Seed(7);
    frame = std::make_unique<CMainFrame>();
    // A session starts only in a scene the quest file holds.
    test_support::WriteWholeFile(programDir.Path() + "/scenes.txt",
                                 "+SCENES\r\nSCENE 1\r\nEND\r\nSCENE 2\r\nEND\r\n-SCENES\r\n");
    BuildQuestLines(programDir.Path() + "/scenes.txt");
    SetPlayerSerial(kMe);
    Hero& me = *LocalHero();
    me.state = kHeroPresent;
    me.serial = kMe;
    me.classNumber = 3;
    me.level = 12;
    CopyFixedText(me.name, "Ysolde");
    CopyFixedText(me.skinName, "ranger");
    ThePeerSession() = PeerSessionState{};
    ThePeerSession().phase = 3;
    SetSessionPhase(3);
    TheSceneSession() = SceneSession{};
    ResetSceneState();
    // The tap is installed last, so a test starts with an empty list whatever the setup did.
    PacketSendTap() = [this](const SentPacketView& v) { sent.emplace_back(v.line); };
}

SceneTest::~SceneTest() {
    // The tap holds a pointer to this fixture, so it must go before the fixture's members do, and
    // before the frame is torn down.
    PacketSendTap() = nullptr;
    TheSceneSession() = SceneSession{};
    frame.reset();
    SetPlayerSerial(0);
}

SceneBlock& SceneTest::Scene() {
    return *reinterpret_cast<SceneBlock*>(SceneBlockMemory());
}

Hero& SceneTest::Me() {
    return *LocalHero();
}

Hero& SceneTest::AddPlayer(std::uint32_t serial, const char* name) {
    Hero* h = FindOrAddHero(serial, nullptr, nullptr);
    h->state = kHeroPresent;
    h->serial = serial;
    CopyFixedText(h->name, name);
    return *h;
}

std::string SceneTest::SentTypes() const {
    std::string types;
    // Lines too short to hold a type letter are skipped.
    for (const std::string& line : sent)
        if (line.size() > kPacketTypeIndex) types += line[kPacketTypeIndex];
    return types;
}

}  // namespace scene_test
