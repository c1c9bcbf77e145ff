#pragma once
// The list view in report mode: columns with a clickable header, rows of texts with item data,
// small and state image lists, selection and focus states, owner drawing, sorting by a callback,
// full-row selection and the notifications of clicks, keys and state changes.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls_common.h"
#include "platform/image_list.h"

namespace platform {

inline constexpr std::uint32_t LVIS_FOCUSED = 0x0001;
inline constexpr std::uint32_t LVIS_SELECTED = 0x0002;
inline constexpr std::uint32_t LVIS_STATEIMAGEMASK = 0xF000;
inline constexpr std::uint32_t LVIF_TEXT = 0x0001;
inline constexpr std::uint32_t LVIF_IMAGE = 0x0002;
inline constexpr std::uint32_t LVIF_PARAM = 0x0004;
inline constexpr std::uint32_t LVIF_STATE = 0x0008;
inline constexpr int LVNI_ALL = 0x0000;
inline constexpr int LVNI_FOCUSED = 0x0001;
inline constexpr int LVNI_SELECTED = 0x0002;
inline constexpr int LVSIL_NORMAL = 0;
inline constexpr int LVSIL_SMALL = 1;
inline constexpr int LVSIL_STATE = 2;
inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;
inline constexpr int LVCFMT_CENTER = 2;
inline constexpr int kListViewHeaderHeight = 18;

constexpr std::uint32_t IndexToStateImageMask(int i) {
    return std::uint32_t(i) << 12;
}

// WM_NOTIFY record of list-view notifications.
struct NmListView {
    NotifyHeader hdr;
    int iItem = -1;
    int iSubItem = 0;
    std::uint32_t uNewState = 0;
    std::uint32_t uOldState = 0;
    std::uint32_t uChanged = 0;
    Point ptAction;
    std::uintptr_t lParam = 0;
};

struct NmLvKeyDown {
    NotifyHeader hdr;
    std::uint32_t wVKey = 0;
};

class ListView : public Control {
public:
    // Two quick clicks on a row are a double-click (NM_DBLCLK), not two clicks.
    ListView() { SetClassStyle(CS_DBLCLKS); }

    // Compare two items' data; negative puts the first first.
    using CompareFunc =
        std::function<int(std::uintptr_t data1, std::uintptr_t data2, std::uintptr_t sortData)>;

    int InsertColumn(int index, std::string_view heading, int format = LVCFMT_LEFT, int width = -1);
    bool DeleteColumn(int index);
    int GetColumnCount() const { return int(columns_.size()); }
    int GetColumnWidth(int index) const;
    bool SetColumnWidth(int index, int width);

    int InsertItem(int index, std::string_view text, int image = -1);
    bool DeleteItem(int index);
    bool DeleteAllItems();
    int GetItemCount() const { return int(rows_.size()); }
    bool SetItemText(int item, int subItem, std::string_view text);
    std::string GetItemText(int item, int subItem) const;
    bool SetItemData(int item, std::uintptr_t data);
    std::uintptr_t GetItemData(int item) const;
    bool SetItemImage(int item, int image);
    int GetItemImage(int item) const;
    bool SetItemState(int item, std::uint32_t state, std::uint32_t mask);  // item -1: every item
    std::uint32_t GetItemState(int item, std::uint32_t mask) const;
    // The next item after start (-1 from the top) that has the flags (LVNI_SELECTED, ...).
    int GetNextItem(int start, int flags) const;
    int GetSelectedCount() const;
    int GetSelectionMark() const { return mark_; }
    // The item whose data is data, from start + 1; -1 when none.
    int FindItemByData(std::uintptr_t data, int start = -1) const;
    bool EnsureVisible(int item);
    int GetTopIndex() const { return top_; }
    int GetCountPerPage() const;
    bool GetItemRect(int item, Rect& out) const;
    int HitTest(Point client, int* subItem = nullptr) const;
    // A stable sort (equal items keep their order) by the callback over the items' data.
    bool SortItems(const CompareFunc& compare, std::uintptr_t sortData = 0);

    void SetImageList(const ImageList* list, int which);  // not owned; must outlive the control
    const ImageList* GetImageList(int which) const;
    std::uint32_t GetExtendedStyle() const { return exStyle_; }
    void SetExtendedStyle(std::uint32_t style) {
        exStyle_ = style;
        Invalidate();
    }
    void SetTextColour(Colour c) {
        textColour_ = c;
        Invalidate();
    }
    void SetTextBkColour(Colour c) {
        textBk_ = c;
        Invalidate();
    }
    void SetBkColour(Colour c) {
        bk_ = c;
        Invalidate();
    }
    int RowHeight() const;

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    std::uint32_t DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

private:
    struct Column {
        std::string heading;
        int format = LVCFMT_LEFT;
        int width = 0;
    };
    struct Row {
        std::vector<std::string> texts;
        std::uintptr_t data = 0;
        int image = -1;
        std::uint32_t state = 0;
    };
    int HeaderHeight() const;
    bool HasStrip() const;  // the scroll bar shows when the rows do not fit
    Rect StripArea() const;
    int ColumnAt(int x) const;
    void ChangeState(int item, std::uint32_t state, std::uint32_t mask);
    void SelectOnly(int item);
    void OnButtonDown(Point p, bool right, bool dbl);
    void OnKey(std::uint32_t vk);
    void Paint() override;
    void PaintRow(DeviceContext& dc, int item, const Rect& rect);
    NmListView Record(int item, int sub, Point at) const;
    std::vector<Column> columns_;
    std::vector<Row> rows_;
    const ImageList* small_ = nullptr;
    const ImageList* state_ = nullptr;
    const ImageList* normal_ = nullptr;
    std::uint32_t exStyle_ = 0;
    int top_ = 0;
    int mark_ = -1;
    int scrollX_ = 0;
    Colour textColour_;
    Colour textBk_;
    Colour bk_;
    bool dragPending_ = false;
    // A right press is told on its release, so a menu it opens is not chosen from by that release.
    bool rightPending_ = false;
    int rightItem_ = -1;
    int rightSub_ = 0;
    Point dragStart_;
    int dragItem_ = -1;
    int stripDrag_ = -1;
};

}  // namespace platform
