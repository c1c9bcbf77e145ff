#pragma once
// Range controls and the tab strip: track bar, progress bar, scroll bar, spin buttons with an
// optional buddy, and the tab control.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls_common.h"

namespace platform {

// Range and position shared by the range controls; the position stays within the range.
struct RangeValue {
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    void SetRange(int lo, int hi);
    // Returns the position after clamping.
    int Set(int pos);
};

class TrackBar : public Control {
public:
    void SetRange(int minimum, int maximum, bool redraw = true);
    void GetRange(int& minimum, int& maximum) const {
        minimum = range_.minimum;
        maximum = range_.maximum;
    }
    int GetRangeMin() const { return range_.minimum; }
    int GetRangeMax() const { return range_.maximum; }
    int GetPos() const { return range_.position; }
    void SetPos(int pos);
    void SetTicFreq(int frequency) {
        ticFreq_ = frequency > 0 ? frequency : 1;
        Invalidate();
    }
    void SetPageSize(int size) { page_ = size > 0 ? size : 1; }
    void SetLineSize(int size) { line_ = size > 0 ? size : 1; }

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    std::uint32_t DialogCode() const override { return DLGC_WANTARROWS; }

private:
    bool Vertical() const { return (GetStyle() & TBS_VERT) != 0; }
    void MoveBy(int delta, std::uint32_t code);
    void Report(std::uint32_t code);
    int PosFromPoint(Point p) const;
    Rect ThumbRect() const;
    void Paint() override;
    RangeValue range_;
    int ticFreq_ = 1;
    int page_ = 0;  // 0: a fifth of the range
    int line_ = 1;
    bool dragging_ = false;
};

class ProgressBar : public Control {
public:
    void SetRange(int minimum, int maximum);
    int GetPos() const { return range_.position; }
    int SetPos(int pos);  // returns the old position
    int OffsetPos(int delta);
    void SetStep(int step) { step_ = step; }
    int StepIt();
    void SetBarColour(Colour c) {
        bar_ = c;
        Invalidate();
    }

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    bool TakesFocus() const override { return false; }

private:
    RangeValue range_;
    int step_ = 10;
    Colour bar_;
    bool barSet_ = false;
};

struct ScrollInfo {
    int minimum = 0;
    int maximum = 100;
    int page = 0;
    int position = 0;
    int trackPosition = 0;
};

class ScrollBar : public Control {
public:
    void SetScrollRange(int minimum, int maximum, bool redraw = true);
    int GetScrollPos() const { return info_.position; }
    int SetScrollPos(int pos, bool redraw = true);  // returns the old position
    void SetScrollInfo(const ScrollInfo& info, bool redraw = true);
    ScrollInfo GetScrollInfo() const { return info_; }
    // The largest position a thumb of the page's size reaches.
    int MaxPosition() const;

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    bool Vertical() const { return (GetStyle() & SBS_VERT) != 0; }
    void Report(std::uint32_t code, int pos);
    Rect ThumbRect() const;
    void Paint() override;
    ScrollInfo info_;
    bool dragging_ = false;
    int dragOffset_ = 0;
};

// UDN_DELTAPOS record: a non-zero answer refuses the change.
struct NmUpDown {
    NotifyHeader hdr;
    int iPos = 0;
    int iDelta = 0;
};

class SpinButton : public Control {
public:
    void SetRange(int minimum, int maximum);
    void GetRange(int& minimum, int& maximum) const {
        minimum = lo_;
        maximum = hi_;
    }
    int GetPos() const { return pos_; }
    int SetPos(int pos);
    // A buddy edit shows the position (UDS_SETBUDDYINT) and is read back before a step.
    void SetBuddy(Window* buddy) { buddy_ = buddy ? buddy->Handle() : kNoWindow; }
    Window* GetBuddy() const { return FromHandle(buddy_); }
    // One step up (+1) or down (-1) as a click would do.
    void Step(int direction);

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    bool TakesFocus() const override { return false; }

private:
    void Paint() override;
    int lo_ = 100;  // the classic default range runs downwards
    int hi_ = 0;
    int pos_ = 0;
    int pressed_ = 0;
    WindowHandle buddy_ = kNoWindow;
};

class TabControl : public Control {
public:
    int InsertItem(int index, std::string_view text, std::uintptr_t data = 0);
    bool DeleteItem(int index);
    bool DeleteAllItems();
    int GetItemCount() const { return int(tabs_.size()); }
    std::string GetItemText(int index) const;
    std::uintptr_t GetItemData(int index) const;
    int GetCurSel() const { return sel_; }
    int SetCurSel(int index);  // returns the previous selection; no notifications
    // Converts between the whole control and the page area below the tabs.
    Rect AdjustRect(bool larger, Rect rect) const;
    int HitTest(Point client) const;

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    std::uint32_t DialogCode() const override { return DLGC_WANTARROWS; }

private:
    struct Tab {
        std::string text;
        std::uintptr_t data = 0;
    };
    Rect TabRect(int index) const;
    void SelectByUser(int index);
    void Paint() override;
    std::vector<Tab> tabs_;
    int sel_ = -1;
};

}  // namespace platform
