#pragma once
// The new-spell dialog: the spells the local vessa may learn with their PP cost, element and
// power, sorted by a column, and the button that buys the selected one with unspent PP.

#include <vector>

#include "image/cdib.h"
#include "platform/dialog.h"
#include "platform/image_list.h"

inline constexpr int kLearnSpellTemplate = 161;
inline constexpr int kLearnSpellListId = 1084;
inline constexpr int kLearnSpellButtonId = 1085;
inline constexpr int kHideHighSpellsId = 1216;
inline constexpr int kOptionHideHighSpells = 19;

// The spells the local vessa may learn now, in table order (the check box's option leaves out
// those it could not cast).
std::vector<int> LearnableSpells();

class CLearnSpellDlg : public platform::Dialog {
public:
    explicit CLearnSpellDlg(platform::Window* parent = nullptr);
    ~CLearnSpellDlg() override;

    void FillList();
    void OnLearn();
    void OnHideToggled();
    void SortBy(int column);
    // The spell ids of the rows, top to bottom.
    std::vector<int> RowSpells() const;

    bool OnInitDialog() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    void SortRows();
    void UpdateButton(bool click);

    CDIB border_;
    CDIB canvas_;
    platform::ImageList castIcons_;
    int sortColumn_ = 0;
    bool descending_ = false;
};
