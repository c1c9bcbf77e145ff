#pragma once
// The roster under the map: where its rows are, its sort by name and the player menu a right click
// on a row opens.
#include <string>

#include "scenario_clients.h"

namespace scenario {

constexpr int kRosterRowX = 575;
constexpr int kRosterFirstRowY = 303;
constexpr int kRosterRowPitch = 23;
// Rows come in as players arrive; two clicks on the "Vessa" heading sort them by name (the first
// click reverses the order it starts with).
constexpr const char* kRosterNameHeading = "560 284";

inline std::string RosterRow(int row) {
    return std::to_string(kRosterRowX) + " " + std::to_string(kRosterFirstRowY + row * kRosterRowPitch);
}

inline std::string RosterByName(int at) {
    return At(at, std::string("click ") + kRosterNameHeading) +
           At(at + 400, std::string("click ") + kRosterNameHeading);
}

inline std::string RosterMenu(int at, int row) {
    return At(at, "rclick " + RosterRow(row));
}

}  // namespace scenario
