#pragma once
// The shop: the items a scene offers with their type and price, the inspected item's picture,
// description and figures beside the list, and the Purchase button.

#include <cstdint>
#include <span>

#include "image/cdib.h"
#include "platform/dialog.h"
#include "platform/image_list.h"
#include "play/items/list_panel.h"

inline constexpr int kShopListId = 1062;
inline constexpr int kShopDescriptionId = 1061;

const platform::DialogTemplate& ShopDialogTemplate();

class CShopDlg : public platform::Dialog {
public:
    CShopDlg();
    ~CShopDlg() override;
    // Replaces the rows with the offered items, sets their icons and selects the first row.
    void FillItemList(std::span<const int> ids);
    void RefreshIcons();
    void OnPurchase();
    int InspectedItem() const { return inspected_; }
    void PaintInfo();

    bool OnInitDialog() override;
    void OnOK() override { OnPurchase(); }
    void OnCancel() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    void Describe();
    void SortRows();

    platform::Rect listRect_{};
    platform::Rect info_{};
    int inspected_ = -1;
    CDIB border_;
    CDIB canvas_;
    platform::ImageList smallIcons_;
    platform::ImageList stateIcons_;
    ListSortOrder sort_;
};
