/*
 * The constructor brings the program's global state to a known start, builds the frame, host and
 * pane on the null backend, and hooks the taps that fill posts and sent. The helpers then put
 * players and actors into that state or type into the pane. The destructor takes it down again,
 * since the globals outlive each test.
 */
#include "chat_fixture.h"

#include <algorithm>

#include "chat/chat_options.h"
#include "chat/chat_state.h"
#include "frontend/colour_table.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/null_backend.h"
#include "platform/process.h"
#include "session/chat_rules.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/session_services.h"
#include "world/fixed_text.h"
#include "world/options.h"
#include "world/world_state.h"

namespace chat_test {

// configDir is declared before config, so its path exists when the variable is set.
ChatTest::ChatTest() : config("XDG_CONFIG_HOME", configDir.Path()) {
    // Time stands under the test's control and moves on with AdvanceTime.
    platform::null_backend::UseVirtualClock(500000);
    platform::fs::SetCurrentFolder(programDir.Path());
    SetProgramFolder("");  // the program folder is the current one, whatever an earlier test chose
    // "true" is a command that does nothing and succeeds, so no test starts a real browser.
    platform::process::SetOpener("true");
    platform::StartWindowSystem();
    frame = std::make_unique<CMainFrame>();
    SetPlayerSerial(kMe);
    Hero& me = *LocalHero();
    me.state = kHeroPresent;
    me.serial = kMe;
    me.classNumber = 3;
    CopyFixedText(me.name, "Ysolde");
    SetIncarnated(true);
    ThePeerSession() = PeerSessionState{};
    ThePeerSession().phase = 3;
    SetSessionPhase(3);
    Prefs() = Preferences{};
    for (int i = 0; i < kOptionRowCount; ++i) StoreOption(OptionDefs()[i].id, OptionDefs()[i].defaultValue);
    TheChatState() = ChatState{};
    ResetCustomColors();
    SetChatRules("", true);
    SetCheaterMark(1);  // marked already: cheats go on without asking
    // EXPECT, not ASSERT: a fatal assertion returns from its function, which a constructor doesn't
    // allow.
    EXPECT_TRUE(host.CreateEx(0, "host", platform::WS_POPUP, platform::Rect{0, 0, 640, 200}, nullptr));
    pane = std::make_unique<CBottomView>();
    EXPECT_TRUE(pane->CreateEx(0, "", platform::WS_CHILD | platform::WS_VISIBLE, {0, 0, 640, 200}, &host, 2));
    ChatPostTap() = [this](int kind, std::string_view line) {
        posts.push_back(Post{kind, std::string(line)});
    };
    PacketSendTap() = [this](const SentPacketView& v) { sent.emplace_back(v.line); };
}

ChatTest::~ChatTest() {
    // Both taps hold this fixture's address, so they go before anything else is torn down.
    ChatPostTap() = nullptr;
    PacketSendTap() = nullptr;
    // Windows go from the inside out, the pane before its host, and all of them before the window
    // system shuts down.
    pane.reset();
    if (scene.IsWindow()) scene.DestroyWindow();
    if (host.IsWindow()) host.DestroyWindow();
    frame.reset();
    SetIncarnated(false);
    SetPlayerSerial(0);
    SetProgramFolder("");
    platform::ShutdownWindowSystem();
    platform::process::SetOpener("");
}

Hero& ChatTest::AddPlayer(std::uint32_t serial, const char* name, int map) {
    int slot = 0;
    Hero* h = FindOrAddHero(serial, nullptr, &slot);
    h->state = kHeroPresent;
    h->serial = serial;
    h->map = map;
    CopyFixedText(h->name, name);
    return *h;
}

int ChatTest::Type(const std::string& line) {
    pane->Input().SetWindowText(line);
    return pane->SubmitChatInput();
}

std::vector<std::string> ChatTest::SentOf(char type) const {
    std::vector<std::string> out;
    // The type follows the three characters ":;o"; shorter lines have none and are passed over.
    for (const std::string& line : sent)
        if (line.size() > 3 && line[3] == type) out.push_back(line);
    return out;
}

SceneBlock& ChatTest::Scene() {
    // The block is handed out as raw memory; this is a view of it, not a copy.
    return *reinterpret_cast<SceneBlock*>(SceneBlockMemory());
}

Actor& ChatTest::PlaceActor(int slot, std::int32_t serial, const char* name) {
    Actor& a = Scene().actors[slot];
    a.state = 1;
    a.serial = serial;
    CopyFixedText(a.name, name);
    return a;
}

void ChatTest::OpenSceneWindow() {
    ASSERT_TRUE(scene.CreateEx(0, "", platform::WS_CHILD, {0, 0, 640, 200}, &host, 3));
}

}  // namespace chat_test
