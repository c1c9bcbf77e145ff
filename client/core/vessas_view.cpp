/*
 * Draws and drives the client's main view, which shows one screen at a time: title, menus, story,
 * world screens, editors or web page. SetGameMode is the switch: it hides the child windows,
 * stores the mode in a file-wide slot, then loads and shows what the new screen needs. OnPaint,
 * the mouse handlers and ViewTick branch on that stored mode. Picture screens and the story are
 * composed in images of the client area's size, and the mini-map in an image of its own, before
 * they are copied to the window. The view registers itself on construction, so the free functions
 * at the end can reach it.
 */
#include "core/vessas_view.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "community/guild_script.h"
#include "community/roster_menu.h"
#include "core/app_state.h"
#include "core/frame_services.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "core/trace_log.h"
#include "core/vessas_app.h"
#include "frontend/new_vessa_dlg.h"
#include "frontend/shadow_text.h"
#include "frontend/terms_dialog.h"
#include "frontend/view_icons.h"
#include "frontend/view_panels.h"
#include "hero/hero_file.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "image/game_palette.h"
#include "minigames/minigame_services.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/window_dc.h"
#include "sound/sound_services.h"
#include "world/art_path.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/quest_reader.h"
#include "world/world_loader.h"
#include "world/world_state.h"

namespace {

constexpr const char* kCaptionFace = "Tempus Sans ITC";
constexpr int kCaptionTenths = 110;
constexpr int kOptionHotKeyStrip = 32;  // "Show Hot-Key button bar while in scenes."
// The splitter and its top pane can share a number because child ids need to differ only among
// children of the same parent.
constexpr int kSplitterId = 0xE900;
constexpr int kTopPaneId = 0xE900;
constexpr int kBottomPaneId = 0xE910;
constexpr int kBrowserFrameId = 201;
constexpr int kButtonBarId = 299;
constexpr int kCreateVessaId = 298;
constexpr int kPickVessaId = 297;
constexpr int kEquipId = 296;
constexpr int kMagicId = 295;
constexpr int kMonsterBookId = 294;
constexpr int kStatusId = 293;
constexpr int kItemsId = 292;
constexpr int kTitleAnimationMs = 5000;
constexpr int kVessaPickerPanel = 2;
constexpr int kVessaPageTabValue = 1;
constexpr int kTitleAmbience = 2;
constexpr std::uint32_t kSkinDeferAfterHelloMs = 20000;
constexpr std::uint32_t kAutoAfkMs = 300000;
constexpr int kPointerLength = 25;
constexpr std::uint32_t kPointerShowMs = 5000;
constexpr int kPointerPenWidth = 3;
constexpr int kPointerDot = 6;
constexpr int kCaptionBandHeight = 22;
constexpr unsigned kCaptionFormat = 0x900;
constexpr std::uint32_t kStoryDissolveMs = 1000;
constexpr int kStoryDissolveCells = 100;
constexpr platform::Colour kRosterTextColour = platform::Rgb(255, 255, 255);
constexpr platform::Colour kRosterBackColour = platform::Rgb(64, 64, 64);
constexpr std::uint32_t kNoMiniMapFlag = 0x4000;
constexpr int kRosterDeferRowsLoaded = 35;
constexpr int kRosterDeferRowsEarly = 10;
constexpr int kStoryShrinkDivisor = 22000;
constexpr platform::Colour kEditorColumnColour = platform::Rgb(192, 192, 192);
constexpr platform::Colour kSplitBarColour = platform::Rgb(128, 128, 128);

// The title's three parts and the maker's site: settings of this build.
constexpr const char* kTitleFirst = "Realm      ";
constexpr const char* kTitleMiddle = "of";
constexpr const char* kTitleLast = "      Morvane";
constexpr const char* kMakerSite = "quillfen.example";

// Holds the view constructed last, or null. As a function's static it is set up on first use,
// whatever order the statics of other files start in.
CVessasView*& ViewSlot() {
    static CVessasView* view = nullptr;
    return view;
}

std::unique_ptr<platform::MemoryDeviceContext>& OffscreenSlot() {
    static std::unique_ptr<platform::MemoryDeviceContext> dc;
    return dc;
}

int& ModeSlot() {
    static int mode = kModeNone;
    return mode;
}

bool IsWorldLoaded() {
    return !CurrentWorldName().empty();
}

// The current map's picture, null when it is not loaded.
CDIB* CurrentWorldMapPicture() {
    // The number is negative while there is no current map, so it is checked before it indexes the
    // table.
    int map = TheWorldState().mapNumber;
    if (map < 0 || map >= kMapCount) return nullptr;
    return SmallTables().maps[map].picture.get();
}

// Relies on the picture screens having consecutive numbers from the title to the world choice; a
// mode numbered in between would be painted as a picture screen too.
bool IsPictureMode(int mode) {
    return mode >= kModeTitle && mode <= kModeWorldChoice;
}

}  // namespace

CVessasView* MainView() {
    return ViewSlot();
}
int ViewMode() {
    return ModeSlot();
}

// ---- splitter ----

void CFrameSplitter::OnDrawSplitter(platform::DeviceContext& dc, const platform::Rect& bar) {
    DrawSplitterPart(&dc, DrawType::kSplitBar, bar);
}

void CFrameSplitter::DrawSplitterPart(platform::DeviceContext* dc, DrawType type,
                                      const platform::Rect& rect) {
    if (!dc) return;
    if (type == DrawType::kSplitBar) {
        dc->FillSolidRect(rect, kSplitBarColour);
        return;
    }
    platform::Pen old =
        dc->SelectPen(platform::Pen{platform::PenStyle::kInsideFrame, 2, platform::Rgb(0, 0, 0)});
    // The null brush leaves the inside of the frame undrawn. Pen and brush are put back afterwards
    // because the context belongs to the caller.
    platform::Brush oldBrush = dc->SelectBrush(platform::Brush::Null());
    dc->Rectangle(rect);
    dc->SelectBrush(oldBrush);
    dc->SelectPen(old);
}

// Gives the part of the picture that is stretched over the client area. It begins as a small piece
// around the centre and widens until, at kStoryZoomMs, it is the whole picture or, for a larger
// picture, its middle of the client's size.
platform::Rect StoryZoomRect(int pictureWidth, int pictureHeight, int clientWidth, int clientHeight,
                             std::uint32_t elapsedMs) {
    platform::Rect r{0, 0, pictureWidth, pictureHeight};
    // A picture wider than the client is cropped to its middle: 1000 wide in a client of 800 gives
    // left 100 and right 900. The height is treated the same way.
    if (pictureWidth > clientWidth) {
        r.left = (pictureWidth - clientWidth) / 2;
        r.right = r.left + clientWidth;
    }
    if (pictureHeight > clientHeight) {
        r.top = (pictureHeight - clientHeight) / 2;
        r.bottom = r.top + clientHeight;
    }
    // The elapsed time is capped, so the remainder never goes below 0 and the rectangle never
    // grows past its full size. With 10000 ms remaining and a width of 1100, dx is 1100 * 10000 /
    // 22000 = 500, which leaves the middle 100 columns.
    std::int64_t remaining = std::int64_t(kStoryZoomMs) - std::min<std::uint32_t>(elapsedMs, kStoryZoomMs);
    int dx = int(std::int64_t(r.Width()) * remaining / kStoryShrinkDivisor);
    int dy = int(std::int64_t(r.Height()) * remaining / kStoryShrinkDivisor);
    return platform::Rect{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}

// Turns a map offset into a line of fixed length through the mini-map's centre, with a short tail
// behind it. For dx 30 and dy 40 the distance is 50, so the tip lies 15 right and 20 down of the
// centre, and the tail 5 left and 6 up.
MiniMapPointer MiniMapPointerLine(std::int64_t dx, std::int64_t dy) {
    // In double: the squares of map distances overflow 32 bits.
    double d = std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
    // Only a zero offset gives less than 1. Without the floor it would divide by zero; with it
    // both ends fall on the centre.
    if (d < 1) d = 1;
    int ux = int(kPointerLength * double(dx) / d);
    int uy = int(kPointerLength * double(dy) / d);
    constexpr int c = kMiniMapSide / 2;
    return {{c - ux / 3, c - uy / 3}, {c + ux, c + uy}};
}

// A map named "Cave" with 2 of 7 vessas on it gives "Cave [2/7]"; a null name leaves just the
// counts after a space.
std::string MiniMapCaption(const char* mapName, int onMap, int total) {
    return std::string(mapName ? mapName : "") + " [" + std::to_string(onMap) + "/" + std::to_string(total) +
           "]";
}

// ---- view ----

CVessasView::CVessasView() {
    // MainView answers from here on, before the window exists, so code that goes through it to the
    // window has to test IsWindow first.
    ViewSlot() = this;
    ModeSlot() = kModeNone;
}

CVessasView::~CVessasView() {
    // Destroyed while this object is still whole, so that OnDestroy and the members it needs are
    // there.
    if (IsWindow()) DestroyWindow();
    // A view constructed later may have taken the slot; that one must stay registered.
    if (ViewSlot() == this) ViewSlot() = nullptr;
    ModeSlot() = kModeNone;
}

const platform::MessageMap& CVessasView::GetMessageMap() const {
    using namespace platform;
    using V = CVessasView;
    // Built on the first call and shared by later ones. The base window's map is given as parent
    // for what is not listed here, and the command ranges all lead to OnPlayerMenuCommand.
    static const MessageMap map{
        &Window::GetMessageMap(),
        {
            OnMessage(WM_CREATE, &V::OnCreate),
            OnMessage(WM_DESTROY, &V::OnDestroy),
            OnMessage(WM_SIZE, &V::OnSize),
            OnMessage(WM_ERASEBKGND, &V::OnEraseBkgnd),
            OnMessage(WM_PAINT, &V::OnPaint),
            OnMessage(WM_LBUTTONDOWN, &V::OnLButtonDown),
            OnMessage(WM_LBUTTONUP, &V::OnLButtonUp),
            OnMessage(kMsgViewPlayNow, &V::OnPlayNow),
            OnMessage(kMsgViewHelp, &V::OnHelpFile),
            OnMessage(kMsgLeave, &V::OnDepart),
            OnMessage(kMsgWorldPageUp, &V::OnWorldListUp),
            OnMessage(kMsgWorldPageDown, &V::OnWorldListDown),
            OnMessage(kMsgWorldChosen, &V::OnWorldListClick),
            OnMessage(kMsgShowWebPage, &V::OnShowWebPageMessage),
            OnMessage(WM_MOUSEMOVE, &V::OnMouseMove),
            OnMessage(WM_DRAWITEM, &V::OnDrawItem),
            OnMessage(kMsgFormPostResult, &V::OnFormPostResult),
            OnMessage(kMsgGuildFormResults, &V::OnFormResults),
            OnMessage(WM_NOTIFY, &V::OnNotify),
            OnCommandRange(kCmdMutePlayer, kCmdMutePlayer, &V::OnPlayerMenuCommand),
            OnCommandRange(kCmdViewDiaryPage, kCmdViewDiaryPage, &V::OnPlayerMenuCommand),
            OnCommandRange(kCmdWhisperTo, kCmdLastBuddyIcon, &V::OnPlayerMenuCommand),
            OnCommandRange(kCmdMenuNothing, kCmdMenuNothing, &V::OnPlayerMenuCommand),
            OnCommandRange(kCmdCensorSkin, kCmdCensorSkin, &V::OnPlayerMenuCommand),
            OnCommandRange(kCmdStartIm, kCmdSysopCommands, &V::OnPlayerMenuCommand),
            OnCommandRange(kCmdReadAboutGuild, kCmdPetitionGuild, &V::OnPlayerMenuCommand),
            OnCommandRange(kCmdDiaryDeleteEntry, kCmdDiaryDeleteEntry, &V::OnPlayerMenuCommand),
            OnCommandRange(kCmdDiaryPrune, kCmdDiaryPrune, &V::OnPlayerMenuCommand),
            OnCommandRange(kCmdMakeTacticsPlayerBot, kCmdMakeTacticsPlayerBot, &V::OnPlayerMenuCommand),
            OnCommandRange(kCmdFirstFormationPiece, kCmdLastFormationPiece, &V::OnPlayerMenuCommand),
        }};
    return map;
}

int CVessasView::OnCreate(platform::CreateStruct*) {
    using namespace platform;
    // Without WS_VISIBLE these children start hidden; SetGameMode and the panel tabs decide when
    // they show.
    constexpr std::uint32_t kHiddenChild = WS_CHILD;
    captionFont_ = CreatePointFont(ScaleFont(kCaptionTenths), kCaptionFace);
    // The panes exist only if the splitter does, which is why other methods test topView_ and
    // bottomView_ for null.
    if (splitter_.Create(this, 2, {}, kSplitterId)) {
        splitter_.ShowWindow(SW_SHOW);
        topView_ = std::make_unique<CTopView>();
        bottomView_ = std::make_unique<CBottomView>();
        topView_->CreateEx(0, "", WS_CHILD | WS_VISIBLE, {}, &splitter_, kTopPaneId);
        bottomView_->CreateEx(0, "", WS_CHILD | WS_VISIBLE, {}, &splitter_, kBottomPaneId);
        splitter_.AttachPane(0, *topView_);
        splitter_.AttachPane(1, *bottomView_);
    }
    // The editors' windows are made when an author first opens them.
    bookOfTactics_.Create(this);
    hotKeyEntries_.CreateModeless(this);
    missions_.CreateModeless(this);
    // The roster stays hidden until a world screen's tab shows it.
    if (rosterList_.CreateEx(0, "",
                             kHiddenChild | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                 LVS_SORTASCENDING | LVS_OWNERDRAWFIXED,
                             {}, this, kRosterListId)) {
        // The list was created owner-drawn, so its rows are drawn through the WM_DRAWITEM messages
        // it sends to this view as its parent.
        rosterList_.SetImageList(StatusIconList(), LVSIL_SMALL);
        rosterList_.SetImageList(BuddyIconList(), LVSIL_STATE);
        rosterList_.SetFont(captionFont_, false);
        rosterList_.SetTextColour(kRosterTextColour);
        rosterList_.SetBkColour(kRosterBackColour);
        rosterList_.SetTextBkColour(kRosterBackColour);
        rosterList_.AddColumns();
    }
    browserFrame_.CreateEx(0, "", kHiddenChild, {}, this, kBrowserFrameId);
    buttonBar_.CreateEx(0, "", kHiddenChild, {}, this, kButtonBarId);
    createVessa_.CreateEx(0, "", kHiddenChild, {}, this, kCreateVessaId);
    pickVessa_.CreateEx(0, "", kHiddenChild, {}, this, kPickVessaId);
    equipList_.CreateEx(0, "", kHiddenChild, {}, this, kEquipId);
    spellBook_.CreateEx(0, "", kHiddenChild, {}, this, kMagicId);
    monsterList_.CreateEx(0, "", kHiddenChild, {}, this, kMonsterBookId);
    status_.CreateEx(0, "", kHiddenChild, {}, this, kStatusId);
    itemList_.CreateEx(0, "", kHiddenChild, {}, this, kItemsId);
    SetNoBackground();
    // Comes after the children are made, because LayoutPanes passes over a window that does not
    // exist yet.
    LayoutPanes();
    std::string misc;
    TheWorldPictures().miscIcons.Load(ArtPath(misc, "misc32.bmp"), GamePalettePointer());
    // The mini-map's side is fixed, so its image is made once here and is not part of
    // ResizeWorkDibs.
    miniMapImage_.Create(kMiniMapSide, kMiniMapSide, 0, GamePalettePointer());
    return 0;
}

void CVessasView::OnDestroy() {
    FreeEffectSheets();
    // The offscreen context sits in a static slot and would otherwise outlive this window.
    ReleaseOffscreenDC();
    FreeQuestText();
    FreePlacementImages();
    Default();
}

void CVessasView::HideEditorWindows() {
    platform::Window* windows[] = {TheLinkEditor(), TheWorldEditor(), &objectEditorList_, &bookOfTactics_};
    // The two editors reached through functions may be null, and the windows held as members may
    // not have been created; both are passed over.
    for (platform::Window* window : windows)
        if (window && window->IsWindow()) window->ShowWindow(platform::SW_HIDE);
}

void CVessasView::SetTheme(std::string_view theme) {
    ApplyTheme(theme);
    // Freeing the images is what brings in the new theme: ComposeMiniMap, for one, loads the
    // border only when none is loaded.
    stripImage_.Free();
    mapBorder_.Free();
    Invalidate(true);
}

void CVessasView::OnSize(std::uintptr_t, std::intptr_t size) {
    int cx = platform::LowSigned(size), cy = platform::HighSigned(size);
    // A size without width or height keeps the present layout and images instead of building empty
    // ones.
    if (cx > 0 && cy > 0) {
        LayoutPanes();
        ResizeWorkDibs();
        textMenu_.SetClientSize(cx, cy);
    }
}

void CVessasView::LayoutPanes() {
    // The shared context was made for the old size, and GetOffscreenDC keeps handing out an
    // existing one whatever size is asked for.
    ReleaseOffscreenDC();
    layout_ = ComputeViewLayout(GetClientRect());
    if (browserFrame_.IsWindow()) browserFrame_.MoveWindow(GetClientRect());
    if (buttonBar_.IsWindow()) buttonBar_.MoveWindow(layout_.buttonBar);
    // An empty area means the layout has no room for the panes; they then keep their last place.
    if (splitter_.IsWindow() && !layout_.splitter.IsEmpty()) {
        splitter_.SetRowInfo(0, layout_.topRowHeight, kTopRowMinimum);
        splitter_.SetRowInfo(1, layout_.bottomRowHeight, kBottomRowMinimum);
        splitter_.MoveWindow(layout_.splitter);
        splitter_.RecalcLayout();
    }
    if (rosterList_.IsWindow()) rosterList_.MoveWindow(layout_.listArea);
    for (platform::Window* panel : std::initializer_list<platform::Window*>{
             &createVessa_, &pickVessa_, &equipList_, &spellBook_, &monsterList_, &status_, &itemList_})
        if (panel->IsWindow()) panel->MoveWindow(layout_.sidePanel);
}

// Keeps two images at the client area's size: the background holds the scaled picture, and the
// work image is where text is drawn over a fresh copy of it for each paint. The paint methods call
// this every time, so an unchanged size returns at once.
void CVessasView::ResizeWorkDibs() {
    platform::Rect c = GetClientRect();
    if (backgroundImage_.IsLoaded()) {
        if (backgroundImage_.GetWidth() == c.Width() && backgroundImage_.GetHeight() == c.Height()) return;
        // Forgets the story's last source rectangle, so that PaintStory sees a change and fills
        // the new background.
        lastStoryRect_ = {0, 0, 100, 100};
        backgroundImage_.Free();
    }
    TraceLog(kTraceBanner, "Resizing Work Dibs");
    if (!backgroundImage_.Create(c.Width(), c.Height(), 0, GamePalettePointer())) return;
    workImage_.Create(c.Width(), c.Height(), 0, GamePalettePointer());
    // During the story there is no screen picture, because SetGameMode freed it; PaintStory fills
    // the background from the map's picture instead.
    if (pictureImage_.IsLoaded()) {
        TraceLog(kTraceDebugLog, "stretching bg image from imageDIB to bkDIB");
        pictureImage_.StretchDraw(backgroundImage_, nullptr, nullptr);
    } else {
        TraceLog(kTraceDebugLog, "imageDIB not valid (yet?)");
    }
}

void CVessasView::LoadPicture(const char* path) {
    pictureImage_.Free();
    // The screens' pictures (a world may bring its own) are at most a scene panorama's size.
    pictureImage_.SetPixelBudget(kScenePixelBudget);
    pictureImage_.Load(path, GamePalettePointer());
    // With the background gone, the next ResizeWorkDibs builds it from the new picture. If it
    // stayed, the size would still match and the old screen would go on showing.
    backgroundImage_.Free();
}

void CVessasView::FreeScreenImages() {
    pictureImage_.Free();
    backgroundImage_.Free();
    workImage_.Free();
}

// Returns the player's choices copied out of the dialog, or nothing when it ends with a result
// other than OK.
std::optional<NewVessaChoice> CVessasView::RunNewVessaDialog() {
    CNewVessaDlg dialog(this);
    // The earlier value is put back rather than false, so a dialog opened from within another
    // modal one does not clear the flag too early.
    const bool wasModal = ModalDialogOpen();
    ModalDialogOpen() = true;
    const int result = dialog.DoModal();
    ModalDialogOpen() = wasModal;
    if (result != platform::IDOK) return std::nullopt;
    NewVessaChoice choice;
    choice.name = dialog.name;
    choice.classIndex = dialog.classIndex;
    choice.playerKiller = dialog.playerKiller;
    choice.variant = dialog.variant;
    choice.hand = dialog.hand;
    choice.hitPoints = dialog.maxHitPoints;
    choice.magicPoints = dialog.maxMagicPoints;
    return choice;
}

void CVessasView::RefreshNewVessaPanel() {
    if (!createVessa_.IsWindow()) return;
    createVessa_.FillSkinList();
    const Hero* local = LocalHero();
    // A hero that has no skin loaded yet gets a random one to start from. Otherwise, and also
    // without a local hero, the card is just redrawn.
    if (local && !local->skinLoaded)
        createVessa_.PickRandomSkin();
    else
        createVessa_.ShowVessaOnCard();
}

void CVessasView::RefreshVessaList() {
    if (!pickVessa_.IsWindow()) return;
    // The scan comes first, so that the selection is worked out from the list as it now stands.
    pickVessa_.ScanSavedVessas(CurrentWorldName());
    pickVessa_.OnSelectVessa();
}

// Leaves the present screen and sets up another. Returns the mode that is showing at the end, or
// -1 when the switch is refused. A set-up step may itself call SetGameMode; the result is then the
// mode of that later screen, not the one asked for.
int CVessasView::SetGameMode(int mode) {
    using platform::SW_HIDE;
    using platform::SW_SHOW;
    // Mode 8 and unknown numbers would hide every screen and show none.
    if (mode < kModeTitle || mode > kModeWebPage || mode == 8) return -1;
    CancelMapWalk();
    ClearWayPoints();
    if (!splitter_.IsWindow()) return -1;
    // Forgets a press made on the old screen, so that its release does not count as a click on the
    // new one.
    buttonHeld_ = false;
    textMenu_.RemoveGroup(0);
    textMenu_.RemoveGroup(1);
    textMenu_.ClearKeyChoice();
    // The screen windows are hidden here first, so each case below names only what it shows.
    rosterList_.ShowWindow(SW_HIDE);
    splitter_.ShowWindow(SW_HIDE);
    browserFrame_.ShowWindow(SW_HIDE);
    buttonBar_.ShowWindow(SW_HIDE);
    miniMapShown_ = false;
    buttonBar_.ShowHuntButton(false);
    CancelHunt();
    // The hot-key windows belong to the scene alone. On entering a scene they are left as they
    // are, and the scene's case sets the strip from the option.
    if (mode != kModeScene) {
        hotKeyEntries_.ShowWindow(SW_HIDE);
        ShowHotKeyStrip(false);
    }
    SetPanelTab(0);
    if (topView_) topView_->ShowSceneWindow(false);
    // Stored before the set-up below, so that a nested switch can overwrite it and the test after
    // the switch statement can notice.
    ModeSlot() = mode;
    // Before a world is chosen the title names no world, map or vessa (a left world's stays otherwise).
    if (mode <= kModeWorldChoice)
        if (CMainFrame* frame = MainFrame()) frame->SetWindowText(kFrameTitle);
    // A box the new screen's set-up opens (the world list's question to quit) is drawn over this
    // screen, not over the one before it, however soon the box comes.
    Invalidate(false);

    switch (mode) {
        case kModeTitle:
            SetSessionPhase(0);
            LoadPicture("art\\title.jpg");
            ShowTitleScreen();
            SetAmbientTheme(kTitleAmbience);
            PlayMidi(".intro.mid", true);
            break;
        case kModeMainMenu:
            LoadPicture("art\\beg.jpg");
            ShowMainMenu();
            PlaySoundByName("MainMenu.wav");
            if (!CheckTermsOfService("tos.rtf", 0) && MainFrame()) {
                // Both messages are posted, not handled here, so this screen's set-up finishes
                // before the program starts to leave and close.
                MainFrame()->PostMessage(kMsgLeave, 1);
                MainFrame()->PostMessage(platform::WM_CLOSE);
            }
            break;
        case kModeNetworkChoice:
            SetSessionPhase(1);
            LoadPicture("art\\where.jpg");
            ShowNetworkChoice();
            PlaySoundByName("MainMenu.wav");
            break;
        case kModeWorldChoice:
            LoadPicture("art\\chapter.jpg");
            ShowWorldChoice();
            PlaySoundByName("MainMenu.wav");
            break;
        case kModeStory:
            // PaintStory measures both the zoom and the rising text from this tick. The two flags
            // let the story run and then be ended once by ViewTick.
            storyStart_ = platform::clock::TickCount();
            storyRunning_ = true;
            storyOverPosted_ = false;
            worldReady_ = true;
            // PaintStory draws the map's picture; the last screen's picture, if kept, would be
            // stretched into the background by ResizeWorkDibs.
            pictureImage_.Free();
            PlayMidi("title.mid", true);
            break;
        case kModeVessaPick:
            if (topView_) topView_->ShowSceneWindow(true);
            splitter_.ShowWindow(SW_SHOW);
            buttonBar_.SetPage(0);
            buttonBar_.ShowWindow(SW_SHOW);
            // The picker's panel would clear the mini-map flag this screen sets.
            SetPanelTab(kVessaPickerPanel);
            miniMapShown_ = true;
            ButtonBarTabValue() = kVessaPageTabValue;
            InvalidateRect(&layout_.rightColumn, true);
            break;
        case kModeWorldMap:
            buttonBar_.SetPage(1);
            // The bar keeps it to the map page and a living vessa; the drum checks the rest.
            buttonBar_.ShowHuntButton(true);
            buttonBar_.ShowWindow(SW_SHOW);
            miniMapShown_ = true;
            // A negative number means no tab is to be chosen, and the bar keeps its own.
            if (mapButtonTab >= 0) buttonBar_.SelectTab(mapButtonTab);
            splitter_.ShowWindow(SW_SHOW);
            // Without a current map there is no table entry to take music and theme from.
            if (TheWorldState().mapNumber >= 0) {
                std::string song;
                PickMapMidi(TheWorldState().mapNumber, song, 1);
                SetAmbientTheme(SmallTables().maps[TheWorldState().mapNumber].theme);
            }
            break;
        case kModeScene:
            miniMapShown_ = true;
            if (topView_) topView_->ShowSceneWindow(true);
            splitter_.ShowWindow(SW_SHOW);
            buttonBar_.SetPage(2);
            buttonBar_.ShowWindow(SW_SHOW);
            if (sceneButtonTab >= 0) buttonBar_.SelectTab(sceneButtonTab);
            // Also on coming back from the scene's web page, which hid the strip.
            if (IsIncarnated()) ShowHotKeyStrip(GetOption(kOptionHotKeyStrip) != 0);
            break;
        case kModeLinkEditor:
        case kModeObjectEditor:
            miniMapShown_ = true;
            splitter_.ShowWindow(SW_SHOW);
            buttonBar_.SetPage(1);
            buttonBar_.ShowWindow(SW_SHOW);
            // The pane draws by mode and no tick redraws it here: what the last mode left stays.
            if (topView_) topView_->MapWindow().Invalidate(false);
            break;
        case kModeWebPage:
            browserFrame_.ShowWindow(SW_SHOW);
            break;
        default:
            break;
    }
    // A screen set up meanwhile (a world list without worlds quits to the network screen) has
    // already been shown and said; this one is gone.
    if (ModeSlot() != mode) return ModeSlot();
    // Taken after the set-up, so that slow loading does not eat into the time the title stays up.
    modeTick_ = platform::clock::TickCount();
    Invalidate(false);
    UpdateWindow();
    // Scripted runs (and anyone reading the trace) follow the screens by this line, so it comes once
    // the screen is set up and painted.
    TraceLog(kTraceDebugLog, ("Game mode " + std::to_string(mode) + ".").c_str());
    return ModeSlot();
}

// The four lines all go into text group 0, which SetGameMode empties on the next switch, so they
// need no clean-up of their own.
void CVessasView::ShowTitleScreen() {
    using platform::Rgb;
    const platform::Colour red = Rgb(255, 0, 0);
    const platform::Colour yellow = Rgb(255, 255, 0);
    textMenu_.AddItem(0, 0x2C0, kTitleAnimationMs, kTitleFirst, kCaptionFace, red, 2500, 1000, 333, 2500, 500,
                      583);
    textMenu_.AddItem(0, 0x240, kTitleAnimationMs, kTitleLast, kCaptionFace, red, 2500, 0, 833, 2500, 500,
                      583);
    textMenu_.AddItem(0, 0x340, kTitleAnimationMs, kTitleMiddle, kCaptionFace, red, 1666, 500, 583, 1666, 500,
                      583);
    textMenu_.AddItem(0, 0x340, kTitleAnimationMs, kMakerSite, kCaptionFace, yellow, 125, 500, 583, 1000, 500,
                      115);
}

// Answers 1, meaning already erased, so the window is not cleared before each paint, which would
// flicker. Only the editor screens fill their right column here.
std::intptr_t CVessasView::OnEraseBkgnd(std::uintptr_t target) {
    int mode = ViewMode();
    if ((mode == kModeLinkEditor || mode == kModeObjectEditor) && target) {
        platform::TargetDc dc(*reinterpret_cast<platform::DrawTarget*>(target));
        dc.FillSolidRect(layout_.rightColumn, kEditorColumnColour);
    }
    return 1;
}

// Copies the background into the work image, draws both text groups over it and sends the result
// to the window in one copy, so that half-drawn text is not seen. With the background kept apart,
// moving text needs no erasing.
void CVessasView::PaintPictureScreen(platform::DeviceContext& dc) {
    ResizeWorkDibs();
    // Creating either image can fail; this paint is then left out and the next one tries again.
    if (!backgroundImage_.IsLoaded() || !workImage_.IsLoaded()) return;
    platform::DeviceContext* work = workImage_.Dc();
    work->BitBlt(0, 0, workImage_.GetWidth(), workImage_.GetHeight(), backgroundImage_.Dc(), 0, 0);
    platform::Rect client = GetClientRect();
    std::uint32_t now = platform::clock::TickCount();
    textMenu_.DrawAll(*work, client, 0, now);
    textMenu_.DrawAll(*work, client, 1, now);
    dc.BitBlt(0, 0, workImage_.GetWidth(), workImage_.GetHeight(), work, 0, 0);
}

void CVessasView::PaintStory(platform::DeviceContext& dc) {
    CDIB* picture = CurrentWorldMapPicture();
    // The story is drawn over the current map's picture, so without one nothing is painted, and
    // DrawSceneText is not called either.
    if (!IsWorldLoaded() || !picture || !picture->IsLoaded()) return;
    platform::Rect client = GetClientRect();
    // The zoom stops after its ten seconds; the text keeps rising until its last line is gone.
    const std::uint32_t elapsed = platform::clock::TickCount() - storyStart_;
    platform::Rect source = StoryZoomRect(picture->GetWidth(), picture->GetHeight(), client.Width(),
                                          client.Height(), std::min(elapsed, kStoryZoomMs));
    ResizeWorkDibs();
    // Scaling is needed only when the source has changed. After the zoom has ended it stays the
    // same, and just the text moves over the kept background.
    if (source != lastStoryRect_) {
        lastStoryRect_ = source;
        if (backgroundImage_.Dc() && picture->Dc())
            backgroundImage_.Dc()->StretchBlt(0, 0, backgroundImage_.GetWidth(), backgroundImage_.GetHeight(),
                                              picture->Dc(), source.left, source.top, source.Width(),
                                              source.Height());
    } else {
        TraceLog(kTraceDebugLog, "m_lastR2 same as r2");
    }
    if (!workImage_.IsLoaded() || !backgroundImage_.IsLoaded()) {
        TraceLog(kTraceBanner, "Work DIB was invalid");
        return;
    }
    platform::DeviceContext* work = workImage_.Dc();
    if (!work) {
        TraceLog(kTraceBanner, "WorkDIB pDC was NULL");
        return;
    }
    work->BitBlt(0, 0, workImage_.GetWidth(), workImage_.GetHeight(), backgroundImage_.Dc(), 0, 0);
    // A result of 0 means that the text is over. The flag then stays false, later paints show the
    // picture alone, and ViewTick ends the story.
    if (storyRunning_)
        storyRunning_ =
            DrawSceneText(*work, client.left, client.top, client.right, client.bottom, elapsed) != 0;
    dc.BitBlt(0, 0, workImage_.GetWidth(), workImage_.GetHeight(), work, 0, 0);
}

void CVessasView::PaintStrips(platform::DeviceContext& dc) {
    const platform::Rect strips[] = {layout_.leftStrip, layout_.centreStrip, layout_.rightStrip};
    DrawBackdrop(dc, stripImage_, strips, 3);
}

void CVessasView::OnPaint() {
    platform::PaintDc dc(*this);
    dc.SelectPalette(GamePalette());
    int mode = ViewMode();
    if (IsPictureMode(mode)) {
        PaintPictureScreen(dc);
    } else if (mode == kModeStory) {
        PaintStory(dc);
    } else if (mode == kModeVessaPick || mode == kModeWorldMap || mode == kModeScene ||
               mode == kModeLinkEditor || mode == kModeObjectEditor) {
        PaintStrips(dc);
        // The object editor puts its enlarged map in the mini-map's square, so the usual mini-map
        // is not composed there.
        if (miniMapShown_ && mode != kModeObjectEditor && IsWorldLoaded()) ComposeMiniMap(dc);
        if (mode == kModeObjectEditor) PaintBigMapSquare(dc);
    }
}

// The object editor shows the enlarged map at 1:1 around the map view's centre.
void CVessasView::PaintBigMapSquare(platform::DeviceContext& dc) {
    const WorldState& world = TheWorldState();
    if (world.mapNumber < 0 || world.mapNumber >= kMapCount) return;
    CDIB* big = SmallTables().maps[world.mapNumber].bigPicture.get();
    platform::Rect client = GetClientRect();
    platform::DeviceContext* off = GetOffscreenDC(&dc, client.left, client.top, client.right, client.bottom);
    if (!big || !big->Dc() || !off) return;
    constexpr platform::Rect square{0, 0, kMiniMapSide, kMiniMapSide};
    off->FillSolidRect(square, platform::Rgb(0, 0, 0));
    // The map centre is scaled to the enlarged picture's pixels, then moved back by half the
    // square, which gives the left edge of the part to show.
    int sx = world.mapCenterX * kBigMapScale - kMiniMapSide / 2;
    int sy = world.mapCenterY * kBigMapScale - kMiniMapSide / 2;
    // Clipped at the picture's top-left edge.
    int dx = sx < 0 ? -sx : 0, dy = sy < 0 ? -sy : 0;
    // With sx = -30, dx is 30: the copy starts at column 30 of the square, reads from column 0 of
    // the picture and is 30 columns narrower, so the strip on the left stays black.
    off->BitBlt(dx, dy, kMiniMapSide - dx, kMiniMapSide - dy, big->Dc(), sx + dx, sy + dy);
    dc.BitBlt(layout_.miniMap.left, layout_.miniMap.top, kMiniMapSide, kMiniMapSide, off, 0, 0);
}

// Starts or restarts the pointer towards a hero. Nothing is drawn here: ViewTick sees
// PointerShowing and has the mini-map repainted. A slot outside the table draws no line and is
// reset by ComposeMiniMap.
void CVessasView::SetPointedHero(int slot) {
    pointedHeroSlot_ = slot;
    pointedHeroTime_ = platform::clock::TickCount();
}

// Builds the mini-map from back to front: map picture, overlays, pointer, status icons, border and
// caption. The order matters because each part is drawn over those before it.
void CVessasView::ComposeMiniMap(platform::DeviceContext& dc) {
    platform::DeviceContext* mini = miniMapImage_.Dc();
    if (!mini) return;
    constexpr platform::Rect whole{0, 0, kMiniMapSide, kMiniMapSide};
    mini->FillSolidRect(whole, platform::PaletteIndex(0));
    const WorldState& world = TheWorldState();
    // Remembered so that ViewTick can tell when the centre has moved since this drawing.
    lastMiniMapCentre_ = {world.mapCenterX, world.mapCenterY};
    CDIB* picture = CurrentWorldMapPicture();
    // The flag, or a missing picture, takes away the overlays and the pointer as well; icons,
    // border and caption are still drawn on the plain fill.
    if (!GetCurrentMapFlags(kNoMiniMapFlag) && picture && picture->Dc()) {
        mini->StretchBlt(0, 0, kMiniMapSide, kMiniMapSide, picture->Dc(), world.mapCenterX - kMiniMapSide / 2,
                         world.mapCenterY - kMiniMapSide / 2, kMiniMapSide, kMiniMapSide);
        // The same part of the map as the copy above, in map coordinates, so that the overlays
        // land where the picture shows them.
        const platform::Rect square{world.mapCenterX - kMiniMapSide / 2, world.mapCenterY - kMiniMapSide / 2,
                                    world.mapCenterX + kMiniMapSide / 2, world.mapCenterY + kMiniMapSide / 2};
        DrawMiniMapOverlays(*mini, whole, square, ViewMode() == kModeLinkEditor);
        const Hero* heroes = HeroTable();
        std::uint32_t now = platform::clock::TickCount();
        if (heroes && pointedHeroSlot_ >= 0 && pointedHeroSlot_ < kHeroSlots &&
            std::uint32_t(now - pointedHeroTime_) < kPointerShowMs) {
            const Hero& target = heroes[pointedHeroSlot_];
            // The line points from the hero in slot 0 to the target. Widening to 64 bits before
            // subtracting keeps far-apart positions from overflowing.
            MiniMapPointer line = MiniMapPointerLine(std::int64_t(target.x) - heroes[0].x,
                                                     std::int64_t(target.y) - heroes[0].y);
            platform::Pen old = mini->SelectPen(
                platform::Pen{platform::PenStyle::kSolid, kPointerPenWidth, platform::Rgb(255, 0, 0)});
            mini->MoveTo(line.from);
            mini->LineTo(line.to);
            constexpr int c = kMiniMapSide / 2;
            // Marks the centre with a dot 12 pixels across, drawn after the line so that it covers
            // the line's middle.
            mini->Ellipse({c - kPointerDot, c - kPointerDot, c + kPointerDot, c + kPointerDot});
            mini->SelectPen(old);
        } else {
            // Once the time is up, or the slot is not valid, the reset makes PointerShowing false
            // and ViewTick stops repainting for the pointer.
            pointedHeroSlot_ = -1;
            pointedHeroTime_ = 0;
        }
    }
    DrawStatusIcons(*mini, whole);
    // Loaded when first needed, and again after SetTheme has freed it.
    if (!mapBorder_.IsLoaded()) mapBorder_.Load(ArtPath("mapBorder256.bmp"), GamePalettePointer());
    // The border's top-left pixel names its transparent colour, so artwork for it must have the
    // see-through colour in that corner.
    if (mapBorder_.IsLoaded() && mapBorder_.Dc())
        mini->TransparentBlt(0, 0, kMiniMapSide, kMiniMapSide, *mapBorder_.Dc(), 0, 0, mapBorder_.GetWidth(),
                             mapBorder_.GetHeight(), platform::ColourKey::Index(mapBorder_.Pixel(0, 0)));
    int total = 0, onMap = 0;
    if (const Hero* heroes = HeroTable()) {
        for (int i = 0; i < kHeroSlots; ++i) {
            // Slots with a state of 0 or less count as empty, so they appear in neither number of
            // the caption.
            if (heroes[i].state <= 0) continue;
            ++total;
            if (heroes[i].map == world.mapNumber) ++onMap;
        }
    }
    const char* mapName = world.mapNumber >= 0 && world.mapNumber < kMapCount
                              ? SmallTables().maps[world.mapNumber].mapName
                              : "";
    platform::Rect band{0, kMiniMapSide - kCaptionBandHeight, kMiniMapSide, kMiniMapSide};
    DrawShadowText(*mini, band, MiniMapCaption(mapName, onMap, total), platform::Rgb(0, 0, 0), kCaptionFace,
                   -ScaleFont(kCaptionTenths), 0, kCaptionFormat);
    dc.BitBlt(layout_.miniMap.left, layout_.miniMap.top, kMiniMapSide, kMiniMapSide, mini, 0, 0);
}

// The title and the maps act on the press, while the menus wait for the release in OnLButtonUp.
// The capture brings that release here even when the mouse has left the window.
void CVessasView::OnLButtonDown(std::uint32_t, platform::Point p) {
    SetCapture();
    buttonHeld_ = true;
    switch (ViewMode()) {
        case kModeTitle:
            // The switch also clears buttonHeld_, so the release of this same click does not pick
            // a row of the main menu that has just appeared.
            SetGameMode(kModeMainMenu);
            break;
        case kModeVessaPick:
            if (CenterMapOnMiniMapPoint(p.x, p.y)) {
                InvalidateMiniMap();
                splitter_.Invalidate(false);
            }
            break;
        case kModeLinkEditor:
        case kModeObjectEditor:
            // The editors show the map in the panes, so these are repainted; the mini-map follows
            // when ViewTick finds the centre changed.
            if (CenterMapOnMiniMapPoint(p.x, p.y)) splitter_.Invalidate(false);
            break;
        case kModeWorldMap:
            // Only while the editor is on screen: once made, its window outlives its closing.
            if (!TheWorldEditor() || !TheWorldEditor()->IsWindowVisible()) WalkToMiniMapPoint(p.x, p.y);
            break;
        default:
            break;
    }
    Default();
}

void CVessasView::BeforeMenuChoice() {
    if (ViewMode() == kModeMainMenu) {
        // The menu leads to a world being chosen (again): until it is loaded peers are not heard.
        worldReady_ = false;
        TheQuestFile().worldCrc = 0;
    }
}

// Lets the keyboard choose among the rows of both text groups on the main menu and the world list.
// Returns true when the key was used, and false when it is left for others.
bool CVessasView::OnMenuKey(std::uint32_t key, bool shift) {
    const int mode = ViewMode();
    if (mode != kModeMainMenu && mode != kModeWorldChoice) return false;
    int step = 0;
    // Tab steps forward, or back with Shift; the arrow keys ignore Shift.
    if (key == platform::VK_TAB) step = shift ? -1 : 1;
    if (key == platform::VK_DOWN || key == platform::VK_RIGHT) step = 1;
    if (key == platform::VK_UP || key == platform::VK_LEFT) step = -1;
    if (step != 0) {
        textMenu_.MoveKeyChoice(step, {0, 1});
        Invalidate(false);
        return true;
    }
    // Enter without a chosen row is the chat line's, which the world list offers.
    if (key != platform::VK_RETURN || !textMenu_.HasKeyChoice()) return false;
    // Comes before the press, as in the mouse's path: pressing may change the screen, and
    // BeforeMenuChoice acts only while the main menu is still the mode.
    BeforeMenuChoice();
    textMenu_.PressKeyChoice();
    return true;
}

void CVessasView::OnLButtonUp(std::uint32_t, platform::Point p) {
    // False when the press was made elsewhere or the screen has changed since; the release then
    // only gives up the capture.
    if (buttonHeld_) {
        // Read once, before the hit test can switch screens. Read again afterwards, a click that
        // opens the story would also end it at once.
        int mode = ViewMode();
        BeforeMenuChoice();
        if (mode == kModeMainMenu || mode == kModeWorldChoice) textMenu_.HitTest(p.x, p.y);
        if (mode == kModeStory) {
            TraceLog(kTraceBanner, "Saw Mouseup during story state");
            // Only the flag changes here; the next ViewTick sees it and runs the story's ending,
            // just as if the text had run out.
            storyRunning_ = false;
        }
        buttonHeld_ = false;
    }
    ReleaseCapture();
    Default();
}

// Ends the tick of the world screens by painting at once what the tick has marked, so that a
// change shows without waiting for the next paint message.
void CVessasView::WorldScreenTail() {
    if (topView_) topView_->Tick();
    if (bottomView_) bottomView_->TickXpBar();
    UpdateWindow();
}

bool CVessasView::PointerShowing() const {
    // True as long as a slot is set, even past its time; that keeps the repaints coming until
    // ComposeMiniMap drops the pointer.
    return pointedHeroSlot_ >= 0;
}

// Work that goes on whatever the screen is. ViewTick runs it last, except in the story, which
// returns before it.
void CVessasView::EveryModeTail() {
    TickPopups();
    buttonBar_.Tick();
    AmbientTick();
    MapMusicTick();
    // The automatic AFK leaves the input stamp alone, so the server's idle limit still counts from
    // the player's real last input.
    std::uint32_t idle = platform::clock::TickCount() - App().lastInputTick;
    // The limit is 300000 ms, or five minutes, and must be exceeded. The unsigned difference stays
    // right when the tick counter wraps.
    if (idle > kAutoAfkMs) {
        if (IsIncarnated() && !IsLocalPlayerAfk()) {
            // Time up to now is booked before the AFK state sets in. While that state lasts this
            // branch is not taken, and the restart below throws the further idle time away.
            if (Hero* local = LocalHero()) AddPlayedSeconds(*local);
            DoSlashCommand("/afk");
        }
        // Idle time beyond five minutes is not time played.
        RestartPlayTimeStamp();
    } else if (IsIncarnated()) {
        // Peers and scripts read the record's seconds played, not just the next save's.
        if (Hero* local = LocalHero()) AddPlayedSeconds(*local);
    }
}

// The view's share of a tick: moves the present screen on and repaints what has changed. A case
// may switch the mode, in which case the rest of it still runs for this tick.
void CVessasView::ViewTick() {
    if (!IsWindow()) return;
    std::uint32_t now = platform::clock::TickCount();
    switch (ViewMode()) {
        case kModeTitle:
            // A title that nobody clicks gives way to the main menu by itself.
            if (std::uint32_t(now - modeTick_) > kTitleScreenMs) SetGameMode(kModeMainMenu);
            if (textMenu_.NeedsRedraw({0, 1})) {
                Invalidate(true);
                UpdateWindow();
            }
            break;
        case kModeMainMenu:
        case kModeWorldChoice:
            if (textMenu_.NeedsRedraw({0, 1})) {
                Invalidate(false);
                UpdateWindow();
            }
            break;
        case kModeNetworkChoice:
            if (CountAnimatingTextMenuItems() > 0) {
                Invalidate(false);
                UpdateWindow();
            }
            break;
        case kModeStory:
            // Zoom and text move with the clock, so the story is repainted on each tick without
            // asking whether something has changed.
            Invalidate(false);
            // Paints right away, so the test below sees whether this very paint has finished the
            // text.
            UpdateWindow();
            if (!storyRunning_ && !storyOverPosted_) {
                // Set before the rest, because more ticks may come before the posted message is
                // handled, and the story must not end twice.
                storyOverPosted_ = true;
                TraceLog(kTraceBanner, "Story Over");
                Dissolve(kStoryDissolveMs, platform::Rgb(0, 0, 0), kStoryDissolveCells);
                if (MainFrame()) MainFrame()->PostMessage(kMsgBackToVessaSelection);
                FreeScreenImages();
            }
            TraceLog(kTraceDebugLog, "About to do extra timer stuff in story state.");
            AmbientTick();
            TraceLog(kTraceDebugLog, "Skipping extra timer stuff in story state.");
            TraceLog(kTraceDebugLog, "Done with extra timer stuff in story state.");
            // Leaves without EveryModeTail, which is why the ambience is ticked above. Popups, map
            // music and the idle check wait until the story is over.
            return;
        case kModeVessaPick:
            pickVessa_.Tick();
            createVessa_.Tick();
            // MapTick stands first so that it runs even while the mini-map is hidden; the other
            // way round, the map would stand still then.
            if (MapTick() && miniMapShown_) InvalidateMiniMap();
            WorldScreenTail();
            break;
        case kModeWorldMap:
        case kModeLinkEditor:
        case kModeObjectEditor: {
            // The mode test comes first here, so in the two editors MapTick is not called and only
            // a moved centre or the pointer brings a repaint.
            bool changed = ViewMode() == kModeWorldMap && MapTick();
            const WorldState& world = TheWorldState();
            const platform::Point centre{world.mapCenterX, world.mapCenterY};
            // Comparing the centre catches moves that did not come from MapTick, such as a click
            // that centres the map. The pointer forces repaints so that it also vanishes when its
            // time is up.
            if (changed || centre != lastMiniMapCentre_ || PointerShowing()) {
                lastMiniMapCentre_ = centre;
                InvalidateMiniMap();
            }
            WorldScreenTail();
            break;
        }
        case kModeScene:
            if ((MapTick() && miniMapShown_) || PointerShowing()) InvalidateMiniMap();
            WorldScreenTail();
            break;
        case kModeWebPage:
            // The result is not needed, as SetGameMode has hidden the mini-map for this screen;
            // the map itself still has to move on.
            MapTick();
            if (topView_) topView_->Tick();
            break;
        default:
            break;
    }
    EveryModeTail();
}

// ---- program-wide queries ----

int IsInScene() {
    CVessasView* view = MainView();
    if (!view) return 0;
    if (ViewMode() == kModeScene || ViewMode() == kModeVessaPick) return 1;
    if (IsIncarnated()) {
        const Hero* local = LocalHero();
        return local && local->sceneHostSerial != 0 ? 1 : 0;
    }
    return 0;
}

// Answers 1 when skin requests should wait: within 20 seconds of the last hello, or with a long
// roster. Once the preferences are loaded, 35 rows are still accepted and 36 are not; before that
// the limit is 10.
int ShouldDeferSkinRequest() {
    CVessasView* view = MainView();
    if (!view || !view->RosterList().IsWindow()) return 0;
    std::uint32_t hello = LastHelloTick();
    // A tick of 0 means that no hello has been noted, so only the roster's length counts.
    if (hello && std::uint32_t(platform::clock::TickCount() - hello) < kSkinDeferAfterHelloMs) return 1;
    int threshold = App().preferencesLoaded ? kRosterDeferRowsLoaded : kRosterDeferRowsEarly;
    return view->RosterList().GetItemCount() > threshold ? 1 : 0;
}

// Returns a shared drawing context, made on the first call to fit the given rectangle and the
// paint target's pixel format. Later calls get the same one whatever size they ask for, until
// ReleaseOffscreenDC. The slot owns it, so callers must not delete it. The result is null when it
// would have to be made without a paint context or for an empty rectangle.
platform::DeviceContext* GetOffscreenDC(platform::DeviceContext* paintDc, int left, int top, int right,
                                        int bottom) {
    auto& slot = OffscreenSlot();
    if (!slot) {
        if (!paintDc || right <= left || bottom <= top) return nullptr;
        slot = std::make_unique<platform::MemoryDeviceContext>(right - left, bottom - top,
                                                               paintDc->Target().PixelFormat());
        slot->SelectPalette(GamePalette());
        slot->RealizePalette();
    }
    return slot.get();
}

// Pointers obtained from GetOffscreenDC dangle after this, so a paint method should ask again
// instead of keeping one.
void ReleaseOffscreenDC() {
    OffscreenSlot().reset();
}

// Only marks the square as needing paint, without erasing it; the drawing comes with the next
// paint, which WorldScreenTail forces within the same tick.
void InvalidateMiniMap() {
    CVessasView* view = MainView();
    if (view && view->IsWindow()) view->InvalidateRect(&view->Layout().miniMap, false);
}
