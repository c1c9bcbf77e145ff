#pragma once
// Steps of a tactics battle between real clients: the army a player set up beforehand, the HUD's
// End Turn pressed through the battle, and a stop once the test has seen what it waits for.
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "scenario_clients.h"

namespace scenario {

// The HUD's End Turn in the scene pane. Pressed when it is not the player's turn it does nothing.
constexpr const char* kEndTurnButton = "206 326";
// Longer than the next-turn animation, so that one turn is never ended twice.
constexpr int kEndTurnPitchMs = 2000;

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

// The player ends each of its turns without acting, from `from` for `lengthMs`.
inline std::string EndTurns(int from, int lengthMs) {
    std::string s;
    for (int t = from; t < from + lengthMs; t += kEndTurnPitchMs)
        s += At(t, std::string("click ") + kEndTurnButton);
    return s;
}

// Ends a client still in the middle of its script (its presses run on after the end the test saw)
// as Ctrl+C in its terminal does: the game's own quit, which saves and closes as File, Exit does.
// The status, 0 for a clean end.
inline int Stop(Client& c) {
    return c.child.Stop(kRunLimitMs);
}

}  // namespace scenario
