// Programs on one display keep their main windows off each other's corners: each says where its
// window stands, and a new one opens a step down and right of any live one it would cover.
#include "platform/screen_places.h"

#include <gtest/gtest.h>

#include <memory>

#include "test_support.h"

namespace platform {
namespace {

constexpr Rect kScreen{0, 0, 1024, 768};
constexpr Size kWindow{800, 600};
constexpr Point kCentre{112, 84};

Rect At(Point p) {
    return Rect{p.x, p.y, p.x + kWindow.cx, p.y + kWindow.cy};
}

TEST(ScreenPlaces, ANewWindowStepsOffLiveOnesAndTakesAnEndedOnesPlace) {
    test_support::TempDir dir;
    const std::string folder = dir / "places";
    auto first = std::make_unique<ScreenPlaces>(folder);
    ASSERT_TRUE(first->Join());
    first->Record(At(kCentre));

    ScreenPlaces second(folder);
    ASSERT_TRUE(second.Join());
    const Point secondSpot = second.FreeSpot(kCentre, kWindow, kScreen);
    EXPECT_EQ(secondSpot, (Point{144, 116}));
    second.Record(At(secondSpot));

    // A third avoids both; a place nobody stands near is kept.
    ScreenPlaces third(folder);
    ASSERT_TRUE(third.Join());
    EXPECT_EQ(third.FreeSpot(kCentre, kWindow, kScreen), (Point{176, 148}));
    EXPECT_EQ(third.FreeSpot(Point{0, 0}, kWindow, kScreen), (Point{0, 0}));

    // The first program ends (its lock goes with it): its place is free again.
    first.reset();
    EXPECT_EQ(third.FreeSpot(kCentre, kWindow, kScreen), kCentre);
    EXPECT_EQ(third.Others().size(), 1u);
}

TEST(ScreenPlaces, StepsStayOnTheScreenAndAFullScreenIsShared) {
    test_support::TempDir dir;
    const std::string folder = dir / "places";
    ScreenPlaces other(folder), self(folder);
    ASSERT_TRUE(other.Join());
    ASSERT_TRUE(self.Join());

    // Near the bottom right a step would run off: it starts again at the top.
    other.Record(At(Point{224, 168}));
    EXPECT_EQ(self.FreeSpot(Point{224, 168}, kWindow, kScreen), (Point{32, 0}));

    // A window as large as the screen has nowhere else to go.
    other.Record(kScreen);
    EXPECT_EQ(self.FreeSpot(Point{0, 0}, Size{1024, 768}, kScreen), (Point{0, 0}));
}

TEST(ScreenPlaces, AFolderThatCannotBeMadeAvoidsNothing) {
    test_support::TempDir dir;
    ScreenPlaces places(dir / "missing/places");
    EXPECT_FALSE(places.Join());
    EXPECT_EQ(places.FreeSpot(kCentre, kWindow, kScreen), kCentre);
}

}  // namespace
}  // namespace platform
