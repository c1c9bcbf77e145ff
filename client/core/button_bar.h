#pragma once
// The command button bar along the bottom of the main view. Stand-in until the button bar is
// built: it keeps its page, its selected tab and the Hunt button's visibility.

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

private:
    int page_ = 0;
    int tab_ = -1;
    bool huntShown_ = false;
};

// stand-in: the tab value the button bar restores (written on entering the vessa pick).
int& ButtonBarTabValue();
