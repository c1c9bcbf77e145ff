#pragma once
// The splitter: a window divided into rows (panes stacked top to bottom) by bars the user drags.
// Each pane is a child window the owner creates; the splitter places them. Bars are drawn in
// the classic look unless a subclass draws them (OnDrawSplitter).

#include <vector>

#include "platform/controls_common.h"

namespace platform {

inline constexpr int kSplitterBarSize = 6;
inline constexpr int kSplitterMinPane = 10;

class Splitter : public Control {
public:
    // rows panes, created with WS_CHILD; then AttachPane each.
    bool Create(Window* parent, int rows, const Rect& rect, int id = 0);
    bool AttachPane(int row, Window& pane);
    Window* GetPane(int row) const;
    int GetRowCount() const { return int(rows_.size()); }
    // The height of a row (the last takes what is left); minimum below which it is hidden.
    void SetRowInfo(int row, int height, int minimum);
    void GetRowInfo(int row, int& height, int& minimum) const;
    void RecalcLayout();
    Rect BarRect(int bar) const;  // bar i lies below row i

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    bool TakesFocus() const override { return false; }
    virtual void OnDrawSplitter(DeviceContext& dc, const Rect& bar);

private:
    struct RowInfo {
        int height = 0;
        int minimum = kSplitterMinPane;
        WindowHandle pane = kNoWindow;
    };
    int BarAt(Point p) const;
    std::vector<RowInfo> rows_;
    int dragging_ = -1;
    int dragOffset_ = 0;
};

}  // namespace platform
