#pragma once
// Real clients for the scenario tests: each started as a player starts it (its own program folder,
// its own settings, "/connect" on the command line) and driven by an input script.
#include <fnmatch.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "test_support.h"

namespace scenario {

namespace fs = std::filesystem;

// Bounds each wait only to catch a hang: a sanitized client on a machine busy several times over
// takes minutes for what takes seconds on a quiet one (a walk and a fight, four minutes at a load
// of three times the cores). A wait that fails still ends inside the test's own time limit, so its
// report says what was missing.
constexpr int kRunLimitMs = 480000;
constexpr int kQuietMs = 400;
constexpr std::uint32_t kSerialA = 0x00000111;
constexpr std::uint32_t kSerialB = 0x00000222;
constexpr int kTraceDispatch = 4;

// Polls (bounded) until the check holds; false when the limit passed first.
template <typename Check>
bool Eventually(Check check, int limitMs = kRunLimitMs) {
    for (int round = 0; round < limitMs / kQuietMs; ++round) {
        if (check()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kQuietMs));
    }
    return false;
}

// A vessa's files in its program folder: ".her" the record, ".ini" its profile, ".pet" its pen.
inline std::string SavedHeroFile(const std::string& name, const std::string& extension = ".her",
                                 const std::string& world = "evergreen") {
    return "save/" + world + "/savedHeroes/" + name + extension;
}

// The game folder's content is shared (linked); the program and its libraries are at the client's
// own path, and whatever it writes (save, temp, sernums, trace.txt) is the client's own.
inline void MakeProgramFolder(const std::string& folder) {
    const fs::path game = test_support::GameDir();
    // Linked where the file system allows, copied elsewhere: a copy is some 200 MB a client, which
    // a full run beside other work can run the disk out of.
    for (const char* program : {"vessas", "libqfnet.so", "libplatform.so", "libplatform_html.so"}) {
        const fs::path own = fs::path(folder) / program;
        std::error_code linked;
        fs::remove(own, linked);
        fs::create_hard_link(game / program, own, linked);
        if (!linked) continue;
        fs::copy_file(game / program, own, fs::copy_options::overwrite_existing);
        fs::permissions(own, fs::perms::owner_all);
    }
    // No terms file: there is nothing to accept before the main menu. A folder the test made
    // beforehand (its own skins, say) is kept.
    for (const char* shared : {"art", "sfx", "MIDI", "skins", "worlds", "web", "help"})
        if (fs::exists(game / shared) && !fs::exists(fs::path(folder) / shared))
            fs::create_directory_symlink(game / shared, fs::path(folder) / shared);
    fs::create_symlink(game / "tempsitc.ttf", fs::path(folder) / "tempsitc.ttf");
}

// As installed: the help file and its pages are the folder's own (pages are kept inside it), not
// the shared link.
inline void InstallHelpPages(const fs::path& folder) {
    const fs::path game = test_support::GameDir();
    fs::remove(folder / "help");
    fs::copy(game / "help", folder / "help");
    fs::copy_file(game / "morvane.hlp", folder / "morvane.hlp");
}

// A client's own worlds folder holding only evergreen as shipped (linked), in place of the game
// folder's: a world the test makes or copies there is the client's alone.
inline fs::path OwnWorldsWithEvergreen(const std::string& folder) {
    const fs::path worlds = fs::path(folder) / "worlds";
    fs::create_directories(worlds);
    fs::create_directory_symlink(fs::path(test_support::GameDir()) / "worlds" / "evergreen",
                                 worlds / "evergreen");
    return worlds;
}

// More settings (their own sections) may follow the serial number and the trace mask.
inline void WriteClientSettings(const std::string& configHome, std::uint32_t serial,
                                int traceMask = kTraceDispatch, const std::string& more = {}) {
    fs::create_directories(fs::path(configHome) / "Quill Fen");
    // The library's UDP sockets take any free port: its own default range would be shared by every
    // client on the machine, those of tests running beside this one too.
    const fs::path library = fs::path(configHome) / "Quill Fen" / "QFNET.ini";
    if (!fs::exists(library)) std::ofstream(library) << "[Network Settings]\nUDP Port=0\n";
    std::ofstream(fs::path(configHome) / "Quill Fen" / "vessas.ini")
        << "[MISC]\nserialNumber=" << serial << "\n[Debug]\nTraceMask=" << traceMask << "\n"
        << more;
}

struct Client {
    test_support::TempDir programFolder;
    test_support::TempDir configHome;
    // Its process group ends with the client, whatever way the test ends.
    test_support::ChildProcess child;
    // Every run of a scenario draws alike: the game's generator starts from this seed.
    std::uint32_t randomSeed = 1;
    // The command line, when it is not "/connect" to the test's server.
    std::vector<std::string> switches;
    // Where the program's own output goes (empty: the test's).
    std::string outputFile;
};

// Script lines. Each click waits for what the client shows before it: a screen's line in its own
// trace, a window's text, a file of its own or of the other client. After a wait only a short
// settle remains (the screen is drawn, a menu row has slid in), counted from the moment it was met.
constexpr int kPaintMs = 400;
constexpr int kMenuSettleMs = 1500;

inline std::string At(int ms, const std::string& event) {
    return "at " + std::to_string(ms) + " " + event + "\n";
}

// path: relative to the client's own folder, or absolute (another client's file).
inline std::string WaitInFile(const std::string& path, const std::string& text) {
    return At(0, "wait file " + path + " \"" + text + "\"");
}

inline std::string WaitInTrace(const std::string& text) {
    return WaitInFile("trace.txt", text);
}

// A row of a shown list (a list box's line, any column of a list view's row) holding the text.
inline std::string WaitForRow(const std::string& text) {
    return At(0, "wait row \"" + text + "\"");
}
inline std::string WaitForWindow(const std::string& text) {
    return At(0, "wait window \"" + text + "\"");
}

// The screens as the trace names them when they are shown.
constexpr int kTitleScreen = 0, kMainMenuScreen = 1, kWorldListScreen = 3, kStoryScreen = 4,
              kVessaPickScreen = 5, kWorldMapScreen = 6;
inline std::string Screen(int mode) {
    return "Game mode " + std::to_string(mode) + ".";
}

// A player who may not choose the world is past its hello and waits for the chooser's.
constexpr char kWaitingForWorld[] = "Waiting for the world to be chosen";

inline std::string IncarnatedLine(const std::string& name) {
    return "*" + name + " has incarnated into this world.*";
}

// The chat log (Preferences option11=1), where the chat window's lines go: one file a local day, so
// a run across midnight writes two; waits and reads take whichever files there are.
inline std::string ChatLogName() {
    return "chatLog/*.txt";
}
constexpr char kChatLogOn[] = "[Preferences]\noption11=1\n";

// Title and main menu to "Play now", pressed once the main menu shows and the waits given are met.
inline std::string PlayNowScript(const std::string& waits = {}) {
    return WaitInTrace(Screen(kTitleScreen)) + At(kPaintMs, "click 400 300") +
           WaitInTrace(Screen(kMainMenuScreen)) + waits + At(kMenuSettleMs, "click 250 185") +
           // "/connect" shows the library's terminal window: its Play Game starts the session.
           WaitForWindow("Terminal Emulator") + At(kPaintMs, "click \"Play Game\"");
}

// On the world list: the line typed (when any), then the first world picked.
inline std::string PickWorldScript(const std::string& typed = {}) {
    std::string s = WaitInTrace(Screen(kWorldListScreen));
    int at = kMenuSettleMs;
    if (!typed.empty()) {
        s += At(at, "text \"" + typed + "\"") + At(at + 200, "key enter");
        at += 400;
    }
    return s + At(at, "click 230 198");
}

// The world's story, passed by a click; storyMs holds it that long first (a rule's wait, not a
// guess at load).
inline std::string PassStoryScript(int storyMs = kMenuSettleMs) {
    return WaitInTrace(Screen(kStoryScreen)) + At(storyMs, "click 400 300");
}

// Lines given on the way of a new vessa: just before each answer that draws (the PK choice's, after
// which a skin is offered at random, and the one spending its ability points at random; a "seed"
// line there makes both alike on every run), and while "Pick New Skin" shows.
struct NewVessaSteps {
    std::string beforeDraws;
    std::string withSkinDialog;
    std::string afterName;  // once the name is typed, before OK (another class, say)
};

// Every incarnation asks until the vessa has a place on the globe; "No" leaves it for another time.
inline std::string DeclineGlobeQuestion() {
    return WaitForWindow("Place Yourself On Gaiea!") + At(kPaintMs, "click \"No\"");
}

// From the world's story to the map: a new vessa of the first class named name, not a
// player-killer, its ability points spent at random, the skin the dialog offers, incarnated, and
// no place asked on the globe; answers are questions the settings bring on incarnating.
inline std::string IncarnateScript(const std::string& name, int storyMs = kMenuSettleMs,
                                   const std::string& answers = {}, const NewVessaSteps& steps = {},
                                   const std::string& world = "evergreen") {
    return PassStoryScript(storyMs) + WaitInTrace(Screen(kVessaPickScreen)) +
           At(kMenuSettleMs, "click 660 540") +  // "New Vessa"
           WaitForWindow("Select a name for your new vessa") + At(kPaintMs, "click 290 155") +
           At(kPaintMs + 200, "text \"" + name + "\"") + steps.afterName +
           At(kPaintMs + 500, "click \"OK\"") + WaitForWindow("Review Your PK Choice") + steps.beforeDraws +
           At(kPaintMs, "click \"Yes\"") + WaitForWindow("Ability Points") +
           At(kPaintMs, "click \"OK\"") +  // spent
           WaitForWindow("Ability Points Not Used") + steps.beforeDraws +
           At(kPaintMs, "click \"Yes\"") +  // at random
           WaitForWindow("Pick New Skin") + steps.withSkinDialog + At(kPaintMs, "click \"Use This Skin\"") +
           WaitInFile(SavedHeroFile(name, ".her", world), name) + At(kMenuSettleMs, "click 765 540") +
           answers +  // "Incarnate"
           DeclineGlobeQuestion();
}

// File, Exit and "Yes" to the question: the player leaves as players do.
// `after`: where the script's clock stands since its last wait, so that the menu opens once the
// steps before it are done.
inline std::string ExitScript(int after = 0) {
    return At(after + kPaintMs, "click 20 10") + At(after + kPaintMs + 500, "click 34 140") +
           WaitForWindow("Leaving so soon?") + At(kPaintMs, "click \"Yes\"");
}

// The test's own cues: a word written into the client's cue file, which its script waits on.
inline std::string CueFile(const Client& c) {
    return c.configHome / "cues.txt";
}
inline std::string WaitForCue(const Client& c, const std::string& word) {
    return WaitInFile(CueFile(c), word);
}
inline void Cue(const Client& c, const std::string& word) {
    std::ofstream(CueFile(c), std::ios::app) << word << "\n";
}

inline std::string TraceFile(const Client& c) {
    return c.programFolder / "trace.txt";
}

// Starts the client of a folder made before, with its settings as they stand; every script ends
// waiting for the test's "quit", which Finish gives. The quit comes a moment after the script's last
// step, so that a click given just before it (the "Yes" of leaving) is taken first.
inline void StartScripted(Client& c, const std::string& script, int port) {
    const std::string scriptPath = c.configHome / "input.txt";
    std::ofstream(scriptPath) << script << WaitForCue(c, "quit") << At(kPaintMs, "quit");
    test_support::ScopedEnv backend("PLATFORM_BACKEND", "null");
    test_support::ScopedEnv input("PLATFORM_NULL_INPUT", scriptPath);
    test_support::ScopedEnv config("XDG_CONFIG_HOME", c.configHome.Path());
    test_support::ScopedEnv data("XDG_DATA_HOME", c.configHome.Path());
    test_support::ScopedEnv leaks("ASAN_OPTIONS", "detect_leaks=0");
    test_support::ScopedEnv seed("PLATFORM_RANDOM_SEED", std::to_string(c.randomSeed));
    // On the paced virtual clock a script's lines fall between the same ticks on every run, however
    // loaded the machine: a click comes after the screen it was timed for, and a scripted fight
    // comes out the same (with a "seed" line once the way there, which waits on kep, is behind it).
    test_support::ScopedEnv paced("PLATFORM_NULL_VIRTUAL_CLOCK", "1");
    test_support::ChildProcess::Options options;
    options.folder = c.programFolder.Path();
    options.outputFile = c.outputFile;
    std::vector<std::string> argv{c.programFolder / "vessas"};
    if (c.switches.empty()) argv.insert(argv.end(), {"/connect", "127.0.0.1:" + std::to_string(port)});
    argv.insert(argv.end(), c.switches.begin(), c.switches.end());
    c.child = test_support::ChildProcess(argv, options);
}

inline void Launch(Client& c, std::uint32_t serial, const std::string& script, int port,
                   int traceMask = kTraceDispatch, const std::string& moreSettings = {}) {
    MakeProgramFolder(c.programFolder.Path());
    WriteClientSettings(c.configHome.Path(), serial, traceMask, moreSettings);
    StartScripted(c, script, port);
}

inline int Finish(Client& c) {
    if (!c.child.Valid()) return -1;
    Cue(c, "quit");
    const int code = c.child.WaitForExit(kRunLimitMs);
    c.child.Kill();
    return code;
}

inline std::string TraceOf(const Client& c) {
    return test_support::ReadWholeFile(TraceFile(c));
}

// The screens a trace says were shown, in order.
inline std::vector<int> ScreensIn(const std::string& trace) {
    std::vector<int> screens;
    const std::string line = "Game mode ";
    for (std::size_t at = trace.find(line); at != std::string::npos; at = trace.find(line, at + 1))
        screens.push_back(std::atoi(trace.c_str() + at + line.size()));
    return screens;
}

// The files a name with wildcards in its last part stands for, by name (a dated log's days in order).
inline std::vector<fs::path> MatchingFiles(const fs::path& pattern) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(pattern.parent_path(), error))
        if (fnmatch(pattern.filename().c_str(), entry.path().filename().c_str(), 0) == 0)
            found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

// A file whole (empty when missing); a name with wildcards reads its matching files one after another.
inline std::string ReadLog(const fs::path& path) {
    if (path.filename().string().find_first_of("*?") == std::string::npos)
        return test_support::ReadWholeFile(path);
    std::string text;
    for (const fs::path& file : MatchingFiles(path)) text += test_support::ReadWholeFile(file);
    return text;
}

// A file of the client's program folder, whole (empty when missing).
inline std::string Read(const Client& c, const std::string& name) {
    return ReadLog(c.programFolder / name);
}

inline bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

inline int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Polls (bounded) until the file of both clients' folders holds the text.
inline bool BothHold(const Client& a, const Client& b, const std::string& file, const std::string& text,
                     int limitMs = kRunLimitMs) {
    return Eventually([&] { return Holds(Read(a, file), text) && Holds(Read(b, file), text); }, limitMs);
}

// Polls the trace files (bounded) until each holds its text.
inline bool WaitForTraces(const Client& a, const std::string& inA, const Client& b, const std::string& inB) {
    return Eventually([&] {
        return TraceOf(a).find(inA) != std::string::npos && TraceOf(b).find(inB) != std::string::npos;
    });
}

}  // namespace scenario

// Steps of an evening together. The own vessa stands in the middle of the map pane, a map unit
// four pixels of it; scene clicks land in the scene pane at the same place.
namespace scenario {

constexpr int kOwnVessaX = 255;
constexpr int kOwnVessaY = 188;
constexpr int kPixelsPerMapUnit = 4;
constexpr const char* kCampButton = "510 540";
constexpr const char* kEquipButton = "660 540";
constexpr char kBattleLogOn[] = "[Preferences]\noption27=1\n";

// The battle log (option27=1), one file a day as the chat log.
inline std::string BattleLogName() {
    return "battleLog/*.txt";
}

// A line typed into the chat line and sent.
inline std::string Say(int at, const std::string& line) {
    return At(at, "text \"" + line + "\"") + At(at + 300, "key enter");
}

// A walk of (dx, dy) map units from where the vessa stands (near the Crossroads no monster roams).
inline std::string WalkBy(int at, int dx, int dy) {
    return At(at, "click " + std::to_string(kOwnVessaX + dx * kPixelsPerMapUnit) + " " +
                      std::to_string(kOwnVessaY + dy * kPixelsPerMapUnit));
}

// The button bar's camp: the own vessa hosts the camp scene where it stands.
inline std::string Camp(int at) {
    return At(at, std::string("click ") + kCampButton);
}

// Joins the scene of a host standing (dx, dy) map units away: half way first, so that the host
// stands under the pointer once the own vessa has stopped (a vessa is hovered only from the last
// place the pointer rested), then the click on the host that joins its scene on arrival.
inline std::string JoinHostAt(int at, int dx, int dy) {
    return WalkBy(at, dx / 2, dy / 2) + WalkBy(at + 2500, dx / 2, dy / 2);
}

}  // namespace scenario

// The Book of Tactics: opened by its chat command; it shows beside the board, which on the
// headless desktop puts it at (360, 293), over the bottom right corner.
namespace scenario {

// The main button says what it does, as the state allows.
constexpr const char* kBookHost = "\"Host Tactics Battle\"";
constexpr const char* kBookLaunch = "\"Launch Tactics Battle\"";
constexpr const char* kBookJoin = "\"Join Tactics Battle\"";
constexpr const char* kBookAddBot = "\"Add Bot\"";

inline std::string OpenBookOfTacticsScript(int at) {
    return Say(at, "/tactics");
}

inline std::string ClickBook(int at, const char* place) {
    return At(at, std::string("click ") + place);
}

}  // namespace scenario

// The party window: the button bar's Stats button shows it; its list lies under the card, sorted
// by name. Its menu is worked by keys, each item counted without the separators.
namespace scenario {
constexpr const char* kPartyButton = "612 540";
constexpr int kPartyRowX = 620;
constexpr int kPartyFirstRowY = 303;
constexpr int kPartyRowPitch = 22;
constexpr int kMenuJoin = 1, kMenuLeave = 2;
constexpr int kMenuLock = 3;  // on the own row
constexpr int kMenuBoot = 4;  // on a follower's row
inline std::string PartyTab() {
    return At(kPaintMs, std::string("click ") + kPartyButton);
}
inline std::string PartyMenu(int row, int item, int settleMs = kMenuSettleMs) {
    std::string s = At(settleMs, "rclick " + std::to_string(kPartyRowX) + " " +
                                     std::to_string(kPartyFirstRowY + row * kPartyRowPitch));
    for (int i = 1; i <= item; ++i) s += At(settleMs + 300 + 100 * i, "key down");
    return s + At(settleMs + 400 + 100 * item, "key enter");
}
// Polls a file (bounded) until it holds the text.
inline bool WaitForFileText(const std::string& path, const std::string& text) {
    return Eventually([&] { return ReadLog(path).find(text) != std::string::npos; });
}

// A file the game writes in several steps (a results section, key by key), once it has stopped
// changing for a few quiet rounds.
inline std::string SettledFileText(const std::string& path) {
    constexpr int kStillRounds = 5;
    std::string last = ReadLog(path);
    for (int round = 0, still = 0; round < kRunLimitMs / kQuietMs && still < kStillRounds; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kQuietMs));
        std::string now = ReadLog(path);
        still = now == last ? still + 1 : 0;
        last = std::move(now);
    }
    return last;
}
}  // namespace scenario
