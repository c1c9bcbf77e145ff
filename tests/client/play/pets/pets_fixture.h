#pragma once
// The client program built headless with the local vessa incarnated and online in the world
// "Testworld" on the virtual clock, a few monsters to keep as pets, and helpers for the pen.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/vessas_app.h"
#include "hero/hero.h"
#include "modal_script.h"
#include "play/pets/pet_pen.h"
#include "play/scene_block.h"
#include "test_support.h"

namespace pets_test {

inline constexpr std::uint32_t kMe = 0x00A1B2C3;
inline constexpr std::uint32_t kBran = 0x00B0B0B0;
inline constexpr char kWorld[] = "Testworld";

// Monsters of the fixture.
inline constexpr int kWolf = 5;        // level 3, element 5, tameable
inline constexpr int kOwl = 6;         // level 4, element 2, wisdom 0
inline constexpr int kGolem = 7;       // level 2, untameable
inline constexpr int kDrake = 12;      // level 12
inline constexpr int kTenLevels = 10;  // level 10

class HeadlessApp : public CVessasApp {};

class PetsTest : public ::testing::Test {
protected:
    PetsTest();
    ~PetsTest() override;

    Hero& Me();
    PetRecord& Pet(int slot);
    // A pet of the monster in the slot, awake and content, in the pen.
    PetRecord& MakePet(int slot, int monster, int level);
    void GoOnline(bool on);
    // The local vessa hosts a scene with its own actor waiting for its turn.
    void EnterScene();
    SceneBlock& Scene();
    int LivingMonsterActors() const;
    std::string ChatLog() const;
    bool SoundPlayed(const std::string& name) const;
    std::vector<std::string> SentOf(char type) const;
    void Pump();

    test_support::TempDir programDir;
    test_support::TempDir configDir;
    test_support::ScopedEnv backend{"PLATFORM_BACKEND", "null"};
    test_support::ScopedEnv config;
    HeadlessApp app;
    test_support::ModalScript script;
    std::vector<std::string> sent;
};

}  // namespace pets_test
