#pragma once
// Real clients for the scenario tests: each started as a player starts it (its own program folder,
// its own settings, "/connect" on the command line) and driven by an input script.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/process.h"
#include "test_support.h"

namespace scenario {

namespace fs = std::filesystem;

constexpr int kRunLimitMs = 90000;
constexpr int kQuietMs = 400;
constexpr std::uint32_t kSerialA = 0x00000111;
constexpr std::uint32_t kSerialB = 0x00000222;
constexpr int kTraceDispatch = 4;

// The game folder's content is shared (linked); the program, its libraries and whatever it writes
// (save, temp, sernums, trace.txt) are the client's own.
inline void MakeProgramFolder(const std::string& folder) {
    const fs::path game = test_support::GameDir();
    for (const char* program : {"vessas", "libqfnet.so", "libplatform.so"}) {
        fs::copy_file(game / program, fs::path(folder) / program, fs::copy_options::overwrite_existing);
        fs::permissions(fs::path(folder) / program, fs::perms::owner_all);
    }
    // No terms file: there is nothing to accept before the main menu. A folder the test made
    // beforehand (its own skins, say) is kept.
    for (const char* shared : {"art", "sfx", "MIDI", "skins", "worlds", "web", "help"})
        if (fs::exists(game / shared) && !fs::exists(fs::path(folder) / shared))
            fs::create_directory_symlink(game / shared, fs::path(folder) / shared);
    fs::create_symlink(game / "tempsitc.ttf", fs::path(folder) / "tempsitc.ttf");
}

// More settings (their own sections) may follow the serial number and the trace mask.
inline void WriteClientSettings(const std::string& configHome, std::uint32_t serial, int traceMask = kTraceDispatch,
                                const std::string& more = {}) {
    fs::create_directories(fs::path(configHome) / "Quill Fen");
    std::ofstream(fs::path(configHome) / "Quill Fen" / "vessas.ini")
        << "[MISC]\nserialNumber=" << serial << "\n[Debug]\nTraceMask=" << traceMask << "\n" << more;
}

struct Client {
    test_support::TempDir programFolder;
    test_support::TempDir configHome;
    platform::process::Child child;
};

// Title, main menu, "Play now" at playAt; the world list comes once the name states settle.
// The chooser types its line on the world list, then picks the first world at 15 s; a later
// player may pick the world the chooser named (pickAt, 0 for never).
inline std::string PlayNowScript(bool chooser, const std::string& typed, int playAt, int quitAt,
                                 int pickAt = 0) {
    std::string s = "at 1500 click 400 300\nat " + std::to_string(playAt) + " click 250 185\n";
    if (!typed.empty()) s += "at 14000 text \"" + typed + "\"\nat 14200 key enter\n";
    if (chooser) pickAt = 15000;
    if (pickAt > 0) s += "at " + std::to_string(pickAt) + " click 280 198\n";
    s += "at " + std::to_string(quitAt) + " quit\n";
    return s;
}

// From the world's story (a click passes it) to the map: a new vessa of the first class named
// name, not a player-killer, its ability points left as they are, incarnated, and no place asked
// on the globe. at is the time the story shows.
inline std::string IncarnateScript(int at, const std::string& name) {
    const struct {
        int after;
        const char* what;
    } steps[] = {
        {0, "click 400 300"},     // the story
        {1500, "click 660 540"},  // "New Vessa"
        {2500, "click 290 186"},  // its name
        {2700, nullptr},          // typed
        {3000, "click 503 401"},  // OK
        {4000, "click 467 413"},  // "Yes" to the player-killer review
        {5600, "click 395 410"},  // the ability points' OK
        {6500, "click 765 540"},  // "Incarnate"
        {8500, "click 434 347"},  // "No" to placing oneself on the globe
    };
    std::string s;
    for (const auto& step : steps)
        s += "at " + std::to_string(at + step.after) + " " +
             (step.what ? std::string(step.what) : "text \"" + name + "\"") + "\n";
    return s;
}

inline void Launch(Client& c, std::uint32_t serial, const std::string& script, int port,
                   int traceMask = kTraceDispatch, const std::string& moreSettings = {}) {
    MakeProgramFolder(c.programFolder.Path());
    WriteClientSettings(c.configHome.Path(), serial, traceMask, moreSettings);
    const std::string scriptPath = c.configHome / "input.txt";
    std::ofstream(scriptPath) << script;
    test_support::ScopedEnv backend("PLATFORM_BACKEND", "null");
    test_support::ScopedEnv input("PLATFORM_NULL_INPUT", scriptPath);
    test_support::ScopedEnv config("XDG_CONFIG_HOME", c.configHome.Path());
    test_support::ScopedEnv data("XDG_DATA_HOME", c.configHome.Path());
    test_support::ScopedEnv leaks("ASAN_OPTIONS", "detect_leaks=0");
    c.child = platform::process::Start(
        {c.programFolder / "vessas", "/connect", "127.0.0.1:" + std::to_string(port)},
        c.programFolder.Path());
}

inline int Finish(Client& c) {
    int code = -1;
    if (!c.child.Valid()) return -1;
    if (platform::process::Wait(c.child, kRunLimitMs, &code) != platform::process::WaitResult::kExited) {
        platform::process::Kill(c.child);
        platform::process::Wait(c.child, kRunLimitMs);
        return -1;
    }
    return code;
}

// File, Exit and "Yes" to the question: the player leaves as players do.
inline std::string ExitScript(int at) {
    return "at " + std::to_string(at) + " click 20 10\nat " + std::to_string(at + 500) +
           " click 34 140\nat " + std::to_string(at + 1500) + " click 467 350\n";
}

inline std::string TraceOf(const Client& c) {
    return test_support::ReadWholeFile(c.programFolder / "trace.txt");
}

// Polls the trace files (bounded) until each holds its text.
inline bool WaitForTraces(const Client& a, const std::string& inA, const Client& b, const std::string& inB) {
    for (int round = 0; round < kRunLimitMs / kQuietMs; ++round) {
        if (TraceOf(a).find(inA) != std::string::npos && TraceOf(b).find(inB) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kQuietMs));
    }
    return false;
}

}  // namespace scenario

#include <ctime>

// Steps of an evening together. The own vessa stands in the middle of the map pane, a map unit
// four pixels of it; scene clicks land in the scene pane at the same place.
namespace scenario {

constexpr int kOwnVessaX = 255;
constexpr int kOwnVessaY = 188;
constexpr int kPixelsPerMapUnit = 4;
constexpr const char* kCampButton = "510 540";
constexpr const char* kEquipButton = "660 540";

inline std::string At(int ms, const std::string& what) {
    return "at " + std::to_string(ms) + " " + what + "\n";
}

// The script holds here until the file holds the text; later times count from then.
inline std::string WaitForFile(const std::string& path, const std::string& text) {
    return "at 0 wait file " + path + " \"" + text + "\"\n";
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

// Clicks across the scene's ground until `until` with the equipment open, so that a click on a
// monster while the own actor is asked for its action is an attack with the weapon in hand;
// elsewhere the actor walks.
inline std::string SweepScene(int from, int until) {
    std::string s = At(from - 500, std::string("click ") + kEquipButton);
    int t = from;
    while (t < until)
        for (int y : {245, 275, 300})
            for (int x = 60; x <= 340 && t < until; x += 35, t += 150)
                s += At(t, "click " + std::to_string(x) + " " + std::to_string(y));
    return s;
}

// Today's file of a daily log folder ("chatLog", "battleLog") of the client.
inline std::string DailyLogOf(const Client& c, const std::string& folder) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[16];
    std::strftime(name, sizeof name, "%Y-%m-%d", &local);
    return c.programFolder.Path() + "/" + folder + "/" + name + ".txt";
}

}  // namespace scenario
