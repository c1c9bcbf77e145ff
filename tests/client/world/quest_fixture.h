#pragma once
// A world folder in a private temp folder, an arena bound for the tables and the log lines of a load.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

class QuestTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file of the world (each "\n" becomes "\r\n" unless raw) and returns its path.
    std::string WriteWorldFile(const std::string& name, const std::string& text, bool raw = false);
    // Writes quest.txt and loads it; returns the line count.
    int LoadQuest(const std::string& text, bool raw = false);
    // Loads a quest file holding one section with the given lines.
    int LoadSection(const std::string& section, const std::vector<std::string>& lines);

    std::vector<std::string> Rejections() const;
    bool Logged(const std::string& part) const;

    std::string WorldFolder() const { return dir_.Path() + "/worlds/" + world_; }
    std::string QuestPath() const { return WorldFolder() + "/quest.txt"; }

    std::string world_ = "testworld";
    std::vector<std::string> log_;

private:
    test_support::TempDir dir_;
};
