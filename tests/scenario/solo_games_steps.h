#pragma once
// Steps of the single-player games of "evergreen": the Lantern Fair's menu offers each, its Game
// button opens it, and the player leaves the Fair and comes back for the next one. Each visit waits
// for the test's cue "fair<n>", which the test gives once the Fair's scene has started n times.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "evening_steps.h"
#include "evergreen_steps.h"
#include "minigames/portfolio.h"
#include "platform/png_file.h"
#include "scenario_clients.h"
#include "shared_scene_steps.h"
#include "test_support.h"

namespace scenario {

constexpr char kFair[] = "The Lantern Fair";
constexpr char kFairStarts[] = "Starting Scene #9 ";
// Off the Fair's link and back onto it, which starts its scene again.
constexpr int kOffTheFair = 12;

struct FairGame {
    int menuEntry;      // the row of the Fair's menu, from 1
    std::string title;  // the game window's
    std::string play;   // counted from the moment the window shows
    int playMs;         // where the play's clock stands once it is over
};

// A key held down for ms, for a game that reads the keyboard on its own tick.
inline std::string Hold(int at, const std::string& key, int ms) {
    return At(at, "keydown " + key) + At(at + ms, "keyup " + key);
}

// One visit: the menu's row, the Game button (the game draws from the seed as it opens), the
// play, the game closed by Escape, the scene left and entered again.
inline std::string FairVisitScript(const Client& c, int visit, const FairGame& g) {
    const int p = g.playMs;
    return WaitForCue(c, "fair" + std::to_string(visit)) + PickMenuEntry(kMenuSettleMs, g.menuEntry) +
           At(kMenuSettleMs + 3000, "seed " + std::to_string(100 + visit)) +
           PressGameButton(kMenuSettleMs + 3000) + WaitForWindow(g.title) + g.play + At(p, "key escape") +
           At(p + 1000, std::string("click ") + kExitSceneButton) + WalkBy(p + 2000, 0, -kOffTheFair) +
           WalkBy(p + 6000, 0, kOffTheFair);
}

// A new vessa walks to the Fair, plays each game in turn, and leaves the world from the Fair's
// last visit (its menu dismissed).
inline std::string FairEveningScript(const Client& c, const std::string& vessa,
                                     const std::vector<FairGame>& games) {
    std::string s =
        PlayNowScript() + PickWorldScript() + IncarnateScript(vessa) + WalkFromStartTo(kMenuSettleMs, kFair);
    int visit = 1;
    for (const FairGame& g : games) s += FairVisitScript(c, visit++, g);
    return s + WaitForCue(c, "fair" + std::to_string(visit)) + At(kMenuSettleMs, "key escape") +
           At(kMenuSettleMs + 1000, std::string("click ") + kExitSceneButton) +
           LeaveWorldScript(kMenuSettleMs + 2500);
}

// Cues each visit once the Fair's scene has started that often; `atFirst` runs when the first
// visit is cued. False when a visit never came.
template <typename AtFirst>
bool CueFairVisits(const Client& c, int visits, AtFirst atFirst) {
    for (int k = 1; k <= visits; ++k) {
        if (!Eventually([&] { return Count(TraceOf(c), kFairStarts) >= k; })) return false;
        if (k == 1) atFirst();
        Cue(c, "fair" + std::to_string(k));
    }
    return true;
}

// The pixels that differ between the same area of two screenshots; -1 when one cannot be read.
inline int PixelsChanged(const std::string& before, const std::string& after, const platform::Rect& area) {
    platform::Surface a, b;
    if (!platform::ReadPng(before, a) || !platform::ReadPng(after, b) || a.IsIndexed() || b.IsIndexed() ||
        a.Width() != b.Width() || a.Height() != b.Height())
        return -1;
    int changed = 0;
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, a.Height()); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.right, a.Width()); ++x)
            if ((a.Row32(y)[x] & 0xFFFFFF) != (b.Row32(y)[x] & 0xFFFFFF)) ++changed;
    return changed;
}

// The vessa's stock portfolio as last saved; nullopt when the file is not one whole portfolio.
inline std::optional<Portfolio> SavedPortfolio(const Client& c, const std::string& vessa) {
    const std::string bytes = Read(c, SavedHeroFile(vessa, ".por"));
    if (bytes.size() != sizeof(Portfolio)) return std::nullopt;
    Portfolio p;
    std::memcpy(static_cast<void*>(&p), bytes.data(), sizeof p);
    return p;
}

}  // namespace scenario
