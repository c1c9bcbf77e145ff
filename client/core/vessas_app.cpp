#include "core/vessas_app.h"

#include <cstdlib>
#include <string_view>

#include "community/guild_wars.h"
#include "core/app_state.h"
#include "core/main_frame.h"
#include "core/trace_log.h"
#include "frontend/view_icons.h"
#include "minigames/minigame_services.h"
#include "minigames/springy.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/message_loop.h"
#include "platform/path.h"
#include "platform/quit_signals.h"
#include "platform/window.h"
#include "qfnet_exports.h"
#include "session/player_identity.h"
#include "session/server_rules.h"
#include "session/session_leave.h"
#include "session/session_services.h"
#include "sound/sound_services.h"
#include "world/options.h"
#include "world/world_state.h"

namespace {

constexpr const char* kSetupSwitch = "/setup";
constexpr const char* kProgramFile = "vessas.exe";
// A setting of the build: the line the set-up helper shows under its title.
constexpr const char* kSetupNotice = "Morvane needs a few settings before its first game.";
constexpr int kSetupEndsProgram = 2;
constexpr std::uint32_t kAppIcon = 128;
constexpr int kBannerDashes = 29;
constexpr const char* kBannerGreeting = "Morvane starts: welcome back, traveller.";
constexpr int kFrameWidth = 800;
constexpr int kFrameHeight = 600;
constexpr const char* kIconFile = "/art/vessas_icon.png";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

void CreateFolderIfMissing(const std::string& path) {
    // A folder that cannot be made is left to the parts that use it.
    if (!platform::fs::IsFolder(path)) platform::fs::CreateFolder(path);
}

}  // namespace

CVessasApp::CVessasApp() : setupHelper_(&QFNSetupHelper) {}

CVessasApp::~CVessasApp() = default;

bool CVessasApp::InitInstance() {
    AppState& app = App();
    app.startTime = platform::clock::SecondsSince1970();
    app.lastInputTick = platform::clock::TickCount();
    app.gameTickCount = 0;
    // The first game tick is due at once, whatever an earlier start in this process left.
    app.gameTickStamp = platform::clock::TickCount() - kGameTickMs;

    app.programFolder =
        programFolderOverride_.empty() ? platform::fs::ExecutableFolder() : programFolderOverride_;
    platform::fs::SetCurrentFolder(app.programFolder);
    SetProgramFolder(app.programFolder);
    ForgetViewIcons();  // the icon strips are read from this program folder's art

    CreateFolderIfMissing(app.programFolder + "/temp");
    CreateFolderIfMissing(app.programFolder + "/temp/sceneCache");
    CreateFolderIfMissing(app.programFolder + "/save");

    // Sockets need no start-up of their own here, so "Windows sockets initialization failed." never shows.
    document_ = std::make_unique<CVessasDoc>();
    // From here on the client's settings are the maker's key with the program's sub-key.
    platform::Settings settings(kMakerKey, kProgramKey);
    LoadPreferences(settings);
    app.preferencesLoaded = true;
    ReadStartupSettings(settings);

    std::string dashes(kBannerDashes, '-');
    TraceLog(kTraceBanner, "");
    TraceLog(kTraceBanner, "");
    TraceLog(kTraceBanner, dashes.c_str());
    TraceLog(kTraceBanner, kBannerGreeting);
    TraceLog(kTraceBanner, dashes.c_str());

    // Stopped from outside (scripts/play, Ctrl+C), the program ends as if its window were closed.
    // Taken before the window exists: a stop that comes while it is being made must still end it.
    platform::InstallQuitSignals();
    // Processing the command line makes the document, the frame and its view, and shows the frame.
    if (!document_->OnNewDocument()) return false;
    frame_ = std::make_unique<CMainFrame>();
    // The frame seeds the game's generator, which draws the serial on the first start.
    LoadOrMakePlayerSerial(settings);
    LoadPlayerMinutesPlayed(settings);
    LoadSanctions();
    SetMainWindow(frame_.get());
    if (!frame_->CreateEx(0, kFrameTitle, platform::WS_OVERLAPPEDWINDOW, {0, 0, kFrameWidth, kFrameHeight},
                          nullptr)) {
        SetMainWindow(nullptr);
        frame_.reset();
        return false;
    }
    // A missing icon leaves the display's own.
    platform::SetProgramIconFromFile(app.programFolder + kIconFile);
    frame_->ShowWindow(platform::SW_SHOW);
    frame_->UpdateWindow();

    if (!CommandLine().empty() && EqualsIgnoringCase(CommandLine(), kSetupSwitch)) {
        if (frame_ && setupHelper_)
            setupAnswer_ =
                setupHelper_(frame_->Handle(), kProgramFile, kHelpFile, kFrameTitle, kSetupNotice, kAppIcon);
        // The session start takes the whole line as its transport choice; "/setup" is none.
        SetCommandLine("");
        if (setupAnswer_ == kSetupEndsProgram) {
            ClearAmbient();
            StopAllSounds();
            return false;
        }
    }

    LoadSharedCursors();
    return true;
}

void CVessasApp::ReadStartupSettings(const platform::Settings& s) {
    std::string mask = s.GetString("Debug", "TraceMask", "");
    SetTraceMask(mask.empty() ? 0 : std::int32_t(std::strtol(mask.c_str(), nullptr, 10)));
    Preferences& p = Prefs();
    p.bleeper = s.GetInt("Preferences", "bleeper", 1);
    p.dunceMute = s.GetInt("Preferences", "dunceMute", 0);
    p.shoutMute = s.GetInt("Preferences", "shoutMute", 0);
    p.heartEavesdrop = s.GetInt("Preferences", "heartEavesdrop", 0);
    p.myCommChannel = s.GetInt("Preferences", "myCommChannel", 0);
    p.languageMuteLevel = s.GetInt("Preferences", "languageMuteLevel", 0);
    p.currentThemeName = s.GetString("Preferences", "currentThemeName", "");
    p.allCaps = s.GetInt("Filters", "allCaps", 0);
}

// The shared cursors' artwork is the display's own shapes, in the load order of the cursor ids
// 140, 139, 145, 146, 190, the arrow, 168, 201, 211, 223 and 236: the mini-map's walkable hand (0)
// and blocked sign (3) read at a glance on any map; the scene draws its acting cursors itself.
void CVessasApp::LoadSharedCursors() {
    using platform::StandardCursor;
    constexpr StandardCursor kShapes[kSharedCursorCount] = {
        StandardCursor::kHand,   StandardCursor::kCross,    StandardCursor::kSizeAll, StandardCursor::kNo,
        StandardCursor::kIBeam,  StandardCursor::kArrow,    StandardCursor::kWait,    StandardCursor::kSizeNS,
        StandardCursor::kSizeWE, StandardCursor::kSizeNWSE, StandardCursor::kSizeNESW};
    for (int i = 0; i < kSharedCursorCount; ++i)
        App().cursors[std::size_t(i)] = platform::LoadStandardCursor(kShapes[i]);
}

bool CVessasApp::IsInForeground() const {
    platform::Window* foreground = platform::Window::GetForegroundWindow();
    if (!foreground || !frame_) return false;
    return foreground == frame_.get() || foreground->GetTopLevelParent() == frame_.get() ||
           foreground->GetOwner() == frame_.get();
}

int CVessasApp::Run() {
    long idleCount = 0;
    platform::Message& peeked = CurrentMessage();
    for (;;) {
        while (!platform::PeekMessage(peeked, platform::kNoWindow, 0, 0, platform::PM_NOREMOVE)) {
            OnIdle(idleCount++);
            if (RunGameTick() && GetOption(kOptionSpareProcessor)) break;
            if (!IsInForeground()) break;
            // Nothing to do before the next message or the next tick: sleep instead of spinning,
            // which would burn a whole core for the same ticks.
            platform::WaitMessage(int(MsUntilGameTick()));
            RunSleptGameTicks();
        }
        do {
            std::uint32_t id = peeked.id;
            if (id == platform::WM_KEYUP || id == platform::WM_MOUSEMOVE || id == platform::WM_LBUTTONDOWN ||
                id == platform::WM_RBUTTONDOWN)
                App().lastInputTick = platform::clock::TickCount();
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(CurrentMessage())) idleCount = 0;
        } while (platform::PeekMessage(peeked, platform::kNoWindow, 0, 0, platform::PM_NOREMOVE));
    }
}

int CVessasApp::ExitInstance() {
    platform::RemoveQuitSignals();
    // Ctrl+C or SIGTERM ends the loop as a closed window would, without the leave that saves.
    LeaveSessionForProgramEnd();
    // A quit (the window's, Ctrl+C, SIGTERM) may come in the middle of a session: the library's
    // sockets are closed while the loop they are watched by is still there.
    if (QFNGetNetworkState() != 0) QFNCloseNetwork(0);
    platform::Settings settings(kMakerKey, kProgramKey);
    SavePreferences(settings);
    // The help pages need no closing here. The loop has ended: the frame's later destruction must
    // not post another quit.
    SetMainWindow(nullptr);
    return Application::ExitInstance();
}

namespace {

// Ticks between two frame ticks, at most, that may be slept through.
constexpr int kMaxSleptTicks = 4;
// How many ticks after the stamp the loop's present wait sleeps through.
int gSleptTicks = 0;

// A game tick at that instant would only draw the game's random number: no frame tick or war
// points flush falls due and nothing that runs on every tick is going.
bool TickOnlyDrawsAt(std::uint32_t at) {
    const CMainFrame* frame = MainFrame();
    return frame && !frame->FrameTickDueAt(at) && !IsSpringyStepping() && !IsGuildWarDueAt(at);
}

int RunGameTickAt(std::uint32_t now) {
    CMainFrame* frame = MainFrame();
    if (!frame) return 0;
    AppState& app = App();
    if (!platform::clock::Elapsed(now, app.gameTickStamp, kGameTickMs)) return 0;
    // Stamped before the work: a tick entered from a modal loop inside this one finds it fresh.
    app.gameTickStamp = now;
    ++app.gameTickCount;
    frame->FrameTickAt(now);
    AdvanceGuildWarPoints();
    StepSpringy(1);
    return 1;
}

}  // namespace

// A tick that would only draw the random number is not woken for: waking costs more than the
// draw, and the draw is made in its turn by RunSleptGameTicks before anything can see it.
std::uint32_t MsUntilGameTick() {
    const std::uint32_t now = platform::clock::TickCount();
    const std::uint32_t stamp = App().gameTickStamp;
    gSleptTicks = 0;
    if (platform::clock::Elapsed(now, stamp, kGameTickMs)) return 0;
    while (gSleptTicks < kMaxSleptTicks &&
           TickOnlyDrawsAt(stamp + kGameTickMs * std::uint32_t(gSleptTicks + 1)))
        ++gSleptTicks;
    return stamp + kGameTickMs * std::uint32_t(gSleptTicks + 1) - now;
}

void RunSleptGameTicks() {
    const std::uint32_t now = platform::clock::TickCount();
    for (; gSleptTicks > 0; --gSleptTicks) {
        const std::uint32_t at = App().gameTickStamp + kGameTickMs;
        if (std::int32_t(now - at) < 0 || !TickOnlyDrawsAt(at)) break;
        RunGameTickAt(at);
    }
    gSleptTicks = 0;
}

int RunGameTick() {
    return RunGameTickAt(platform::clock::TickCount());
}
