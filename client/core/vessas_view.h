#pragma once
// The client's one view: the screen state machine (title, front-end menus, story, vessa pick, map,
// scene, editors, web page), the splitter with the top and bottom panes, the right column and the
// strips, the painting of the picture screens and the story zoom, and the per-tick view work.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "community/browser_frame_wnd.h"
#include "community/party_window.h"
#include "community/roster.h"
#include "core/button_bar.h"
#include "core/view_layout.h"
#include "editor/editor_services.h"
#include "frontend/create_vessa_wnd.h"
#include "frontend/mini_game_host.h"
#include "frontend/pick_vessa_wnd.h"
#include "frontend/text_menu.h"
#include "frontend/view_icons.h"
#include "hero/incarnation_steps.h"
#include "hero/vessa_choice.h"
#include "image/cdib.h"
#include "platform/device_context.h"
#include "platform/splitter.h"
#include "platform/window.h"
#include "play/play_services.h"
#include "play/play_windows.h"
#include "session/session_services.h"

inline constexpr int kModeNone = -1;
inline constexpr int kModeTitle = 0;
inline constexpr int kModeMainMenu = 1;
inline constexpr int kModeNetworkChoice = 2;
inline constexpr int kModeWorldChoice = 3;
inline constexpr int kModeStory = 4;
inline constexpr int kModeVessaPick = 5;
inline constexpr int kModeWorldMap = 6;
inline constexpr int kModeScene = 7;
inline constexpr int kModeLinkEditor = 9;
inline constexpr int kModeObjectEditor = 10;
inline constexpr int kModeWebPage = 11;

inline constexpr std::uint32_t kTitleScreenMs = 13000;
inline constexpr std::uint32_t kStoryZoomMs = 10000;
inline constexpr int kRosterListId = 1324;
inline constexpr int kHauntSlot = 1;  // the vessa page's haunt button

// The view's splitter: two rows, the map or scene pane over the chat pane, with its own bar look.
class CFrameSplitter : public platform::Splitter {
public:
    enum class DrawType { kSplitBox, kSplitBar, kSplitIntersection, kSplitBorder };
    // A grey bar; boxes, intersections and borders outlined in black.
    void DrawSplitterPart(platform::DeviceContext* dc, DrawType type, const platform::Rect& rect);

protected:
    void OnDrawSplitter(platform::DeviceContext& dc, const platform::Rect& bar) override;
};

// The rectangle of the map picture the story shows after elapsed ms: cut to the client, centred,
// then shrunk from about eleven times to one over ten seconds.
platform::Rect StoryZoomRect(int pictureWidth, int pictureHeight, int clientWidth, int clientHeight,
                             std::uint32_t elapsedMs);

// The mini-map's pointer to a selected player: a line from just behind the centre towards the
// player, 25 pixels long, for a position difference in 1/256 map units.
struct MiniMapPointer {
    platform::Point from;
    platform::Point to;
};
MiniMapPointer MiniMapPointerLine(std::int64_t dx, std::int64_t dy);
// The mini-map's caption: the map's name, the players on it and all players present.
std::string MiniMapCaption(const char* mapName, int onMap, int total);

// A map cell under a mini-map point: the cell a click walks to and the cursor tests.
struct MiniMapCell {
    bool inside = false;
    int x = 0, y = 0;  // map units, never negative
};
MiniMapCell MiniMapCellAt(platform::Point p, const platform::Rect& miniMap, int centreX, int centreY);
// The hero dots over the mini-map image (positions relative to the map view's centre).
void DrawMiniMapOverlays(platform::DeviceContext& dc, const platform::Rect& destination,
                         const platform::Rect& square, bool showAllLinks);

class CVessasView : public platform::Window, public VessaViewHost {
public:
    CVessasView();
    ~CVessasView() override;

    // Puts the local vessa into the world.
    void Incarnate() override;
    // False (the screen stays) when the scene could not be started; the caller tells the player.
    bool EnterSceneMode(std::uint32_t hostSerial, int sceneNumber);
    void ClearScenePane();
    void LeaveScene(bool backToMap);
    // The side panels; with all also the frame's modeless windows.
    void CloseAllPanels(bool all);

    int ShownSidePanel() override { return panelTab_; }
    void ShowSidePanel(int panel) override { SetPanelTab(panel); }
    void ShowMessage(std::string_view text, std::string_view caption) override;
    // The serial of the roster's selected row.
    std::optional<std::uint32_t> SelectedRosterSerial() override;
    void ReleaseHauntButton() override { buttonBar_.ReleaseButton(kHauntSlot); }
    // Rescans the picker's saved vessas and acts on its selection.
    void RefreshVessaList() override;
    std::optional<NewVessaChoice> RunNewVessaDialog() override;
    // Refills the creation panel's skins and shows the local vessa, in a random skin when it has none.
    void RefreshNewVessaPanel() override;
    void RunAbilityPointsDialog(int points) override;
    // The skin dialog for the vessa being made, before it is incarnated.
    void ApplyChosenSkin() override;
    CHotKeysDlg& HotKeyEntries() { return hotKeyEntries_; }

    // The mode now current, or -1 when the splitter does not exist yet (nothing changes then).
    int SetGameMode(int mode);
    void ViewTick();
    void ShowTitleScreen();
    void LayoutPanes();
    void ResizeWorkDibs();
    // True when it handled an F-key (only while incarnated).
    bool OnHotKey(std::uint32_t key, std::uint32_t flags);
    // Tab, the arrows and Enter on the main menu and the world list: choose a row and take it, as
    // the mouse does. False for other keys and screens.
    bool OnMenuKey(std::uint32_t key, bool shift);
    // The side panel of the right column; the same tab again does nothing.
    int SetPanelTab(int tab);
    // Off always; on only in the scene.
    void ShowHotKeyStrip(bool show);
    int ShowShop(bool show);
    bool ShopShown() const { return shopShown_; }
    int ShowMissionsPanel(bool show, int mode, std::string_view text);
    int ShowTrophyBag(bool show);
    int OpenMiniGame(bool open, int n);
    const CMiniGameHost& MiniGames() const { return miniGames_; }
    void TickPopups();
    // Modes -1 load only, 0 switch and load (or the home page), 1 switch only, 2 blank page first.
    int OnShowWebPage(int mode, const char* address);
    void OpenObjectEditor();
    void OpenLinkEditor();
    void OpenQuestEditor(std::string_view name);
    void ReturnToMapFromEditor();
    // The world editor, link editor, object editor and tactics book, when the editor closes.
    void HideEditorWindows();
    void OpenFilmStrip(std::string_view folder);
    void RefreshHotKeysDialog();
    // Fills random cells of n x n with the colour for duration ms, then the whole view.
    int Dissolve(std::uint32_t duration, platform::Colour colour, int n);
    void SelectSpellInBook(int spell) { spellBook_.SelectSpell(spell); }
    // Stores the theme, reloads the themed icons and drops the view's themed pictures until their
    // next paint.
    void SetTheme(std::string_view theme);
    const platform::Font& CaptionFont() const { return captionFont_; }
    void SelectItemInList(int item) { itemList_.SelectItem(item); }
    // The cell the cursor last pointed at over the mini-map (the one a click walks to).
    const struct MiniMapCell& LastCursorCell() const { return lastCursorCell_; }

    // The front-end screens' items (main menu, network choice, world choice and its pages).
    void ShowMainMenu();
    void ShowNetworkChoice();
    void ShowScanningMessage();
    void ShowWorldChoice();
    void ShowWorldList(int areaWidth, int areaHeight, int first, int pageSize);
    int WorldListFirst() const { return worldListFirst_; }

    CTopView* TopView() const { return topView_.get(); }
    CBottomView* BottomView() const { return bottomView_.get(); }
    CFrameSplitter& Splitter() { return splitter_; }
    CButtonBarWnd& ButtonBar() { return buttonBar_; }
    CTrophyBagWnd& TrophyBag() { return trophyBag_; }
    CRosterList& RosterList() { return rosterList_; }
    CBrowserFrameWnd& BrowserFrame() { return browserFrame_; }
    platform::Window& HotKeys() { return hotKeyEntries_; }
    CBookOfTacticsDlg& BookOfTactics() { return bookOfTactics_; }
    CQuestEditorDlg& QuestEditorFile() { return questEditorFile_; }
    CObjectEditorDlg& ObjectEditor() { return objectEditorList_; }
    CFilmStripDlg& FilmStrip() { return filmStripList_; }
    CWndPickVessa& VessaPicker() { return pickVessa_; }
    CWndCreateVessa& VessaCreation() { return createVessa_; }
    bool HotKeyStripShown() const { return hotKeyStrip_; }
    bool MiniMapShown() const { return miniMapShown_; }
    int PanelTab() const { return panelTab_; }
    const ViewLayout& Layout() const { return layout_; }
    CTextMenuWnd& TextMenu() { return textMenu_; }
    std::uint32_t StoryStart() const { return storyStart_; }
    bool StoryRunning() const { return storyRunning_; }
    bool WorldReady() const { return worldReady_; }

    const platform::MessageMap& GetMessageMap() const override;

    // The roster's selection points the mini-map at a player for a few seconds.
    void SetPointedHero(int slot);

    std::int32_t sceneButtonTab = 4;
    std::int32_t mapButtonTab = 4;
    std::int32_t rosterSelection = -1;

protected:
    int OnCreate(platform::CreateStruct* cs);
    void OnDestroy();
    void OnSize(std::uintptr_t type, std::intptr_t size);
    std::intptr_t OnEraseBkgnd(std::uintptr_t target);
    void OnPaint();
    void OnLButtonDown(std::uint32_t keys, platform::Point p);
    void OnLButtonUp(std::uint32_t keys, platform::Point p);
    void BeforeMenuChoice();
    std::intptr_t OnFormPostResult() { return 0; }
    // 0x4D3: the guild script's answer to a form.
    std::intptr_t OnFormResults(std::uintptr_t, std::intptr_t);
    // The roster's notifications, then the framework's.
    std::intptr_t OnNotify(std::uintptr_t id, std::intptr_t header);
    void OnPlayerMenuCommand(int id);

public:
    // The front-end items' messages.
    std::intptr_t OnPlayNow(std::uintptr_t, std::intptr_t);
    std::intptr_t OnHelpFile(std::uintptr_t, std::intptr_t);
    std::intptr_t OnDepart(std::uintptr_t, std::intptr_t);
    std::intptr_t OnWorldListUp(std::uintptr_t, std::intptr_t);
    std::intptr_t OnWorldListDown(std::uintptr_t, std::intptr_t);
    std::intptr_t OnWorldListClick(std::uintptr_t slot, std::intptr_t index);
    std::intptr_t OnShowWebPageMessage(std::uintptr_t mode, std::intptr_t address);
    void OnMouseMove(std::uint32_t keys, platform::Point p);
    // The roster list's rows; other controls are left to the framework.
    std::intptr_t OnDrawItem(std::uintptr_t controlId, std::intptr_t drawItem);

private:
    void PaintPictureScreen(platform::DeviceContext& dc);
    void PaintStory(platform::DeviceContext& dc);
    void PaintStrips(platform::DeviceContext& dc);
    void LoadPicture(const char* path);
    void FreeScreenImages();
    void WorldScreenTail();
    void ComposeMiniMap(platform::DeviceContext& dc);
    void PaintBigMapSquare(platform::DeviceContext& dc);
    void EveryModeTail();
    // A roster selection's pointer is on the mini-map until its next repaint after five seconds.
    bool PointerShowing() const;

    platform::Font captionFont_;
    CDIB stripImage_;
    CDIB mapBorder_;
    CDIB miniMapImage_;
    CDIB backgroundImage_;
    CDIB workImage_;
    CDIB pictureImage_;
    CTextMenuWnd textMenu_;
    CFrameSplitter splitter_;
    std::unique_ptr<CTopView> topView_;
    std::unique_ptr<CBottomView> bottomView_;
    CButtonBarWnd buttonBar_;
    CRosterList rosterList_;
    CBrowserFrameWnd browserFrame_;
    CBookOfTacticsDlg bookOfTactics_;
    CWndStatus status_;
    CWndCreateVessa createVessa_;
    CWndPickVessa pickVessa_;
    ViewLayout layout_;
    platform::Rect lastStoryRect_;
    bool buttonHeld_ = false;
    bool miniMapShown_ = false;
    bool hotKeyStrip_ = false;
    bool storyRunning_ = false;
    bool storyOverPosted_ = false;
    bool worldReady_ = false;
    int panelTab_ = -1;
    int worldListFirst_ = 0;
    int worldListWidth_ = 1000;
    int worldListHeight_ = 1000;
    int worldListDirection_ = 1;
    bool shopShown_ = false;
    bool missionsShown_ = false;
    MiniMapCell lastCursorCell_;
    CShopDlg shop_;
    CMissionsDlg missions_;
    CTrophyBagWnd trophyBag_;
    CMiniGameHost miniGames_;
    CWndEquip equipList_;
    CWndMagic spellBook_;
    CWndItems itemList_;
    CMonsterBookWnd monsterList_;
    CObjectEditorDlg objectEditorList_;
    CLinkEditorDlg linkEditorList_;
    CQuestEditorDlg questEditorFile_;
    CFilmStripDlg filmStripList_;
    std::uint32_t storyStart_ = 0;
    std::uint32_t modeTick_ = 0;
    platform::Point lastMiniMapCentre_{-1, -1};
    int pointedHeroSlot_ = -1;
    std::uint32_t pointedHeroTime_ = 0;
    CHotKeysDlg hotKeyEntries_;
    CAbilityPointsDlg abilityPoints_;
    std::unique_ptr<IncarnationSteps> incarnationSteps_;
};

// The real steps of the view's incarnation.
std::unique_ptr<IncarnationSteps> MakeViewIncarnationSteps(CVessasView& view);

// The one view, or null.
CVessasView* MainView();
// The current screen mode, -1 before the first switch.
int ViewMode();
// 1 while the local vessa is in a scene (see the view's modes and slot 0's scene host).
int IsInScene();
int ShouldDeferSkinRequest();
void InvalidateMiniMap();
// The shared off-screen drawing context, made on the first call after a release with the size of
// that call and the game palette; null when it cannot be made. Kept until ReleaseOffscreenDC.
platform::DeviceContext* GetOffscreenDC(platform::DeviceContext* paintDc, int left, int top, int right,
                                        int bottom);
void ReleaseOffscreenDC();
