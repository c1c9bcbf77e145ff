// The view's incarnation, its scene mode and the closing of its panels.
#include <string>

#include "chat/chat_services.h"
#include "community/roster.h"
#include "core/frame_services.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "core/trace_log.h"
#include "core/vessas_view.h"
#include "frontend/view_panels.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "minigames/minigame_services.h"
#include "platform/common_dialogs.h"
#include "platform/message_ids.h"
#include "play/play_rules.h"
#include "session/player_identity.h"
#include "sound/sound_services.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/game_text.h"
#include "world/options.h"
#include "world/world_crc.h"
#include "world/world_state.h"

namespace {

constexpr int kMapCentre = 128 * 256;  // 1/256 map units
constexpr int kIncarnateSound = 82;
constexpr int kOptionHotKeyPopup = 0;  // "Show Hot-Key popup window while in scenes."
constexpr int kControlsHelpCommand = 32774;
constexpr int kForcedSkinChange = 1;  // the vessa being made is not incarnated yet
constexpr const char* kLastIncarnationKey = "lastIncarnationName";
constexpr const char* kIncarnationCountKey = "numIncarnations";
constexpr const char* kPreferencesSection = "Preferences";
constexpr const char* kProgramTitle = "Morvane";

// Carries out the steps of an incarnation against the live view, frame, settings and packet
// senders. The object keeps no progress of its own: the in-progress mark lives outside it, goes up
// in SaveAndStampVessa and comes down in SendHeroState, so a run has to reach both.
class ViewIncarnationSteps : public IncarnationSteps {
public:
    explicit ViewIncarnationSteps(CVessasView& view) : view_(view) {}

    void SaveAndStampVessa() override {
        // The mark goes up before the vessa is incarnated, so code called from there on already
        // sees an incarnation under way.
        SetIncarnationInProgress(true);
        IncarnateLocalVessa();
    }
    void AnnounceVessa() override {
        TheGuildScoreCounters() = {};
        ResetGuildRelations();
        SendPacket('3');
        SendPacket('U');
    }
    void PlaceOnMap() override {
        MarkVisitedMapLinks();
        // Passing true does more than close the scene: it also puts the view into world map mode
        // and rewrites the title, so the position below is set with the map already in front.
        view_.LeaveScene(true);
        SetCharacterPosition(0, kMapCentre, kMapCentre);
        RefreshSpellBookIfVisible();
        MapTickFlags& flags = TheMapTickFlags();
        flags.repaint = true;
        // These two flags are a pair: DisarmArrivalChecks lowers both together, while repaint is
        // left alone there.
        flags.arrivalCheck = true;
        flags.arrivalArmed = true;
        SelectedSpellSlot() = -1;
    }
    void RememberIncarnation() override {
        TraceLog(kTraceBanner, "I am incarnating into the world now.");
        Hero& hero = Local();
        WriteSerNumInfo(PlayerSerial(), kLastIncarnationKey, FixedText(hero.name));
        view_.RefreshHotKeysDialog();
        RecordWorldTravel(WorldCrc());
    }
    void GoToVessaLink() override {
        Hero& hero = Local();
        // The link travels in the first message parameter and the map in the second, so the
        // handler has to read them in that order. Without a frame the step does nothing.
        if (CMainFrame* frame = MainFrame())
            frame->SendMessage(kMsgGoToLink, std::uintptr_t(hero.lastLink), std::intptr_t(hero.map));
    }
    bool TakeStartFlag() override { return ::TakeStartFlag(Local()); }
    void DisarmArrivalChecks() override {
        TheMapTickFlags().arrivalCheck = false;
        TheMapTickFlags().arrivalArmed = false;
    }
    void SendHeroState() override {
        SendPacket('s');
        SetIncarnationInProgress(false);
    }
    // The leading :: is needed. Without it the name would find this member again and the call
    // would recurse without end.
    bool HasGlobePosition() override { return ::HasGlobePosition(); }
    bool AskYesNo(std::string_view text, std::string_view caption) override {
        // Only an explicit yes counts as true; every other result of the box is taken as no.
        return platform::MessageBox(&view_, text, caption, platform::MB_YESNO) == platform::IDYES;
    }
    void RunSlashCommand(std::string_view line) override { DoSlashCommand(line); }
    int ReadIncarnationCount() override {
        // The last argument is the default, so a player with no stored count starts from 0.
        return ClientSettings().GetInt(kPreferencesSection, kIncarnationCountKey, 0);
    }
    void WriteIncarnationCount(int count) override {
        ClientSettings().WriteInt(kPreferencesSection, kIncarnationCountKey, count);
    }
    void PostControlsHelp() override {
        if (CMainFrame* frame = MainFrame()) frame->PostMessage(platform::WM_COMMAND, kControlsHelpCommand);
    }
    void FinishIncarnation() override {
        PlaySoundByName(GameText(kIncarnateSound));
        RefreshRosterRow(Local().serial);
        RefreshGuildWarWindow();
        ResetTactics();
        if (CBookOfTacticsDlg* book = TheBookOfTactics()) book->RefreshMaps();
    }

private:
    // Slot 0 exists whenever the view can incarnate: the frame owns the table.
    static Hero& Local() { return *LocalHero(); }

    // Not owned. Incarnate keeps the steps inside the same view this refers to, so the reference
    // holds as long as they are used from there.
    CVessasView& view_;
};

}  // namespace

// The class is hidden in the unnamed namespace, so code elsewhere gets its steps through this
// function. The view must outlive the returned object.
std::unique_ptr<IncarnationSteps> MakeViewIncarnationSteps(CVessasView& view) {
    return std::make_unique<ViewIncarnationSteps>(view);
}

void CVessasView::Incarnate() {
    // The steps dereference LocalHero() without a test of their own, so this check has to come
    // before they run.
    if (LocalHero() == nullptr) return;
    // Built on the first incarnation and used again for later ones.
    if (!incarnationSteps_) incarnationSteps_ = MakeViewIncarnationSteps(*this);
    RunIncarnation(*incarnationSteps_);
}

bool CVessasView::EnterSceneMode(std::uint32_t hostSerial, int sceneNumber) {
    // When the session does not start, the game mode and the hot-key window stay as they were and
    // the caller gets false.
    if (!StartSceneSession(TheSceneFightState().sceneWindow, hostSerial, sceneNumber)) return false;
    SetGameMode(kModeScene);
    if (IsIncarnated() && GetOption(kOptionHotKeyPopup)) hotKeyEntries_.ShowWindow(platform::SW_SHOW);
    return true;
}

void CVessasView::ClearScenePane() {
    ClearSceneSession(TheSceneFightState().sceneWindow);
}

void CVessasView::LeaveScene(bool backToMap) {
    CloseAllPanels(false);
    // The scene's offers end with it.
    SetShopItems("");
    SetMissionButton("");
    LeaveSceneSession();
    hotKeyEntries_.ShowWindow(platform::SW_HIDE);
    ShowHotKeyStrip(false);
    // With backToMap false the scene is torn down but the game mode and the title are left for the
    // caller to settle.
    if (!backToMap) return;
    SetGameMode(kModeWorldMap);
    if (CMainFrame* frame = MainFrame()) {
        const WorldState& world = TheWorldState();
        // The map number is tested before it indexes the table. Outside 0 to kMapCount - 1 the
        // name is empty and the title begins as "Morvane - " with nothing after the dash.
        const char* mapName = world.mapNumber >= 0 && world.mapNumber < kMapCount
                                  ? SmallTables().maps[world.mapNumber].mapName
                                  : "";
        std::string title = std::string(kProgramTitle) + " - " + mapName;
        AppendTitleVessaInfo(title);
        frame->SetWindowText(title);
    }
}

// The flag only widens the closing: it is handed on to the frame's tool windows and decides
// whether ClearSpringy runs. Everything else here is closed either way.
void CVessasView::CloseAllPanels(bool all) {
    SetPanelTab(0);
    ShowShop(false);
    OpenMiniGame(false, 0);
    ShowMissionsPanel(false, 0, "");
    bookOfTactics_.ShowWindow(platform::SW_HIDE);
    if (CMainFrame* frame = MainFrame()) frame->CloseToolWindows(all);
    if (all) ClearSpringy();
    CloseSceneStepper();
    hotKeyEntries_.ShowWindow(platform::SW_HIDE);
}

void CVessasView::ShowMessage(std::string_view text, std::string_view caption) {
    platform::MessageBox(this, text, caption, platform::MB_OK);
}

void CVessasView::ApplyChosenSkin() {
    ChangeSkin(kForcedSkinChange);
}

void CVessasView::RunAbilityPointsDialog(int points) {
    // The mark must cover the whole of DoModal, which returns when the dialog is done. An exit
    // added in between would have to lower it as well.
    ModalDialogOpen() = true;
    abilityPoints_.SetPointsToSpend(points);
    abilityPoints_.DoModal();
    ModalDialogOpen() = false;
}
