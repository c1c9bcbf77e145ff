#pragma once
// The command button bar along the bottom of the main view. Stand-in until the button bar is
// built: it keeps its page, its selected tab and the Hunt button's visibility.

#include <string>
#include <utility>

#include "platform/window.h"

class CButtonBarWnd : public platform::Window {
public:
    // stand-in: 0 vessa page, 1 map page, 2 scene page.
    void SetPage(int page) { page_ = page; }
    int Page() const { return page_; }
    void SelectTab(int tab) { tab_ = tab; }
    int SelectedTab() const { return tab_; }
    void ShowHuntButton(bool show) { huntShown_ = show; }
    bool IsHuntButtonShown() const { return huntShown_; }
    // stand-in: whether the map lets the player hunt.
    bool IsHuntAllowed() const { return false; }
    void Tick() {}
    // stand-in: the offer buttons (Shop, Mission with its text, Game for a mini-game number).
    void ShowShopButton(bool show) { shopShown_ = show; }
    bool IsShopButtonShown() const { return shopShown_; }
    void ShowMissionButton(std::string text) { missionText_ = std::move(text); }
    const std::string& MissionButtonText() const { return missionText_; }
    void ShowGameButton(int game) { game_ = game; }
    int GameButton() const { return game_; }

private:
    int page_ = 0;
    int tab_ = -1;
    bool huntShown_ = false;
    bool shopShown_ = false;
    std::string missionText_;
    int game_ = 0;
};

// stand-in: the tab value the button bar restores (written on entering the vessa pick).
int& ButtonBarTabValue();
