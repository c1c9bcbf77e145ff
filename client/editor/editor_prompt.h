#pragma once
// The message boxes and file choices of the editor and world distribution, behind one hook so that
// headless runs (tests, scripted checks) answer them without a modal loop.

#include <functional>
#include <string>
#include <string_view>

namespace platform {
class Window;
}

// Button codes as GameMessageBox returns them.
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;
// Box types as GameMessageBox takes them.
inline constexpr int kBoxOk = 0;
inline constexpr int kBoxYesNoCancel = 3;
inline constexpr int kBoxYesNo = 4;

struct EditorPrompts {
    // Shows a box and returns the button pressed.
    std::function<int(std::string_view text, std::string_view caption, int type)> ask;
    // Lets the player pick a file to open; empty when cancelled.
    std::function<std::string(std::string_view filter, std::string_view initialFolder,
                              std::string_view fileName)>
        chooseFile;
    // Loads the current world again (after a new version is set).
    std::function<void()> reloadWorld;
    // Opens a file the program wrote with the desktop's opener.
    std::function<void(std::string_view path)> openFile;
};

// Empty hooks mean the game's own boxes and the platform's file dialog.
EditorPrompts& TheEditorPrompts();

int EditorAsk(std::string_view text, std::string_view caption, int type);
void EditorReloadWorld();
void EditorOpenFile(std::string_view path);
std::string EditorChooseFile(std::string_view filter, std::string_view initialFolder,
                             std::string_view fileName);
