#pragma once
// A private program folder holding one world, a bound game arena and scripted answers for the
// editor's message boxes, recorded as "caption|text".

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_prompt.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "test_support.h"
#include "world/game_tables.h"
#include "world/quest_reader.h"
#include "world/world_loader.h"
#include "world/world_state.h"

class EditorFixture : public ::testing::Test {
protected:
    static constexpr const char* kWorld = "green";

    // The client's settings of this test program, apart from every other program's (tests run in
    // parallel and some write settings).
    static void PrivateSettings() {
        static test_support::TempDir dir;
        static test_support::ScopedEnv env{"XDG_CONFIG_HOME", dir.Path()};
    }

    void SetUp() override {
        PrivateSettings();
        oldFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.Path());
        platform::path::ForgetCachedListings();
        platform::profile::ForgetCache();
        arena_ = AllocateGameArena();
        ASSERT_NE(arena_, nullptr);
        BindGameArena(arena_.get());
        ClearQuestTables();  // the small tables outside the arena keep what an earlier test's world held
        ForgetWorldPictures();
        SetProgramFolder(folder_.Path());
        std::filesystem::create_directories(folder_ / (std::string("worlds/") + kWorld));
        SetCurrentWorldName(kWorld);
        TheQuestFile().worldCrc = 0x1234ABCD;
        TheEditorPrompts().ask = [this](std::string_view text, std::string_view caption, int) {
            boxes.push_back(std::string(caption) + "|" + std::string(text));
            if (answers.empty()) return kAnswerOk;
            int a = answers.front();
            answers.pop_front();
            return a;
        };
        TheEditorPrompts().chooseFile = [this](std::string_view, std::string_view, std::string_view) {
            return chosenFile;
        };
    }

    void TearDown() override {
        TheEditorPrompts() = EditorPrompts{};
        SetCurrentWorldName("");
        SetProgramFolder("");
        ForgetWorldPictures();
        ClearQuestTables();
        BindGameArena(nullptr);
        std::filesystem::current_path(oldFolder_);
    }

    // The pictures of a world an earlier test loaded (objects, terrain) are not this test's world's.
    static void ForgetWorldPictures() {
        WorldPictures& p = TheWorldPictures();
        for (CDIB* picture : {&p.miscIcons, &p.disease, &p.objects, &p.terrainMask}) picture->Free();
    }

    std::string WorldPath(const std::string& name = "") const {
        return folder_ / (std::string("worlds/") + kWorld + (name.empty() ? "" : "/" + name));
    }
    static void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        platform::path::ForgetCachedListings();
        platform::profile::ForgetCache();
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    test_support::TempDir folder_;
    std::filesystem::path oldFolder_;
    std::unique_ptr<GameArena> arena_;
    std::vector<std::string> boxes;
    std::deque<int> answers;
    std::string chosenFile;
};
