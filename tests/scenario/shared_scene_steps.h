#pragma once
// Steps of a scene shared through a kind-4 link: the walk from where new vessas appear to the
// Old Campfire, clicks and typed lines in the scene, and what the clients trace of its actors.
#include <map>
#include <string>

#include "scenario_clients.h"

namespace scenario {

constexpr int kSceneScreen = 7;
constexpr const char* kExitSceneButton = "510 540";  // the camp button's place shows Exit in a scene
constexpr const char* kChatInput = "250 497";
// The Old Campfire lies 48 map units west and 80 south of the Crossroads, where vessas appear;
// each leg ends inside the pane, and the second is the first again once the view has followed.
constexpr int kCampfireLegX = -24, kCampfireLegY = 40;
constexpr int kLegMs = 6500;

// Both legs; the second click lands where a vessa standing on the link is drawn, so a guest
// that walks the same way clicks on the host there and joins its scene on arrival.
inline std::string WalkToOldCampfire(int at) {
    return WalkBy(at, kCampfireLegX, kCampfireLegY) + WalkBy(at + kLegMs, kCampfireLegX, kCampfireLegY);
}

// A click on the scene's ground walks there unless an actor is hovered, and the hover is taken
// from where the pointer last rested: the first click brings the pointer, the second walks.
inline std::string WalkInScene(int at, const std::string& place) {
    return At(at, "click " + place) + At(at + 600, "click " + place);
}

inline std::string Typed(int at, const std::string& line) {
    return At(at, std::string("click ") + kChatInput) + At(at + 200, "text \"" + line + "\"") +
           At(at + 400, "key enter");
}

// Each actor slot's last traced line: where the host sent it, or where a guest took it in.
inline std::map<int, std::string> LastActorLines(const std::string& trace) {
    static const std::string kHead = "Scene actor ";
    std::map<int, std::string> last;
    for (std::size_t at = trace.find(kHead); at != std::string::npos; at = trace.find(kHead, at + 1)) {
        const std::size_t end = trace.find_first_of("\r\n", at);
        const std::string line = trace.substr(at, end == std::string::npos ? std::string::npos : end - at);
        last[std::stoi(line.substr(kHead.size()))] = line;
    }
    return last;
}

// The slot whose traced lines name that serial, -1 when none does.
inline int ActorSlotOf(const std::map<int, std::string>& lines, const std::string& serialHex) {
    for (const auto& [slot, line] : lines)
        if (line.find("(" + serialHex + ") state 1") != std::string::npos) return slot;
    return -1;
}

// The part of a /phist report between its heading and the next one.
inline std::string ReportPart(const std::string& chat, const std::string& heading, const std::string& next) {
    const std::size_t from = chat.rfind(heading);
    if (from == std::string::npos) return {};
    const std::size_t to = chat.find(next, from);
    return chat.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

}  // namespace scenario
