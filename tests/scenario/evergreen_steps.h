#pragma once
// Steps of a new player's evening in "evergreen": where its links lie on the first map (read from
// the game folder's link file, as the map shows them), walks to them from where vessas appear, a
// second class for a new vessa, the Game button of a scene, and leaving the world by the File menu.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "play/map/map_records.h"
#include "scenario_clients.h"
#include "shared_scene_steps.h"
#include "test_support.h"
#include "world/fixed_text.h"

namespace scenario {

// The links of the first map, by the name the map shows.
struct ValeLink {
    int x = 0, y = 0;
    bool found = false;
};
inline ValeLink FindValeLink(const std::string& name) {
    std::vector<MapLink> links(kMapLinks);
    LoadMapLinks(test_support::GameDir() + "/worlds/evergreen/maps/vale.obl", links);
    for (const MapLink& l : links)
        if (l.inUse && FixedText(l.locationName) == name) return {l.x, l.y, true};
    return {};
}

// Vessas appear on the Crossroads, the first map's link 0.
constexpr char kStartLink[] = "Greenhollow Crossroads";

// A walk from one link's centre to (dx, dy) map units beyond another's, in legs short enough that
// each click lands inside the pane; each leg is given once the view has followed the one before.
constexpr int kLegMostX = 50, kLegMostY = 40;
inline int LegCount(int wx, int wy) {
    return std::max(
        {1, (std::abs(wx) + kLegMostX - 1) / kLegMostX, (std::abs(wy) + kLegMostY - 1) / kLegMostY});
}
inline std::string WalkLegs(int at, int wx, int wy) {
    const int legs = LegCount(wx, wy);
    std::string s;
    for (int k = 0; k < legs; ++k)
        s +=
            WalkBy(at + k * kLegMs, wx * (k + 1) / legs - wx * k / legs, wy * (k + 1) / legs - wy * k / legs);
    return s;
}
inline std::string WalkBetween(int at, const std::string& from, const std::string& link, int dx = 0,
                               int dy = 0) {
    const ValeLink start = FindValeLink(from), to = FindValeLink(link);
    return WalkLegs(at, to.x + dx - start.x, to.y + dy - start.y);
}
inline std::string WalkFromStartTo(int at, const std::string& link, int dx = 0, int dy = 0) {
    return WalkBetween(at, kStartLink, link, dx, dy);
}

// The new-vessa dialog's class list: the second row (the first is chosen already).
constexpr const char* kSecondClassRow = "290 229";
inline std::string ChooseSecondClass(int at) {
    return At(at, std::string("click ") + kSecondClassRow);
}

// A scene's Game button (a GAME line offers it) left of the Exit button.
constexpr const char* kGameButton = "459 540";
inline std::string PressGameButton(int at) {
    return At(at, std::string("click ") + kGameButton);
}

// File, "Leave this world": the first entry of the menu.
inline std::string LeaveWorldScript(int at) {
    return At(at, "click 20 10") + At(at + 500, "click 34 29");
}

// A pop-up menu's entry picked by keys (entries counted from 1).
inline std::string PickMenuEntry(int at, int entry) {
    std::string s;
    for (int i = 1; i <= entry; ++i) s += At(at + 200 * i, "key down");
    return s + At(at + 200 * entry + 300, "key enter");
}

}  // namespace scenario
