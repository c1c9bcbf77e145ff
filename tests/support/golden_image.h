#pragma once
// Golden pictures of the headless desktop: an area compared pixel by pixel with a PNG kept in the
// source tree; MORVANE_UPDATE_GOLDEN=1 writes the PNG instead. Client test folders only (it needs
// the platform's headers).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/desktop.h"
#include "platform/png_file.h"
#include "test_support.h"

namespace test_support {

// The picture that differed from tests/<relative>, kept in the test temp folder to look at.
inline void KeepActual(const std::string& relative, const platform::Surface& actual) {
    std::string name = relative;
    std::replace(name.begin(), name.end(), '/', '_');
    platform::WritePng(actual, ::testing::TempDir() + "actual_" + name);
}

// The number of differing pixels of a picture against tests/<relative> (same rules as below).
inline int CompareSurfaceWithGolden(const std::string& relative, const platform::Surface& actual) {
    const std::string golden = SourceDir() + "/tests/" + relative;
    if (std::getenv("MORVANE_UPDATE_GOLDEN")) {
        EXPECT_TRUE(platform::WritePng(actual, golden)) << golden;
        return 0;
    }
    platform::Surface expected;
    if (!platform::ReadPng(golden, expected)) {
        ADD_FAILURE() << "set MORVANE_UPDATE_GOLDEN=1 to write " << golden;
        return -1;
    }
    if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) return -1;
    int differing = 0;
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x)
            if ((actual.Row32(y)[x] & 0xFFFFFF) != (expected.Row32(y)[x] & 0xFFFFFF)) ++differing;
    return differing;
}

// The number of differing pixels of area of a picture (a program's screenshot) against
// tests/<relative>, which holds that area alone; the actual area goes to the test temp folder when
// they differ.
inline int CompareAreaWithGolden(const std::string& relative, const platform::Surface& picture,
                                 const platform::Rect& area) {
    if (picture.IsIndexed()) {
        ADD_FAILURE() << "not a screenshot: " << relative;
        return -1;
    }
    const int left = std::max(area.left, 0), top = std::max(area.top, 0);
    platform::Surface cut(std::max(std::min(area.right, picture.Width()) - left, 0),
                          std::max(std::min(area.bottom, picture.Height()) - top, 0),
                          platform::Surface::Format::kRgb32);
    for (int y = 0; y < cut.Height(); ++y)
        for (int x = 0; x < cut.Width(); ++x) cut.Row32(y)[x] = picture.Row32(top + y)[left + x];
    const int differing = CompareSurfaceWithGolden(relative, cut);
    if (differing) KeepActual(relative, cut);
    return differing;
}

// The number of differing pixels of area (desktop coordinates) against tests/<relative>; the
// actual picture goes to the test temp folder when they differ.
inline int CompareWithGolden(const std::string& relative, const platform::Rect& area) {
    platform::ComposeDesktop();
    const std::string golden = SourceDir() + "/tests/" + relative;
    const platform::Surface& actual = platform::DesktopSurface();
    if (std::getenv("MORVANE_UPDATE_GOLDEN")) {
        EXPECT_TRUE(platform::WritePng(actual, golden)) << golden;
        return 0;
    }
    platform::Surface expected;
    if (!platform::ReadPng(golden, expected)) {
        ADD_FAILURE() << "set MORVANE_UPDATE_GOLDEN=1 to write " << golden;
        return -1;
    }
    if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
        ADD_FAILURE() << "desktop size differs from " << golden;
        return -1;
    }
    int differing = 0;
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, actual.Height()); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.right, actual.Width()); ++x)
            if ((actual.Row32(y)[x] & 0xFFFFFF) != (expected.Row32(y)[x] & 0xFFFFFF)) ++differing;
    if (differing) KeepActual(relative, actual);
    return differing;
}

}  // namespace test_support
