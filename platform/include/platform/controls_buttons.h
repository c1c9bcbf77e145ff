#pragma once
// Buttons (push, default, check, three-state, radio, group box, owner-drawn) and static controls
// (text, frames, pictures).

#include <cstdint>

#include "platform/controls_common.h"
#include "platform/surface.h"

namespace platform {

inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;
inline constexpr int BST_INDETERMINATE = 2;

class Button : public Control {
public:
    std::uint32_t Kind() const { return GetStyle() & BS_TYPEMASK; }
    int GetCheck() const { return check_; }
    void SetCheck(int state);
    // The default-button look (dialogs move it with the focus).
    void SetDefault(bool isDefault);
    bool IsDefault() const { return Kind() == BS_DEFPUSHBUTTON; }
    // As if clicked: auto check boxes and radio buttons change, then BN_CLICKED goes to the parent.
    void Click();

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    bool TakesFocus() const override { return Kind() != BS_GROUPBOX; }
    std::uint32_t DialogCode() const override;

private:
    void Paint() override;
    int check_ = BST_UNCHECKED;
    bool pressed_ = false;  // held down by the mouse or the space bar
    bool tracking_ = false;
};

class Static : public Control {
public:
    // SS_BITMAP and SS_ICON statics show a picture (copied); null clears it.
    void SetBitmap(const Surface* picture);
    const Surface* GetBitmap() const { return hasPicture_ ? &picture_ : nullptr; }

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    bool TakesFocus() const override { return false; }
    std::uint32_t DialogCode() const override { return DLGC_STATIC; }

private:
    void Paint() override;
    Surface picture_;
    bool hasPicture_ = false;
};

}  // namespace platform
