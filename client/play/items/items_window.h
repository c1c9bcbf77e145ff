#pragma once
// The items side panel: everything the local vessa holds with count and type, the selected item
// (the current item of F4 and the item click mode) at twice its size with its properties, the
// sale menu and the trophy-bag icon.

#include <cstdint>

#include "play/items/item_sale.h"
#include "play/items/list_panel.h"

inline constexpr int kItemsListId = 1337;
inline constexpr int kItemsTopHeight = 256;
inline constexpr int kTrophyBagIconFrame = 13;

class CWndItems : public ListPanel {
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
    void PaintTop() override;

    const platform::Rect& BagIconRect() const { return bagIcon_; }
    const platform::MessageMap& GetMessageMap() const override;

protected:
    int OnCreate(platform::CreateStruct* cs) override;
    void OnDestroy() override;
    void OnSize(std::uintptr_t type, std::intptr_t size) override;
    void OnLButtonDown(std::uint32_t keys, platform::Point p) override;
    void OnMouseMove(std::uint32_t keys, platform::Point p) override;
    void OnListClick(platform::NotifyHeader* header, std::intptr_t* result);
    void OnListChanged(platform::NotifyHeader* header, std::intptr_t* result);
    void OnListRightClick(platform::NotifyHeader* header, std::intptr_t* result);
    void OnColumnClick(platform::NotifyHeader* header, std::intptr_t* result);

private:
    void FillRow(int row, int item);
    void SortRows();
    void Inspect();

    int inspected_ = -1;
    SaleOffer sale_;
    platform::Rect bagIcon_{};
    platform::Rect top_{};
};
