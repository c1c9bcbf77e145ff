#pragma once
// The editor fixture with the headless window system on a virtual clock and the game palette, for
// the editor's dialogs.

#include <filesystem>

#include "editor_fixture.h"
#include "image/game_palette.h"
#include "platform/desktop.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"

class HeadlessEditorTest : public EditorFixture {
protected:
    void SetUp() override {
        platform::null_backend::UseVirtualClock();
        platform::StartWindowSystem();
        EditorFixture::SetUp();
        std::filesystem::create_directories(folder_ / "art");
        std::filesystem::copy_file(test_support::GameDir() + "/art/vessas.pal", folder_ / "art/vessas.pal");
        LoadGamePalette(folder_.Path());
    }
    // Delivers everything queued (the paints of a shown window and its controls).
    static void Pump() {
        platform::Message m;
        while (platform::PeekMessage(m)) {
            platform::TranslateMessage(m);
            platform::DispatchMessage(m);
        }
    }
    void TearDown() override {
        EditorFixture::TearDown();
        platform::ShutdownWindowSystem();
        platform::null_backend::UseRealClock();
    }
};
