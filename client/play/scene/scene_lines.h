#pragma once
// The six message lines at the top of the scene: five story lines that scroll up and one floating
// line that blinks and leaves after 30 seconds.

#include <cstdint>
#include <string>
#include <string_view>

class CDIB;
class CSceneWnd;

inline constexpr int kSceneStoryLines = 5;
inline constexpr int kFloatingLine = 5;
inline constexpr int kSceneLineRows = 14;
inline constexpr std::uint32_t kFloatingLineMs = 30000;
inline constexpr std::uint32_t kSceneLineAnimationMs = 1000;
// The floating line shows while this bit of the tick count is set.
inline constexpr std::uint32_t kFloatingBlinkBit = 0x200;

void SetSceneLinesSize(int width, int height);
// Line n (0..5) at row p; an empty text only removes it.
void SetSceneLineText(CSceneWnd* window, int n, int p, std::string_view text, std::uint32_t colour);
void SetSceneMessageLine(int line, int row, std::string_view text, std::uint32_t colour);
void ShowFloatingMessage(std::string_view text);
void ScrollSceneLines(CSceneWnd* window);
// Removes all six lines.
void ClearSceneLines();
// The text shown on line n now, empty when none.
std::string SceneLineText(int n);
std::uint32_t& FloatingLineTick();
// Lines 0 to 4, and the floating line while it blinks on.
void DrawSceneLines(CDIB& image, std::uint32_t now);
