#pragma once
// The equipment side panel: the 14 slots of the local vessa over a background with the totals,
// five buttons and an info line, and below them the owned equipment with its context menu.

#include <array>
#include <cstdint>
#include <string>

#include "image/cdib.h"
#include "platform/image_list.h"
#include "play/items/item_sale.h"
#include "play/items/list_panel.h"

inline constexpr int kEquipListId = 1334;
inline constexpr int kCmdEquipIt = 2224;
inline constexpr int kEquipTopHeight = 256;

// Hover codes of the buttons (0..13 are the slots).
inline constexpr int kHoverTrainHand = 14;
inline constexpr int kHoverTrainPet = 15;
inline constexpr int kHoverPetBattle = 16;
inline constexpr int kHoverShowAll = 17;
inline constexpr int kHoverHideJunk = 18;

// The program-wide list filters: a slot or -1 for all types, and whether weak items hide.
int& EquipTypeFilter();
bool& EquipHideWeak();

class CWndEquip : public ListPanel {
public:
    CWndEquip();
    ~CWndEquip() override;

    void FillItemList();
    // The context menu of a row, as it would open (the window keeps the row's price and item).
    platform::Menu BuildRowMenu(int row);
    void OnEquipIt();
    void OnSellIt();
    void OnSellAll();
    // Draws the top area into the canvas (what the paint copies to the window).
    void PaintTop() override;
    // The world's icon strip replaces the built-in small icons.
    void UseWorldIcons(const CDIB& strip);

    int InspectedItem() const { return inspected_; }
    int Hovered() const { return hover_; }
    void SetHovered(int hover) { hover_ = hover; }
    const platform::Rect& SlotRect(int slot) const { return slotRects_[std::size_t(slot)]; }
    bool SlotShown(int slot) const { return slotShown_[std::size_t(slot)]; }
    const platform::Rect& ButtonRect(int hover) const;
    bool IsUnequipMode() const { return unequipMode_; }

    const platform::MessageMap& GetMessageMap() const override;

protected:
    int OnCreate(platform::CreateStruct* cs) override;
    void OnDestroy() override;
    void OnSize(std::uintptr_t type, std::intptr_t size) override;
    void OnMouseMove(std::uint32_t keys, platform::Point p) override;
    void OnLButtonDown(std::uint32_t keys, platform::Point p) override;
    void OnLButtonUp(std::uint32_t keys, platform::Point p);
    void OnListClick(platform::NotifyHeader* header, std::intptr_t* result);
    void OnListChanged(platform::NotifyHeader* header, std::intptr_t* result);
    void OnListRightClick(platform::NotifyHeader* header, std::intptr_t* result);
    void OnListDoubleClick(platform::NotifyHeader* header, std::intptr_t* result);
    void OnColumnClick(platform::NotifyHeader* header, std::intptr_t* result);

private:
    void InspectRow(int row);
    void SortRows();
    void DrawSlots();
    void DrawButtons();
    void DrawInfo();
    void RepaintTop();
    int HitTest(platform::Point p) const;

    int inspected_ = -1;
    int pressed_ = -1;
    SaleOffer sale_;
    bool unequipMode_ = false;
    int hover_ = -1;
    platform::Rect top_, trainHand_, showAll_, hideJunk_, trainPet_, petBattle_;
    std::array<platform::Rect, 14> slotRects_{};
    std::array<bool, 14> slotShown_{};
    platform::ImageList smallIcons_;
    platform::ImageList stateIcons_;
    platform::ImageList worldIcons_;
};
