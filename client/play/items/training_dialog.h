#pragma once
// The training dialogs (elements, hands, ability points): a canvas under a square border whose
// spots (circles or rows) light up under the pointer and take clicks; a press beside the spots
// drags the dialog.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "image/cdib.h"
#include "platform/controls_common.h"
#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/message_ids.h"

namespace platform {
class DeviceContext;
class Window;
}  // namespace platform

class TrainingDialog : public platform::Dialog {
public:
    // hoverSound plays when the pointer comes onto a spot, -1 for none.
    TrainingDialog(const platform::DialogTemplate& dialog, int hoverSound)
        : Dialog(dialog), hoverSound_(hoverSound) {}
    virtual void Paint() = 0;

protected:
    // The spot under a client point, -1 for none.
    virtual int SpotAt(platform::Point p) const = 0;
    void LoadBorder();
    // A canvas of the client area's size (at least one pixel each way).
    void CreateCanvas();
    // Clears the canvas and stretches the border over it; false without a canvas.
    bool PaintBorder();
    // Answers the paint, the hover and the drag; true when result holds the answer.
    bool HandleSpotMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                           std::intptr_t& result);

    CDIB background_;
    CDIB canvas_;
    int hover_ = -1;

private:
    int hoverSound_;
};

// The Done and Cancel buttons along a skill training dialog's foot.
constexpr std::array<platform::DialogItemTemplate, 2> DoneCancelButtons(int doneX, int cancelX, int y) {
    using namespace platform;
    return {
        {{ControlKind::kButton, IDOK, "Done", doneX, y, 46, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
         {ControlKind::kButton, IDCANCEL, "Cancel", cancelX, y, 46, 14,
          WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON}}};
}

// A skill training dialog's frame: a popup with a caption and a close box.
constexpr platform::DialogTemplate SkillTrainingTemplate(
    int id, const char* caption, int cx, int cy, std::span<const platform::DialogItemTemplate> items) {
    using namespace platform;
    return {id, caption, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, cx, cy, items};
}

// Element and hand training stay open beside the game: Done, Cancel and closing hide them; they
// register while they exist (so training done elsewhere repaints them) and remember where they stood.
class SkillTrainingDialog : public TrainingDialog {
public:
    SkillTrainingDialog(const platform::DialogTemplate& dialog, const char* positionKey,
                        platform::Window*& registered);
    ~SkillTrainingDialog() override;
    virtual void Layout() = 0;
    void SetHovered(int spot) { hover_ = spot; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    void DrawTitle(platform::DeviceContext& dc, const char* title);
    void DrawHint(platform::DeviceContext& dc, const std::string& hint);

    platform::Rect title_{};
    platform::Rect hint_{};

private:
    const char* positionKey_;
    platform::Window*& registered_;
};
