/*
 * Builds a small, private game world for each test and takes it down again. The constructor starts
 * the window system on the virtual clock, fills the temporary program folder, binds a new arena
 * and sets up the local hero, and ends by hooking the gift codes into a shared list. Tests then
 * move the clock themselves and call Pump, which handles the messages that have become due. The
 * destructor unhooks, unbinds and shuts down before the members are freed.
 */
#include "minigames_fixture.h"

#include <cstring>

#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/game_palette.h"
#include "minigames/quadris_wnd.h"
#include "platform/controls_buttons.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/game_random.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "play/combat/gift_codes.h"
#include "play/items/possessions.h"
#include "world/world_state.h"

// The variable is set from configDir's path, so configDir has to stay declared before config in
// the class.
MiniGameTest::MiniGameTest() : config("XDG_CONFIG_HOME", configDir.Path()) {
    platform::null_backend::UseVirtualClock();
    // The event loop is one object for the whole process, so messages left by an earlier test are
    // thrown away first.
    platform::EventLoop::Instance().RemoveIf([](const platform::Message&) { return true; });
    platform::StartWindowSystem();
    platform::fs::CreateFolder(programDir / "art");
    platform::fs::CreateFolderChain(programDir / "worlds/evergreen");
    for (const char* art :
         {"vessas.pal", "shopBorder256.bmp", "slots.bmp", "slotCover.bmp", "suits.bmp", "quadris.jpg"})
        platform::fs::Copy(test_support::GameDir() + "/art/" + art, programDir / "art/" + art, false);
    platform::ClearAddedFonts();
    platform::AddFontFile(test_support::GameDir() + "/tempsitc.ttf", "Tempus Sans ITC");
    SetProgramFolder(programDir.Path());
    SetCurrentWorldName("evergreen");
    LoadGamePalette(programDir.Path());
    // The arena has to be bound before Vessa() is used, since the local hero is looked up in it.
    arena = AllocateGameArena();
    BindGameArena(arena.get());
    Hero& h = Vessa();
    std::strcpy(h.name, "Tester");
    h.gold = 1000;
    h.level = 10;
    platform::GameRand().Seed(kSeed);
    // The high score outlives a single window and would otherwise carry over from an earlier test.
    CQuadrisWnd::ForgetHighScore();
    RecordedGiftCodes().clear();
    // The sign becomes a prefix: code G33 with a negative sign is recorded as -G33.
    WatchGiftCodes() = [](std::string_view code, int sign) {
        RecordedGiftCodes().push_back((sign < 0 ? "-" : "") + std::string(code));
    };
}

// One list for the whole process, which is why it has to be cleared between tests.
std::vector<std::string>& RecordedGiftCodes() {
    static std::vector<std::string> codes;
    return codes;
}

MiniGameTest::~MiniGameTest() {
    // The hook and the binding are dropped here while the arena still exists; its memory is
    // released after this body ends.
    WatchGiftCodes() = nullptr;
    BindGameArena(nullptr);
    platform::ShutdownWindowSystem();
}

void MiniGameTest::Pump() {
    platform::Message m;
    while (platform::PeekMessage(m)) {
        platform::TranslateMessage(m);
        platform::DispatchMessage(m);
    }
}

void MiniGameTest::WriteWorldFile(const std::string& name, const std::string& text) {
    // A failed ASSERT leaves just this helper; the calling test goes on with the failure recorded.
    ASSERT_TRUE(platform::fs::WriteAllAtomic(programDir / ("worlds/evergreen/" + name), text));
}

Hero& MiniGameTest::Vessa() {
    return *LocalHero();
}

void MiniGameTest::Press(platform::Window& dialog, int id) {
    // The cast gives null both for a missing control and for one that is not a button.
    auto* b = dynamic_cast<platform::Button*>(dialog.GetDlgItem(id));
    ASSERT_NE(b, nullptr) << id;
    ASSERT_TRUE(b->IsWindowVisible() && b->IsWindowEnabled()) << id;
    b->Click();
}

bool MiniGameTest::Shown(platform::Window& dialog, int id) {
    platform::Window* w = dialog.GetDlgItem(id);
    // A control that does not exist counts as not shown.
    return w && w->IsWindowVisible();
}
