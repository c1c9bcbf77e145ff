#pragma once
// The list box (sorted or not, item data, owner-drawn, horizontal extent) and the combo box
// (drop-down with an edit, drop list, sorted, item data, prefix search by typing).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls_common.h"

namespace platform {

class Edit;

// The item store the list box and the combo box share.
class ListItems {
public:
    struct Item {
        std::string text;
        std::uintptr_t data = 0;
    };
    explicit ListItems(bool sorted = false) : sorted_(sorted) {}
    void SetSorted(bool sorted) { sorted_ = sorted; }
    // Sorted stores put the item after its equals, ignoring case; returns the index.
    int Add(std::string_view text);
    int Insert(int index, std::string_view text);  // -1: at the end (also when sorted)
    bool Delete(int index);
    void Clear() { items_.clear(); }
    int Count() const { return int(items_.size()); }
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    const Item& At(int index) const { return items_[std::size_t(index)]; }
    Item& At(int index) { return items_[std::size_t(index)]; }
    // First item after start (wrapping; -1 from the top) that begins with prefix / equals text,
    // ignoring case; -1 when none.
    int FindPrefix(int start, std::string_view prefix) const;
    int FindExact(int start, std::string_view text) const;
    // The answers list and combo boxes give alike: -1, the error code of both, for a bad index.
    int CopyText(int index, std::string& out) const;  // the length
    std::string TextOf(int index) const;              // empty for a bad index
    int TextLength(int index) const;
    int SetData(int index, std::uintptr_t data);  // 0 when set
    std::uintptr_t DataOf(int index) const;       // -1 as a number for a bad index

private:
    bool sorted_;
    std::vector<Item> items_;
};

class ListBox : public Control {
public:
    // Two quick clicks on a line are a double-click (LBN_DBLCLK with LBS_NOTIFY), not two clicks.
    ListBox() { SetClassStyle(CS_DBLCLKS); }

    int AddString(std::string_view text);
    int InsertString(int index, std::string_view text);
    int DeleteString(int index);  // the count left, or LB_ERR
    void ResetContent();
    int GetCount() const { return items_.Count(); }
    int GetCurSel() const { return sel_; }
    int SetCurSel(int index);                        // -1 clears; LB_ERR for a bad index
    int GetText(int index, std::string& out) const { return items_.CopyText(index, out); }  // or LB_ERR
    std::string GetText(int index) const { return items_.TextOf(index); }
    int GetTextLen(int index) const { return items_.TextLength(index); }
    int SetItemData(int index, std::uintptr_t data) { return items_.SetData(index, data); }
    std::uintptr_t GetItemData(int index) const { return items_.DataOf(index); }  // LB_ERR as a number
    int FindString(int start, std::string_view prefix) const { return items_.FindPrefix(start, prefix); }
    int FindStringExact(int start, std::string_view text) const { return items_.FindExact(start, text); }
    int SelectString(int start, std::string_view prefix);
    int GetTopIndex() const { return top_; }
    int SetTopIndex(int index);
    int GetItemHeight() const;
    void SetItemHeight(int height);
    void SetHorizontalExtent(int pixels);
    int GetHorizontalExtent() const { return extent_; }
    int ItemFromPoint(Point client) const;  // -1 outside the items

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

    // For the combo box's drop list: selection changes report to this window instead.
    void SetOwnerCombo(class ComboBox* combo) { combo_ = combo; }

protected:
    std::uint32_t DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

private:
    int VisibleRows() const;
    bool HasStrip() const;  // the scroll bar shows: WS_VSCROLL and more rows than fit
    // False when what the choice set off destroyed this list.
    bool SelectByUser(int index);
    void EnsureVisible(int index);
    void Paint() override;
    ListItems items_;
    int sel_ = -1;
    int top_ = 0;
    int itemHeight_ = 0;  // 0 until measured
    int extent_ = 0;
    int scrollX_ = 0;
    bool measured_ = false;
    ComboBox* combo_ = nullptr;
    int stripDrag_ = -1;  // the pointer's offset in the dragged thumb
};

class ComboBox : public Control {
public:
    ComboBox();
    ~ComboBox() override;
    int AddString(std::string_view text);
    int InsertString(int index, std::string_view text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const { return items_.Count(); }
    int GetCurSel() const { return sel_; }
    int SetCurSel(int index);  // also shows the item's text
    int GetLBText(int index, std::string& out) const { return items_.CopyText(index, out); }  // or CB_ERR
    std::string GetLBText(int index) const { return items_.TextOf(index); }
    int GetLBTextLen(int index) const { return items_.TextLength(index); }
    int SetItemData(int index, std::uintptr_t data) { return items_.SetData(index, data); }
    std::uintptr_t GetItemData(int index) const { return items_.DataOf(index); }  // CB_ERR as a number
    int FindString(int start, std::string_view prefix) const { return items_.FindPrefix(start, prefix); }
    int FindStringExact(int start, std::string_view text) const { return items_.FindExact(start, text); }
    int SelectString(int start, std::string_view prefix);
    void LimitText(int maxChars);
    void ShowDropDown(bool show);
    bool GetDroppedState() const;
    // The text shown: the edit's for a drop-down, the selected item's for a drop list.
    std::string GetText() const;
    std::uint32_t Kind() const { return GetStyle() & CBS_TYPEMASK; }

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

    // From the dropped list.
    void ListChose(int index, bool close);

protected:
    std::uint32_t DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

private:
    // False when what the choice set off destroyed this box.
    bool SelectByUser(int index);
    void CloseDropList();
    void Paint() override;
    Rect ButtonRect() const;
    void KeepOneLineHigh();
    ListItems items_;
    int sel_ = -1;
    std::unique_ptr<Edit> edit_;  // drop-down kind
    std::unique_ptr<class DropList> drop_;
    std::string typed_;  // prefix typed into a drop list
    std::uint32_t typedAt_ = 0;
    int limit_ = 0;
};

}  // namespace platform
