/*
 * Loads a scene picture from its own file or from a resized copy on disk that an outside program
 * makes on demand. LoadSceneImageToFit checks the window and the file, then LoadSceneImageCached
 * derives the copy's name, has RunPicfit make the copy when it is absent or older than the source,
 * and loads it. When the option is off, the path gets no cache name or the copy does not load, the
 * picture itself is loaded instead.
 */
#include "play/scene/scene_cache.h"

#include <algorithm>
#include <cstdio>

#include "core/debug_log.h"
#include "image/cdib.h"
#include "image/game_palette.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/window.h"
#include "world/options.h"
#include "world/world_state.h"

namespace {

constexpr char kCacheSalt[] = "sceneCache";
constexpr char kTempSuffix[] = ".part";

bool SourceNewer(std::string_view source, std::string_view copy) {
    const auto s = platform::fs::ModifiedTime(source), c = platform::fs::ModifiedTime(copy);
    // If either time cannot be read, the copy counts as current.
    return s && c && *s > *c;
}

int LoadPlain(CDIB& image, std::string_view path) {
    return image.Load(path, GamePalettePointer()) && image.GetWidth() > 0 && image.GetHeight() > 0 ? 1 : 0;
}

}  // namespace

std::string& PicfitProgram() {
    static std::string program;
    return program;
}

std::string SceneCachePath(int size, std::string_view path) {
    if (path.find(".jpg") == std::string_view::npos) return {};
    std::string flat(path);
    std::replace_if(
        flat.begin(), flat.end(), [](char c) { return c == '\\' || c == '/' || c == ':'; }, '_');
    // The hash depends only on the flattened path and the fixed salt, so the same long path finds
    // its copy again in a later run.
    if (flat.size() > kMaxCacheNameBytes)
        flat = platform::crypto::HexText(platform::crypto::Pbkdf2Sha256(flat, kCacheSalt, 1)) + ".jpg";
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%d_", size);
    // The size leads the name, so each size has its own copy: "pics\a.jpg" at 800 becomes
    // "800_pics_a.jpg".
    return ProgramFolder() + "\\temp\\sceneCache\\" + prefix + flat;
}

int RunPicfit(platform::Window*, int size, std::string_view source, std::string_view destination) {
    const std::string program =
        PicfitProgram().empty() ? platform::path::Resolve(ProgramFolder() + "\\picfit") : PicfitProgram();
    const std::string temp = std::string(destination) + kTempSuffix;
    // A leftover from an earlier run could pass the size check below although this run wrote
    // nothing.
    platform::fs::Delete(temp);
    const std::vector<std::string> argv{program, std::to_string(size), platform::path::Resolve(source),
                                        platform::path::Resolve(temp)};
    DebugTrace("resizing jpeg by invoking " + program + " with args " + argv[1] + " \"" + argv[2] + "\" \"" +
               argv[3] + "\"");
    platform::process::Child child = platform::process::Start(argv, platform::path::Resolve(ProgramFolder()));
    if (!child.Valid()) return 0;
    int status = -1;
    const platform::process::WaitResult r = platform::process::Wait(child, kPicfitTimeoutMs, &status);
    if (r == platform::process::WaitResult::kTimedOut) {
        platform::process::Kill(child);
        // The killed process has to end before its temporary is deleted, since it may still hold
        // the file open.
        platform::process::Wait(child, -1, nullptr);
    }
    // Only a copy the resizer finished and vouched for takes the cache name; never a half file.
    if (r != platform::process::WaitResult::kExited || status != 0 || platform::fs::FileSize(temp) <= 0) {
        platform::fs::Delete(temp);
        return 0;
    }
    // A zero exit status and a non-empty file do not prove a readable picture, so a scratch image
    // tries it first.
    CDIB check;
    if (!check.Load(temp, nullptr)) {
        platform::fs::Delete(temp);
        return 0;
    }
    if (!platform::fs::Replace(temp, destination)) {
        platform::fs::Delete(temp);
        return 0;
    }
    return 1;
}

int LoadSceneImageCached(int width, int height, platform::Window* window, CDIB& image,
                         std::string_view path) {
    if (!GetOption(kSceneCacheOption)) return LoadPlain(image, path);
    const int size = std::max(width, height);
    const std::string copy = SceneCachePath(size, path);
    if (copy.empty()) return LoadPlain(image, path);
    // The result is not needed: a failed run leaves an older copy in place, and the next line
    // tests for whatever copy exists.
    if (!platform::fs::Exists(copy) || SourceNewer(path, copy)) RunPicfit(window, size, path, copy);
    if (platform::fs::Exists(copy) && LoadPlain(image, copy)) return 1;
    return LoadPlain(image, path);
}

int LoadSceneImageToFit(platform::Window* window, CDIB& image, std::string_view path) {
    if (!window || !window->IsWindow() || window->GetClientRect().Width() < 1 || !platform::fs::Exists(path))
        return 0;
    if (!image.IsLoaded()) image.Create(kPlaceholderSide, kPlaceholderSide, 0, GamePalettePointer());
    const platform::Rect client = window->GetClientRect();
    return LoadSceneImageCached(client.Width(), client.Height(), window, image, path);
}
