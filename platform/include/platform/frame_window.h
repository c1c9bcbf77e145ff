#pragma once
// The frame: a top-level window that hosts a view. Commands go to the active view first, then to
// the frame. When the application's main frame is destroyed the program's loop ends (WM_QUIT).

#include "platform/window.h"

namespace platform {

class FrameWindow : public Window {
public:
    void SetActiveView(Window* view) { activeView_ = view ? view->Handle() : kNoWindow; }
    Window* GetActiveView() const { return FromHandle(activeView_); }

    bool OnCmdMsg(int id, std::uint32_t code, std::uintptr_t wParam, std::intptr_t lParam) override;
    const MessageMap& GetMessageMap() const override;

protected:
    void OnNcDestroy();

private:
    WindowHandle activeView_ = kNoWindow;
};

}  // namespace platform
