/*
 * Runs the client's main window: it owns the game's memory, the view and the tool windows, and
 * routes messages, keys and ticks to them. The constructor allocates the state that other code
 * reaches through global accessors, and OnCreate then builds the windows, sound and network on top
 * of it. After that, posted messages go through the message map to handlers, while FrameTickAt
 * paces the network pump, the view and the pets. OnDestroy takes down what depends on the window,
 * and the destructor releases the memory last.
 */
#include "core/main_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <string>

#include "chat/chat_options.h"
#include "chat/private_chats.h"
#include "core/app_state.h"
#include "core/chat_sender.h"
#include "core/font_check.h"
#include "core/frame_commands.h"
#include "core/frame_services.h"
#include "core/game_messages.h"
#include "core/help_file.h"
#include "core/vessas_app.h"
#include "core/vessas_view.h"
#include "core/window_positions.h"
#include "editor/property_editor_dialog.h"
#include "editor/search_worlds_dialog.h"
#include "frontend/colour_table.h"
#include "image/game_palette.h"
#include "minigames/minigame_services.h"
#include "platform/clock.h"
#include "platform/common_dialogs.h"
#include "platform/device_context.h"
#include "platform/game_random.h"
#include "platform/input.h"
#include "play/pets/pet_life.h"
#include "play/pets/pet_pen.h"
#include "play/play_services.h"
#include "resources/client_menus.h"
#include "resources/client_resources.h"
#include "resources/menu_ids.h"
#include "session/file_transfer_tables.h"
#include "session/packet_stats.h"
#include "session/session_services.h"
#include "session/udp_file_socket.h"
#include "sound/sound_services.h"
#include "world/game_text.h"
#include "world/options.h"

namespace {

constexpr const char* kProgramFontFace = "Tempus Sans ITC";
constexpr int kMeasureFontTenths = 100;
constexpr int kViewPaneId = 0xE900;
constexpr std::uint64_t kMsPerMinute = 60000;
constexpr const char* kPlacementKey = "MainFrame";
constexpr const char* kNoMemoryText =
    "This is a BIG program, and it needs BIG memory.  You don't have enough -- sorry.";
constexpr const char* kNoMemoryCaption = "Insufficient Memory";
constexpr int kAfkNoticeText = 65;
constexpr const char* kFileSystemErrorText =
    "Please check to see if your disk drive is full, or write-protected.\r\n"
    "Perhaps you accidentally marked some game files as 'read-only'?  This\r\n"
    "often happens when files are moved from one PC to another, so check your\r\n"
    "game folder for read-only files and fix them.";
constexpr const char* kFileSystemErrorCaption = "File System Error - but Don't Panic!";
constexpr const char* kOtherFatalText = "aaaaargh!";
constexpr const char* kOtherFatalCaption = "Code Blue";
constexpr const char* kProductId = "Mvn";
constexpr char kEnterKey = 13;
constexpr char kCtrlL = 12;
constexpr char kCtrlV = 22;
constexpr int kWebPageMode = 11;

// Set by the constructor and cleared by the destructor, so MainFrame() is null outside a frame's
// life.
CMainFrame*& FrameSlot() {
    static CMainFrame* frame = nullptr;
    return frame;
}

std::uint8_t*& SceneSlot() {
    static std::uint8_t* block = nullptr;
    return block;
}

}  // namespace

CMainFrame* MainFrame() {
    return FrameSlot();
}
// Null when the block could not be allocated or the frame is gone; callers must check.
std::uint8_t* SceneBlockMemory() {
    return SceneSlot();
}
// One flag shared by reference: dialogs set it and the frame tick reads it.
bool& ModalDialogOpen() {
    static bool open = false;
    return open;
}

CMainFrame::CMainFrame() {
    // Comes first, so code called further down can already reach the frame through MainFrame().
    FrameSlot() = this;
    ClearPrivateChatTable();
    sessionOpen = 0;
    sessionField = 0;
    platform::SeedGameRandFromClock();
    arena_ = AllocateGameArena();
    if (!arena_) {
        platform::MessageBox(nullptr, kNoMemoryText, kNoMemoryCaption, platform::MB_OK);
        // Ends the program at once; the code below relies on having an arena.
        std::exit(0);
    }
    NoteTrackedBlock(reinterpret_cast<std::uintptr_t>(arena_.get()), sizeof(GameArena));
    BindGameArena(arena_.get());
    // A failed scene block leaves the scene code without its state; everything else runs.
    sceneBlock_.reset(new (std::nothrow) std::uint8_t[kSceneBlockBytes]());
    // The block was zero-filled on allocation. After a failure this stores null.
    SceneSlot() = sceneBlock_.get();
    ResetChatFilters();
    ResetSessionState();
    platform::SeedGameRandFromClock();
    alreadyLeft = 0;
    for (auto& field : handshakeFields) field = 0;
    ClearSoundTable();
    ResetFileTransfers();
    giveAmount = 100;
    // 1 means that no network pump is running; FrameTickAt holds it at 0 during a pump.
    pumpIdle = 1;
    ResetPacketStats();
    LoadCustomColors();
}

CMainFrame::~CMainFrame() {
    // Done here, while the members still exist, because destroying the window runs OnDestroy,
    // which uses them.
    if (IsWindow()) DestroyWindow();
    // A frame that never became a window still owns the chat windows opened on it.
    CloseAllPrivateChats();
    DestroyChatWindows();
    soundWindow_.Shutdown();
    // The shared pointer is cleared before the sound window member is destroyed.
    SetFrameSoundWindow(nullptr);
    view_.reset();
    // Unbound before it is freed, so the accessors never point into released memory; the scene
    // block below follows the same order.
    BindGameArena(nullptr);
    arena_.reset();
    SceneSlot() = nullptr;
    sceneBlock_.reset();
    // Leaves the slot alone if another frame has registered since.
    if (FrameSlot() == this) FrameSlot() = nullptr;
}

CVessasView* CMainFrame::View() const {
    return view_.get();
}

void CMainFrame::CreateMenuBar() {
    platform::Menu menu;
    // Without the menu the frame still works: the layout code checks whether the bar is a window.
    if (!menu.LoadMenu(kMainMenuId, &ClientResources())) return;
    const platform::Settings& settings = ClientSettings();
    const std::string item = settings.GetString("Preferences", "makerSiteItem", kMakerSiteItemDefault);
    // The command id is given twice, to find the item and to keep its id; only the text changes.
    menu.ModifyMenu(kCmdMakerSite, platform::MF_BYCOMMAND | platform::MF_STRING, kCmdMakerSite, item);
    menu.SetStatusText(kCmdMakerSite,
                       settings.GetString("Preferences", "makerSiteStatus", kMakerSiteStatusDefault));
    // The menu is moved into the bar, so changes to the local copy have to come before this.
    menuBar_.Create(this, std::move(menu));
}

// The client area less the menu bar and the editor column. With a client of 800 by 600, a bar 20
// high and a column of 200, the view runs from (200, 20) to (800, 600). The minimums keep a very
// small window from giving an inverted rectangle.
platform::Rect CMainFrame::ViewRect() const {
    platform::Rect client = GetClientRect();
    if (menuBar_.IsWindow()) client.top = std::min(client.bottom, client.top + menuBar_.Height());
    client.left = std::min(client.right, client.left + editorColumn_);
    return client;
}

void CMainFrame::SetEditorColumn(int width) {
    editorColumn_ = std::max(0, width);
    LayoutChildren();
}

int CMainFrame::BelowMenuBar() const {
    return ClientToScreen(platform::Point{0, ViewRect().top}).y;
}

void CMainFrame::LayoutChildren() {
    // The bar goes first, as ViewRect reads its height.
    if (menuBar_.IsWindow()) menuBar_.Reposition();
    if (View() && View()->IsWindow()) View()->MoveWindow(ViewRect());
}

bool CMainFrame::OnCmdMsg(int id, std::uint32_t code, std::uintptr_t wParam, std::intptr_t lParam) {
    if (FrameWindow::OnCmdMsg(id, code, wParam, lParam)) return true;
    // The base class has the first chance. Code 0 is a menu choice or button click and 1 an
    // accelerator; higher codes are control notifications and are not frame commands.
    return code <= 1 && RunFrameCommand(*this, id);
}

std::intptr_t CMainFrame::OnInitMenuPopup(std::uintptr_t menu, std::intptr_t) {
    // wParam carries a pointer to the Menu object here. The rules are evaluated at each opening,
    // so the items match the current state.
    if (menu) UpdateMenuItems(*reinterpret_cast<platform::Menu*>(menu), CurrentMenuRuleState());
    return 0;
}

std::intptr_t CMainFrame::OnWorldEditorStart(std::uintptr_t, std::intptr_t) {
    return StartWorldEditor(*this);
}

// With all false only the two training windows and the halo points window close; true also puts
// away the diary, player info, lag meter, guild wars and world search.
void CMainFrame::CloseToolWindows(bool all) {
    HideElementTraining();
    HideHandTraining();
    CloseHaloPointsDlg();
    if (!all) return;
    for (platform::Window* window :
         std::initializer_list<platform::Window*>{&diary_, &playerInfo_, &lagMeter_, &guildWars_})
        window->ShowWindow(platform::SW_HIDE);
    // Closed as its own button does, so that its fetch stops and the search may be opened again.
    if (CSearchWorldsDlg& search = TheSearchWorldsDlg(); search.IsWindow() && search.IsWindowVisible())
        search.Close();
}

const platform::MessageMap& CMainFrame::GetMessageMap() const {
    using namespace platform;
    using F = CMainFrame;
    // Built once and shared. A message without an entry here is looked up in the FrameWindow map
    // named first.
    static const MessageMap map{
        &FrameWindow::GetMessageMap(),
        {
            OnMessage(WM_CREATE, &F::OnCreate),
            OnMessage(WM_DESTROY, &F::OnDestroy),
            OnMessage(WM_TIMER, &F::OnTimer),
            OnMessage(WM_CLOSE, &F::OnClose),
            OnMessage(WM_GETMINMAXINFO, &F::OnGetMinMaxInfo),
            OnMessage(WM_PALETTECHANGED, &F::OnPaletteChanged),
            OnMessage(WM_QUERYNEWPALETTE, &F::OnPaletteChanged),
            OnMessageCall<F>(WM_SIZE,
                             [](F& f, std::uintptr_t, std::intptr_t) {
                                 // Sizing can happen before the menu bar or the view exists;
                                 // LayoutChildren checks both.
                                 f.LayoutChildren();
                                 return 0;
                             }),
            OnMessage(WM_INITMENUPOPUP, &F::OnInitMenuPopup),
            OnMessage(kMsgWorldEditorStart, &F::OnWorldEditorStart),
            OnMessage(kMsgWorldEditorStart2, &F::OnWorldEditorStart),
            OnMessage(kMsgObjectEditor, &F::OnObjectEditor),
            OnMessage(kMsgLinkEditor, &F::OnLinkEditor),
            OnMessage(kMsgOpenMap, &F::OnOpenMap),
            OnMessage(kMsgBackToMap, &F::OnBackToMap),
            OnMessage(kMsgRefillLinks, &F::OnRefillLinks),
            OnMessage(kMsgGoToLink, &F::OnGoToLink),
            OnMessage(kMsgLeave, &F::OnLeave),
            OnMessage(kMsgStartSession, &F::OnOpenNetwork),
            OnMessage(kMsgCloseEditor, &F::OnCloseEditor),
            OnMessage(kMsgEnterScene, &F::OnEnterScene),
            OnMessage(kMsgLeaveScene, &F::OnLeaveScene),
            OnMessage(kMsgSendChatLine, &F::OnSendChatLine),
            OnMessage(kMsgBackToVessaSelection, &F::OnBackToVessaSelection),
            OnMessage(kMsgTabEquipment, &F::OnTabEquipment),
            OnMessage(kMsgTabMagic, &F::OnTabMagic),
            OnMessage(kMsgTabItems, &F::OnTabItems),
            OnMessage(kMsgTabRoster, &F::OnTabRoster),
            OnMessage(kMsgTabStatus, &F::OnTabStatus),
            OnMessage(kMsgChoose1, &F::OnChoose),
            OnMessage(kMsgChoose2, &F::OnShowRoster),
            OnMessage(kMsgChoose3, &F::OnShowPicker),
            OnMessage(kMsgChoose4, &F::OnNewVessa),
            OnMessage(kMsgChoose5, &F::OnHaunt),
            OnMessage(kMsgFlee, &F::OnFlee),
            OnMessage(kMsgExitScene, &F::OnExitScene),
            OnMessage(kMsgNothing, &F::OnNothing),
            OnMessage(kMsgCamp, &F::OnCamp),
            OnMessage(kMsgShop, &F::OnShop),
            OnMessage(kMsgMissions, &F::OnMissions),
            OnMessage(kMsgDisincarnate, &F::OnDisincarnate),
            OnMessage(kMsgQuestEditor, &F::OnQuestEditor),
            OnMessage(kMsgCurse, &F::OnCurse),
            OnMessage(kMsgBless, &F::OnBless),
            OnMessage(kMsgSelectItem, &F::OnSelectItem),
            OnMessage(kMsgMiniGame, &F::OnMiniGame),
            OnMessage(kMsgPlayerLeft, &F::OnPlayerLeft),
            OnMessage(kMsgGiveGold, &F::OnGiveGold),
            OnMessage(kMsgDiary, &F::OnDiary),
            OnMessage(kMsgWorldSearch, &F::OnWorldSearch),
            OnMessage(kMsgAbilityPoints, &F::OnAbilityPoints),
            OnMessage(kMsgPumpNetwork, &F::OnPumpNetwork),
            OnMessage(kMsgElementTraining, &F::OnElementTraining),
            OnMessage(kMsgHandTraining, &F::OnHandTraining),
            OnMessage(kMsgReloadArt, &F::OnReloadArt),
            OnMessage(kMsgReceiveXfer, &F::ReceiveXFER),
            OnMessage(kMsgHunt, &F::OnHunt),
            OnMessage(kMsgPlayerInfo, &F::OnPlayerInfo),
            OnMessage(kMsgFatalError, &F::OnFatalError),
            OnMessage(kMsgShowBattleLog, &F::OnShowBattleLog),
            OnCommandRange(kChatOptionFirstCommand, kChatOptionLastCommand, &F::OnChatOption),
        }};
    return map;
}

void CMainFrame::OnChatOption(int id) {
    RunChatOptionCommand(id);
}

// Builds everything that needs a window. A return of -1 makes the creation fail, and 0 accepts it.
int CMainFrame::OnCreate(platform::CreateStruct* cs) {
    LoadGamePalette(App().programFolder);
    ClearArtStrips();
    ClearMapTable();
    ResetTactics();

    {
        platform::MemoryDeviceContext dc;
        // The face must be available before the font below is created from it, or the measured
        // height would belong to a substitute.
        EnsureProgramFont(&dc, App().programFolder.c_str());
        dc.SelectFont(platform::CreatePointFont(kMeasureFontTenths, kProgramFontFace));
        int height = dc.GetTextMetrics().height;
        // Keeps the stored height at 1 or more, even if the metrics report zero.
        SetTextHeight(height < 2 ? 1 : height);
        screenPpi_ = dc.LogicalPixelsPerInch();
    }

    CreateMenuBar();
    // The view fills the client area below the menu bar; the frame's creation fails with it.
    view_ = std::make_unique<CVessasView>();
    // Already allows for the menu bar, which is why the bar is created first.
    platform::Rect client = ViewRect();
    if (!view_->CreateEx(0, "", platform::WS_CHILD | platform::WS_VISIBLE, client, this, kViewPaneId,
                         cs ? cs->createParams : nullptr)) {
        // Drops the failed view so that View() returns null afterwards.
        view_.reset();
        return -1;
    }
    SetActiveView(view_.get());
    // Follows the view's creation because help pages are shown in it.
    UseInGameBrowserForHelp();

    CenterWindow();
    // A restored position replaces the centred one, which remains the fallback.
    if (GetOption(kOptionRestorePlacement)) RestoreWindowPosition(*this, kPlacementKey);

    // The tool windows stay hidden until shown on demand.
    debugLog_.CreateModeless(this);
    battleLog_.CreateModeless(this);
    battleLog_.SetWindowText("Battle Log");
    guildWars_.CreateModeless(this);
    lagMeter_.CreateModeless(this);
    book_.CreateModeless(this);
    haloPoints_.CreateModeless(this);
    playerInfo_.CreateModeless(this);
    ThePropertyEditor().CreateModeless(this);
    handTraining_.CreateModeless(this);
    elementTraining_.CreateModeless(this);
    CreateChatWindows(this);
    soundWindow_.Create(this);
    // Registered only once the sound window has been created.
    SetFrameSoundWindow(&soundWindow_);

    ClearAmbient();
    // With the sound card turned off the sound window still exists, but DirectSound is not
    // started.
    if (Prefs().enableSoundCard) soundWindow_.InitDirectSound(this);
    ResetSoundTable();
    InitPetPen();
    volume_.Create(this);

    char line[64];
    std::snprintf(line, sizeof line, "QFNInit returned %d",
                  int(QFNInit(Handle(), netPlayers_, kNetPlayerCount)));
    DebugTrace(line);
    QFNFriendLevel();
    QFNRegisterLoggingCallback(&NetLogCallback);
    QFNSetProductID(kProductId, "");
    QFNSetTCPNoDelay(0);

    PublishPlayerBio();

    // Started after the view, pets and network are set up, because the ticks use them.
    mainTimerId = SetTimer(kMainTimerId, kMainTimerMs);
    if (View()) View()->SetGameMode(0);
    return 0;
}

void CMainFrame::OnDestroy() {
    // Saved first, while the window still has its place on the screen.
    SaveWindowPosition(*this, kPlacementKey);
    // The timer stops before the data its ticks use is released.
    if (mainTimerId) {
        KillTimer(mainTimerId);
        mainTimerId = 0;
    }
    // The destructor repeats this call and the next, so both must bear being run twice.
    CloseAllPrivateChats();
    DestroyChatWindows();
    ShutdownPetPen();
    SoundAtProgramEnd();
    ResetSessionState();
    FreeArtStrips();
    FreeMissionTable();
    ClearSpringy();
    ReleaseTacticsMap();
    Default();
}

void CMainFrame::OnTimer(std::uintptr_t) {
    // A timer-started tick never nests inside another; the loop's own ticks are guarded by their stamps.
    if (!timerBusy_) {
        // A modal loop opened inside the tick can deliver more timer messages here; they start no
        // tick and are not made up later.
        timerBusy_ = true;
        RunGameTick();
        timerBusy_ = false;
    }
    Default();
}

void CMainFrame::OnClose() {
    // OnLeave decides: when it returns zero the window stays open. alreadyLeft tells it whether
    // the world has been left before.
    if (OnLeave(std::uintptr_t(alreadyLeft))) DestroyWindow();
}

void CMainFrame::OnGetMinMaxInfo(platform::MinMaxInfo* info) {
    if (info) info->minTrackSize = platform::Point{kMinTrackWidth, kMinTrackHeight};
    Default();
}

// The platform's desktop is true colour and shows no other program, so there is no system palette
// to realise the game palette into: every picture keeps its own colour table. Both palette messages
// are answered "realised" and nothing else is done.
std::intptr_t CMainFrame::OnPaletteChanged() {
    return 1;
}

// Any kind other than the file system one gets the general notice.
FatalErrorNotice FatalErrorNoticeFor(int kind) {
    if (kind == kFatalKindFileSystem) return {kFileSystemErrorText, kFileSystemErrorCaption};
    return {kOtherFatalText, kOtherFatalCaption};
}

std::intptr_t CMainFrame::OnFatalError(std::uintptr_t kind, std::intptr_t) {
    FatalErrorNotice notice = FatalErrorNoticeFor(int(kind));
    platform::MessageBox(this, notice.text, notice.caption, platform::MB_OK);
    // Both are posted, so they run after this handler returns, in this order: leave the world,
    // then close the window.
    PostMessage(kMsgLeave, 1);
    PostMessage(platform::WM_CLOSE);
    return 0;
}

// The datagram's block is the receiver's to free; its handling comes with the file transfers.
std::intptr_t CMainFrame::ReceiveXFER(std::uintptr_t, std::intptr_t block) {
    ReceiveFileDatagram(block);
    return 0;
}

// Kinds 0 and 2 carry a heap block that the receiver frees; other kinds pass text their senders own.
std::intptr_t CMainFrame::OnSendChatLine(std::uintptr_t kind, std::intptr_t text) {
    SendChatLine(int(kind), reinterpret_cast<const char*>(text));
    // Freed only after the line has been sent, so SendChatLine must not keep the pointer. The
    // block has to come from malloc to match std::free.
    if (kind == kChatKindOpen || kind == kChatKindChannel) std::free(reinterpret_cast<void*>(text));
    return 0;
}

std::intptr_t CMainFrame::OnPumpNetwork() {
    PumpNetwork();
    return 0;
}

// Sees each message before it is dispatched; true means it has been used up. The menu bar has the
// first claim, then the view's menu rows, then the chat line and the hot keys, and what is left
// goes to the base class.
bool CMainFrame::PreTranslateMessage(platform::Message& message) {
    if (menuBar_.IsWindow() && menuBar_.PreTranslateFrameKey(message)) return true;
    CVessasView* view = View();
    // Keys for the front-end screens' rows, unless a window of its own (a dialog) has them.
    const platform::Window* target = platform::Window::FromHandle(message.window);
    // GetKeyState is negative while the key is down, which gives OnMenuKey its Shift flag.
    if (view && message.id == platform::WM_KEYDOWN && target && target->GetTopLevelParent() == this &&
        view->OnMenuKey(std::uint32_t(message.wParam), platform::GetKeyState(platform::VK_SHIFT) < 0))
        return true;
    CBottomView* chat = view ? view->BottomView() : nullptr;
    platform::Window* input = chat ? chat->ChatInput() : nullptr;
    // Without a chat input, or while a web page is shown, typing takes the ordinary route.
    if (!view || !input || !input->IsWindow() || ViewMode() == kWebPageMode)
        return FrameWindow::PreTranslateMessage(message);
    if (message.id == platform::WM_CHAR) {
        char c = char(message.wParam);
        if (c == kEnterKey) {
            // Enter submits the line and goes no further, so the input never receives it as a
            // character.
            chat->SubmitChatInput();
            return true;
        }
        // These two control characters, and all typing while the falling-block game is open, go to
        // the window they were meant for.
        if (c == kCtrlL || c == kCtrlV || IsFallingBlockOpen())
            return FrameWindow::PreTranslateMessage(message);
        // Passes the character straight to the chat input, so the player can type without clicking
        // there first. Returning true stops a second delivery.
        input->SendMessage(message.id, message.wParam, message.lParam);
        return true;
    }
    // Hot keys act on release, including keys released while Alt is held.
    if (message.id == platform::WM_KEYUP || message.id == platform::WM_SYSKEYUP) {
        if (view->OnHotKey(std::uint32_t(message.wParam), std::uint32_t(message.lParam))) return true;
    }
    return FrameWindow::PreTranslateMessage(message);
}

int CMainFrame::FrameTick() {
    return FrameTickAt(platform::clock::TickCount());
}

// Only asks whether the interval has passed; the stamp is moved in FrameTickAt.
bool CMainFrame::FrameTickDueAt(std::uint32_t at) const {
    return platform::clock::Elapsed(at, frameTickStamp_, kFrameTickMs);
}

// Returns 1 when a full tick ran and 0 when it was too early or skipped. The time is a parameter,
// so a caller can supply its own.
int CMainFrame::FrameTickAt(std::uint32_t now) {
    // Drawn on every call, even one that is not due, so the random sequence also depends on how
    // often this is called.
    platform::GameRand().Next();
    if (!FrameTickDueAt(now)) return 0;
    if (!firstFrameTickSeen_) {
        firstFrameTickSeen_ = true;
        firstFrameTick_ = now;
    }
    // Stamped before the work, so a call nested inside it is not due until another interval has
    // passed. A tick skipped below uses up its interval too.
    frameTickStamp_ = now;
    if ((ModalDialogOpen() || IsPetPenAnimating()) && GetOption(kOptionSlowComputer)) {
        // Skips on odd counts: the first tick is dropped, the second runs, and so on, which halves
        // the rate while a dialog is open or the pet pen is animating.
        if (++halvingCount_ & 1) return 0;
    }
    // A pump that is running (this tick came from inside it through a modal loop) is not started again.
    if (sessionOpen && pumpIdle) {
        pumpIdle = 0;
        PumpNetwork();
        pumpIdle = 1;
    }
    // The pets advance only while the view is a live window.
    if (View() && View()->IsWindow()) {
        View()->ViewTick();
        PetTick();
    }
    ApplyIdleLimit();
    return 1;
}

// Closes the network session of a player who has been idle too long. A limit of zero or less turns
// this off, and the armed flag makes it act once until it is set again.
void CMainFrame::ApplyIdleLimit() {
    if (maxAfkMinutes <= 0 || !idleLimitArmed) return;
    // The unsigned 32-bit difference survives the tick counter's wrap: last input at 0xFFFFFF00
    // and now 0x100 gives 512 ms.
    std::uint64_t idleMs = std::uint32_t(platform::clock::TickCount() - App().lastInputTick);
    // A limit of 5 minutes is 300000 ms, and exactly that much is still allowed. Multiplying in 64
    // bits keeps a large limit from overflowing. The machine acting as server is exempt.
    if (idleMs <= std::uint64_t(maxAfkMinutes) * kMsPerMinute || IsMyAddressTheServer()) return;
    char notice[256];
    // The game text is used as the format, so it must take a number and then a string, the plural
    // ending: empty for 1 minute, "s" otherwise.
    std::snprintf(notice, sizeof notice, GameText(kAfkNoticeText), int(maxAfkMinutes),
                  maxAfkMinutes == 1 ? "" : "s");
    AddAdminMessage(notice);
    CloseUdpFileSocket();
    QFNCloseNetwork(0);
    // With this at 0 later ticks no longer pump the network.
    sessionOpen = 0;
    sessionField = 0;
    idleLimitArmed = false;
}
