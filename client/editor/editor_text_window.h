#pragma once
// The text window the property editor and the quest editor share: "Courier New" at 10 points
// scaled for the display, room for 3,000,000 characters and 32 tab stops one step apart.

#include "platform/controls_rich_edit.h"
#include "platform/gdi.h"

inline constexpr int kEditorTextLimit = 3000000;
inline constexpr int kEditorTabStops = 32;
inline constexpr int kEditorTabStepWithoutDc = 480;  // twips

// The step between stops in twips: 64 times the font's average character width less 30.
int EditorTabStep(const platform::Font& font);
// Gives the window its font (kept alive by the caller's font), limit and tab stops.
void SetUpEditorTextWindow(platform::RichEdit& text, platform::Font& font);
