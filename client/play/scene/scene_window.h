#pragma once
// The scene window: the child of the top pane that shows the scene in progress, steps it, takes
// its clicks and paints it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "image/cdib.h"
#include "platform/window.h"

// The scene window's click modes.
// kNone, kEquipment and kGive are the older names of walk, attack and give gold.
enum class SceneClickMode : int {
    kNone = 0,
    kWalk = 0,
    kEquipment = 1,
    kAttack = 1,
    kSpell = 2,
    kItem = 3,
    kGive = 4,
    kGiveGold = 4,
    kGiveTrophies = 5,
};
// Written into the remembered button state to force the next tick to refresh the bar.
inline constexpr int kForceButtonRefresh = -44;
// The MENU line's popup: the choice index is the command id minus the first.
inline constexpr int kSceneMenuFirstCommand = 1284;
inline constexpr int kSceneMenuLastCommand = 1314;

class CSceneWnd : public platform::Window {
public:
    CSceneWnd();
    ~CSceneWnd() override;
    const platform::MessageMap& GetMessageMap() const override;

    // Handlers (public so that tests can drive them without a message loop).
    int OnCreate(platform::CreateStruct* cs);
    void OnDestroy();
    bool OnEraseBkgnd(std::uintptr_t dc);
    void OnPaint();
    void OnSize(std::uintptr_t type, std::intptr_t size);
    void OnLButtonDown(std::uint32_t keys, platform::Point p);
    void OnLButtonUp(std::uint32_t keys, platform::Point p);
    void OnRButtonDown(std::uint32_t keys, platform::Point p);
    void OnRButtonUp(std::uint32_t keys, platform::Point p);
    void OnMouseMove(std::uint32_t keys, platform::Point p);
    void OnMenuChoice(int id);

    // The scene step, at most every 50 ms; false when it was too soon.
    bool OnTick(std::uint32_t now);
    // Paints the whole scene into the scene image; false when there is no scene image.
    bool PaintScene(std::uint32_t now);
    // Stretches the visible part of the scene picture into the view image when the size or the
    // offset changed.
    void BuildPanoramaView();

    // An amount of 1 or more switches to giving it; below 1 back to walking.
    void SetGiveMode(int amount);
    void UpdateCursor();

    CDIB* SceneImage() { return sceneImage_.get(); }
    CDIB* ViewImage() { return viewImage_.get(); }
    void FreeViewImages();
    int ClientWidth() const { return width_; }
    int ClientHeight() const { return height_; }
    // The choice of the last MENU popup, -1 none.
    int MenuChoice() const { return menuChoice_; }

    int buttonState = 0;
    SceneClickMode clickMode = SceneClickMode::kNone;
    int giveAmount = 0;
    int trophySlot = 0;
    int trophyId = 0;
    int trophyCount = 0;
    std::int32_t weather = 0;
    std::int32_t effect = 0;
    std::int32_t battleState = 0;  // the fight server's state: 4 for /fight, 5 after a monster was added
    bool battle = false;           // the encounter flag
    bool promptFlag = false;  // a round's prompt went out and no turn was taken since
    bool prompted = false;    // the local player was just prompted, at promptTick
    bool fightMusic = false;
    bool showFighters = false;
    std::uint32_t testPathColour = 0;
    std::uint32_t startTick = 0;
    std::uint32_t lastScrollTick = 0;
    std::uint32_t lastLineTick = 0;
    std::uint32_t wonTick = 0;
    int fightResult = 0;  // 0 won, -1 lost
    std::uint32_t promptTick = 0;
    platform::Rect meleeRect{};  // the weapon's reach ellipse's box, for the close flag
    int mouseX = 0, mouseY = 0;  // client point of the last mouse move
    std::uint32_t lastBobStep = 0;
    std::uint32_t frameCounter = 0;

private:
    bool tickStepped_ = false;
    std::uint32_t lastTick_ = 0;
    int width_ = 0;
    int height_ = 0;
    int viewOffset_ = -1;
    int menuChoice_ = -1;
    std::unique_ptr<CDIB> sceneImage_;
    int tacticsPaint_ = 0;  // the tactics board's answer of the last paint
    std::unique_ptr<CDIB> viewImage_;
};

// The scene window's click mode, -1 without a window.
int GetClickMode();
// The scene window's encounter flag.
bool IsEncounterOn();
// A popup of the "label=value" entries at the cursor; 1 with the chosen value in result, 0 with it
// empty when nothing was chosen.
int ShowSceneMenu(std::string& result, const std::string* entries, int count);
