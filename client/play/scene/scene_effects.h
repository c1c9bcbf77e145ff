#pragma once
// The script's presentation lines on the scene: COLOR, HTML and LOCK.

#include <string>
#include <string_view>

inline constexpr int kSceneHtmlOption = 22;

void ApplySceneColor(int value);
// The address ShowSceneHtml would show, empty when refused.
std::string SceneHtmlAddress(std::string_view text);
void ShowSceneHtml(std::string_view text);
// An http or https address, which ShowSceneHtml shows as it is rather than as a world page.
bool IsSceneWebAddress(std::string_view text);
void SetSceneLock(std::string_view text);
