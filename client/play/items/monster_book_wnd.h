#pragma once
// The monster book side panel: the monsters the vessa has met (all of them in editor mode) and the
// selected one as an animated portrait with its figures, kill counts and last-seen map.

#include <cstdint>

#include "image/cdib.h"
#include "platform/controls_list_view.h"
#include "platform/font.h"
#include "platform/window.h"

inline constexpr int kMonsterBookListId = 1339;
inline constexpr int kMonsterBookTopHeight = 256;
inline constexpr int kPortraitSteps = 16;

// The frame of the portrait strip shown at a tick.
int MonsterPortraitFrame(std::uint32_t tick);

class CMonsterBookWnd : public platform::Window {
public:
    CMonsterBookWnd();
    ~CMonsterBookWnd() override;
    int FillList();
    void TickRedraw();
    void Select(int row);
    void PaintTop();
    int SelectedMonster() const { return monster_; }
    int Kills() const { return kills_; }
    int KilledYou() const { return killedYou_; }
    int LastSeenMap() const { return lastMap_; }
    bool Zoomed() const { return zoom_; }
    platform::ListView& List() { return list_; }
    const platform::MessageMap& GetMessageMap() const override;

protected:
    int OnCreate(platform::CreateStruct* cs);
    std::intptr_t OnEraseBkgnd(std::uintptr_t target);
    void OnSize(std::uintptr_t type, std::intptr_t size);
    void OnPaint();
    void OnLButtonUp(std::uint32_t keys, platform::Point p);
    void OnListClick(platform::NotifyHeader* header, std::intptr_t* result);
    void OnListChanged(platform::NotifyHeader* header, std::intptr_t* result);
    void OnColumnClick(platform::NotifyHeader* header, std::intptr_t* result);

private:
    void SortRows();

    bool zoom_ = false;
    platform::ListView list_;
    bool backgroundLoaded_ = false;
    CDIB background_;
    CDIB canvas_;
    CDIB portrait_;
    CDIB picture_;
    platform::Font listFont_;
    platform::Rect top_{};
    int monster_ = -1;
    int kills_ = 0;
    int killedYou_ = 0;
    bool descending_ = false;
    int sortColumn_ = 0;
    int lastMap_ = -1;
};
