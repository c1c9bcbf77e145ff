// The springy toys as a player plays them: in a scene of "evergreen" (the Lantern Fair, its menu
// dismissed) the chat line's "/springy" drops the world's toys, which fall under their own weight
// and come to the floor of the scene; "/springy springy.ini" names the file and starts them again
// from where the file puts them. Leaving the world puts them away: back in the world, the same
// scene shows none. The toys are judged by what the scene shows: their discs are pure red and
// their springs pure green, colours the Fair's picture has none of.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "../server/relay/kep_fixture.h"
#include "evening_steps.h"
#include "platform/png_file.h"
#include "scenario_clients.h"
#include "solo_games_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;

constexpr char kVessa[] = "Wren";
// The scene pane, above the chat.
constexpr platform::Rect kScenePane{18, 20, 497, 362};
// Soon after a start, and once the toys have had time to fall the scene's height and settle.
constexpr int kJustStartedMs = 300, kFallenMs = 9000;

struct ToyPixels {
    int count = 0;
    double meanY = 0;  // desktop rows: larger is lower
};

// The toys' pixels in a screenshot's scene pane; a count of -1 when it cannot be read.
ToyPixels ToysIn(const std::string& png) {
    platform::Surface shot;
    ToyPixels toys;
    if (!platform::ReadPng(png, shot) || shot.IsIndexed()) {
        toys.count = -1;
        return toys;
    }
    double rows = 0;
    for (int y = kScenePane.top; y < std::min(kScenePane.bottom, shot.Height()); ++y)
        for (int x = kScenePane.left; x < std::min(kScenePane.right, shot.Width()); ++x) {
            const std::uint32_t rgb = shot.Row32(y)[x] & 0xFFFFFF;
            if (rgb != 0xFF0000 && rgb != 0x00FF00) continue;
            ++toys.count;
            rows += y;
        }
    if (toys.count > 0) toys.meanY = rows / toys.count;
    return toys;
}

// The Fair's scene, its menu dismissed by Escape or, should the keys go elsewhere, by a click
// beside it on the chat pane; kSettledMs after the scene's start it shows the picture alone.
constexpr char kBesideTheMenu[] = "100 430";
constexpr int kSettledMs = kMenuSettleMs + 2500;
std::string InTheFair() {
    return WaitInTrace(kFairStarts) + At(kMenuSettleMs, "key escape") +
           At(kMenuSettleMs + 1000, std::string("click ") + kBesideTheMenu);
}

// A chat line typed in the scene, then screenshots `after` ms from its Enter.
std::string TypedThenShots(int at, const std::string& line,
                           std::initializer_list<std::pair<int, const char*>> shots) {
    std::string s = Typed(at, line);
    for (const auto& [after, png] : shots) s += Shot(at + 400 + after, png);
    return s;
}

// Leaving the world from the Fair: the scene left, File, Leave. Then the way back in, each screen
// given once the test cues it (the trace names every screen since the start); the vessa shows on
// the Fair's link again, and steps off it and back on.
std::string LeaveAndComeBack(const Client& c, int at) {
    return At(at, std::string("click ") + kExitSceneButton) + LeaveWorldScript(at + 1500) +
           WaitForCue(c, "menu") + At(kMenuSettleMs, "click 250 185") + WaitForWindow("Terminal Emulator") +
           At(kPaintMs, "click \"Play Game\"") + WaitForCue(c, "list") + At(kMenuSettleMs, "click 230 198") +
           WaitForCue(c, "story") + At(kMenuSettleMs, "click 400 300") + WaitForCue(c, "picker") +
           At(kMenuSettleMs, std::string("click ") + kPickerFirstRow) +
           At(kMenuSettleMs + 1500, std::string("click ") + kIncarnateButton) + DeclineGlobeQuestion() +
           WaitForCue(c, "map") +
           WalkBy(kMenuSettleMs, 0, -kOffTheFair) + WalkBy(kMenuSettleMs + 4000, 0, kOffTheFair) +
           WaitForCue(c, "fair again");
}

// Cues the way back: each screen after the one before it, the Fair's scene started a second time.
bool CueTheWayBack(const Client& c) {
    std::size_t from = 0;
    const auto next = [&](int mode, const char* cue) {
        std::size_t at = std::string::npos;
        const bool seen = Eventually([&] {
            const std::string trace = TraceOf(c);
            at = from < trace.size() ? trace.find(Screen(mode), from) : std::string::npos;
            return at != std::string::npos;
        });
        if (!seen) return false;
        from = at + 1;
        Cue(c, cue);
        return true;
    };
    if (!Eventually([&] { return Holds(TraceOf(c), kFairStarts); })) return false;
    from = TraceOf(c).find(kFairStarts);
    return next(kMainMenuScreen, "menu") && next(kWorldListScreen, "list") && next(kStoryScreen, "story") &&
           next(kVessaPickScreen, "picker") && next(kWorldMapScreen, "map") &&
           Eventually([&] { return Count(TraceOf(c), kFairStarts) >= 2; }) && (Cue(c, "fair again"), true);
}

TEST(SpringyToys, DroppedInAScenePoseFallAndStartAgainAndAreGoneOnceTheWorldIsLeft) {
    ASSERT_TRUE(FindValeLink(kFair).found && FindValeLink(kStartLink).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    std::string script = PlayNowScript() + PickWorldScript() + IncarnateScript(kVessa) +
                         WalkFromStartTo(kMenuSettleMs, kFair) + InTheFair() + Shot(kSettledMs, "bare.png");
    int at = kSettledMs + 500;
    script += TypedThenShots(at, "/springy", {{kJustStartedMs, "dropped.png"}, {kFallenMs, "fallen.png"}});
    at += 400 + kFallenMs + 1000;
    script += TypedThenShots(at, "/springy springy.ini", {{kJustStartedMs, "again.png"}});
    at += 400 + kJustStartedMs + 1000;
    script += LeaveAndComeBack(c, at) + InTheFair() + Shot(kSettledMs, "closed.png");
    Launch(c, kSerialA, script, kep.Port());
    ASSERT_TRUE(c.child.Valid());
    const bool cued = CueTheWayBack(c);
    const std::string folder = c.programFolder.Path() + "/";
    const bool shot =
        cued && Eventually([&] { return !test_support::ReadWholeFile(folder + "closed.png").empty(); });
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(cued && shot) << "\n--- trace\n" << TraceOf(c);

    const ToyPixels bare = ToysIn(folder + "bare.png"), dropped = ToysIn(folder + "dropped.png"),
                    fallen = ToysIn(folder + "fallen.png"), again = ToysIn(folder + "again.png"),
                    closed = ToysIn(folder + "closed.png");
    const auto says = [](const ToyPixels& t) {
        return std::to_string(t.count) + " toy pixels about row " + std::to_string(int(t.meanY));
    };
    SCOPED_TRACE("bare " + says(bare) + ", dropped " + says(dropped) + ", fallen " + says(fallen) +
                 ", again " + says(again) + ", closed " + says(closed));
    EXPECT_EQ(bare.count, 0);
    // Three bodies of discs and springs, high in the scene at first, low once they have fallen.
    EXPECT_GT(dropped.count, 300);
    EXPECT_GT(fallen.count, 300);
    EXPECT_GT(fallen.meanY, dropped.meanY + 40);
    EXPECT_GT(fallen.meanY, kScenePane.bottom - 80) << "on the scene's floor";
    // Named again, the file puts them back where it starts them.
    EXPECT_GT(again.count, 300);
    EXPECT_NEAR(again.meanY, dropped.meanY, 5);
    EXPECT_NEAR(again.count, dropped.count, dropped.count / 10);
    EXPECT_EQ(closed.count, 0);
}

}  // namespace
