// The second-level words of the slash commands: reports, scene and sound tests, viewers.
#include <cstdio>
#include <string>

#include "chat/chat_colours.h"
#include "chat/chat_pane.h"
#include "chat/chat_print.h"
#include "chat/chat_services.h"
#include "chat/chat_state.h"
#include "chat/slash_commands.h"
#include "chat/slash_match.h"
#include "chat/slash_play_actions.h"
#include "core/frame_commands.h"
#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "editor/property_editor_dialog.h"
#include "editor/world_version_dialog.h"
#include "frontend/view_panels.h"
#include "minigames/springy.h"
#include "minigames/tactics/tactics_rules.h"
#include "platform/files.h"
#include "play/play_rules.h"
#include "session/peer_session.h"
#include "session/skin_transfer.h"
#include "sound/ambience.h"
#include "sound/music.h"
#include "sound/sound_tables.h"
#include "world/game_tables.h"
#include "world/options.h"

namespace {
constexpr char kGameSiteKey[] = "gameSiteUrl";
constexpr char kDefaultGameSite[] = "http://www.morvane.example";
// Both lengths must stay in step with the words tested in DoMoreSlashCommands, which cuts the
// argument off at these positions.
constexpr std::size_t kSpringyPrefixChars = 8;  // "springy "
constexpr std::size_t kPropsPrefixChars = 5;    // "props"
constexpr int kPropertyTabs = 3;
constexpr int kMagsHits = 1000000;
constexpr int kMissionsMode = 1;
constexpr int kOldMissionsMode = 3;
constexpr int kMaxWeather = 255;
constexpr int kMaxPalette = 255;
constexpr std::uint32_t kWhite = 0xFFFFFF;

std::string GameSitePage(std::string_view path) {
    return ClientSettings().GetString("Preferences", kGameSiteKey, kDefaultGameSite) + std::string(path);
}

void OpenSitePage(std::string_view path) {
    std::string url = GameSitePage(path);
    // The base address comes from the settings, so the joined text is checked first; when it is
    // not a web link, nothing opens.
    if (IsWebLink(url)) OpenWebPage(url.c_str());
}
}  // namespace

// A matched word returns 1 even when its action did nothing, as with a number out of range, no
// main view or no online play. The line itself is not changed here.
int DoMoreSlashCommands(std::string& line) {
    // An empty line or a lone "/" holds no word, and the test also keeps substr(1) in range.
    if (line.size() < 2) return 0;
    // m and arg are views into line's own storage, so line must not be changed while they are in
    // use.
    SlashMatch m{std::string_view(line).substr(1)};
    std::string_view arg;
    if (m.Word("version")) {
        PlaySoundByName("OpenDialog.wav");
        RunWorldVersionDialog(MainFrame());
    } else if (m.Word("news")) {
        OpenSitePage("/news.htm");
    } else if (m.Word("forums")) {
        OpenSitePage("/cgi-bin/ultimatebb.cgi");
    } else if (m.Word("tacticsBalance")) {
        AnalyzePieces();
    } else if (m.Word("stupidTest")) {
        ByteSumSelfTest();
    } else if (m.WordArg("path ", arg)) {
        SetTestPathColour(arg);
    } else if (m.WordArg("weather ", arg)) {
        // A bad or missing number leaves the weather alone, but the command still counts as
        // handled and does not go out as chat.
        if (std::optional<int> n = NumberIn(arg, 0, kMaxWeather)) SetSceneWeather(*n);
    } else if (m.WordArg("bkgnd ", arg)) {
        SetSceneImage(arg);
    } else if (m.WordArg("theme ", arg)) {
        if (std::optional<int> n = NumberIn(arg, 0, kSoundThemeCount - 1)) {
            // Theme 0 is not passed on as a theme number; it asks for the theme of the link
            // underfoot.
            if (*n == 0)
                PlayLinkTheme();
            else
                SetAmbientTheme(*n);
        }
    } else if (m.Prefix("springy")) {
        // "springy" alone and "springy " with nothing after it both use springy.ini, while
        // "springy my.ini" passes "my.ini".
        std::string file = m.rest.size() > kSpringyPrefixChars
                               ? std::string(m.rest.substr(kSpringyPrefixChars))
                               : std::string("springy.ini");
        RunSpringyCommand(file);
    } else if (m.WordArg("midi ", arg)) {
        PlayMidi(arg);
    } else if (m.WordArg("wav ", arg)) {
        PlaySoundByName(arg);
    } else if (m.Word("pwd")) {
        PrintChat(platform::fs::CurrentFolder(), kWhite);
    } else if (m.Word("mags")) {
        PrintMagnificentHits(kMagsHits);
    } else if (m.Word("villagers")) {
        if (CVessasView* view = MainView()) view->OpenFilmStrip("monsters");
    } else if (m.Word("art")) {
        if (CVessasView* view = MainView()) view->OpenFilmStrip("art");
    } else if (m.WordArg("dist ", arg)) {
        RunChatReport("DistReport", arg);
    } else if (m.Word("coverage")) {
        RunChatReport("CoverageReport", "");
    } else if (m.WordArg("pal ", arg)) {
        if (std::optional<int> n = NumberIn(arg, 0, kMaxPalette)) TheChatState().paletteOverride = *n;
    } else if (m.Word("doldrum")) {
        RunChatReport("DoldrumReport", "1");
    } else if (m.Word("trophy") || m.Word("bag")) {
        if (IsPlayingOnline()) ShowTrophyBag(1);
    } else if (m.Word("missions")) {
        if (CVessasView* view = MainView()) view->ShowMissionsPanel(true, kMissionsMode, "");
    } else if (m.Word("oldmissions")) {
        if (CVessasView* view = MainView()) view->ShowMissionsPanel(true, kOldMissionsMode, "");
    } else if (!SceneWindowShown() && (m.Word("battle") || m.Word("battle2") || m.Word("battle3"))) {
        // The matched word itself is the argument, which keeps the three variants apart. While the
        // scene window shows, these words match nothing here and the function returns 0.
        RunChatReport("ClassBattleReport", m.rest);
    } else if (m.Prefix("props")) {
        // "props" without a number counts as 0.
        long long n = ParseNumber(m.rest.substr(kPropsPrefixChars)).value_or(0);
        // The double remainder brings negative numbers into 0..2 as well: 4 gives tab 1, and -1
        // gives -1, then 2.
        ShowPropertyEditor(MainFrame(), int(((n % kPropertyTabs) + kPropertyTabs) % kPropertyTabs));
    } else if (m.Word("clear")) {
        if (CChatTextWnd* log = ChatLog()) log->Clear();
    } else if (m.Word("coord")) {
        TheChatState().coordinateDisplay = !TheChatState().coordinateDisplay;
    } else {
        return 0;
    }
    return 1;
}
