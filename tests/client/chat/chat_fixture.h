#pragma once
// A frame with its arena and scene block, the local player incarnated, a chat pane in a host
// window, every packet and every 0x477 post captured, and the chat's state back to its start.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chat/chat_pane.h"
#include "core/main_frame.h"
#include "hero/hero.h"
#include "play/scene/scene_window.h"
#include "play/scene_block.h"
#include "test_support.h"

namespace chat_test {

inline constexpr std::uint32_t kMe = 0x00A1B2C3;
inline constexpr std::uint32_t kBran = 0x00B0B0B0;
inline constexpr std::uint32_t kCora = 0x00C0C0C0;

struct Post {
    int kind;
    std::string line;
    bool operator==(const Post&) const = default;
};

class ChatTest : public ::testing::Test {
protected:
    ChatTest();
    ~ChatTest() override;

    // A present player in the first free slot; returns the slot.
    Hero& AddPlayer(std::uint32_t serial, const char* name, int map = 0);
    // Types the line and presses Enter.
    int Type(const std::string& line);
    // The log with its line ends as "\n".
    std::string LogText() {
        std::string text = pane->Log().GetText();
        std::erase(text, '\r');
        return text;
    }
    // The payloads of the packets of that type sent so far.
    std::vector<std::string> SentOf(char type) const;
    SceneBlock& Scene();
    Actor& PlaceActor(int slot, std::int32_t serial, const char* name);
    // The top pane's scene window, which the scene commands need.
    void OpenSceneWindow();

    test_support::TempDir programDir;
    test_support::TempDir configDir;
    test_support::ScopedEnv backend{"PLATFORM_BACKEND", "null"};
    test_support::ScopedEnv config;
    std::unique_ptr<CMainFrame> frame;
    platform::Window host;
    std::unique_ptr<CBottomView> pane;
    CSceneWnd scene;
    std::vector<Post> posts;
    std::vector<std::string> sent;  // whole lines before sealing
};

}  // namespace chat_test
