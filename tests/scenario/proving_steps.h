#pragma once
// Steps in the sample world "proving": its place on the world list, a new vessa made there, where
// the links of its yard lie (read from the game folder's link file, as the map shows them) and
// walks between them, and the files the world writes for a vessa.
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "../server/relay/kep_fixture.h"
#include "evergreen_steps.h"
#include "play/map/map_records.h"
#include "scenario_clients.h"
#include "test_support.h"
#include "world/fixed_text.h"

namespace scenario {

constexpr char kProvingWorld[] = "proving";

// The world list is sorted: evergreen first, the proving yard on the second row.
inline std::string PickProvingWorldScript() {
    return WaitInTrace(Screen(kWorldListScreen)) + At(kMenuSettleMs, "click 230 252");
}

inline std::string IncarnateInProvingScript(const std::string& name) {
    return IncarnateScript(name, kMenuSettleMs, {}, {}, kProvingWorld);
}

inline std::string ProvingFile(const std::string& name, const std::string& extension) {
    return SavedHeroFile(name, extension, kProvingWorld);
}

// Vessas appear on the gate, the yard's link 0.
constexpr char kProvingGate[] = "Proving Gate";
// The Pet Pen and the lines its scene opens and ends with.
constexpr char kPen[] = "The Pet Pen";
constexpr char kPenFirst[] = "A low fence pens in toads and newts.";
constexpr char kPenAfter[] = "The pen is quiet again.";

inline ValeLink FindYardLink(const std::string& name) {
    std::vector<MapLink> links(kMapLinks);
    LoadMapLinks(test_support::GameDir() + "/worlds/proving/maps/yard.obl", links);
    for (const MapLink& l : links)
        if (l.inUse && FixedText(l.locationName) == name) return {l.x, l.y, true};
    return {};
}

inline std::string WalkInYard(int at, const std::string& from, const std::string& to) {
    const ValeLink a = FindYardLink(from), b = FindYardLink(to);
    return WalkLegs(at, b.x - a.x, b.y - a.y);
}

struct Point {
    int x, y;
};

// Map units a second on the first map and on every other one.
constexpr double kYardSpeed = 3200.0 / 256, kAnnexSpeed = 4800.0 / 256;
constexpr int kTraceNavigation = 2;
constexpr int kStopMs = 600;  // the view has followed the vessa before the next click

// A walk through each point in turn, each leg short enough to click in the pane and given once the
// leg before it has ended; `at` moves on to the time the walk is over.
inline std::string WalkThrough(int& at, Point from, std::initializer_list<Point> route, double speed) {
    std::string s;
    for (Point to : route) {
        const int wx = to.x - from.x, wy = to.y - from.y;
        const int legs = LegCount(wx, wy);
        for (int k = 0; k < legs; ++k) {
            const int dx = wx * (k + 1) / legs - wx * k / legs, dy = wy * (k + 1) / legs - wy * k / legs;
            s += WalkBy(at, dx, dy);
            at += int(std::hypot(dx, dy) * 1000 / speed) + kStopMs;
        }
        from = to;
    }
    return s;
}

// The narrated lines a scene says, as the chat log holds them: each from the first one that
// begins with `first`, so that an earlier visit's lines are not read again.
inline std::string ChatFrom(const std::string& chat, const std::string& first) {
    const std::size_t at = chat.rfind(first);
    return at == std::string::npos ? std::string() : chat.substr(at);
}

// What a failed check shows: the client's trace and chat, and kep's output.
inline std::string Seen(const Client& c, const kep_test::KepProcess& kep) {
    return "\n--- trace\n" + TraceOf(c) + "\n--- chat\n" + Read(c, ChatLogName()) + "\n--- kep\n" +
           kep.Output();
}

}  // namespace scenario
