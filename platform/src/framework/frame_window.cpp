/*
 * Routes commands to the active view before the frame's own handling, and ends the message loop
 * when the main window is destroyed.
 */
#include "platform/frame_window.h"

#include "platform/application.h"
#include "platform/message_loop.h"

namespace platform {

bool FrameWindow::OnCmdMsg(int id, std::uint32_t code, std::uintptr_t wParam, std::intptr_t lParam) {
    Window* view = GetActiveView();
    // The comparison with this prevents endless recursion when the frame is its own active view.
    if (view && view != this && view->OnCmdMsg(id, code, wParam, lParam)) return true;
    return Window::OnCmdMsg(id, code, wParam, lParam);
}

const MessageMap& FrameWindow::GetMessageMap() const {
    static const MessageMap map{&Window::GetMessageMap(),
                                {
                                    OnMessage(WM_NCDESTROY, &FrameWindow::OnNcDestroy),
                                }};
    return map;
}

void FrameWindow::OnNcDestroy() {
    Application* app = Application::Current();
    // Other frames can close without ending the application.
    if (app && app->MainWindow() == this) {
        app->SetMainWindow(nullptr);
        PostQuitMessage(0);
    }
}

}  // namespace platform
