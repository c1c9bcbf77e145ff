// The frame's windows opened on request: the diary, the training windows, the world search, the
// ability points, the item selection and the art reload.
#include "chat/chat_colours.h"
#include "chat/chat_print.h"
#include "community/party_window.h"
#include "core/frame_commands.h"
#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "editor/editor_services.h"
#include "editor/search_worlds_dialog.h"
#include "hero/hero_file.h"
#include "hero/hero_table.h"
#include "play/items/panel_refresh.h"
#include "play/play_rules.h"
#include "session/chat_rules.h"
#include "session/send_packet.h"
#include "session/session_leave.h"
#include "session/session_start.h"
#include "sound/sound_switches.h"
#include "sound/sound_tables.h"
#include "world/options.h"
#include "world/world_loader.h"
#include "world/world_state.h"

namespace {
// Opens windows in answer to frame messages, as a rule filling them before they are shown, and
// passes other requests on to the view or the session. OnWorldSearch and OnAbilityPoints each hold
// a flag while their work runs and ignore further requests until it is cleared.
constexpr const char* kOpenDialogSound = "OpenDialog.wav";
constexpr int kFullHeroState = 1;
constexpr int kRefillItems = -1;
}  // namespace

std::intptr_t CMainFrame::OnSelectItem(std::uintptr_t zero, std::intptr_t item) {
    if (zero == 0 && View()) View()->SelectItemInList(int(item));
    return 0;
}

// The diary window is created on the first request and reused later; a false result means the
// creation failed. The list is loaded before the name is selected, so the selection works on
// current entries.
bool CMainFrame::ShowVessaDiary(const char* name, std::uint32_t serial) {
    if (!diary_.IsWindow() && !diary_.CreateModeless(this)) return false;
    diary_.LoadList();
    diary_.SelectName(name ? name : "", serial);
    PlaySoundByName(kOpenDialogSound);
    diary_.ShowWindow(platform::SW_SHOW);
    return true;
}

std::intptr_t CMainFrame::OnDiary(std::uintptr_t name, std::intptr_t serial) {
    return ShowVessaDiary(reinterpret_cast<const char*>(name), std::uint32_t(serial)) ? 1 : 0;
}

std::intptr_t CMainFrame::OnPlayerInfo(std::uintptr_t window, std::intptr_t serial) {
    const std::string& name = LastLookedUpName();
    // The handle is used only to check that it still names a window. The serial is tested as a
    // signed number, so 0 and values from 0x80000000 up show nothing, yet the handler still
    // returns 1.
    if (window && platform::Window::FromHandle(platform::WindowHandle(window)) && playerInfo_.IsWindow() &&
        std::int32_t(serial) >= 1 && !name.empty()) {
        BuildBioText(playerInfo_, std::uint32_t(serial), name);
        playerInfo_.ShowWindow(platform::SW_SHOW);
        playerInfo_.BringWindowToTop();
    }
    return 1;
}

std::intptr_t CMainFrame::OnPlayerLeft(std::uintptr_t serial, std::intptr_t reason) {
    PlayerLeft(std::uint32_t(serial), int(reason));
    return 0;
}

std::intptr_t CMainFrame::OnElementTraining(std::uintptr_t, std::intptr_t) {
    PlaySoundByName(kOpenDialogSound);
    elementTraining_.LoadHeroElements();
    elementTraining_.ShowWindow(platform::SW_SHOW);
    return 0;
}

std::intptr_t CMainFrame::OnHandTraining(std::uintptr_t, std::intptr_t) {
    PlaySoundByName(kOpenDialogSound);
    handTraining_.ShowWindow(platform::SW_SHOW);
    return 0;
}

void CMainFrame::HideElementTraining() {
    elementTraining_.ShowWindow(platform::SW_HIDE);
}

void CMainFrame::HideHandTraining() {
    handTraining_.ShowWindow(platform::SW_HIDE);
}

std::intptr_t CMainFrame::OnWorldSearch(std::uintptr_t, std::intptr_t kind) {
    if (worldSearchRunning) return 0;
    PrintChat("Searching for new worlds on line.", ChatColour(kSystemChatColourSlot));
    worldSearchRunning = true;
    worldSearchKind = std::int32_t(kind);
    // The callback holds this frame's pointer, so the frame must outlive the search. It reads
    // worldSearchKind before setting it back to 0; a kind other than 0 leaves the current screen
    // alone.
    TheSearchWorldsDlg().Open(this, [this] {
        // Opened from the front end: back where the player came from.
        if (worldSearchKind == 0) {
            if (SessionNetworkType() == kGameServerSessionKind) {
                ShowWorldChoiceScreen();
            } else {
                // Leaving a page that does not show would switch to a remembered screen.
                if (IsWebPageShowing()) LeaveWebPage();
                ShowMainMenuScreen();
            }
        }
        // Without this reset, later searches would be turned away at the top of OnWorldSearch.
        worldSearchRunning = false;
        worldSearchKind = 0;
    });
    return 0;
}

std::intptr_t CMainFrame::OnAbilityPoints(std::uintptr_t points, std::intptr_t) {
    if (abilityPointsOpen || !View()) return 0;
    abilityPointsOpen = true;
    // With 0 or fewer points the dialog, the save and the packet are all skipped. Otherwise the
    // dialog comes first, so that the hero file, the party list, the items window and the packet
    // follow the player's choices.
    if (int(points) >= 1) {
        View()->RunAbilityPointsDialog(int(points));
        if (Hero* me = LocalHero()) SaveHeroFile(CurrentWorldName(), *me);
        RefreshPartyList();
        RefreshItemsWindow(kRefillItems);
        SendPacket('s', kFullHeroState);
    }
    abilityPointsOpen = false;
    return 0;
}

std::intptr_t CMainFrame::OnReloadArt(std::uintptr_t, std::intptr_t) {
    if (!View()) return 0;
    // The theme from the preferences is set first, so the sound restart and the loading of the
    // icons run with the new theme in place.
    View()->SetTheme(Prefs().currentThemeName);
    View()->ButtonBar().ReleaseButtonBarArt();
    RestartSound(this);
    LoadEquipIcons();
    return 0;
}
