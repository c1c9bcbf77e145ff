/*
 * Turns a "name.zoom.horizon" text into scene settings and a loaded background. SetSceneImage
 * parses the text, stores the parts in the packet's scene block if there is one, then loads the
 * picture into the one shared CDIB that ScenePicture hands out. The lookup tries the world's
 * folder before the common one, and a failed lookup keeps the previous picture. Weather and effect
 * codes go to both the scene block and the window, and either of them may be absent.
 */
#include "play/scene/scene_pictures.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "image/cdib.h"
#include "platform/files.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "world/fixed_text.h"
#include "world/world_state.h"

namespace {

constexpr std::string_view kJpg = ".jpg";
constexpr int kPercent = 100;
constexpr int kHeightUnits = 256;

std::string Lower(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// An empty part gives the fallback, but text that is no number gives 0 through atoi; the clamp in
// ParseSceneImageName then lifts such a zoom to 100.
int NumberOr(std::string_view part, int fallback) {
    if (part.empty()) return fallback;
    return std::atoi(std::string(part).c_str());
}

bool IsPlainName(std::string_view name) {
    return !name.empty() && name.find_first_of("\\/:") == std::string_view::npos;
}

}  // namespace

SceneImageName ParseSceneImageName(std::string_view text) {
    std::string s = Lower(text);
    // The extension goes before the split, or its dot would count as a separator:
    // "Cave.jpg.200.50" becomes "cave.200.50".
    if (std::size_t at = s.find(kJpg); at != std::string::npos) s.erase(at, kJpg.size());
    SceneImageName result;
    char parts[3][kDottedStringBytes];
    const int count = ParseDottedStrings(s.c_str(), parts, 3);
    result.name = parts[0];
    if (count < 2) return result;
    const int zoom = NumberOr(parts[1], kMinZoom);
    const int horizon = count < 3 ? 0 : NumberOr(parts[2], 0);
    result.zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    // The percentage is clamped first, then scaled to 256ths: 50 gives 128, and 90 is held at 75
    // and gives 192. Multiplying before dividing keeps the integer division from yielding 0.
    result.horizon = std::clamp(horizon, 0, kMaxHorizonPercent) * kHeightUnits / kPercent;
    return result;
}

std::string FindScenePicture(std::string_view programFolder, std::string_view world, std::string_view name) {
    // Cuts at the first dot, so zoom and horizon parts are ignored here, and a name that starts
    // with a dot ends up empty and is refused.
    std::string base(name.substr(0, name.find('.')));
    // Names come from world files and from the host: they never reach outside the scenes folders.
    if (!IsPlainName(base)) return {};
    std::string own =
        std::string(programFolder) + "\\worlds\\" + std::string(world) + "\\scenes\\" + base + ".jpg";
    if (IsPlainName(world) && platform::fs::Exists(own)) return own;
    std::string common = std::string(programFolder) + "\\scenes\\" + base + ".jpg";
    if (platform::fs::Exists(common)) return common;
    return {};
}

CDIB& ScenePicture() {
    static CDIB picture;
    return picture;
}

bool LoadSceneBackground(std::string_view world, std::string_view name) {
    CDIB& picture = ScenePicture();
    std::string path = FindScenePicture(ProgramFolder(), world, name);
    // A missing picture leaves the old one.
    if (!path.empty()) {
        picture.SetPixelBudget(kScenePixelBudget);
        CSceneWnd* wnd = TheSceneFightState().sceneWindow;
        // Without a window (headless tools) the picture is read as it is.
        if (wnd && wnd->IsWindow())
            LoadSceneImageToFit(wnd, picture, path);
        else
            picture.Load(path, nullptr);
        // The view image still holds the old picture, and BuildPanoramaView redraws it only on a
        // new size or offset, so it has to be dropped here.
        if (wnd) wnd->FreeViewImages();
    }
    // Judges the shared picture, not this load: with no file found, an earlier picture still gives
    // true.
    return picture.IsLoaded() && picture.GetWidth() > 0 && picture.GetHeight() > 0;
}

void SetSceneImage(std::string_view nameZoomHorizon) {
    SceneImageName parsed = ParseSceneImageName(nameZoomHorizon);
    if (SceneBlock* scene = PacketScene()) {
        scene->zoom = parsed.zoom;
        scene->horizon = parsed.horizon;
        CopyFixedText(scene->scenePicture, parsed.name);
    }
    LoadSceneBackground(CurrentWorldName(), parsed.name);
}

void SetSceneWeather(int weather) {
    if (SceneBlock* scene = PacketScene()) scene->weatherCode = weather;
    if (CSceneWnd* wnd = TheSceneFightState().sceneWindow) wnd->weather = weather;
}

void SetSceneFx(int fx) {
    if (SceneBlock* scene = PacketScene()) scene->fxCode = fx;
    if (CSceneWnd* wnd = TheSceneFightState().sceneWindow) wnd->effect = fx;
}
