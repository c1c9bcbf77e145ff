#include "spine_fixture.h"

#include "chat_sending_reset.h"
#include "core/trace_log.h"
#include "library_state.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "platform/settings.h"
#include "play/map/map_records.h"
#include "play/map/map_state.h"
#include "qfnet_exports.h"
#include "session/session_services.h"
#include "test_support.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/quest_reader.h"
#include "world/world_config.h"
#include "world/world_state.h"

namespace {

// A network a test opened (Play now, a connect line) stays open in the library; the next test's
// screens would offer what an open network offers.
void CloseTheNetwork() {
    QFNCloseNetwork(0);
    qfnet::Lib() = qfnet::LibraryState{};
}

}  // namespace

SpineTest::SpineTest() : config("XDG_CONFIG_HOME", configDir.Path()) {
    platform::null_backend::UseVirtualClock();
    platform::EventLoop::Instance().RemoveIf([](const platform::Message&) { return true; });
    // The program's own font beside it, as in the game folder. Fonts added by an earlier test point
    // into that test's folder, which is gone.
    platform::ClearAddedFonts();
    platform::fs::Copy(test_support::GameDir() + "/tempsitc.ttf", programDir / "tempsitc.ttf", false);
    for (int id = 0; id <= 32; ++id) StoreOption(id, 0);
    // The world an earlier test loaded is not this program's: its tables, links and places go.
    TheWorldState() = WorldState{};
    SetCurrentWorldName("");
    ResetWorldConfig();
    ClearQuestTables();
    for (MapLink& link : TheMapLinks()) link = MapLink{};
    for (ObjectImage& image : TheObjectImages()) image = ObjectImage{};
    TheMapView() = MapViewState{};
    TheLinkState() = LinkState{};
    TheMapEditor() = MapEditorState{};
    ResetChatSending();
    TheSessionStart() = SessionStartFields{};
    CloseTheNetwork();
}

SpineTest::~SpineTest() {
    if (windowSystemStarted) platform::ShutdownWindowSystem();
    SetTraceMask(0);
    ResetChatSending();
    CloseTheNetwork();
}

int SpineTest::RunApp(TestApp& app, const std::string& commandLine, int runMs) {
    test_support::ScopedEnv run("PLATFORM_NULL_RUN_MS", std::to_string(runMs));
    app.SetProgramFolderForTest(programDir.Path());
    std::vector<std::string> args{programDir / "vessas"};
    if (!commandLine.empty()) args.push_back(commandLine);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return app.Main(int(argv.size()), argv.data());
}

bool SpineTest::StartApp(TestApp& app, const std::string& commandLine) {
    platform::StartWindowSystem();
    windowSystemStarted = true;
    app.SetProgramFolderForTest(programDir.Path());
    app.SetCommandLine(commandLine);
    return app.InitInstance();
}

void SpineTest::Pump() {
    platform::Message m;
    while (platform::PeekMessage(m)) {
        platform::TranslateMessage(m);
        platform::DispatchMessage(m);
    }
}

void SpineTest::WriteSetting(const std::string& section, const std::string& key, const std::string& value) {
    platform::Settings("Quill Fen", "vessas").WriteString(section, key, value);
}

void SpineTest::LoadTwoScenes() {
    const std::string path = programDir.Path() + "/scenes.txt";
    test_support::WriteWholeFile(path, "+SCENES\r\nSCENE 1\r\nEND\r\nSCENE 2\r\nEND\r\n-SCENES\r\n");
    BuildQuestLines(path);
}
