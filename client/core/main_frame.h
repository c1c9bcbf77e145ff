#pragma once
// client/core holds the application, the main frame and view with their screen modes, the frame's
// actions and commands, the button bar, the trace log, dialog helpers and window positions.
//
// The client's one top-level window: owns the game arena and the scene block, binds the network
// library, runs the frame tick (network pump, view tick, pets, idle limit), receives the program's
// posted messages and closes everything down in order.

#include <cstdint>
#include <memory>

#include "community/book_of_gaiea.h"
#include "community/fun_pak_dlg.h"
#include "community/guild_war_dlg.h"
#include "community/halo_points_dlg.h"
#include "community/lag_o_meter_dlg.h"
#include "community/player_info_dlg.h"
#include "community/vessa_diary_dlg.h"
#include "platform/frame_window.h"
#include "platform/menu.h"
#include "play/items/element_training_dlg.h"
#include "play/items/hand_training_dlg.h"
#include "qfnet_exports.h"
#include "sound/sound_window.h"
#include "sound/volume_dialog.h"
#include "world/game_tables.h"

class CVessasView;

inline constexpr std::uint32_t kMainTimerId = 22;
inline constexpr std::uint32_t kMainTimerMs = 100;
inline constexpr std::uint32_t kFrameTickMs = 25;
inline constexpr int kNetPlayerCount = 64;
inline constexpr int kMinTrackWidth = 640;
inline constexpr int kMinTrackHeight = 480;
inline constexpr int kDesignTextHeight = 17;  // the 10-point font's height the art was drawn for
inline constexpr int kFatalKindFileSystem = 3;
inline constexpr int kOptionSlowComputer = 10;  // "My computer is slow, cut animations during dialogs."
inline constexpr int kOptionRestorePlacement = 16;

class CMainFrame : public platform::FrameWindow {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Returns 1 when its work ran (the 25 ms pace and the modal halving allow it).
    int FrameTick();
    // The same, for a game tick that stands at the instant now.
    int FrameTickAt(std::uint32_t now);
    // Whether a frame tick at that instant would find its 25 ms passed.
    bool FrameTickDueAt(std::uint32_t at) const;

    // The frame's session fields.
    std::int32_t sessionOpen = 0;
    std::int32_t sessionField = 0;
    std::int32_t nameState = 0;
    std::int32_t pumpIdle = 1;
    std::int32_t alreadyLeft = 0;
    std::int32_t giveAmount = 100;
    std::int32_t handshakeFields[3] = {};
    std::uintptr_t mainTimerId = 0;

    // Server's idle limit: the maxAFK minutes, armed by the server rules.
    std::int32_t maxAfkMinutes = 0;
    bool idleLimitArmed = false;

    CVessasView* View() const;
    // The peer table handed to the network library.
    NetPlayer* NetPlayers() { return netPlayers_; }
    // Hides the training and halo windows; with all also the diary, player-info, lag-meter,
    // world-search and guild-war windows.
    void CloseToolWindows(bool all);
    CFunPakDlg& DebugLog() { return debugLog_; }
    CGuildWarDlg& GuildWars() { return guildWars_; }
    CPlayerInfoDlg& PlayerInfo() { return playerInfo_; }
    CFunPakDlg& BattleLog() { return battleLog_; }
    CSoundWnd& SoundWindow() { return soundWindow_; }
    CVolumeDlg& VolumeDialog() { return volume_; }
    std::uint32_t FirstFrameTickTime() const { return firstFrameTick_; }
    int ScreenLogicalPixelsPerInch() const { return screenPpi_; }

    // 0x46E: leaves the world and closes the session; 1 when leaving may go on.
    std::intptr_t OnLeave(std::uintptr_t silent, std::intptr_t = 0);
    // 0x46F: opens the network and the session; 0 when the player cancelled the chooser.
    std::intptr_t OnOpenNetwork(std::uintptr_t = 0, std::intptr_t = 0);

    bool PreTranslateMessage(platform::Message& message) override;
    // Menu commands go to the view, the message map, then the frame's command table.
    bool OnCmdMsg(int id, std::uint32_t code, std::uintptr_t wParam, std::intptr_t lParam) override;
    platform::MenuBar& MenuBar() { return menuBar_; }
    const platform::MessageMap& GetMessageMap() const override;
    // The frame fills the desktop, so the world editor's column is a strip at its left, below the
    // menu bar, that the view makes room for (0: none).
    void SetEditorColumn(int width);
    // The top of the area below the menu bar, in desktop coordinates.
    int BelowMenuBar() const;

protected:
    int OnCreate(platform::CreateStruct* cs);
    void OnDestroy();
    void OnTimer(std::uintptr_t id);
    void OnClose();
    void OnGetMinMaxInfo(platform::MinMaxInfo* info);
    std::intptr_t OnPaletteChanged();
    std::intptr_t OnFatalError(std::uintptr_t kind, std::intptr_t);
    std::intptr_t ReceiveXFER(std::uintptr_t, std::intptr_t block);
    std::intptr_t OnSendChatLine(std::uintptr_t kind, std::intptr_t text);
    std::intptr_t OnPumpNetwork();
    std::intptr_t OnNothing() { return 0; }
    std::intptr_t OnInitMenuPopup(std::uintptr_t menu, std::intptr_t);
    std::intptr_t OnWorldEditorStart(std::uintptr_t, std::intptr_t);

    // The play actions of the button bar and the scene navigation (frame_actions.cpp).
    std::intptr_t OnChoose(std::uintptr_t, std::intptr_t) { return ChooseWith(0); }
    std::intptr_t OnHaunt(std::uintptr_t, std::intptr_t) { return ChooseWith(4); }
    std::intptr_t OnShowRoster(std::uintptr_t, std::intptr_t) { return ChooseWith(1); }
    std::intptr_t OnShowPicker(std::uintptr_t, std::intptr_t) { return ChooseWith(2); }
    std::intptr_t OnNewVessa(std::uintptr_t, std::intptr_t) { return ChooseWith(3); }
    std::intptr_t OnTabRoster(std::uintptr_t, std::intptr_t);
    std::intptr_t OnTabStatus(std::uintptr_t, std::intptr_t) { return ShowTab(7); }
    std::intptr_t OnTabEquipment(std::uintptr_t, std::intptr_t) { return ShowTab(5); }
    std::intptr_t OnTabMagic(std::uintptr_t, std::intptr_t) { return ShowTab(6); }
    std::intptr_t OnTabItems(std::uintptr_t, std::intptr_t) { return ShowTab(8); }
    std::intptr_t OnShop(std::uintptr_t, std::intptr_t);
    std::intptr_t OnMissions(std::uintptr_t, std::intptr_t);
    std::intptr_t OnMiniGame(std::uintptr_t, std::intptr_t);
    std::intptr_t OnHunt(std::uintptr_t, std::intptr_t);
    std::intptr_t OnFlee(std::uintptr_t forced, std::intptr_t);
    std::intptr_t OnExitScene(std::uintptr_t mayRefuse, std::intptr_t);
    std::intptr_t OnCamp(std::uintptr_t skipWait, std::intptr_t);
    std::intptr_t OnCurse(std::uintptr_t, std::intptr_t) { return CurseOrBless(true); }
    std::intptr_t OnBless(std::uintptr_t, std::intptr_t) { return CurseOrBless(false); }
    std::intptr_t OnGiveGold(std::uintptr_t, std::intptr_t);
    std::intptr_t OnEnterScene(std::uintptr_t host, std::intptr_t scene);
    std::intptr_t OnLeaveScene(std::uintptr_t, std::intptr_t);
    std::intptr_t OnBackToVessaSelection(std::uintptr_t, std::intptr_t);
    std::intptr_t OnShowBattleLog(std::uintptr_t, std::intptr_t);
    // The chat options popup's commands 1181..1284.
    void OnChatOption(int id);
    // Navigation (frame_navigation.cpp).
    std::intptr_t OnGoToLink(std::uintptr_t link, std::intptr_t map);
    std::intptr_t OnOpenMap(std::uintptr_t world, std::intptr_t map);
    std::intptr_t OnBackToMap(std::uintptr_t, std::intptr_t);
    std::intptr_t OnDisincarnate(std::uintptr_t, std::intptr_t);
    std::intptr_t OnRefillLinks(std::uintptr_t map, std::intptr_t);
    std::intptr_t OnObjectEditor(std::uintptr_t, std::intptr_t);
    std::intptr_t OnLinkEditor(std::uintptr_t, std::intptr_t);
    std::intptr_t OnQuestEditor(std::uintptr_t, std::intptr_t);
    std::intptr_t OnCloseEditor(std::uintptr_t, std::intptr_t);
    // Windows on request (frame_windows.cpp).
    std::intptr_t OnSelectItem(std::uintptr_t zero, std::intptr_t item);
    std::intptr_t OnDiary(std::uintptr_t name, std::intptr_t serial);
    // 0x4D8: the bio of the player the network's browser chose, in the player-info window.
    std::intptr_t OnPlayerInfo(std::uintptr_t window, std::intptr_t serial);
    std::intptr_t OnPlayerLeft(std::uintptr_t serial, std::intptr_t reason);
    std::intptr_t OnElementTraining(std::uintptr_t, std::intptr_t);
    std::intptr_t OnHandTraining(std::uintptr_t, std::intptr_t);
    std::intptr_t OnWorldSearch(std::uintptr_t, std::intptr_t kind);
    std::intptr_t OnAbilityPoints(std::uintptr_t points, std::intptr_t);
    std::intptr_t OnReloadArt(std::uintptr_t, std::intptr_t);

public:
    // The tick of the last camp call; the camp button waits 5,000 ms after it.
    std::uint32_t lastCampTick = 0;
    bool campEverCalled = false;
    // Map units of the last link arrival, restored by the way back to the map.
    std::int32_t rememberedMapX = 0;
    std::int32_t rememberedMapY = 0;
    bool disincarnateBusy = false;
    bool abilityPointsOpen = false;
    bool worldSearchRunning = false;
    std::int32_t worldSearchKind = 0;

    // Creates the diary window when needed, selects the name and shows it; whether it exists.
    bool ShowVessaDiary(const char* name, std::uint32_t serial);
    void HideElementTraining();
    void HideHandTraining();
    // The help pages' keyword index.
    void ShowHelpKeyword(const char* keyword);

protected:
    std::intptr_t ChooseWith(int mode);
    std::intptr_t ShowTab(int tab);
    std::intptr_t CurseOrBless(bool curse);

private:
    void ApplyIdleLimit();
    void CreateMenuBar();
    platform::Rect ViewRect() const;

public:
    void LayoutChildren();

private:
    CVessaDiaryDlg diary_;
    CBookOfGaieaDlg book_;
    CLagOMeterDlg lagMeter_;
    CFunPakDlg debugLog_;
    CFunPakDlg battleLog_{"BattleLog"};
    CGuildWarDlg guildWars_;
    CPlayerInfoDlg playerInfo_;
    CHaloPointsDlg haloPoints_;
    CHandTrainingDlg handTraining_;
    CElementTrainingDlg elementTraining_;
    CSoundWnd soundWindow_;
    CVolumeDlg volume_;
    platform::MenuBar menuBar_;
    int editorColumn_ = 0;
    std::unique_ptr<CVessasView> view_;
    std::unique_ptr<GameArena> arena_;
    std::unique_ptr<std::uint8_t[]> sceneBlock_;
    NetPlayer netPlayers_[kNetPlayerCount] = {};
    std::uint32_t frameTickStamp_ = 0;
    std::uint32_t firstFrameTick_ = 0;
    bool firstFrameTickSeen_ = false;
    std::uint32_t halvingCount_ = 0;
    bool timerBusy_ = false;
    int screenPpi_ = 0;
};

// The fatal-error message's box by kind.
struct FatalErrorNotice {
    const char* text;
    const char* caption;
};
FatalErrorNotice FatalErrorNoticeFor(int kind);

// The one frame, or null.
CMainFrame* MainFrame();
// The scene block, null while there is no frame or its allocation failed.
std::uint8_t* SceneBlockMemory();
// Program-wide flag set while a modal game dialog is open.
bool& ModalDialogOpen();
