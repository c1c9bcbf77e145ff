#pragma once
// The items side panel: everything the local vessa holds with count and type, the selected item
// (the current item of F4 and the item click mode) at twice its size with its properties, the
// sale menu and the trophy-bag icon.

#include <cstdint>

#include "image/cdib.h"
#include "platform/controls_list_view.h"
#include "platform/font.h"
#include "platform/menu.h"
#include "platform/window.h"

inline constexpr int kItemsListId = 1337;
inline constexpr int kItemsTopHeight = 256;
inline constexpr int kTrophyBagIconFrame = 13;

class CWndItems : public platform::Window {
public:
    CWndItems();
    ~CWndItems() override;

    void FillList();
    void UpdateRow(int item);
    // Selects the item's row unless item is -1; the selected row's item (-1 none).
    int SelectItem(int item);
    int CurrentItem() const { return inspected_; }
    platform::Menu BuildRowMenu(int row);
    void OnSellIt();
    void OnSellAll();
    void PaintTop();

    platform::ListView& List() { return list_; }
    const platform::Rect& BagIconRect() const { return bagIcon_; }
    const platform::MessageMap& GetMessageMap() const override;

protected:
    int OnCreate(platform::CreateStruct* cs);
    void OnDestroy();
    std::intptr_t OnEraseBkgnd(std::uintptr_t target);
    void OnSize(std::uintptr_t type, std::intptr_t size);
    void OnPaint();
    void OnLButtonDown(std::uint32_t keys, platform::Point p);
    void OnMouseMove(std::uint32_t keys, platform::Point p);
    void OnListClick(platform::NotifyHeader* header, std::intptr_t* result);
    void OnListChanged(platform::NotifyHeader* header, std::intptr_t* result);
    void OnListRightClick(platform::NotifyHeader* header, std::intptr_t* result);
    void OnColumnClick(platform::NotifyHeader* header, std::intptr_t* result);

private:
    int SelectedRow() const;
    void FillRow(int row, int item);
    void SortRows();
    void Inspect();

    int inspected_ = -1;
    bool backgroundLoaded_ = false;
    CDIB background_;
    CDIB canvas_;
    bool menuEquipped_ = false;
    int menuItem_ = 0;
    int menuPrice_ = 0;
    bool descending_ = false;
    int sortColumn_ = 0;
    platform::Rect bagIcon_{};
    platform::ListView list_;
    platform::Font listFont_;
    platform::Rect top_{};
};
