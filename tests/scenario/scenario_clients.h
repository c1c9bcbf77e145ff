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
constexpr int kTerminalPlayAfterMs = 1000;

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

// Title, main menu, "Play now" at playAt, Play Game in the terminal; the world list comes once the name states settle.
// The chooser types its line on the world list, then picks the first world at 15 s; a later
// player may pick the world the chooser named (pickAt, 0 for never).
inline std::string PlayNowScript(bool chooser, const std::string& typed, int playAt, int quitAt,
                                 int pickAt = 0) {
    std::string s = "at 1500 click 400 300\nat " + std::to_string(playAt) + " click 250 185\n";
    // "/connect" shows the library's terminal window: its Play Game starts the session.
    s += "at " + std::to_string(playAt + kTerminalPlayAfterMs) + " click 116 491\n";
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
