// The world "evergreen"'s scene panoramas: wide JPEGs of sky, a horizon of trees and ground; and
// the program's own "fight" panorama, which a scene without a picture of its world falls back to.
#include <cmath>
#include <string>

#include "art_common.h"
#include "generator_registry.h"
#include "image/cdib.h"
#include "platform/files.h"

namespace {

// Paints panoramas pixel by pixel from a look's colours and seed, with nothing carried over from
// one scene to the next. MakeScene does the painting for both generators registered here, and each
// of them ensures the palette itself because main runs them separately. The fallback also creates
// its folder first, since MakeScene creates none.
constexpr int kPanoramaWidth = 960;
constexpr int kPanoramaHeight = 480;

struct SceneLook {
    const char* name;
    int sky[3];
    int ground[3];
    int seed;
};

bool MakeScene(const std::string& folder, const SceneLook& look) {
    CDIB scene;
    if (!scene.Create(kPanoramaWidth, kPanoramaHeight, 0, GamePalettePointer())) return false;
    const int horizon = kPanoramaHeight * 2 / 5;
    for (int y = 0; y < kPanoramaHeight; ++y)
        for (int x = 0; x < kPanoramaWidth; ++x) {
            // The trees rise between -10 and 90 pixels above the horizon, row 192. A negative rise
            // leaves the column without trees: seed 1 at x = 325 gives -9, so sky reaches down to
            // row 200.
            int treeLine = horizon - int(40 + 30 * std::sin(x * 0.05 + look.seed) + 20 * std::sin(x * 0.13));
            int n = content::Noise(x, y, look.seed) / 12 - 10;
            std::uint8_t v;
            if (y < treeLine) {
                int fade = y * 60 / horizon;
                v = content::Index(look.sky[0] - fade + n / 2, look.sky[1] - fade + n / 2,
                                   look.sky[2] - fade / 2 + n / 2);
            } else if (y < horizon) {
                v = content::Index(20 + n, 60 + n, 30 + n);
            } else {
                // Runs from 0 at the horizon to 39 in the last row, so red and green brighten
                // downwards while blue stays level.
                int depth = (y - horizon) * 40 / (kPanoramaHeight - horizon);
                v = content::Index(look.ground[0] + depth + n, look.ground[1] + depth + n,
                                   look.ground[2] + n);
            }
            scene.Row(y)[x] = v;
        }
    return scene.Save(folder + look.name + ".jpg", kDibFormatJpeg) == 1;
}

bool MakeEvergreenScenes(const std::string& gameDir) {
    if (!content::EnsurePalette(gameDir)) return false;
    const std::string folder = gameDir + "/worlds/evergreen/scenes/";
    // The names match the camp strings in the map links, so they have to change together.
    const SceneLook looks[] = {
        {"glade", {150, 200, 240}, {60, 120, 50}, 1},
        {"mirebank", {110, 120, 130}, {60, 70, 60}, 2},
        {"antlerhall", {60, 50, 70}, {70, 60, 50}, 3},
    };
    for (const auto& look : looks)
        if (!MakeScene(folder, look)) return false;
    return true;
}

bool MakeFallbackScene(const std::string& gameDir) {
    if (!content::EnsurePalette(gameDir)) return false;
    const std::string folder = gameDir + "/scenes/";
    if (!platform::fs::CreateFolderChain(folder)) return false;
    return MakeScene(folder, {"fight", {170, 120, 90}, {90, 70, 50}, 4});
}

}  // namespace

MORVANE_GENERATOR("evergreen scenes", MakeEvergreenScenes);
MORVANE_GENERATOR("fallback scene", MakeFallbackScene);
