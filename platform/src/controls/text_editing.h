#pragma once
// What the edit and the rich edit share in answering the user: the clipboard by message and by
// control key, and where a click falls between the characters of a line.

#include <cstdint>
#include <string_view>

#include "platform/controls_common.h"

namespace platform::controls {

// Control keys as WM_CHAR brings them.
inline constexpr unsigned char kCtrlA = 1;
inline constexpr unsigned char kCtrlC = 3;
inline constexpr unsigned char kCtrlV = 22;
inline constexpr unsigned char kCtrlX = 24;
inline constexpr unsigned char kCtrlY = 25;
inline constexpr unsigned char kCtrlZ = 26;

// WM_CUT, WM_COPY, WM_PASTE and WM_CLEAR; false for any other message.
template <class Editor>
bool ClipboardMessage(Editor& editor, std::uint32_t message) {
    switch (message) {
        case WM_CUT:
            editor.Cut();
            return true;
        case WM_COPY:
            editor.Copy();
            return true;
        case WM_PASTE:
            editor.Paste();
            return true;
        case WM_CLEAR:
            editor.Clear();
            return true;
        default:
            return false;
    }
}

// Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+A (select all); false for any other character.
template <class Editor>
bool ClipboardShortcut(Editor& editor, unsigned char c) {
    switch (c) {
        case kCtrlC:
            editor.Copy();
            return true;
        case kCtrlV:
            editor.Paste();
            return true;
        case kCtrlX:
            editor.Cut();
            return true;
        case kCtrlA:
            editor.SetSel(0, -1);
            return true;
        default:
            return false;
    }
}

// The caret's column nearest to x (pixels from the line's start): before the first character
// whose middle lies right of x, else at the line's end.
inline int CaretColumnAt(DeviceContext& dc, std::string_view line, int x) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const int w0 = dc.GetTextExtent(line.substr(0, i)).cx;
        const int w1 = dc.GetTextExtent(line.substr(0, i + 1)).cx;
        if (x < (w0 + w1) / 2) return int(i);
    }
    return int(line.size());
}

}  // namespace platform::controls
