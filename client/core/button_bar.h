#pragma once
// The command button bar along the bottom of the main view: up to ten picture buttons on the right
// that post the frame's play actions, and the local vessa's status line (hit and magic points with
// their readiness, gold, training points, experience to the next level) on the left.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "image/cdib.h"
#include "platform/window.h"

inline constexpr int kBarSlots = 10;
inline constexpr int kBarTabs = 5;  // slots 0..4 are the panel tabs
inline constexpr int kBarSlotSide = 48;
inline constexpr int kBarSlotPitch = 51;
inline constexpr int kBarSlotRightMargin = 3;
inline constexpr int kBarSlotTop = 8;
inline constexpr int kBarFrames = 6;
inline constexpr int kBarStatusTop = 4;
inline constexpr int kBarStatusMinWidth = 256;
inline constexpr int kBarStatusMaxWidth = 640;
inline constexpr int kBarStatusEdgeSlot = 7;
inline constexpr std::uint32_t kBarSpringBackMs = 500;
inline constexpr std::uint32_t kBarActivityMs = 1000;
inline constexpr std::size_t kBarMissionTextMax = 1000;
inline constexpr std::size_t kBarImageNameMax = 260;
inline constexpr int kBarShopSlot = 6;
inline constexpr int kBarFleeSlot = 5;

inline constexpr int kBarStateHidden = 0;
inline constexpr int kBarStateUp = 2;
inline constexpr int kBarStatePressed = 3;

inline constexpr int kBarSetVessaPick = 0;
inline constexpr int kBarSetMap = 1;
inline constexpr int kBarSetScene = 2;

// The program-wide values the bar shows or keeps.
struct ButtonBarValues {
    int currentTab = 0;  // the last pressed slot among 0..4
    bool shopFlag = false;
    std::string missionText;
    int miniGame = 0;
    int attackReadiness = 0;  // 0..100
    int magicReadiness = 0;
    std::uint32_t lastAttackTick = 0;
    std::uint32_t lastSpellTick = 0;
    int mapActivity = 0, sceneActivity = 0;  // counted during the current second
    int mapActivityLastSecond = 0, sceneActivityLastSecond = 0;
    std::uint32_t activityTick = 0;
};
ButtonBarValues& TheButtonBarValues();

// The tab that the screen-mode switch presses again (the current tab).
int& ButtonBarTabValue();

class CButtonBarWnd : public platform::Window {
public:
    struct Slot {
        bool inUse = false;
        int state = kBarStateHidden;
        bool staysPressed = false;
        platform::Window* target = nullptr;
        std::uint32_t message = 0;
        std::uint32_t pressTick = 0;
        std::string imageName;
        CDIB image;
    };

    CButtonBarWnd();
    ~CButtonBarWnd() override;

    // 1, or the image load's result; 0 for a slot outside 0..9.
    int SetButton(int slot, std::string_view imageName, int state, bool staysPressed,
                  platform::Window* target, std::uint32_t message);
    void SetButtonSet(int set);
    // Presses the slot and sends its message to the target; the target's answer, 0 without one.
    std::intptr_t PressButton(int slot);
    void SetBarShopButton(bool on);
    void SetBarMissionButton(bool on, std::string_view text);
    void SetBarHuntButton(bool on);
    void SetBarGameButton(bool on, int game);
    void SetFleeButton(bool fleeing);
    void ReleaseButtonBarArt();
    // A pressed slot back to up (the haunt button once the haunting is chosen).
    void ReleaseButton(int slot);
    void ButtonBarTick();

    int CurrentSet() const { return set_; }
    const Slot& SlotAt(int slot) const { return slots_[std::size_t(slot)]; }
    // The slot's square in client coordinates.
    platform::Rect SlotRect(int slot) const;
    // The first slot whose square holds the point, or -1.
    int SlotAtPoint(platform::Point p) const;
    const platform::Rect& StatusRect() const { return statusRect_; }
    int HoveredSlot() const { return hovered_; }
    // The status line values last painted (hit points, magic points, gold, training points).
    const std::array<int, 4>& StatusCache() const { return statusCache_; }
    // Paints everything into the back buffer (what a paint then copies to the window); given the
    // area a paint shows, the status line is left out where the area does not reach it.
    void Render(const platform::Rect* shown = nullptr);
    CDIB& BackBuffer() { return backBuffer_; }

    // The names the view and the panels have used since before the bar was built.
    void SetPage(int page) { SetButtonSet(page); }
    int Page() const { return set_; }
    void SelectTab(int tab) { PressButton(tab); }
    int SelectedTab() const { return TheButtonBarValues().currentTab; }
    void ShowHuntButton(bool show) { SetBarHuntButton(show); }
    bool IsHuntButtonShown() const;
    void Tick() { ButtonBarTick(); }
    void ShowShopButton(bool show) { SetBarShopButton(show); }
    bool IsShopButtonShown() const { return TheButtonBarValues().shopFlag; }
    void ShowMissionButton(std::string text) { SetBarMissionButton(!text.empty(), text); }
    const std::string& MissionButtonText() const { return TheButtonBarValues().missionText; }
    const std::string& MissionText() const { return TheButtonBarValues().missionText; }
    void ShowGameButton(int game) { SetBarGameButton(game >= 1, game); }
    int GameButton() const { return TheButtonBarValues().miniGame; }

    const platform::MessageMap& GetMessageMap() const override;

protected:
    int OnCreate(platform::CreateStruct* cs);
    void OnSize(std::uintptr_t type, std::intptr_t size);
    void OnPaint();
    void OnMouseMove(std::uint32_t keys, platform::Point p);
    void OnCaptureChanged(std::uintptr_t, std::intptr_t newOwner);
    void OnLButtonDown(std::uint32_t keys, platform::Point p);
    void OnLButtonUp(std::uint32_t keys, platform::Point p);

private:
    void PrepareBuffers();
    void LoadBarArt();
    void RepaintSlot(int slot);
    void DrawSlot(int slot, std::uint32_t now);
    void DrawStatus();
    const char* HoveredTip() const;
    void SituationalSlot(int slot, bool show, const char* image, std::uint32_t message);
    bool LocalIsGhost() const;

    CDIB barArt_;
    CDIB background_;
    CDIB backBuffer_;
    std::array<Slot, kBarSlots> slots_;
    platform::Rect statusRect_;
    bool blinkPhase_ = false;
    int hovered_ = -1;
    int set_ = kBarSetVessaPick;
    std::array<int, 4> statusCache_{-1, -1, -1, -1};
    std::array<int, 2> readinessCache_{-1, -1};
};

// The bar, or null before the view made it.
CButtonBarWnd* TheButtonBar();

// The gauge of the status line: label, bar of value/maximum and a readiness strip of percent.
void DrawGauge(platform::DeviceContext& dc, const platform::Rect& rect, std::string_view label, int value,
               int maximum, platform::Colour barColour, int pointSize, platform::Colour textColour,
               int percent);
