// The main view's side panels, the shop, mission, trophy-bag and mini-game offers, the pop-ups'
// per-tick steps, the web-page screen and the editors' entry and exit.
#include "frontend/view_panels.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "community/browser_services.h"
#include "community/party_window.h"
#include "community/popup_ticks.h"
#include "core/frame_services.h"
#include "core/trace_log.h"
#include "core/vessas_view.h"
#include "core/window_positions.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "platform/html_view.h"
#include "platform/path.h"
#include "play/play_rules.h"
#include "sound/sound_services.h"
#include "world/game_tables.h"
#include "world/world_state.h"

namespace {

// At four digits an id this admits 1,000 ids, exactly the size of the shop list, so a text of full
// length still fits.
constexpr std::size_t kShopTextMax = 4000;
constexpr int kShopIdDigits = 4;
constexpr int kFirstShopItem = 1;
constexpr int kLastShopItem = 5119;
// Stands in when ViewMode() is negative as the web page opens, so that the return leads to the
// world map.
constexpr int kModeNoneRemembered = kModeWorldMap;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

std::string BlankPage() {
    return "file:///" + platform::EscapeForFileAddress(ProgramFolder() + "\\web\\blank.htm");
}

// The web-page screen's own navigation, refused for anything but the allowed addresses.
void Navigate(std::string_view address) {
    if (!IsAllowedWebAddress(address)) {
        TraceLog(kTraceBanner, "Refused to open a web address that is not http or https");
        return;
    }
    BrowserNavigate(address);
    // Recorded only for an accepted address, because OnShowWebPage compares against it to choose
    // between a reload and a fresh navigation.
    ThePanelState().lastWebAddress = std::string(address);
}

}  // namespace

ViewPanelState& ThePanelState() {
    static ViewPanelState state;
    return state;
}

bool IsAllowedWebAddress(std::string_view address) {
    if (StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://")) return true;
    const std::string& written = ThePanelState().clientWrittenPage;
    // The client's own page must match to the letter, and the empty check keeps an empty address
    // from passing before such a page has been written.
    if (!written.empty() && address == written) return true;
    const std::string own = "file:///" + platform::EscapeForFileAddress(ProgramFolder() + "\\web\\");
    // The address must go on past the web folder's own prefix, so the bare folder is refused, and
    // ".." is refused because it could climb out of the folder after a matching start.
    if (StartsWithNoCase(address, "file:///") && address.size() > own.size() &&
        address.substr(0, own.size()) == own && address.find("..") == std::string_view::npos)
        return true;
    return IsHelpPage(address);
}

bool IsHelpPage(std::string_view address) {
    const std::string path = platform::HtmlFilePath(address);
    if (path.empty()) return false;
    // The closing slash keeps a sibling folder such as "help2" from counting as "help". Both sides
    // are made canonical before they are compared, so the same place written in two ways still
    // matches.
    const std::string help = platform::path::Canonical(platform::path::Join(ProgramFolder(), "help")) + "/";
    const std::string page = platform::path::Canonical(path);
    return page.size() > help.size() && page.compare(0, help.size(), help) == 0;
}

// ---- side panels ----

int CVessasView::SetPanelTab(int tab) {
    // Choosing the tab already shown changes nothing, so its list is not refilled and the scene's
    // click mode stays.
    if (tab == panelTab_) return tab;
    CSceneWnd* scene = TheSceneFightState().sceneWindow;
    // A click mode left by the former tab is dropped first; the equipment, spell and item tabs set
    // their own again further down.
    if (scene) {
        scene->clickMode = SceneClickMode::kNone;
        scene->UpdateCursor();
    }
    const int mode = ViewMode();
    // Each of the two modes keeps its own button-bar tab. Closing the panels with tab 0 leaves the
    // remembered ones as they were.
    if (tab != 0) {
        if (mode == kModeScene) sceneButtonTab = buttonBar_.SelectedTab();
        if (mode == kModeWorldMap) mapButtonTab = buttonBar_.SelectedTab();
    }
    // Every panel is hidden first, so the switch below needs to show just the one that belongs to
    // the new tab.
    rosterList_.ShowWindow(platform::SW_HIDE);
    for (platform::Window* panel : std::initializer_list<platform::Window*>{
             &createVessa_, &pickVessa_, &equipList_, &spellBook_, &monsterList_, &status_, &itemList_})
        panel->ShowWindow(platform::SW_HIDE);
    const bool miniMapBefore = miniMapShown_;
    miniMapShown_ = false;
    // Arms a click mode in the scene alone; on the world map the same tabs show their lists
    // without it.
    auto clickMode = [&](SceneClickMode m) {
        if (scene && mode == kModeScene) scene->clickMode = m;
    };
    switch (tab) {
        case 1:
        case 4:
            rosterList_.ShowWindow(platform::SW_SHOW);
            break;
        case 2:
            pickVessa_.Card().ReloadArt();  // the theme may have changed since it was last shown
            pickVessa_.ShowWindow(platform::SW_SHOW);
            RefreshVessaList();
            break;
        case 3:
            createVessa_.Card().ReloadArt();
            createVessa_.ShowWindow(platform::SW_SHOW);
            RefreshNewVessaPanel();
            break;
        case 5:
            equipList_.FillItemList();
            equipList_.ShowWindow(platform::SW_SHOW);
            clickMode(SceneClickMode::kEquipment);
            break;
        case 6:
            spellBook_.ShowWindow(platform::SW_SHOW);
            // The panel shows even without a spell table, but its list is refreshed only when
            // there is one.
            if (SpellTable()) spellBook_.RefreshSpellList();
            clickMode(SceneClickMode::kSpell);
            break;
        case 7:
            status_.Card().ReloadArt();
            status_.ShowWindow(platform::SW_SHOW);
            RebuildPartyList();
            break;
        case 8:
            itemList_.FillList();
            itemList_.ShowWindow(platform::SW_SHOW);
            clickMode(SceneClickMode::kItem);
            break;
        case 9:
            monsterList_.ShowWindow(platform::SW_SHOW);
            monsterList_.FillList();
            break;
        default:
            break;
    }
    // The mini-map shares the screen with tabs 1, 4 and those above 9. Going from tab 1 to 4
    // leaves it shown and unpainted, while going from 1 to 5 changes the flag and repaints its
    // area.
    miniMapShown_ = tab == 1 || tab == 4 || tab > 9;
    InvalidateRect(&layout_.listArea, true);
    if (miniMapShown_ != miniMapBefore) InvalidateRect(&layout_.miniMap, false);
    panelTab_ = tab;
    return tab;
}

// ---- offers ----

void SetShopItems(std::string_view text) {
    ViewPanelState& state = ThePanelState();
    text = text.substr(0, kShopTextMax);
    const int groups = int(text.size() / kShopIdDigits);
    state.shopCount = 0;
    // The groups are read from the last to the first, so "00010002" gives the list 2, 1. Leftover
    // characters that do not make a full group are ignored: ten characters hold two ids.
    for (int g = groups - 1; g >= 0 && state.shopCount < kShopListSize; --g) {
        std::string digits(text.substr(std::size_t(g) * kShopIdDigits, kShopIdDigits));
        char* end = nullptr;
        long id = std::strtol(digits.c_str(), &end, 16);
        // All four characters must be taken by the conversion, so "12G4" is skipped. "13FF" is
        // 5119 and stays, "1400" is 5120 and is skipped.
        if (end != digits.c_str() + kShopIdDigits || id < kFirstShopItem || id > kLastShopItem) continue;
        state.shopItems[std::size_t(state.shopCount++)] = std::int32_t(id);
    }
    CVessasView* view = MainView();
    // An empty list closes the shop and withdraws its button. A new list only offers the button;
    // the window takes the ids when ShowShop fills it.
    if (state.shopCount < 1) {
        if (view) {
            view->ShowShop(false);
            view->ButtonBar().ShowShopButton(false);
        }
    } else if (view) {
        view->ButtonBar().ShowShopButton(true);
    }
}

int CVessasView::ShowShop(bool show) {
    ViewPanelState& state = ThePanelState();
    if (show) {
        // The window is made on the first showing and afterwards only hidden. Centring comes
        // before the restore, as it would otherwise undo the restored position.
        if (!shop_.IsWindow()) {
            shop_.CreateModeless(this);
            shop_.CenterWindow(this);
            RestoreWindowPosition(shop_, "Shop");
        }
        shop_.FillItemList(std::span<const int>(state.shopItems.data(), std::size_t(state.shopCount)));
        shop_.ShowWindow(platform::SW_SHOW);
        shopShown_ = true;
        state.shopOpen = 1;
    } else {
        state.shopOpen = 0;
        shopShown_ = false;
        if (shop_.IsWindow()) shop_.ShowWindow(platform::SW_HIDE);
    }
    return 0;
}

void SetMissionButton(std::string_view text) {
    CVessasView* view = MainView();
    if (!view) return;
    // Withdrawing the offer also hides a panel that may still be open on it.
    if (text.empty()) view->ShowMissionsPanel(false, 0, "");
    view->ButtonBar().ShowMissionButton(std::string(text));
}

int CVessasView::ShowMissionsPanel(bool show, int mode, std::string_view text) {
    if (show) {
        missions_.FillList(mode, text);
        missions_.ShowWindow(platform::SW_SHOW);
        missionsShown_ = true;
    } else {
        if (missions_.IsWindow()) missions_.ShowWindow(platform::SW_HIDE);
        missionsShown_ = false;
    }
    return 0;
}

int CVessasView::ShowTrophyBag(bool show) {
    ViewPanelState& state = ThePanelState();
    if (show) {
        int columns = 0, rows = 0;
        // Without a bag nothing opens and trophyBagOpen keeps its value.
        if (GetTrophyBagSize(columns, rows) < 1) return 0;
        if (!trophyBag_.IsWindow()) {
            trophyBag_.CreateModeless(this);
            trophyBag_.CenterWindow(this);
        }
        trophyBag_.FitToBag();
        trophyBag_.ShowWindow(platform::SW_SHOW);
        state.trophyBagOpen = 1;
    } else {
        state.trophyBagOpen = 0;
        if (trophyBag_.IsWindow()) trophyBag_.ShowWindow(platform::SW_HIDE);
    }
    return 0;
}

// Returns its argument even when no bag could be shown; IsTrophyBagOpen tells the real state.
int ShowTrophyBag(int show) {
    if (CVessasView* view = MainView()) view->ShowTrophyBag(show != 0);
    return show;
}

int IsTrophyBagOpen() {
    return ThePanelState().trophyBagOpen;
}

int CVessasView::OpenMiniGame(bool open, int n) {
    ViewPanelState& state = ThePanelState();
    if (open) {
        // A number outside 1..8 is ignored before the sound plays, and a game already open stays
        // open.
        if (n < 1 || n > kMiniGameCount) return 0;
        PlaySoundByName("OpenDialog.wav");
        miniGames_.Open(n);
        state.openMiniGame = n;
    } else {
        // The number also names a game only offered; only a game's open window closes with a sound.
        if (miniGames_.OpenGame() >= 1) PlaySoundByName("CloseDialog.wav");
        miniGames_.Close();
        state.openMiniGame = 0;
    }
    return 0;
}

void SetGameButton(int n) {
    CVessasView* view = MainView();
    if (n < 1 && view) view->OpenMiniGame(false, 0);
    if (!view) return;
    view->ButtonBar().ShowGameButton(n >= 1 ? n : 0);
    // An offered and an open game share this number. It outlasts a visit to the web page, after
    // which ReturnFromWebPage puts the button back from it.
    ThePanelState().openMiniGame = n >= 1 ? n : 0;
}

void CVessasView::TickPopups() {
    miniGames_.Tick();
    monsterList_.TickRedraw();
    spellBook_.AnimateSparkles();
    SampleLagCounters();
    // The map's marks of who stands near hold only while the map is what is drawn.
    if (ViewMode() != kModeWorldMap) TheMapNearbyMarks().valid = false;
    if (CWndStatus* status = StatusWindow()) status->Tick();
    VessaDiaryTick();
    BookOfGaieaTick();
    RefreshSceneStepper();
}

// ---- web page ----

std::intptr_t CVessasView::OnShowWebPageMessage(std::uintptr_t mode, std::intptr_t address) {
    // The address crosses the message as an integer, so the string must still be alive when the
    // message is handled.
    OnShowWebPage(int(std::intptr_t(mode)), reinterpret_cast<const char*>(address));
    return 0;
}

// Mode -1 leaves the game mode alone, while the others switch to the web-page screen. Mode 1 stops
// after that switch, and mode 2 loads a blank page first and goes on as mode 0.
int CVessasView::OnShowWebPage(int mode, const char* address) {
    ViewPanelState& state = ThePanelState();
    state.webPageUsed = 1;
    const std::string given = address ? address : "";
    if (mode == -1) {
        if (!given.empty()) Navigate(given);
    } else if (ViewMode() != kModeWebPage) {
        // Remembered only when coming from another mode; a second call on the web page would
        // otherwise store the page itself, and the return would lead nowhere.
        state.rememberedMode = ViewMode() >= 0 ? ViewMode() : kModeNoneRemembered;
        if (IsIncarnated())
            if (Hero* local = LocalHero()) SetCharacterPosition(0, local->x, local->y);
        SetGameMode(kModeWebPage);
    }
    if (mode == 2) {
        // This bypasses Navigate, so lastWebAddress still holds the page before the blank one.
        BrowserNavigateAndWait(BlankPage());
        mode = 0;
    }
    if (mode == 1) return 0;
    if (given.empty()) {
        Navigate(BrowserHomePage());
    } else if (given == state.lastWebAddress && BrowserLastAddress() == given) {
        // A reload needs both records to agree, since lastWebAddress alone does not notice the
        // blank page loaded by mode 2.
        BrowserReload();
    } else {
        Navigate(given);
    }
    return 0;
}

void ShowWebPage(int mode, const char* address) {
    if (CVessasView* view = MainView()) view->OnShowWebPage(mode, address);
}

void ReturnFromWebPage() {
    CVessasView* view = MainView();
    if (!view) return;
    ViewPanelState& state = ThePanelState();
    view->SetGameMode(state.rememberedMode);
    // At most one button is put back, and a mini-game goes before the shop.
    if (state.openMiniGame >= 1)
        view->ButtonBar().ShowGameButton(state.openMiniGame);
    else if (state.shopCount > 0)
        view->ButtonBar().ShowShopButton(true);
    view->SetFocus();
}

// ---- editors ----

void CVessasView::OpenObjectEditor() {
    // True only when this call created the window, so an editor opened again keeps the place the
    // user gave it.
    const bool made = !objectEditorList_.IsWindow() && objectEditorList_.CreateModeless(this);
    // A new editor window takes its place in the editor's layout before it shows, so that showing
    // keeps it wholly on the screen.
    if (made) TileEditorWindows();
    objectEditorList_.ShowWindow(platform::SW_SHOW);
    objectEditorList_.FillObjectList(-1);
    SetGameMode(kModeObjectEditor);
}

void CVessasView::OpenLinkEditor() {
    const bool made = !linkEditorList_.IsWindow() && linkEditorList_.CreateModeless(this);
    // A new editor window takes its place in the editor's layout rather than over the map, before it
    // shows, so that showing keeps it wholly on the screen. Made after the world's load, it fills
    // the lists that load fills (target maps, monster groups, camp pictures, music) itself.
    if (made) {
        linkEditorList_.FillCombos();
        TileEditorWindows();
    }
    linkEditorList_.ShowWindow(platform::SW_SHOW);
    linkEditorList_.FillLinkList(-1);
    SetGameMode(kModeLinkEditor);
}

void CVessasView::OpenQuestEditor(std::string_view name) {
    if (!questEditorFile_.IsWindow()) questEditorFile_.CreateModeless(this);
    questEditorFile_.ShowWindow(platform::SW_SHOW);
    // An empty name just shows the window, without loading a file. Unlike the object and link
    // editors, this one leaves the game mode as it is.
    if (!name.empty()) questEditorFile_.OpenFile(name);
}

void CVessasView::ReturnToMapFromEditor() {
    SetGameMode(kModeWorldMap);
    const WorldState& world = TheWorldState();
    // The map centre is in whole map units and positions are in 1/256 of one, so a centre of 100
    // becomes 25600.
    SetCharacterPosition(0, world.mapCenterX * 256, world.mapCenterY * 256);
    // Follows the move, so that it works from the vessa's new position.
    MarkLinkUnderVessaTaken();
}

void CVessasView::OpenFilmStrip(std::string_view folder) {
    if (!filmStripList_.IsWindow()) filmStripList_.CreateModeless(this);
    filmStripList_.ShowWindow(platform::SW_SHOW);
    // The folder is loaded on each call, also into a window that was already open.
    filmStripList_.LoadFolder(folder);
}
