#pragma once
// A frame with its arena and scene block in a private program folder, the local vessa hosting a
// scene in the world "Testworld", a virtual clock, a seeded generator, every packet sent captured
// and every script log line kept. RunScene writes the SCENES section and runs the script the way
// the fight server's script state does, advancing the clock through waits.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/main_frame.h"
#include "hero/hero.h"
#include "play/scene/scene_window.h"
#include "play/scene_block.h"
#include "test_support.h"

namespace script_test {

inline constexpr std::uint32_t kMe = 0x00A1B2C3;
inline constexpr std::uint32_t kOther = 0x00B0B0B0;
inline constexpr char kWorld[] = "Testworld";

class ScriptTest : public ::testing::Test {
protected:
    ScriptTest();
    ~ScriptTest() override;

    Hero& Me();
    SceneBlock& Scene();
    std::string WorldFolder() const;
    void WriteWorldFile(const std::string& name, const std::string& text);
    // Writes quest.txt with the given SCENES lines (and STORY lines) and reads its lines.
    void LoadScenes(const std::vector<std::string>& lines, const std::vector<std::string>& story = {});
    // Starts the scene and runs until the script stops, ends, or maxLines ran; returns the final
    // fight state.
    int RunScene(int scene, int maxLines = 2000);
    // Keeps running the current script.
    int Continue(int maxLines = 2000);
    std::string Var(const std::string& name);
    // Class 1 with thresholds 100 x level squared (a loaded world may have replaced it).
    void FillClassForLevels();
    std::string ProfileText() const;
    std::string SentTypes() const;
    bool Logged(const std::string& part) const;

    test_support::TempDir programDir;
    test_support::TempDir configDir;
    test_support::ScopedEnv backend{"PLATFORM_BACKEND", "null"};
    test_support::ScopedEnv config;
    std::unique_ptr<CMainFrame> frame;
    std::vector<std::string> sent;
    std::vector<std::string> log;
    // The scene window keeps the fight server's state, which the script and its events read.
    CSceneWnd sceneWnd;
    int& fightState = sceneWnd.battleState;
};

}  // namespace script_test
