#pragma once
// Steps of a tactics battle between real clients: the army a player set up beforehand, the HUD's
// End Turn pressed on each of the player's turns, and a stop once the test has seen what it waits for.
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "scenario_clients.h"

namespace scenario {

// The HUD's End Turn in the scene pane. Pressed when it is not the player's turn it does nothing.
constexpr const char* kEndTurnButton = "206 326";

// The player's army box as the Book's army editor saves it: the piece types of the nine places,
// 0 for an empty one.
inline void WriteArmyBox(const Client& c, const std::string& vessa, std::initializer_list<int> places) {
    const std::filesystem::path folder =
        std::filesystem::path(c.programFolder.Path()) / "save" / "evergreen" / "savedHeroes";
    std::filesystem::create_directories(folder);
    std::ofstream box(folder / (vessa + "_tactics.ini"));
    box << "[box0]\r\n";
    int place = 0;
    for (int type : places) box << place++ << "=" << type << "\r\n";
}

inline std::string ArmyFile(const Client& c, const std::string& vessa) {
    return (std::filesystem::path(c.programFolder.Path()) / "save" / "evergreen" / "savedHeroes" /
            (vessa + "_tactics.ini"))
        .string();
}

// The test's cue for the player's k-th turn (three digits, so that no cue holds another).
inline std::string TurnCue(int turn) {
    return "turn " + std::to_string(100 + turn);
}

// More turns than a lone piece lasts against a bot's nine.
constexpr int kMostTurns = 20;

// The player ends each turn it is given, pressing End Turn a moment after the test saw the turn
// begin (TurnCues). The pointer rests on the button throughout.
inline std::string EndEachTurn(const Client& c) {
    std::string s = At(kMenuSettleMs, std::string("move ") + kEndTurnButton);
    for (int k = 1; k <= kMostTurns; ++k)
        s += WaitForCue(c, TurnCue(k)) + At(1000, std::string("click ") + kEndTurnButton);
    return s;
}

// Cues a client's turns as its trace shows them begin, each when the client itself has played
// the board up to it (a guest may play the host's animations some seconds behind the host).
struct TurnCues {
    const Client& c;
    int cued = 0;
    void Update() {
        for (const int turns = Count(TraceOf(c), "Your Turn! (tactics slot "); cued < turns; ++cued)
            Cue(c, TurnCue(cued + 1));
    }
    // The battle over: the presses left run out at once.
    void Rest() {
        for (; cued < kMostTurns; ++cued) Cue(c, TurnCue(cued + 1));
    }
};

// Ends a client still in the middle of its script (its presses run on after the end the test saw)
// as Ctrl+C in its terminal does: the game's own quit, which saves and closes as File, Exit does.
// The status, 0 for a clean end.
inline int Stop(Client& c) {
    return c.child.Stop(kRunLimitMs);
}

}  // namespace scenario
