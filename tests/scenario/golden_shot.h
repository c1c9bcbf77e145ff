#pragma once
// A program's screenshot judged against a golden picture of one area of the desktop.
#include <gtest/gtest.h>

#include <string>

#include "golden_image.h"
#include "platform/png_file.h"

namespace scenario {

// The pixels of a screenshot's area that differ from tests/data/scenario/<golden>.
inline int ShotAgainstGolden(const std::string& png, const std::string& golden, const platform::Rect& area) {
    platform::Surface shot;
    if (!platform::ReadPng(png, shot)) {
        ADD_FAILURE() << "no screenshot " << png;
        return -1;
    }
    return test_support::CompareAreaWithGolden("data/scenario/" + golden, shot, area);
}

}  // namespace scenario
