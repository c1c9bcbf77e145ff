#pragma once
// The standard message box. Stand-in until the controls are built: nothing is drawn; the box is
// recorded (for the program's own log and the tests) and answers as if its first button was pressed.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Window;

inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_OKCANCEL = 0x0001;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x0030;

struct ShownMessageBox {
    std::string text;
    std::string caption;
    unsigned type = 0;
};

// stand-in: returns IDOK (IDYES for Yes/No boxes).
int MessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned type = MB_OK);
// stand-in: the boxes shown so far, oldest first.
std::vector<ShownMessageBox>& ShownMessageBoxes();

}  // namespace platform
