#pragma once
// Scene pictures sized for the window: the plain load, and the cache of copies resized by our
// outside resizer, kept under temp\sceneCache.

#include <string>
#include <string_view>

class CDIB;
namespace platform {
class Window;
}

inline constexpr int kSceneCacheOption = 30;
inline constexpr int kPicfitTimeoutMs = 5000;
inline constexpr int kPlaceholderSide = 10;
// Longer flattened names are replaced by their hash, so every cache name fits a file name.
inline constexpr std::size_t kMaxCacheNameBytes = 200;

// The cache file of a picture at a size; empty for paths without ".jpg".
std::string SceneCachePath(int size, std::string_view path);
// Runs the resizer into a temporary beside the copy and renames it into place when the resizer
// ended well in time; 1 when the copy now exists.
int RunPicfit(platform::Window* window, int size, std::string_view source, std::string_view destination);
// 1 when a picture with a size is loaded.
int LoadSceneImageCached(int width, int height, platform::Window* window, CDIB& image, std::string_view path);
int LoadSceneImageToFit(platform::Window* window, CDIB& image, std::string_view path);
// The resizer program; tests point it at fakes. Empty means picfit in the program folder.
std::string& PicfitProgram();
