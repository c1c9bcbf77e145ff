/*
 * Builds the headless setting for front-end tests and takes it down again. The constructor drops
 * stale messages, starts the window system, copies the art into a private program folder, and only
 * then loads the palette from there. It resets colours, icons and options because these are global
 * and would carry over between tests.
 */
#include "frontend_fixture.h"

#include "frontend/colour_table.h"
#include "frontend/view_icons.h"
#include "image/game_palette.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "world/options.h"
#include "world/world_state.h"

// The settings folder is redirected in the initializer list, before any code in the body could
// read settings.
FrontendTest::FrontendTest() : config("XDG_CONFIG_HOME", configDir.Path()) {
    platform::null_backend::UseVirtualClock();
    platform::EventLoop::Instance().RemoveIf([](const platform::Message&) { return true; });
    platform::StartWindowSystem();
    platform::fs::CreateFolder(programDir / "art");
    for (const char* art : {"vessas.pal", "createVessa.jpg", "shopBorder256.bmp", "statusIcons.png",
                            "buddyIcons.png", "beg.jpg", "where.jpg", "chapter.jpg"})
        platform::fs::Copy(test_support::GameDir() + "/art/" + art, programDir / "art/" + art, false);
    platform::ClearAddedFonts();
    platform::AddFontFile(test_support::GameDir() + "/tempsitc.ttf", "Tempus Sans ITC");
    SetProgramFolder(programDir.Path());
    LoadGamePalette(programDir.Path());
    ForgetViewIcons();
    ResetCustomColors();
    for (int id = 0; id <= 32; ++id) StoreOption(id, 0);
    arena = AllocateGameArena();
    BindGameArena(arena.get());
    host.CreateEx(0, "host", platform::WS_POPUP | platform::WS_VISIBLE, platform::Rect{0, 0, 800, 600},
                  nullptr);
}

FrontendTest::~FrontendTest() {
    if (host.IsWindow()) host.DestroyWindow();
    // The arena is unbound here because its owner, the arena member, frees it only after this body
    // has finished.
    BindGameArena(nullptr);
    ForgetViewIcons();
    platform::ShutdownWindowSystem();
}

void FrontendTest::Pump() {
    platform::Message m;
    // Handlers may queue more messages while running, so the loop ends only when a peek finds
    // nothing.
    while (platform::PeekMessage(m)) {
        platform::TranslateMessage(m);
        platform::DispatchMessage(m);
    }
}
