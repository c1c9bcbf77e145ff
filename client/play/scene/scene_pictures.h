#pragma once
// The scene's picture: "name.zoom.horizon" names, where the picture is found, and the scene's
// weather and effect codes.

#include <string>
#include <string_view>

class CDIB;

inline constexpr int kMinZoom = 100;
inline constexpr int kMaxZoom = 400;
inline constexpr int kMaxHorizonPercent = 75;

struct SceneImageName {
    std::string name;  // lower case, without ".jpg", zoom and horizon
    int zoom = kMinZoom;
    int horizon = 0;  // 1/256 of the window height
};
SceneImageName ParseSceneImageName(std::string_view text);
// The picture's file: the world's own first, then the common one; empty when neither exists or
// the name would leave the scenes folder.
std::string FindScenePicture(std::string_view programFolder, std::string_view world, std::string_view name);
// Loads the named picture into the scene picture; true when a picture with a size is loaded.
bool LoadSceneBackground(std::string_view world, std::string_view name);
// The scene picture the window draws from.
CDIB& ScenePicture();
void SetSceneImage(std::string_view nameZoomHorizon);
void SetSceneWeather(int weather);
void SetSceneFx(int fx);
