/*
 * Gives each hero test its own starting state, since the arena, the clock, the world name and the
 * hooks are reached through globals. SetUp enters a temporary folder, binds a new arena and then
 * resets the state the tests rely on. TearDown takes these ties down again while the fixture's
 * members still exist.
 */
#pragma once
// A private program folder with a bound game arena, pets enabled, a loaded world and a tick the test
// moves by hand.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "community/roster.h"
#include "core/fatal_error.h"
#include "editor/world_editor_state.h"
#include "hero/hero.h"
#include "hero/hero_file.h"
#include "hero/vessa_save_group.h"
#include "hero/vessa_state.h"
#include "platform/clock.h"
#include "platform/path.h"
#include "play/pets/pet_pen.h"
#include "test_support.h"
#include "world/game_tables.h"
#include "world/quest_reader.h"
#include "world/world_state.h"

class HeroFixture : public ::testing::Test {
protected:
    static constexpr const char* kWorld = "Testworld";
    static constexpr std::uint32_t kSerial = 0x01234567;

    void SetUp() override {
        oldFolder_ = std::filesystem::current_path();
        // Game paths are relative, so the current folder decides where saves land. Listings cached
        // for the old folder have to go with the move.
        std::filesystem::current_path(folder_.Path());
        platform::path::ForgetCachedListings();
        arena_ = AllocateGameArena();
        ASSERT_NE(arena_, nullptr);
        BindGameArena(arena_.get());
        // The lambda reads tick_ at each call, so a test moves the clock by adding to it. It holds
        // this, as the roster tap does, so TearDown must remove both before the fixture is gone.
        platform::clock::SetTickSource([this] { return tick_; });
        InitPetPen();
        ResetVessaFileState();
        SetCurrentWorldName(kWorld);
        TheQuestFile().worldCrc = 0;
        SetWorldEditorOpen(false);
        SetIncarnated(false);
        SetSaveFaultHook({});
        RecordedFatalErrorPosts().clear();
        RosterCallTap() = [this](const RosterCall& call) { rosterCalls.push_back(call); };
    }

    void TearDown() override {
        RosterCallTap() = nullptr;
        SetSaveFaultHook({});
        platform::clock::SetTickSource({});
        ShutdownPetPen();
        BindGameArena(nullptr);
        std::filesystem::current_path(oldFolder_);
    }

    // A vessa that may be saved: named, present, as if loaded from a good file.
    static Hero MakeVessa(const char* name) {
        // Checksum and variant stay zero, so a test that writes the record raw has to seal it
        // first.
        Hero hero{};
        hero.state = kHeroPresent;
        hero.serial = kSerial;
        std::strncpy(hero.name, name, sizeof hero.name - 1);
        hero.level = 7;
        hero.gold = 1234;
        hero.rating = 900000;
        hero.handRatio = 60;
        hero.magicRatio = 40;
        for (int& s : hero.rememberedSpells) s = -1;
        return hero;
    }

    std::string HerPath(const std::string& name) const {
        return folder_.Path() + "/save/" + kWorld + "/savedHeroes/" + name + ".her";
    }

    test_support::TempDir folder_;
    std::filesystem::path oldFolder_;
    std::unique_ptr<GameArena> arena_;
    // Milliseconds: 1000 of them count as one played second.
    std::uint32_t tick_ = 1000;
    std::vector<RosterCall> rosterCalls;
};
