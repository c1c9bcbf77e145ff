// The first-level words of the slash commands, the help questions, the cheat rule and the alias
// fall-through.
#include "chat/slash_commands.h"

#include <algorithm>
#include <cstdio>

#include "chat/chat_colours.h"
#include "chat/chat_options.h"
#include "chat/chat_pane.h"
#include "chat/chat_print.h"
#include "chat/chat_services.h"
#include "chat/chat_state.h"
#include "chat/chat_text_util.h"
#include "chat/server_messages_dlg.h"
#include "chat/slash_match.h"
#include "chat/slash_open_files.h"
#include "chat/slash_play_actions.h"
#include "community/community_services.h"
#include "community/roster.h"
#include "community/roster_menu.h"
#include "core/frame_services.h"
#include "core/game_messages.h"
#include "core/help_file.h"
#include "core/main_frame.h"
#include "core/password_dialog.h"
#include "core/vessas_view.h"
#include "editor/book_of_colors_dialog.h"
#include "editor/vessa_admission.h"
#include "frontend/view_panels.h"
#include "hero/hero_setup.h"
#include "hero/hero_table.h"
#include "minigames/minigame_services.h"
#include "platform/clock.h"
#include "platform/game_random.h"
#include "play/combat/battle_rewards.h"
#include "play/items/possessions.h"
#include "play/map/map_paint.h"
#include "play/map/map_state.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "qfnet_exports.h"
#include "session/chat_rules.h"
#include "session/packet_scene.h"
#include "session/packet_stats.h"
#include "session/peer_session.h"
#include "session/send_packet.h"
#include "sound/sound_tables.h"
#include "sound/sound_window.h"
#include "sound/volume_dialog.h"
#include "world/game_tables.h"
#include "world/options.h"

namespace {
// DoSlashCommand takes a typed line and passes it through a few words of its own, then
// DoMoreSlashCommands, then SecondHalf, and last the player's aliases. A result of 1 means the
// line is used up; 0 leaves it, perhaps rewritten, for the caller to go on with as chat. Commands
// that count as cheating run through Cheat, which asks first and raises the cheater mark
// afterwards. Away, gossip and hidden-command state lives in the shared ChatState, so one command
// changes how later ones behave.
constexpr int kOptionBubbles = 5;
constexpr char kStringsSection[] = "STRINGS";
constexpr std::size_t kAfkCommandChars = 3;     // "afk"
constexpr std::size_t kHelpPrefixChars = 5;     // "help "
constexpr std::size_t kStepperPrefixChars = 8;  // "stepper "
constexpr int kMaxFx = 255;
constexpr int kMaxItem = 5119;
constexpr int kMaxSpell = 767;
constexpr int kMaxMonster = 4095;
constexpr int kMaxLevel = 100;
constexpr int kClassNumbers = 89;
constexpr int kTitleVariantMask = 3;
constexpr int kPokedexPanel = 9;
constexpr int kPiMiniGame = 3;
constexpr int kPetMiniGame = 5;
constexpr int kAsteroidMiniGame = 6;
constexpr std::uint32_t kMallocColour = 0xFF00FF;
constexpr char kOpenDialogSound[] = "OpenDialog.wav";
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr int kFailTries = 100000;
constexpr int kPercent = 100;
constexpr int kTrainingScale = 10000;

std::uint32_t Colour(int slot) {
    return ChatColour(slot);
}
bool IsSolo() {
    return SessionNetworkType() == 0;
}
// Gives 0 when there is no local hero, so callers can pass the result on without a null test.
std::uint32_t MySerial() {
    const Hero* me = LocalHero();
    return me ? me->serial : 0;
}

// Rule 6: the mark rises after an allowed cheat; a first mark goes out at once.
void AfterCheat(int markBefore) {
    // At kMaxCheaterMark the mark stays where it is.
    SetCheaterMark(std::min(CheaterMark() + 1, kMaxCheaterMark));
    UpdateRoster(2, MySerial());
    if (markBefore == 0) SendPacket('s');
}

// Asks for consent, runs the action and then marks the vessa. A refusal also returns 1, so the
// line counts as handled and does not go on to the aliases. The mark is read before run because
// Gimme raises it itself: read later, a first mark would look like an old one and the packet in
// AfterCheat would not go out.
template <class Run>
int Cheat(Run run) {
    int before = CheaterMark();
    if (!ConfirmCheat()) return 1;
    run();
    AfterCheat(before);
    return 1;
}

void Toggle(bool& flag) {
    flag = !flag;
}
// For integer flags: any nonzero value becomes 0, and 0 becomes 1.
void Toggle(std::int32_t& flag) {
    flag = flag ? 0 : 1;
}

// Turns away mode on with the typed message, or with the saved one when the command stands alone.
// Typing it again while away restarts the tick count and does not switch the mode off.
void EnterAway(SlashMatch m) {
    ChatState& s = TheChatState();
    s.afk = true;
    s.afkStartTick = platform::clock::TickCount();
    platform::Settings& settings = ClientSettings();
    if (m.rest.size() > kAfkCommandChars) {
        // Skips the word and the one character after it: "afk lunch" has 9 characters, so the text
        // from index 4, "lunch", is cut to kAwayMessageChars and saved for the next plain "afk".
        std::string_view text = m.rest.substr(std::min(m.rest.size(), kAfkCommandChars + 1));
        s.afkMessage = std::string(text.substr(0, kAwayMessageChars));
        settings.WriteString(kStringsSection, "afk", s.afkMessage);
    } else {
        s.afkMessage = settings.GetString(kStringsSection, "afk", kDefaultAwayMessage);
    }
    SendPacket('s');
    RefreshRosterRow(MySerial());
}

// Flips gossip mode and keeps the input colour in step with it. The colour first goes back to the
// player's normal one and turns to the gossip colour only if the mode is still on after the
// channel test. Without a chat pane the mode still changes and just the colouring is skipped.
void ToggleGossip() {
    ChatState& s = TheChatState();
    CBottomView* pane = ChatPane();
    Toggle(s.gossipMode);
    if (pane) pane->Input().SetTextColour(Colour(kMyTextSlot));
    // Channel 0 counts as not tuned. The mode is put back to 0 here, so the player reads the
    // request to tune and then, from the last branch, that gossip mode is off.
    if (s.gossipMode && CurrentChannel() == 0) {
        s.gossipMode = 0;
        PrintChat("Please /TUNE to a channel before gossiping.", Colour(kGossipTextSlot));
    }
    if (s.gossipMode) {
        if (pane) pane->Input().SetTextColour(Colour(kGossipTextSlot));
        char text[96];
        std::snprintf(text, sizeof text, "Gossip mode is now ON. Your chat will be sent only to channel %d.",
                      int(CurrentChannel()));
        PrintChat(text, Colour(kGossipTextSlot));
    } else {
        PrintChat("Gossip mode is now OFF.", Colour(kGossipTextSlot));
    }
}

void ToggleEavesdrop() {
    // The preference flips before the server's rule is looked at; that rule decides which message
    // is printed, not whether the preference changes.
    Toggle(Prefs().eavesdropEnabled);
    if (!ServerAllowsEavesdrop())
        PrintChat("Eavesdropping is disabled on this server.", Colour(kWhisperTextSlot));
    else if (Prefs().eavesdropEnabled)
        PrintChat("You can now hear all chat in world", Colour(kWhisperTextSlot));
    else
        PrintChat("You are no longer eavesdropping", Colour(kWhisperTextSlot));
}

// Fills hit and magic points to their maximum. The scene actor holds its own copy of both, so they
// are copied across and its status row redrawn; a vessa outside the scene skips that part, and the
// packet is sent either way.
void Inn() {
    Hero* me = LocalHero();
    if (!me) return;
    me->hitPoints = me->maxHitPoints;
    me->magicPoints = me->maxMagicPoints;
    if (Actor* a = SceneActor(FindSceneActor(me->serial))) {
        a->hitPoints = me->hitPoints;
        a->magicPoints = me->magicPoints;
        UpdateActorStatusRow(FindSceneActor(me->serial));
    }
    SendPacket('s');
}

void Gimme() {
    Hero* me = LocalHero();
    if (!me) return;
    // Item and spell ids start at 1 and the limits are included, so entry 0 is passed over in both
    // loops.
    for (int item = 1; item <= kMaxItem; ++item) AddItemCount(*me, item, 1);
    for (int spell = 1; spell <= kMaxSpell; ++spell) LearnSpell(spell);
    PruneKnownSpells(*me);
    RefreshItemsWindow(-1);
    // The mark never goes down: a vessa marked above 52 keeps its mark.
    SetCheaterMark(std::max(CheaterMark(), kGimmeCheaterMark));
}

// 100,000 casts of the selected spell at the vessa's magic ratio and element training.
void SpellFailureTest() {
    const Hero* me = LocalHero();
    const SpellRecord* spells = SpellTable();
    int spell = SelectedSpellSlot();
    // The slot is checked here because it indexes the spell table below; slot 0 counts as no
    // selection.
    if (!me || !spells || spell < 1 || spell > kMaxSpell) {
        PrintChat("No Spell Selected.", kWhite);
        return;
    }
    int element = spells[spell].element;
    // An element outside the hero's training array cannot be looked up in elementPP, so the test
    // ends before the read.
    if (element < 0 || element >= kHeroElements) {
        PrintChat("can't evaluate chaos element", kWhite);
        return;
    }
    int points = me->elementPP[element];
    int chance = SuccessChancePercent(me->magicRatio, points);
    int training = SkillLevelFromPoints(points, kTrainingScale);
    int successes = 0;
    // A roll is the remainder by 100, and it succeeds when it is below the chance: with a chance
    // of 30, rolls 0 to 29 count, so about 30,000 successes are expected.
    for (int i = 0; i < kFailTries; ++i)
        if (platform::GameRand().Next() % kPercent < chance) ++successes;
    char text[320];
    // Training is held in thousandths, so 12345 prints as 12.345 and 12005 as 12.005. The last
    // percentage is rounded to nearest by adding 500 before dividing by 1000: 30,499 successes
    // give 30 and 30,500 give 31.
    std::snprintf(
        text, sizeof text,
        "With magic ratio %d%%, casting %s, element %s (training %d.%03d) should succeed %d%%.. actually "
        "succeeded %d out of %d tries. (%d%%)",
        me->magicRatio, GetSpellName(spell), GetElementName(element).c_str(), training / 1000,
        training % 1000, chance, successes, kFailTries,
        (successes + kFailTries / kPercent / 2) / (kFailTries / kPercent));
    PrintChat(text, kWhite);
}

// "/fight" with an argument: an optional '+' and '-', then a monster id or "l" and a level.
void Fight(std::string_view arg) {
    while (!arg.empty() && arg[0] == ' ') arg.remove_prefix(1);
    // With nothing but spaces as the argument, the fight starts; the other forms add a monster to
    // it.
    if (arg.empty()) {
        StartTestFight();
        return;
    }
    bool plus = false;
    int sign = 1;
    // The signs are read in this order, '+' and then '-', so "+-12" sets both.
    if (arg[0] == '+') {
        plus = true;
        arg.remove_prefix(1);
    }
    if (!arg.empty() && arg[0] == '-') {
        sign = -1;
        arg.remove_prefix(1);
    }
    // An id of 0 means no monster was found, and the function then ends without adding one.
    int id = 0;
    if (!arg.empty() && (arg[0] == 'l' || arg[0] == 'L')) {
        // Takes the first monster in table order that is in use and has exactly this level. An
        // unusable level or a missing table stops the loop before its first step.
        std::optional<int> level = NumberIn(arg.substr(1), 0, kMaxLevel);
        const MonsterRecord* monsters = MonsterTable();
        for (int i = 1; level && monsters && i <= kMaxMonster; ++i)
            if (monsters[i].inUse && monsters[i].level == *level) {
                id = i;
                break;
            }
    } else {
        id = NumberIn(arg, 1, kMaxMonster).value_or(0);
    }
    if (id == 0) return;
    int v = sign * id;
    // The signs pick the team while the id stays positive: "12" gives team 0, "+12" team 2, and
    // "-12" or "+-12" team 1, since a minus outweighs the plus.
    int team = plus && v > 0 ? 2 : (v < 0 ? 1 : 0);
    if (!ConfirmCheat()) return;
    AddTestFightMonster(id, team);
}

void OpenMiniGame(int n) {
    if (CVessasView* view = MainView()) view->OpenMiniGame(true, n);
}

void ShowVolumeWindow() {
    CMainFrame* frame = MainFrame();
    // Does nothing until the dialog's window exists.
    if (!frame || !frame->VolumeDialog().IsWindow()) return;
    // Open plays the opening sound, puts the window back where it was and loads the sliders.
    frame->VolumeDialog().Open();
    frame->VolumeDialog().ShowWindow(platform::SW_RESTORE);
}

// Hands the sound window to run by reference, and skips the call when there is no main frame.
template <class Run>
void WithSoundWindow(Run run) {
    if (CMainFrame* frame = MainFrame()) run(frame->SoundWindow());
}

void PrintMalloc() {
    const AllocationStats& a = TrackedAllocStats();
    char text[80];
    // The byte total is 64 bits wide and is capped before the cast to int, so 3,000,000,000 bytes
    // print as 2147483647 and not as a negative number.
    std::snprintf(text, sizeof text, "Malloc Space: %d (%d alloced)", int(a.Span()),
                  int(std::min<std::uint64_t>(a.totalBytes, 0x7FFFFFFF)));
    PrintChat(text, kMallocColour);
}

// The words from "kep" on; -1 when none matched.
int SecondHalf(std::string& line, SlashMatch m) {
    // The tests run from top to bottom and the first match returns, so a form with an argument has
    // to stand before a bare prefix of the same word. WordArg leaves the argument in arg. A branch
    // returns 1 when it has dealt with the line and 0 when the line should go on as chat.
    std::string_view arg;
    if (m.Word("kep") || m.Word("admin")) {
        if (CServerMessagesDlg* admin = AdminWindow(); admin && admin->IsWindow())
            admin->ShowWindow(platform::SW_RESTORE);
        return 1;
    }
    if (m.Word("fail")) {
        SpellFailureTest();
        return 1;
    }
    if (m.Word("inn")) return Cheat(Inn);
    if (m.WordArg("scene ", arg)) {
        // Tested before Cheat, so a player who is not playing is neither asked nor marked.
        if (!IsPlayingOnline()) return 1;
        std::string number(arg);
        return Cheat([number] {
            if (CMainFrame* f = MainFrame())
                f->PostMessage(kMsgEnterScene, MySerial(), std::intptr_t(ParseNumber(number).value_or(0)));
        });
    }
    if (m.WordArg("easter ", arg)) {
        RunChatReport("ShowEaster", arg);
        return 1;
    }
    if (m.WordArg("tune ", arg)) {
        // Text that is not a number tunes to channel 0, which ToggleGossip treats as no channel.
        SetCurrentChannel(std::int32_t(ParseNumber(arg).value_or(0)));
        return 1;
    }
    // Reached when no argument followed; above the previous test, this prefix would catch "tune 5"
    // as well and report the channel instead of changing it.
    if (m.Prefix("tune")) {
        char text[64];
        std::snprintf(text, sizeof text, "You are currently tuned to channel %d.", int(CurrentChannel()));
        PrintChat(text, Colour(kGossipTextSlot));
        return 1;
    }
    if (m.Word("bubbles")) {
        SetOption(kOptionBubbles, GetOption(kOptionBubbles) ? 0 : 1);
        return 1;
    }
    if (m.Prefix("http") || m.Prefix("www")) {
        // A bare "www..." address is a web address, never a file.
        std::string url(m.rest);
        // The scheme is added before the link test and the browser call. Text that fails the test
        // opens nothing, but the line still counts as handled.
        if (m.Prefix("www")) url = "http://" + url;
        if (IsWebLink(url)) ShowWebPage(0, url.c_str());
        return 1;
    }
    if (m.Prefix("web")) {
        ShowWebPage(1, nullptr);
        return 1;
    }
    if (m.Word("fps")) {
        Toggle(FrameRateShown());
        return 1;
    }
    if (m.WordArg("gender ", arg)) {
        // Masking keeps the two low bits, so the variant stays within 0 to 3: 6 becomes 2, and
        // text without a number becomes 0.
        if (Hero* me = LocalHero()) me->titleVariant = int(ParseNumber(arg).value_or(0)) & kTitleVariantMask;
        return 1;
    }
    if (m.Prefix("afk")) {
        EnterAway(m);
        return 1;
    }
    if (m.WordArg("shout ", arg)) {
        // The command becomes the one-character chat form, and returning 0 lets the caller go on
        // with the new line. The whisper words below do the same with ';'.
        line = "!" + std::string(arg);
        return 0;
    }
    if (m.WordArg("w ", arg)) {
        line = ";" + std::string(arg);
        return 0;
    }
    if (m.WordArg("r ", arg)) {
        std::uint32_t target = ThePlayerMenu().serial;
        line = ";" + std::string(arg);
        // Answers the player last held by the player menu. A serial below 1 when read as signed,
        // or the player's own, has nobody to answer, so the line ends here.
        if (std::int32_t(target) < 1 || target == MySerial()) return 1;
        // Set just before returning 0, so that it is in place when the caller goes on with the ';'
        // line.
        TheChatState().oneShotWhisperTarget = target;
        return 0;
    }
    if (m.WordArg("fx ", arg)) {
        if (std::optional<int> fx = NumberIn(arg, 0, kMaxFx)) SetSceneFx(*fx);
        return 1;
    }
    // Accepted without any effect, which keeps both words from reaching the alias lookup.
    if (m.WordArg("level ", arg) || m.WordArg("seed ", arg)) return 1;
    if (m.Word("sayings")) {
        OpenAliasFile();
        return 1;
    }
    if (m.Word("diary")) {
        OpenDiaryFile();
        return 1;
    }
    if (m.Word("colors")) {
        PlaySoundByName(kOpenDialogSound);
        RunBookOfColors(MainFrame());
        return 1;
    }
    if (m.Word("tactics")) {
        ShowBookOfTactics();
        return 1;
    }
    if (m.Word("peek")) {
        // Works once "ouvrir" has set hiddenCommands; until then the word is swallowed silently.
        if (TheChatState().hiddenCommands) Toggle(TheChatState().peekMode);
        return 1;
    }
    if (m.Word("skin")) {
        ChangeSkin(0);
        return 1;
    }
    if (m.Word("pi")) {
        OpenMiniGame(kPiMiniGame);
        return 1;
    }
    if (m.Word("lag")) {
        ShowLagOMeter();
        return 1;
    }
    if (m.Word("share")) {
        Toggle(ShareDetailsShown());
        return 1;
    }
    if (m.Word("volume")) {
        PlaySoundByName(kOpenDialogSound);
        ShowVolumeWindow();
        return 1;
    }
    if (m.Word("earth") || m.Word("gaiea")) {
        ShowBookOfGaiea();
        return 1;
    }
    if (m.Word("halo")) {
        if (IsPlayingOnline()) ShowHaloPoints();
        return 1;
    }
    if (m.Prefix("stepper")) {
        if (!IsPlayingOnline() || !IsSolo()) return 1;
        // Takes what follows "stepper ": "stepper 12" gives "12", while the bare word gives an
        // empty string, which parses to 0 and opens the stepper alone.
        std::string after(m.rest.size() > kStepperPrefixChars ? m.rest.substr(kStepperPrefixChars) : "");
        return Cheat([after] {
            PlaySoundByName(kOpenDialogSound);
            OpenSceneStepper();
            // A scene of 1 or more goes back through the dispatcher as a "/scene" line, so that
            // command's own question and mark apply too. The view points into a temporary string,
            // which lives until the call returns.
            if (ParseNumber(after).value_or(0) >= 1) DoSlashCommand(std::string_view("/scene " + after));
        });
    }
    if (m.WordArg("give ", arg) || m.WordArg("take ", arg)) {
        std::string code(arg);
        // Both words share this branch, and the sign tells ApplyGiftCode which was typed: 1 for
        // give, -1 for take.
        int sign = m.Prefix("give ") ? 1 : -1;
        return Cheat([code, sign] {
            ApplyGiftCode(code, sign);
            RefreshItemsWindow(-1);
        });
    }
    if (m.WordArg("fight ", arg)) {
        // Needs solo play and an existing scene window; otherwise the line ends without a question
        // or a mark.
        if (!IsSolo() || !SceneWindowExists()) return 1;
        std::string what(arg);
        return Cheat([what] { Fight(what); });
    }
    if (m.Word("password")) {
        if (Hero* me = LocalHero()) SetVessaPassword(MainFrame(), *me);
        return 1;
    }
    if (m.Word("pokedex")) {
        if (CVessasView* view = MainView()) view->SetPanelTab(kPokedexPanel);
        return 1;
    }
    if (m.Word("pet")) {
        // The pen opens beside the mini-game the button bar offers, which stays.
        const int kept = ThePanelState().openMiniGame;
        OpenMiniGame(kPetMiniGame);
        ThePanelState().openMiniGame = kept;
        return 1;
    }
    if (m.Word("asteroid")) {
        OpenMiniGame(kAsteroidMiniGame);
        return 1;
    }
    if (m.WordArg("im ", arg)) {
        // Names are tried first, so a hero called "7" is preferred to the number 7. When no hero
        // matches, the window opens with partner -1 and the number, or 0 if there is none.
        int slot = FindHeroByName(arg);
        if (slot >= 0)
            OpenPrivateChat(std::int32_t(HeroTable()[slot].serial));
        else
            OpenPrivateChat(-1, int(ParseNumber(arg).value_or(0)));
        return 1;
    }
    if (m.Word("g")) {
        ToggleGossip();
        return 1;
    }
    if (m.Word("q")) {
        if (CMainFrame* f = MainFrame()) f->PostMessage(kMsgQuestEditor);
        return 1;
    }
    if (m.WordArg("q ", arg)) {
        OpenQuestFile(arg);
        return 1;
    }
    if (m.Word("eavesdrop")) {
        ToggleEavesdrop();
        return 1;
    }
    if (m.Word("reload"))
        return Cheat([] {
            ReloadWorld();
            // The reloaded world may now refuse this vessa; the check tells the player why.
            if (Hero* me = LocalHero()) CheckVessaAdmission(*me, false);
        });
    if (m.Word("homework")) {
        RunChatReport("Homework", "");
        return 1;
    }
    if (m.WordArg("math ", arg)) {
        RunChatReport("BigMath", arg);
        return 1;
    }
    if (m.WordArg("class ", arg)) {
        // Players count classes from 1 and ClassSummary from 0, so 1 to 89 become 0 to 88. Other
        // input prints nothing.
        if (std::optional<int> n = NumberIn(arg, 1, kClassNumbers)) ClassSummary(*n - 1);
        return 1;
    }
    if (m.Word("seance")) {
        Toggle(Prefs().seanceInProgress);
        return 1;
    }
    if (m.WordArg("bleep ", arg)) {
        EditBleeperWords(1, arg);
        return 1;
    }
    if (m.WordArg("unbleep ", arg)) {
        EditBleeperWords(-1, arg);
        return 1;
    }
    if (m.Word("mic")) {
        ShowVoiceControl(true);
        WithSoundWindow([](CSoundWnd& sound) { sound.StartRecording(); });
        return 1;
    }
    if (m.Word("nomic")) {
        ShowVoiceControl(false);
        WithSoundWindow([](CSoundWnd& sound) { sound.StopRecording(); });
        return 1;
    }
    if (m.Word("speech")) {
        WithSoundWindow([](CSoundWnd& sound) { sound.StartSpeechPlay(); });
        return 1;
    }
    if (m.Word("terrain")) {
        Toggle(TheMapView().terrainOverlay);
        return 1;
    }
    if (m.Word("monsters")) {
        // The cheat gate of the command: it lets the display through without asking.
        int cheat = 0;
        if (AllowMonsterDisplay(&cheat)) Toggle(TheMapView().monsterOverlay);
        return 1;
    }
    if (m.Prefix("help")) {
        // The keyword starts at index 5 and needs at least one character: "help inn" looks up
        // "inn", while "help" and "help " pass an empty keyword.
        ShowHelpKeyword(MainFrame(),
                        m.rest.size() >= kHelpPrefixChars + 1 ? m.rest.substr(kHelpPrefixChars) : "");
        return 1;
    }
    if (m.Word("element")) {
        if (CMainFrame* f = MainFrame()) f->SendMessage(kMsgElementTraining);
        return 1;
    }
    if (m.Word("malloc")) {
        PrintMalloc();
        return 1;
    }
    if (m.Word("phist")) {
        ReportPacketStats();
        return 1;
    }
    if (m.Word("preset")) {
        ResetPacketStats();
        return 1;
    }
    if (m.Word("tile")) {
        TileEditorWindows();
        return 1;
    }
    if (m.Prefix("dice")) {
        std::string out;
        // The prefix test guarantees at least four characters, so the cut is valid even for the
        // bare word. A space after the word stays in the text: "dice 2d6" passes " 2d6".
        RollDice(out, m.rest.substr(4), 1);
        return 1;
    }
    if (m.Prefix("pdice")) {
        std::string out;
        RollDice(out, m.rest.substr(5), 0);
        return 1;
    }
    if (m.Word("gimme")) return Cheat(Gimme);
    if (m.WordArg("a ", arg)) {
        // Ends away mode and returns 0 with the line as typed, unlike shout and w, which rewrite
        // it.
        ClearAfk();
        return 0;
    }
    // Differs from both 0 and 1, so DoSlashCommand can tell an unknown word from a handled one and
    // try the aliases.
    return -1;
}
}  // namespace

bool IsLocalPlayerAfk() {
    return TheChatState().afk;
}

// For callers with a read-only line. The text is cut to kSlashLineChars - 1 characters and copied;
// passing the copy, a modifiable string, selects the overload below. Whatever that writes into the
// line is lost with the copy, so just the result comes back.
int DoSlashCommand(std::string_view line) {
    std::string copy(line.substr(0, kSlashLineChars - 1));
    return DoSlashCommand(copy);
}

// On a result of 0 the caller must go on with line as it now stands, since shout, whisper and
// alias forms are written back into it.
int DoSlashCommand(std::string& line) {
    // Questions carry no slash, so they are tested before the slash rule: "how do i save" opens
    // help on "save" and is not sent as chat, nor does it end away mode.
    if (Prefs().enableHowDoYou != 0) {
        for (std::string_view q : {"how do i ", "how do you "}) {
            if (StartsWithNoCase(line, q)) {
                ShowHelpKeyword(MainFrame(), std::string_view(line).substr(q.size()));
                return 1;
            }
        }
    }
    if (line.empty() || line[0] != '/') {
        // Ordinary chat, and an empty line too, ends away mode.
        ClearAfk();
        return 0;
    }
    // The text after the slash gets its own string, so SecondHalf can rewrite line without
    // disturbing what m matches against.
    std::string rest = line.substr(1);
    SlashMatch m{rest};
    // This word and the next do not return, so the same line still passes through the lookups
    // below.
    if (m.Word("ouvrir")) TheChatState().hiddenCommands = 1;
    if (m.Word("funpak")) ShowFunPak();
    if (m.Word("battleLog")) {
        if (CMainFrame* f = MainFrame()) f->SendMessage(kMsgShowBattleLog);
        return 1;
    }
    if (m.Word("scope")) {
        if (TheChatState().hiddenCommands) QFNShowScope(1);
        return 1;
    }
    // Comes before SecondHalf, so a word handled there is not looked up again; any nonzero result
    // becomes 1.
    if (DoMoreSlashCommands(line) != 0) return 1;
    int result = SecondHalf(line, m);
    if (result >= 0) return result;
    // Aliases come last, so an alias cannot replace a word that an earlier step handled.
    int alias = ExpandAlias(line, kSlashLineChars);
    if (alias == kAliasExpanded) ClearAfk();
    // Expanded text goes on as chat, and so does a line the alias step does not take for a
    // command; any other outcome ends the line here.
    return alias == kAliasNotCommand || alias == kAliasExpanded ? 0 : 1;
}
