#pragma once
// Steps of an evening in the world: talking by the chat line and the roster's player menu, a
// mini-game opened by its chat command, and a second start on the same folders.
#include <filesystem>
#include <string>

#include "roster_steps.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace scenario {

// Where the player is back after leaving the world.
constexpr int kNetworkChoiceScreen = 2;

inline std::string Shot(int at, const std::string& path) {
    return At(at, "screenshot " + path);
}

// The player menu on another's row (row of the roster sorted by name): "Whisper to %s" makes it
// the target of the ';' lines.
constexpr const char* kMenuWhisperTo = "640 397";
inline std::string WhisperTargetScript(int at, int row) {
    return RosterByName(at) + RosterMenu(at + kMenuSettleMs, row) +
           At(at + 2 * kMenuSettleMs, std::string("click ") + kMenuWhisperTo);
}

// "Let's Make Pi!" opens at the top left of the desktop, over the File menu.
constexpr const char* kPiCloseBox = "240 12";
inline std::string OpenPiScript(int at) {
    return Say(at, "/pi");
}
inline std::string ClosePiScript(int at) {
    return At(at, std::string("click ") + kPiCloseBox);
}

// The picker's list of saved vessas, right of its New and Incarnate buttons, sorted by name.
constexpr const char* kPickerFirstRow = "690 312";
constexpr const char* kIncarnateButton = "765 540";

// From the world's story to the map with the saved vessa picked from the list; lines given while
// the picker shows its card (a screenshot, say) come between. The player answered the Gaiea
// question on the start that made the vessa, so it is not asked again.
inline std::string IncarnateSavedScript(const std::string& withCard = {}) {
    return PassStoryScript() + WaitInTrace(Screen(kVessaPickScreen)) +
           At(kMenuSettleMs, std::string("click ") + kPickerFirstRow) + withCard +
           At(kMenuSettleMs + 1500, std::string("click ") + kIncarnateButton);
}

// The draws of a step (a new vessa's skin and abilities) come from this seed on every run.
constexpr int kStepSeed = 1;
inline std::string SeedDraws(int at) {
    return At(at, "seed " + std::to_string(kStepSeed));
}

// Leaving the world (saved on the way) shows the network choice again, after the map.
inline bool WaitForLeaving(const Client& c) {
    const std::string map = Screen(kWorldMapScreen), choice = Screen(kNetworkChoiceScreen);
    return Eventually([&] {
        const std::string trace = TraceOf(c);
        const std::size_t onMap = trace.rfind(map);
        return onMap != std::string::npos && trace.find(choice, onMap) != std::string::npos;
    });
}

// The next start on the same folders and settings. What the last run wrote to its trace, chat log
// and cue file is moved aside first, or every wait on them would be met at once.
inline void StartAgain(Client& c, const std::string& script, int port) {
    namespace fs = std::filesystem;
    const fs::path folder = c.programFolder.Path();
    std::vector<fs::path> written = MatchingFiles(folder / ChatLogName());
    written.push_back(folder / "trace.txt");
    for (const fs::path& file : written)
        if (fs::exists(file)) fs::rename(file, file.string() + ".before");
    fs::remove(CueFile(c));
    StartScripted(c, script, port);
}

}  // namespace scenario
