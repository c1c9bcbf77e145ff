// The scene window's paint: background by effect code, the actors in drawing order with their
// labels, bubbles and changes, the battle's effects, weather and lines, then one copy out.
#include "play/scene/scene_paint.h"

#include <algorithm>
#include <array>

#include "core/frame_services.h"
#include "frontend/actor_sprite.h"
#include "image/game_palette.h"
#include "minigames/springy.h"
#include "minigames/tactics/tactics_view.h"
#include "platform/clock.h"
#include "platform/game_random.h"
#include "platform/window_dc.h"
#include "play/combat/combat_drawing.h"
#include "play/combat/effect_path.h"
#include "play/combat/fight_rules.h"
#include "play/items/hot_keys.h"
#include "play/items/panel_refresh.h"
#include "play/map/map_paint.h"
#include "play/play_rules.h"
#include "play/scene/actor_sprites.h"
#include "play/scene/attack_path.h"
#include "play/scene/scene_actions.h"
#include "play/scene/scene_actors.h"
#include "play/scene/scene_hover.h"
#include "play/scene/scene_lines.h"
#include "play/scene/scene_session.h"
#include "play/scene/scene_window.h"
#include "play/scene_block.h"
#include "play/script/actor_poses.h"
#include "play/script/missions.h"
#include "session/packet_scene.h"
#include "session/player_identity.h"
#include "world/options.h"

namespace {

// Indexed directly by effect code, giving the two values passed to WaveEffect: code 2 passes 2 and
// 70. Row 0 only keeps the index equal to the code, because codes below 1 take the plain stretch
// instead.
constexpr int kWaveModes[6][2] = {{0, 0}, {1, 0}, {2, 70}, {3, 0}, {4, 8}, {5, 70}};
constexpr int kGhostState = 2;
constexpr int kDeadPose = 3;
constexpr int kDrawGhost = 4;
constexpr int kDrawStruckLoss = 1;
constexpr int kDrawStruckGain = 3;
constexpr int kDrawPlain = 0;
constexpr int kDrawDead = 2;
constexpr int kPetPalette = 3;
constexpr int kIdleSwitchPercent = 10;
constexpr int kWeatherColour = 255;
constexpr int kFighterListTopDivisor = 4;
constexpr int kFighterListLeft = 20;
// An ownerSerial with this value keeps the actor's own palette, just as 0 does; other owners
// switch it to kPetPalette.
constexpr int kPlayerOwned = 2147483647;
constexpr std::uint32_t kPromptBarMs = 2000;
constexpr int kPromptBarInset = 5;
constexpr int kPromptBarHeight = 10;
constexpr platform::Colour kPromptBarColour = 0x000080;
constexpr int kHotKeyBarOption = 32;
constexpr int kHotKeyBarMinWidth = 624;
constexpr int kHotKeyBarMinHeight = 256;
constexpr int kNoticeLeft = 8;
constexpr int kNoticeRise = 40;

// Both passes of PaintScene ask this, so a ghost gets a position and a sprite only while the
// preferences report a seance in progress.
bool Drawn(const Actor& a) {
    return a.state == 1 || (a.state == kGhostState && Prefs().seanceInProgress);
}

void DrawBackground(CSceneWnd& w, CDIB& image) {
    CDIB* view = w.ViewImage();
    // Without a loaded view and picture the image keeps its old pixels, and the actors are drawn
    // over them.
    if (!view || !view->IsLoaded() || !ScenePicture().IsLoaded()) return;
    const int fx = w.effect;
    const platform::Rect all{0, 0, image.GetWidth(), image.GetHeight()};
    if (fx < 1) {
        view->StretchDraw(image, &all, nullptr);
    } else if (fx <= 5) {
        view->WaveEffect(image, kWaveModes[fx][0], kWaveModes[fx][1]);
    }
    // FX 6 (melty) and the others leave the last frame under the new sprites.
}

// The time left to choose an action, shrinking to the right after the prompt.
void DrawPromptBar(CSceneWnd& w, CDIB& image, std::uint32_t now) {
    const SceneBlock* scene = PacketScene();
    const int mine = FindSceneActor(PlayerSerial());
    if (!FrameRateShown() || !scene || mine < 0 || CountFightSides() != 0) return;
    if (scene->actors[mine].actionStatus != kActorAwaitingChoice) return;
    // Unsigned subtraction, so the elapsed time stays right when the tick count wraps to 0.
    const std::uint32_t elapsed = now - w.promptTick;
    platform::DeviceContext* dc = image.Dc();
    if (elapsed >= kPromptBarMs || !dc) return;
    const int width = image.GetWidth(), bottom = image.GetHeight() - kPromptBarInset;
    // The left edge moves right as time passes: at width 800 and 500 ms of 2000 it is 200, so the
    // bar covers 200 to 800. The 64-bit product cannot overflow for large widths.
    const int left = int(std::int64_t(width) * elapsed / kPromptBarMs);
    dc->FillSolidRect({left, bottom - kPromptBarHeight, width, bottom}, kPromptBarColour);
}

}  // namespace

void CSceneWnd::OnPaint() {
    platform::PaintDc dc(*this);
    dc.SelectPalette(GamePalette());
    if (!PaintScene(platform::clock::TickCount()) || !sceneImage_) return;
    // Nothing is copied out for result 2. PaintScene has already invalidated the window, so
    // another paint follows.
    if (tacticsPaint_ == 2) return;
    if (tacticsPaint_ == 1) {
        // The zoom on an attack: the middle half, raised by an eighth.
        const int w = sceneImage_->GetWidth(), h = sceneImage_->GetHeight();
        // For an 800 by 400 image this takes x 200 to 600 and y 50 to 250: the middle half would
        // be y 100 to 300, and an eighth of the height is 50. Drawing it into the full client
        // rectangle doubles its size.
        const platform::Rect middle{w / 4, h / 4 - h / 8, w - w / 4, h - h / 4 - h / 8};
        const platform::Rect all{0, 0, width_, height_};
        sceneImage_->Draw(dc, &all, &middle);
        return;
    }
    sceneImage_->Draw(dc, nullptr, nullptr);
}

// Builds the whole frame in sceneImage_. A false result means there is no image or no scene block,
// and OnPaint then copies nothing.
bool CSceneWnd::PaintScene(std::uint32_t now) {
    BuildPanoramaView();
    if (!sceneImage_ || !sceneImage_->IsLoaded()) return false;
    CDIB& image = *sceneImage_;
    SceneBlock* scene = PacketScene();
    if (!scene) return false;
    SceneFightState& fight = TheSceneFightState();
    ++AnimationCounter();
    tacticsPaint_ = 0;
    if (fight.tacticsBattle) {
        TheTacticsView().mouse = platform::Point{mouseX, mouseY};
        tacticsPaint_ = RenderTacticsBoard(image, image.Dc(), height_, width_);
        if (tacticsPaint_ == 2) Invalidate(false);
    } else {
        DrawBackground(*this, image);
        // Rain that falls to the horizon lands where this paint puts it.
        PaintedHorizonY() = height_ * scene->horizon / 256;
        std::array<int, kSceneActors> order{};
        SortActorsForDrawing(order.data(), scene->actors, kSceneActors);
        const std::uint32_t me = PlayerSerial();
        // The first pass fixes positions and loads sprites for all actors before any is drawn. The
        // player's reach ring is drawn here too, so it lies beneath every sprite of the second
        // pass.
        for (int k : order) {
            Actor& a = scene->actors[k];
            if (!Drawn(a)) continue;
            a.slotIndex = k;
            // Variant 2 with colour 15 asks for 2015. While the sprite stays null, the load is
            // tried again on each paint and the actor is left out.
            if (!a.sprite) LoadActorSprite(a, a.colourVariant * 1000 + a.colour);
            if (!a.sprite) continue;
            a.screenX = ActorScreenX(a.x, width_);
            a.screenY = height_ * a.y / 256;
            if (a.serial >= 1 && std::uint32_t(a.serial) == me) DrawWeaponReach(*this, image, a, 0);
        }
        // One timer serves all actors, so they bob at most once per 100 ms however often the
        // window paints.
        const bool bobs = now - lastBobStep > kBobStepMs;
        if (bobs) lastBobStep = now;
        const bool cut = TheSceneSession().cutScene;
        for (int k : order) {
            Actor& a = scene->actors[k];
            if (!Drawn(a) || !a.sprite) continue;
            // Cut scenes leave out actors with a serial of 1 or more, along with their labels,
            // icons and bubbles.
            if (cut && a.serial >= 1) continue;
            // Each of the three flags flips the picture, and two flips cancel: a monster with
            // facing 1 and mirror 0 is drawn unmirrored.
            int mirror = ((a.serial == kMonsterSerial || a.serial == kScriptActorSerial) ? 1 : 0) ^ a.facing ^
                         a.mirror;
            if (bobs) StepActorBob(a);
            a.screenX = ActorScreenX(a.x, width_);
            a.screenY = height_ * a.y / 256;
            const int highlighted = IsActorHighlighted(StruckActor(), k);
            int mode = kDrawPlain, palette = a.palette;
            bool living = false;
            // Drawing uses this copy, so motion and struck poses can change what is shown without
            // changing the stored actor.
            AttackPose pose{a.screenX, a.screenY, a.bob, mirror, a.pose};
            // Death comes before the struck look, and its pose is also written back to the actor.
            // Only monsters take their drawing mode from ApplyDeathEffect.
            if (a.hitPoints <= 0) {
                a.pose = kDeadPose;
                pose.pose = kDeadPose;
                mode = IsMonster(&a) ? ApplyDeathEffect(image, a) : kDrawDead;
            } else if (!highlighted || scene->pendingEffect == 0) {
                living = true;
                // Rolled on every paint: a monster in one of these two poses has a 10 in 100
                // chance to change to the other, so the pace follows the frame rate.
                if (IsMonster(&a) && (a.pose == kStandingPose || a.pose == kPropPose) &&
                    platform::GameRand().Next() % 100 < kIdleSwitchPercent)
                    a.pose = a.pose == kStandingPose ? kPropPose : kStandingPose;
                pose.pose = StepActorIdlePose(a, now);
                mode = a.state == kGhostState ? kDrawGhost : kDrawPlain;
                if (a.ownerSerial != 0 && a.ownerSerial != kPlayerOwned) palette = kPetPalette;
                AttackMotion(k, now - scene->actionStartTick, pose);
            } else {
                // The struck pose goes only into the copy, so the actor's stored pose returns once
                // the effect is over.
                if (!IsProp(&a)) pose.pose = kDeadPose;
                mode = scene->pendingEffect < 0 ? kDrawStruckLoss : kDrawStruckGain;
            }
            platform::Rect drawn{};
            DrawActorSprite(image, pose.x, pose.y, *a.sprite, pose.pose + kStripFrameBase, palette, pose.lift,
                            &drawn, mode, pose.mirror);
            // Must be stored before the calls below, because the label, the last change and the
            // visibility test all read spriteRect.
            a.spriteRect[0] = drawn.left, a.spriteRect[1] = drawn.top;
            a.spriteRect[2] = drawn.right, a.spriteRect[3] = drawn.bottom;
            if (living) DrawAttackMissile(image, k, now - scene->actionStartTick, pose.lift, width_, height_);
            if (k == scene->hoveredActor || k == SpeechHoveredActor()) DrawActorLabel(*this, image, a);
            DrawConditionIcons(image, a);
            DrawLastChange(*this, image, a, now);
            // Resets to one pixel in the corner, so an actor who has stopped talking keeps no old
            // bubble area. DrawSpeechBubble overwrites it.
            a.speechRect[0] = 0, a.speechRect[1] = 0, a.speechRect[2] = 1, a.speechRect[3] = 1;
            // Props speak whatever the options say; other actors need a positive serial and the
            // chat bubble option.
            const bool talks = IsProp(&a) || (a.serial > 0 && GetOption(kChatBubbleOption));
            if (talks && a.bubbleText[0] && IsActorVisible(*this, a) && width_ > 0 && height_ > 0)
                DrawSpeechBubble(image, a, now);
        }
        if (OwnActorAwaitsAction()) {
            const int mode = int(clickMode);
            if ((mode == int(SceneClickMode::kSpell) && IsSpellCastable(SelectedSpellSlot())) ||
                (mode == int(SceneClickMode::kItem) && GetCurrentItem() > 0) ||
                mode == int(SceneClickMode::kAttack))
                DrawCursorPool(image, mode);
        }
        const int code = scene->actionCode;
        if (code <= -3 && code >= -5) DrawThrownGift(image);
        if (code >= 1) {
            LastSpellShown() = code;
            DrawActionEffect(image);
        }
        // Drawn after the actors, so it falls in front of them. The view image goes along because
        // landed snow is written into it.
        if (weather > 0) DrawWeather(image, viewImage_.get(), weather, kWeatherColour);
        DrawSceneLines(image, now);
        if (image.Dc()) {
            const bool keyBar = GetOption(kHotKeyBarOption) && !cut && width_ > kHotKeyBarMinWidth &&
                                height_ > kHotKeyBarMinHeight;
            // The trophy note moves up by the height of the hot key bar when that bar has room,
            // which needs a client area wider than 624 and higher than 256.
            const int lift = keyBar ? kHotKeyBarHeight : 0;
            DrawTrophyNote(image, kNoticeLeft, height_ - kNoticeRise - lift, width_, height_ - lift);
            DrawSpringy(*image.Dc(), platform::Rect{0, 0, width_, height_});
        }
        if (showFighters && image.Dc()) {
            const platform::Rect r{kFighterListLeft, height_ / kFighterListTopDivisor, width_, height_};
            DumpFighters(*image.Dc(), r);
        }
        DrawPromptBar(*this, image, now);
    }
    // The overlay, frame count and hover update run for the tactics board as well as the ordinary
    // scene.
    DrawPaneOverlay(image, {0, 0, width_, height_}, false, battleState);
    ++frameCounter;
    UpdateSceneHover(0, mouseX, mouseY);
    return true;
}
