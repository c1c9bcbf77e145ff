#include "core/frame_services.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "chat/chat_pane.h"
#include "core/app_state.h"
#include "core/main_frame.h"
#include "core/trace_log.h"
#include "core/vessas_view.h"
#include "editor/editor_services.h"
#include "editor/film_strip_dialog.h"
#include "editor/link_editor_dialog.h"
#include "editor/object_editor_dialog.h"
#include "editor/world_editor_dialog.h"
#include "editor/world_editor_state.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "play/play_services.h"
#include "session/player_identity.h"
#include "session/session_services.h"
#include "world/world_state.h"

namespace {

constexpr std::uint64_t kMsPerSecond = 1000;
constexpr std::int32_t kHeroStatePresent = 1;

AllocationStats& Stats() {
    static AllocationStats stats;
    return stats;
}

int& TextHeightSlot() {
    static int height = kDesignTextHeight;
    return height;
}

}  // namespace

std::int32_t& SelectedSpellSlot() {
    static std::int32_t spell = -1;
    return spell;
}

void NoteTrackedBlock(std::uintptr_t address, std::size_t size) {
    if (!address) return;
    AllocationStats& s = Stats();
    if (!s.first) s.first = address;
    if (address > s.highest) s.highest = address;
    s.totalBytes += size;
}

void* TrackedAlloc(std::size_t size) {
    void* block = std::malloc(size ? size : 1);
    if (block) NoteTrackedBlock(reinterpret_cast<std::uintptr_t>(block), size);
    return block;
}

const AllocationStats& TrackedAllocStats() {
    return Stats();
}

int TextHeight() {
    return TextHeightSlot();
}
void SetTextHeight(int height) {
    TextHeightSlot() = height < 1 ? 1 : height;
}

int ScaleFont(int points) {
    return int(std::int64_t(points) * kDesignTextHeight / TextHeight());
}

int PrintToLog(std::string_view text) {
    if (!MainFrame()) return int(text.size());
    CFunPakDlg& log = MainFrame()->DebugLog();
    std::string line(text);
    if (log.IsWindow()) log.AddLogLine(line);
    return TraceLog(kTraceDebugLog, line.c_str());
}

void DebugTrace(std::string_view) {}

int IdleLongerThan(int seconds) {
    std::uint32_t idle = platform::clock::TickCount() - App().lastInputTick;
    return seconds >= 0 && std::uint64_t(idle) > std::uint64_t(seconds) * kMsPerSecond ? 1 : 0;
}

int GetNameState() {
    return MainFrame() ? MainFrame()->nameState : -1;
}

void ResetSessionState() {
    CMainFrame* frame = MainFrame();
    if (!frame) return;
    frame->nameState = 0;
    for (auto& field : frame->handshakeFields) field = 0;
    SetCurrentWorldName("");
    ResetSceneState();
    SelectedSpellSlot() = -1;
    ClearAllHeroes();
    if (Hero* local = LocalHero()) {
        local->state = kHeroStatePresent;
        local->serial = PlayerSerial();
    }
    ClearPendingScriptValues();
}

void ClearServerMessages() {
    if (MainFrame()) ClearAdminMessages();
}

namespace {

// wanted, grown to at least smallest (its top left kept), then moved left and up just far enough to
// lie inside area, never past area's top left: on a small screen an editor window keeps every
// control of its own on the screen rather than the size its place in the layout would give it.
platform::Rect FitInside(const platform::Rect& wanted, platform::Size smallest, const platform::Rect& area) {
    const int w = std::max(wanted.Width(), smallest.cx), h = std::max(wanted.Height(), smallest.cy);
    const int x = std::max(area.left, std::min(wanted.left, area.right - w));
    const int y = std::max(area.top, std::min(wanted.top, area.bottom - h));
    return {x, y, x + w, y + h};
}

void PlaceEditorWindow(EditorToolDialog& window, const platform::Rect& wanted, const platform::Rect& area) {
    window.MoveWindow(FitInside(wanted, window.SmallestWindowSize(), area));
}

void KeepSizeAt(platform::Window& window, int x, int y, const platform::Rect& area) {
    const platform::Rect r = window.GetWindowRect();
    window.MoveWindow(FitInside({x, y, x + r.Width(), y + r.Height()}, {}, area));
}

}  // namespace

void TileEditorWindows() {
    CMainFrame* frame = MainFrame();
    CWorldEditorDlg* hub = TheWorldEditor();
    if (!IsWorldEditorOpen() || !frame || !frame->View() || !hub || !hub->IsWindow()) return;
    CVessasView& view = *frame->View();
    // No task bar or caption is kept off this desktop: a full-screen client is the whole screen.
    const platform::Size screen = platform::GetDesktopSize();
    const int w = screen.cx, hf = screen.cy, x0 = w - screen.cx;
    // The frame is the whole desktop here: the column lies below its menu bar, and its view makes
    // room beside the column, so neither the menus nor the map are covered.
    const int top = frame->BelowMenuBar();
    const platform::Rect hubRect = hub->GetWindowRect();
    const int column = hubRect.Width();
    const int hubBottom = top + hubRect.Height();
    hub->MoveWindow({x0, top, x0 + column, hubBottom});
    frame->SetEditorColumn(x0 + column);
    // Every other editor window stays below the hub, so that none ever covers its buttons.
    const platform::Rect belowHub{x0, hubBottom, w, hf};
    CLinkEditorDlg* links = TheLinkEditor();
    int previewTop = hf;
    if (links && links->ScenePreview().IsWindow()) {
        previewTop = hf - links->ScenePreview().GetWindowRect().Height();
        PlaceEditorWindow(links->ScenePreview(), {x0, previewTop, x0 + column, hf}, belowHub);
    }
    if (view.ObjectEditor().IsWindow())
        PlaceEditorWindow(view.ObjectEditor(), {x0, hubBottom, x0 + column, previewTop}, belowHub);
    CBottomView* chat = ChatPane();
    if (!chat || !chat->IsWindow()) return;
    const platform::Rect pane = chat->GetWindowRect();
    if (links && links->IsWindow()) {
        PlaceEditorWindow(*links, {x0 + column, pane.top, pane.right, hf}, belowHub);
        // The palettes stay above the link editor; where a small screen puts them over it, they
        // keep clear of its bottom row, whose boxes are the way to hide them again.
        const platform::Rect editor = links->GetWindowRect();
        const platform::Rect aboveRow{x0, top, w, std::min(hf, links->BottomRowTop())};
        auto placePalette = [&](platform::Window& palette, int x, int y) {
            KeepSizeAt(palette, x, y, {x0, top, w, hf});
            const platform::Rect r = palette.GetWindowRect();
            const bool over = r.left < editor.right && editor.left < r.right && r.top < editor.bottom &&
                              editor.top < r.bottom;
            if (over) KeepSizeAt(palette, x, y, aboveRow);
        };
        if (links->TerrainPalette().IsWindow()) placePalette(links->TerrainPalette(), w - 200, hf - 200);
        if (links->CurrentMonster().IsWindow()) placePalette(links->CurrentMonster(), w - 300, hf - 200);
    }
    if (view.FilmStrip().IsWindow()) {
        const int h = view.FilmStrip().GetWindowRect().Height();
        KeepSizeAt(view.FilmStrip(), x0 + column, pane.top - h, {x0, top, w, hf});
    }
}
