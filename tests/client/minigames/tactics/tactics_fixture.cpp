/*
 * Sets up a headless game for each test and takes it down again. The constructor first empties the
 * message queue and starts the window system, then fills a temporary program folder, loads the
 * palette from it and binds an arena. The write helpers put pictures and ini text into that
 * folder, so a test calls them before it loads a map. The destructor resets the shared game state,
 * since the globals outlive a single test.
 */
#include "tactics_fixture.h"

#include <cstring>

#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/cdib.h"
#include "image/game_palette.h"
#include "minigames/tactics/tactics_anim.h"
#include "minigames/tactics/tactics_data.h"
#include "minigames/tactics/tactics_game.h"
#include "platform/controls_buttons.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "platform/path.h"
#include "play/play_rules.h"
#include "play/scene/scene_session.h"
#include "resources/client_resources.h"
#include "world/world_config.h"
#include "world/world_state.h"

// Members are built in the order of their declaration, so configDir exists by the time config
// takes its path.
TacticsTest::TacticsTest() : config("XDG_CONFIG_HOME", configDir.Path()) {
    platform::null_backend::UseVirtualClock();
    // The event loop is shared by the whole process; the predicate accepts every message, so
    // nothing queued earlier reaches this test.
    platform::EventLoop::Instance().RemoveIf([](const platform::Message&) { return true; });
    platform::StartWindowSystem();
    platform::fs::CreateFolder(programDir / "art");
    platform::fs::CreateFolderChain(programDir / "worlds/evergreen/tactics");
    // The palette has to be in place before LoadGamePalette reads the program folder below.
    platform::fs::Copy(test_support::GameDir() + "/art/vessas.pal", programDir / "art/vessas.pal", false);
    SetProgramFolder(programDir.Path());
    // Vessa files are found from the current folder, as in the running client.
    previousFolder = platform::fs::CurrentFolder();
    platform::fs::SetCurrentFolder(programDir.Path());
    SetCurrentWorldName("evergreen");
    LoadGamePalette(programDir.Path());
    arena = AllocateGameArena();
    BindGameArena(arena.get());
    Hero& h = Me();
    std::strcpy(h.name, "Tester");
    h.serial = kMySerial;
    // A fixed seed makes the random draws repeat from run to run.
    platform::GameRand().Seed(4321);
    ResetTactics();
    TheTacticsLocal() = TacticsLocal{};
    ResetWorldConfig();
}

TacticsTest::~TacticsTest() {
    ResetTactics();
    TheSceneSession().tacticsBattle = false;
    TheSceneFightState().tacticsBattle = false;
    // The arena member is freed only after this body ends, so the game lets go of the raw pointer
    // first.
    BindGameArena(nullptr);
    // Leaves the temporary folder before programDir is destroyed.
    platform::fs::SetCurrentFolder(previousFolder);
    platform::ShutdownWindowSystem();
}

Hero& TacticsTest::Me() {
    return *LocalHero();
}

void TacticsTest::WritePicture(const std::string& stem, int width, int height,
                               const std::vector<std::uint8_t>& pixels,
                               const std::vector<std::pair<int, int>>& reds) {
    platform::Palette colours = GamePalette().Entries();
    // The whole colour is replaced, with green and blue at 0: {2, 136} turns index 2 into a red of
    // 136.
    for (auto [index, red] : reds) colours[std::size_t(index)] = {std::uint8_t(red), 0, 0, 0};
    platform::LogicalPalette palette = platform::LogicalPalette::FromPalette(colours);
    CDIB dib;
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(dib.Create(width, height, 0, &palette));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dib.Row(y)[x] = pixels.empty() ? 1 : pixels[std::size_t(y * width + x)];
    std::string path = programDir / ("worlds/evergreen/tactics/" + stem + ".bmp");
    platform::fs::CreateFolderChain(std::string(platform::path::Folder(path)));
    ASSERT_TRUE(dib.Save(path, kDibFormatBmp)) << path;
}

void TacticsTest::WriteIni(const std::string& text) {
    ASSERT_TRUE(platform::fs::WriteAllAtomic(programDir / "worlds/evergreen/tactics/tactics_ini.txt", text));
}

void TacticsTest::WriteStandardWorld(const std::string& mapLines) {
    std::vector<std::uint8_t> board(kSide * kSide, 1);
    // The first coordinate picks the picture row and the second the column, so (1, 1) is pixel 9.
    board[1 * kSide + 1] = 249;  // slot 0 starts at (1, 1)
    board[6 * kSide + 6] = 250;  // slot 1 at (6, 6)
    board[1 * kSide + 6] = 251;
    board[6 * kSide + 1] = 252;
    WritePicture("maps\\meadow", kSide, kSide, board);
    WritePicture("tiles\\grass", 4, 4, {});
    WritePicture("pieces\\knight", 8, 2, {});
    // mapLines lands right after the [map1] keys, so each line needs its own newline, and it may
    // even open a new section. piece3 names a picture that is not written here, and piece4 stops
    // after two numbers.
    WriteIni(
        "[General]\nnumMaps=1\nversion=1.5\n"
        "[map1]\nname=Meadow\nbitmap=maps\\meadow\nauthor=Tester\n" +
        mapLines +
        "[Tiles]\ntile1=Grass,tiles\\grass,1,0\ntile2=Lake,tiles\\grass,8,0\n"
        "tile249=Start,tiles\\grass,15,0\ntile250=Start,tiles\\grass,15,0\n"
        "tile251=Start,tiles\\grass,15,0\ntile252=Start,tiles\\grass,15,0\n"
        "[Pieces]\n"
        "piece1=Knight,pieces\\knight,9,12,0,6,3,2,0,1,3,1,1,0,0,0,0,0,1,0,0,\"\"\n"
        "piece2=Flyer,pieces\\knight,9,8,0,4,2,5,0,3,2,2,1\n"
        "piece3=Ghost,pieces\\missing,9,8,0,4,2,5,0,1,2,2,1\n"
        "piece4=Short,pieces\\knight,9,8\n"
        "piece5=Giant,pieces\\knight,2,300,400,4,2,5,0,1,2,2,1\n"
        "[Weapons]\nweapon1=Sword,1,0,3,15,0,0,0\n");
}

void TacticsTest::BecomeHost() {
    Me().sceneHostSerial = kMySerial;
    TheSceneSession().tacticsBattle = true;
}

void TacticsTest::AnswerNextBox(int button) {
    // The step runs after this function has returned, so the button id is captured by value. A
    // missing id or a control of another kind gives null and nothing is clicked.
    script.Then([button](platform::Window& box) {
        auto* b = dynamic_cast<platform::Button*>(box.GetDlgItem(button));
        if (b) b->Click();
    });
}
