#pragma once
// A frame with its arena in a private program folder, the local vessa of class 1 present in the
// world "Testworld" on the virtual clock, a few items, spells and trophies, and a script that
// answers the message boxes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/main_frame.h"
#include "hero/hero.h"
#include "modal_script.h"
#include "test_support.h"
#include "world/game_tables.h"

namespace items_test {

inline constexpr std::uint32_t kMe = 0x00C0FFEE;
inline constexpr char kWorld[] = "Testworld";

// Item ids of the fixture.
inline constexpr int kSword = 1;     // hand 1 (slot 2), A 10
inline constexpr int kAxe = 2;       // hand 2 (slot 3), A 8
inline constexpr int kRing = 3;      // slot 12, D 2, price 40
inline constexpr int kHelmet = 4;    // slot 0, level 3, D 5, price 100
inline constexpr int kPotion = 5;    // kind 0, price 10
inline constexpr int kCheap = 6;     // ring, price 1
inline constexpr int kCrown = 1024;  // owned bit, slot 0, price 500

struct Box {
    std::string text, caption;
};

class ItemsTest : public ::testing::Test {
protected:
    ItemsTest();
    ~ItemsTest() override;
    Hero& Me();
    ItemRecord& Item(int id);
    // Answers the next message box with the button (1 OK, 6 Yes, 7 No) and records it.
    void Answer(int button);
    // A session in the online phase (tokens, training prices and hot keys read it).
    void GoOnline(bool on);
    // The game folder's palette, panel art, item art sets and the panels' font, for pictures.
    void CopyArt();
    // Delivers everything queued, then paints.
    void Pump();
    std::vector<Box> boxes;

    test_support::TempDir programDir;
    test_support::TempDir configDir;
    test_support::ScopedEnv config;
    std::unique_ptr<CMainFrame> frame;
    test_support::ModalScript script;
};

}  // namespace items_test
