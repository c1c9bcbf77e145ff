/*
 * Carries out a script's requests to recolour the scene, show a page and set the lock.
 * ApplySceneColor unpacks one number into a colour code and the choice of what to tint.
 * ShowSceneHtml turns its text into an address through SceneHtmlAddress and shows nothing when
 * that comes back empty. SetSceneLock acts only for the scene's host.
 */
#include "play/scene/scene_effects.h"

#include <cctype>
#include <cstdlib>

#include "core/frame_commands.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/game_palette.h"
#include "platform/html_view.h"
#include "platform/files.h"
#include "platform/path.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "play/scene/actor_sprites.h"
#include "play/scene/scene_session.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "session/send_packet.h"
#include "world/options.h"
#include "world/world_state.h"

namespace {

constexpr int kColourModulo = 1000;
constexpr int kColourMask = 255;
constexpr int kRecolourView = 2;
constexpr int kRecolourSprites = 1;
constexpr int kLockStatusCode = 1;

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

void ApplySceneColor(int value) {
    SceneBlock* scene = PacketScene();
    if (!scene) return;
    // 2037 means code 37 on the view, 1037 code 37 on the sprites, and plain 37 reloads the
    // sprites. The mask wraps codes above 255, so 300 becomes 44.
    const int code = (value % kColourModulo) & kColourMask;
    const int t = value / kColourModulo;
    scene->colourCode = code;
    if (t & kRecolourView) {
        CSceneWnd* wnd = TheSceneFightState().sceneWindow;
        if (!wnd) return;
        // The view is rebuilt from the picture in its own colours, then tinted when asked.
        wnd->FreeViewImages();
        wnd->BuildPanoramaView();
        if (code != 0 && wnd->ViewImage()) RecolorDib(*wnd->ViewImage(), code);
        return;
    }
    for (Actor& a : scene->actors) {
        if (a.state < 1) continue;
        if (t & kRecolourSprites) {
            if (a.sprite) RecolorDib(*a.sprite, code);
        } else {
            // The tint was written into the sprite itself, so the actor's own colours return only
            // by loading it anew. Variant 2 with colour 15 is asked for as 2015.
            FreeActorSprite(a);
            LoadActorSprite(a, a.colourVariant * kColourModulo + a.colour);
        }
    }
}

bool IsSceneWebAddress(std::string_view text) {
    return StartsNoCase(text, "http://") || StartsNoCase(text, "https://");
}

std::string SceneHtmlAddress(std::string_view text) {
    if (IsSceneWebAddress(text)) return std::string(text);
    // Anything else must be a page of this world's own HTML folder.
    const std::string world = CurrentWorldName();
    // The world's name becomes one folder of the path below, so it must be a single plain
    // component.
    if (!platform::path::IsSafeComponent(world) || text.empty()) return {};
    std::string resolved;
    const std::string base = ProgramFolder() + "\\worlds\\" + world + "\\HTML";
    if (!platform::path::ResolveUnder(base, text, resolved) || !platform::fs::Exists(resolved)) return {};
    return "file:///" + platform::EscapeForFileAddress(resolved);
}

void ShowSceneHtml(std::string_view text) {
    if (!GetOption(kSceneHtmlOption)) return;
    const std::string address = SceneHtmlAddress(text);
    if (address.empty()) return;
    ShowTheDarnURL(0, address.c_str());
}

void SetSceneLock(std::string_view text) {
    SceneBlock* scene = PacketScene();
    Hero* me = LocalHero();
    if (!scene || !me || scene->role != kSceneHostRole) return;
    // Text without a leading number gives 0. The copy into a string supplies the terminator that
    // atoi needs and a string_view does not promise.
    me->sceneLocked = std::atoi(std::string(text).c_str());
    TheSceneSession().lockValue = me->sceneLocked;
    SendPacket('s', kLockStatusCode);
}
