// The frame's map navigation: going to a link, opening a map, the way back to the map, and
// disincarnation.
#include <cstdio>

#include "chat/chat_colours.h"
#include "chat/chat_print.h"
#include "community/community_services.h"
#include "community/roster.h"
#include "core/frame_actions.h"
#include "core/game_message_box.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "core/trace_log.h"
#include "core/vessas_view.h"
#include "editor/editor_services.h"
#include "editor/world_editor_state.h"
#include "hero/hero.h"
#include "hero/hero_file.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "platform/path.h"
#include "play/map/map_links.h"
#include "play/map/map_records.h"
#include "play/map/map_walk.h"
#include "play/play_rules.h"
#include "play/play_services.h"
#include "play/play_windows.h"
#include "session/session_leave.h"
#include "sound/sound_tables.h"
#include "world/game_text.h"
#include "world/world_loader.h"
#include "world/world_state.h"

namespace {

// Handles the frame messages that take the player to another map, out of the body, and into or out
// of the editors. OnGoToLink and OnOpenMap load through LoadWorld and then redraw; OnGoToLink also
// puts the local hero on a link. OnGoToLink and OnBackToMap raise the shared arrivalCheck flag for
// the map tick. The handlers return 0 whatever happens, so a sender cannot tell a refusal from a
// success.
constexpr std::uint32_t kTraceNavigation = 2;
constexpr int kMapWord = 36;
constexpr int kLinkWord = 415;
constexpr int kLeaderWord = 51;
constexpr int kMapUnit = 256;
constexpr int kFleeBlockedGameText = 75;
constexpr int kBoxYesNo = 4;
constexpr std::uint32_t kDissolveMs = 1000;
constexpr int kDissolveCells = 100;
constexpr int kEditLoad = 1;
constexpr const char* kLeaveBodyText =
    "Do you wish to disincarnate from this body and return to the Morvane?";
constexpr const char* kLeaveBodyCaption = "Leave this body?";

}  // namespace

std::intptr_t CMainFrame::OnGoToLink(std::uintptr_t wParam, std::intptr_t map) {
    CancelMapWalk();
    ClearWayPoints();
    CVessasView* view = View();
    if (!view) return 0;
    // The map's way back and a drop-in come marked; the record is only known after the load below.
    std::int32_t link = std::int32_t(std::uint32_t(wParam));
    // The high part of wParam is a mark and the low 16 bits are the link: kReturnLinkMark with 5
    // in the low bits gives link 5. With any other high part the whole value is kept as the link,
    // and the range test after the load judges it.
    const std::uintptr_t mark = wParam & ~std::uintptr_t(0xFFFF);
    const bool dropIn = mark == kDropInLinkMark;
    if (mark == kReturnLinkMark || dropIn) link = std::int32_t(wParam & 0xFFFF);
    TraceLog(kTraceNavigation, "OnGoLink");
    LoadWorld(CurrentWorldName(), int(map), 0);
    auto links = TheMapLinks();
    // A negative, too large or unused link becomes link 0. Link 0 can itself be unused, or the
    // table empty, so the next test checks again; in that case the map is loaded but the hero's
    // words and position stay as they were.
    if (link < 0 || std::size_t(link) >= links.size() || !links[std::size_t(link)].inUse) link = 0;
    Hero* me = LocalHero();
    if (!links.empty() && links[0 + std::size_t(link)].inUse && me) {
        const MapLink& record = links[std::size_t(link)];
        LinkEditorSelectLink(link);
        rememberedMapX = record.x;
        rememberedMapY = record.y;
        me->SetWord(kMapWord, std::int32_t(map));
        me->SetWord(kLinkWord, link);
        // Link records count in map units of 256 positions each, so a record at x 128 puts the
        // hero at 32768.
        SetCharacterPosition(kLocalHeroSlot, record.x * kMapUnit, record.y * kMapUnit);
        TheMapTickFlags().arrivalCheck = true;
        if (dropIn) ClearLinkLatch();
    }
    Invalidate();
    return 0;
}

// The first argument is the address of the world's name, so the sender must keep that string alive
// until the handler has run. A null address loads with an empty name.
std::intptr_t CMainFrame::OnOpenMap(std::uintptr_t world, std::intptr_t map) {
    TraceLog(kTraceNavigation, "OnOpenMap");
    const char* name = reinterpret_cast<const char*>(world);
    LoadWorld(name ? name : "", int(map), kEditLoad);
    Invalidate();
    return 0;
}

// Only the editors post it: the vessa stands where the author left the camera, and the link under
// it counts as taken so that standing there follows nothing.
std::intptr_t CMainFrame::OnBackToMap(std::uintptr_t, std::intptr_t) {
    if (View()) View()->ReturnToMapFromEditor();
    TheMapTickFlags().arrivalCheck = true;
    return 0;
}

std::intptr_t CMainFrame::OnDisincarnate(std::uintptr_t, std::intptr_t) {
    // The question below can let further messages in while it waits, and the busy flag stops a
    // second request from asking again. Each later way out has to clear it, or the player could
    // not leave the body any more.
    if (disincarnateBusy || IsWorldEditorOpen()) return 0;
    disincarnateBusy = true;
    if (IsFleeBlocked(0)) {
        PrintChat(GameText(kFleeBlockedGameText), ChatColour(kSystemChatColourSlot));
        disincarnateBusy = false;
        return 0;
    }
    if (GameMessageBox(this, kLeaveBodyText, kLeaveBodyCaption, kBoxYesNo) == platform::IDYES) {
        PlaySoundByName("DisIncarnate.wav");
        JoinParty(0);
        // The hero is saved after leaving the party but before the incarnated flag drops and the
        // scene is left, so keep the save ahead of those steps.
        SaveCurrentHero();
        if (CSceneWnd* scene = TheSceneFightState().sceneWindow) scene->SetGiveMode(0);
        SetIncarnated(false);
        if (CVessasView* view = View()) {
            if (Hero* me = LocalHero()) me->SetWord(kLeaderWord, 0);
            view->CloseAllPanels(false);
            view->LeaveScene(true);
            view->Dissolve(kDissolveMs, 0, kDissolveCells);
            // Called directly, not posted, so the selection screen's change is done before the
            // roster is refreshed. The hero is looked up anew for that, with serial 0 when there
            // is none.
            OnBackToVessaSelection(0, 0);
            UpdateRoster(kRosterRefreshRow, LocalHero() ? LocalHero()->serial : 0);
        }
        ClearPendingScriptValues();
    }
    disincarnateBusy = false;
    return 0;
}

std::intptr_t CMainFrame::OnRefillLinks(std::uintptr_t map, std::intptr_t) {
    if (CLinkEditorDlg* editor = TheLinkEditor()) editor->FillLinkList(int(map));
    return 0;
}

std::intptr_t CMainFrame::OnObjectEditor(std::uintptr_t, std::intptr_t) {
    if (View()) View()->OpenObjectEditor();
    return 0;
}

std::intptr_t CMainFrame::OnLinkEditor(std::uintptr_t, std::intptr_t) {
    if (View()) View()->OpenLinkEditor();
    return 0;
}

std::intptr_t CMainFrame::OnQuestEditor(std::uintptr_t, std::intptr_t) {
    // The world's own quest file: the "q" command names no other.
    const std::string& world = CurrentWorldName();
    // The world name becomes a folder in the path, so it is tested first: a world named Abc gives
    // worlds\Abc\quest.txt, while a name that fails the test opens the editor with an empty path.
    if (View())
        View()->OpenQuestEditor(platform::path::IsSafeComponent(world) ? "worlds\\" + world + "\\quest.txt"
                                                                       : std::string());
    return 0;
}

std::intptr_t CMainFrame::OnCloseEditor(std::uintptr_t, std::intptr_t) {
    CloseChannels(1);
    if (View()) {
        View()->SetGameMode(0);
        View()->HideEditorWindows();
    }
    // Done even without a view, because OnDisincarnate refuses as long as the editor counts as
    // open. The column of 0 then gives back the width that TileEditorWindows reserved beside the
    // map.
    SetWorldEditorOpen(false);
    SetEditorColumn(0);
    return 0;
}
