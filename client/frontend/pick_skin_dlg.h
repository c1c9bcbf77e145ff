#pragma once
// "Pick New Skin" (dialog 180): the skins of the program's skins folder filtered by a file pattern
// and by the player's categories, an animated preview, the censor mark, deleting skins, and
// categories made and filled by dragging skin names onto them.

#include <cstdint>
#include <string>

#include "frontend/small_controls.h"
#include "image/cdib.h"
#include "platform/dialog.h"
#include "platform/image_list.h"

inline constexpr int kPickSkinDialogId = 180;
inline constexpr int kIdcSkinCategories = 1190;
inline constexpr int kIdcSkinNames = 1090;
inline constexpr int kIdcSkinNamesLabel = 1191;
inline constexpr int kIdcSkinCensored = 1145;
inline constexpr int kIdcDeleteSkin = 1007;
inline constexpr int kIdcSkinPreviewFrame = 1051;
inline constexpr int kIdcSkinPreviewLabel = 1153;
inline constexpr int kIdcSkinFilter = 1234;
inline constexpr int kIdcUseThisSkin = 1235;
inline constexpr int kCmdAddSkinCategory = 1238;
inline constexpr int kCmdShowUncategorizedSkins = 1239;
inline constexpr std::uintptr_t kSkinPreviewTimer = 4;
inline constexpr std::uint32_t kSkinPreviewTimerMs = 100;

const platform::DialogTemplate& PickSkinTemplate();

class CPickSkinDlg : public platform::Dialog {
public:
    explicit CPickSkinDlg(platform::Window* parent);

    bool OnInitDialog() override;
    void OnOK() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

    // The skin names of the category ("" every skin, "<none>" those no category holds) that match
    // the filter; the number of files matched.
    int FillSkinNames(const std::string& category);
    void RemoveSkinRow(int row);
    void OnTimer();
    void OnCensored();
    void OnDeleteSkin();
    void OnCategoryClick(int row);
    void OnCategoryMenu();
    void OnAddCategory();
    void OnShowUncategorized();
    void OnBeginDrag();
    void OnDragMove(platform::Point screen);
    void OnDrop(int controlId, platform::Point screen);
    void OnUseThisSkin();
    void OnSkinDoubleClick();

    std::string previewedSkin;
    std::string selectedSkin;  // the input and, after OK, the choice
    std::uintptr_t timerId = 0;
    CDIB previewSheet;
    CDIB previewCanvas;
    platform::Rect previewRect;
    int paintCount = 0;
    int draggedRow = -1;
    platform::ImageList dragImages;
    std::string currentCategory;
    CDIB border;
    bool hovering = false;
    std::uint32_t hoverStart = 0;

private:
    void PaintPreview();
    void SetSkinNamesLabel();
    CDragListCtrl categories_;
    CDragListCtrl skinNames_;
};
