/*
 * Builds a complete hosted scene for each test and tears it down again. The constructor resets the
 * process-wide session, scene and script state, makes the local hero the host and installs taps
 * that collect sent packets and log lines. A test then calls LoadScenes to write and read a quest
 * file, and RunScene to start a scene and hand it to Continue. Continue drives the script by the
 * shared fight state, moving the virtual clock by hand. Since that state is global, the destructor
 * has to undo the taps and pointers before the members go.
 */
#include "script_fixture.h"

#include <filesystem>

#include "hero/hero_table.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "platform/null_backend.h"
#include "platform/profile.h"
#include "play/play_rules.h"
#include "play/scene/scene_session.h"
#include "play/script/dev_tables.h"
#include "play/script/scene_menu_wait.h"
#include "play/script/scene_script.h"
#include "play/script/script_state.h"
#include "play/script/script_variables.h"
#include "play/vessa_profile.h"
#include "session/peer_packet.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/session_services.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/quest_reader.h"
#include "world/world_config.h"
#include "world/world_state.h"

namespace script_test {

namespace {

constexpr std::uint32_t kStepMs = 50;

void FillClass(ClassRecord& cls) {
    for (int level = 0; level <= 100; ++level) {
        // Level 7, for example, gets 4900 experience, 90 hit points, 35 magic points and the title
        // "Title7".
        cls.levelColumns[kColXpNeeded][level] = 100 * level * level;
        cls.levelColumns[kColMaxHp][level] = 20 + 10 * level;
        cls.levelColumns[kColMaxMp][level] = 5 * level;
        std::snprintf(cls.titles[0][level], kLongTextSize, "Title%d", level);
    }
}

}  // namespace

// config reads configDir's path, which works because configDir is declared, and so constructed,
// before it.
ScriptTest::ScriptTest() : config("XDG_CONFIG_HOME", configDir.Path()) {
    platform::null_backend::UseVirtualClock(500000);
    platform::fs::SetCurrentFolder(programDir.Path());
    // Profile values cached under an earlier test's folder would otherwise be served for this one.
    platform::profile::ForgetCache();
    SetProgramFolder("");
    frame = std::make_unique<CMainFrame>();
    SetCurrentWorldName(kWorld);
    ResetWorldConfig();
    SetPlayerSerial(kMe);
    ClearQuestTables();
    // Filled after the tables are cleared, or the clearing could wipe the record.
    FillClass(ClassTable()[0]);
    Hero& me = Me();
    me.state = kHeroPresent;
    me.serial = kMe;
    me.classNumber = 1;
    me.level = 7;
    me.experience = 1234;
    // 90 is the class table's maximum for level 7: 20 + 10 * 7.
    me.hitPoints = me.maxHitPoints = 90;
    CopyFixedText(me.name, "Ysolde");
    ThePeerSession() = PeerSessionState{};
    ThePeerSession().phase = 3;
    SetSessionPhase(3);
    TheSceneSession() = SceneSession{};
    ResetSceneState();
    // Set after the reset, which would undo it. Both serials and the role must agree for the hero
    // to count as host; guest tests change them together.
    Scene().hostSerial = kMe;
    Scene().role = kSceneHostRole;
    me.sceneHostSerial = kMe;
    EmptyScriptStacks();
    CompareResult() = 0;
    SceneCountdown() = {};
    FreeDevTables();
    TheScriptSelections() = ScriptSelections{};
    std::filesystem::create_directories(WorldFolder());
    PacketSendTap() = [this](const SentPacketView& v) { sent.emplace_back(v.line); };
    ScriptLogTap() = [this](std::string_view line) { log.emplace_back(line); };
    // A fixed seed makes random choices repeat from run to run.
    platform::GameRand().Seed(7);
    TheSceneFightState().sceneWindow = &sceneWnd;
}

ScriptTest::~ScriptTest() {
    // Both taps capture this object, so they must not outlive it; the same goes for the pointer to
    // sceneWnd below.
    ScriptLogTap() = nullptr;
    PacketSendTap() = nullptr;
    TheSceneFightState().sceneWindow = nullptr;
    TheSceneSession() = SceneSession{};
    FreeQuestText();
    // The frame is destroyed here by hand, while the scene window, the environment and the folders
    // still exist.
    frame.reset();
    SetPlayerSerial(0);
    platform::profile::ForgetCache();
}

Hero& ScriptTest::Me() {
    return *LocalHero();
}

SceneBlock& ScriptTest::Scene() {
    // The reference looks straight into the shared scene block, so writes through it are seen by
    // the code under test.
    return *reinterpret_cast<SceneBlock*>(SceneBlockMemory());
}

std::string ScriptTest::WorldFolder() const {
    return programDir.Path() + "/worlds/" + kWorld;
}

void ScriptTest::WriteWorldFile(const std::string& name, const std::string& text) {
    test_support::WriteWholeFile(WorldFolder() + "/" + name, text);
}

void ScriptTest::LoadScenes(const std::vector<std::string>& lines, const std::vector<std::string>& story) {
    std::string text = "+STORY\r\n";
    for (const std::string& line : story) text += line + "\r\n";
    text += "-STORY\r\n+SCENES\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    text += "-SCENES\r\n";
    WriteWorldFile("quest.txt", text);
    ASSERT_GT(LoadQuestFile(WorldFolder() + "/quest.txt"), 0);
    // Loading the quest file may replace class 1, so the known thresholds are put back.
    FillClass(ClassTable()[0]);
}

int ScriptTest::Continue(int maxLines) {
    int ran = 0;
    // Only script lines count towards maxLines, not waits. A tick can run several lines, so the
    // total may end slightly above the limit.
    while (ran < maxLines && Scene().scriptLine >= 0) {
        if (fightState == kFightStateScript) {
            const int n = RunSceneScriptTick(fightState);
            ran += n;
            // No line ran and the state did not change, so another try would loop forever. If the
            // state did change, the loop goes on and handles the new one.
            if (n == 0 && fightState == kFightStateScript) break;  // held
            platform::null_backend::AdvanceTime(kStepMs);
        } else if (fightState == kFightStateWait || fightState == kFightStateAsk ||
                   fightState == kFightStateServerVar) {
            platform::null_backend::AdvanceTime(kStepMs);
            AdvanceScriptWait(fightState, platform::clock::TickCount());
        } else if (fightState == kFightStateMenu) {
            ResolveSceneMenu(fightState, "");  // nobody picks: the menu is cancelled
        } else {
            // Any other state means that the script has handed over to the fight, so the caller
            // gets it back as it is.
            break;
        }
    }
    return fightState;
}

int ScriptTest::RunScene(int scene, int maxLines) {
    if (StartScene(scene, 0) < 0) return -1;
    fightState = kFightStateScript;
    return Continue(maxLines);
}

void ScriptTest::FillClassForLevels() {
    FillClass(ClassTable()[0]);
}

std::string ScriptTest::Var(const std::string& name) {
    return GetVariable(name);
}

std::string ScriptTest::ProfileText() const {
    auto text = platform::fs::ReadAll(VessaProfilePath());
    return text ? *text : std::string();
}

std::string ScriptTest::SentTypes() const {
    std::string types;
    // One letter per packet in the order sent; a line too short to have a type is left out.
    for (const std::string& line : sent)
        if (line.size() > kPacketTypeIndex) types += line[kPacketTypeIndex];
    return types;
}

bool ScriptTest::Logged(const std::string& part) const {
    for (const std::string& line : log)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace script_test
