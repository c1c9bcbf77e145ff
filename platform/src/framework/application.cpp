/*
 * Carries a program from its arguments to its exit code. Main stores the command line, starts the
 * window system, lets InitInstance set up and then stays in Run until the loop ends. Run does idle
 * work while the queue is empty and otherwise pumps messages, each held in current_. When
 * GetMessage reports the end, that message's wParam becomes exitCode_, which ExitInstance hands
 * back unless overridden. The window system is shut down after that, so ExitInstance can still use
 * it.
 */
#include "platform/application.h"

#include <cstdio>

#include "platform/desktop.h"
#include "platform/message_ids.h"
#include "platform/message_loop.h"
#include "platform/window.h"

namespace platform {

namespace {

// A static inside a function is set up on first use, so even an Application built as a global in
// another source file can register here.
Application*& CurrentSlot() {
    static Application* current = nullptr;
    return current;
}

}  // namespace

Application::Application() {
    CurrentSlot() = this;
}

Application::~Application() {
    if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

Application* Application::Current() {
    return CurrentSlot();
}

int Application::Main(int argc, char** argv) {
    programPath_ = argc > 0 && argv[0] ? argv[0] : "";
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i] ? argv[i] : "";
    }
    commandLine_ = line;
    StartWindowSystem();
    if (NeedsDisplay() && DisplayMissing()) {
        std::fprintf(stderr, "%s\n", kNoDisplayText);
        ShutdownWindowSystem();
        return kNoDisplayExitCode;
    }
    int code;
    if (InitInstance()) {
        code = Run();
    } else {
        if (mainWindow_ && mainWindow_->IsWindow()) mainWindow_->DestroyWindow();
        // Run calls ExitInstance itself, so here it is called just for the start that failed.
        code = ExitInstance();
    }
    ShutdownWindowSystem();
    return code;
}

void Application::SetMainWindow(Window* window) {
    mainWindow_ = window;
    if (window && window->IsWindow()) AdoptMainWindow(*window);
}

bool Application::InitInstance() {
    return true;
}

int Application::Run() {
    bool idle = true;
    long idleCount = 0;
    for (;;) {
        // OnIdle gets a rising count until it returns false or a message arrives; after that
        // PumpMessage waits in GetMessage.
        while (idle && !PeekMessage(current_, kNoWindow, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) idle = false;
        }
        do {
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(current_)) {
                idle = true;
                idleCount = 0;
            }
        } while (PeekMessage(current_, kNoWindow, 0, 0, PM_NOREMOVE));
    }
}

int Application::ExitInstance() {
    return exitCode_;
}

bool Application::OnIdle(long) {
    return false;
}

bool Application::PumpMessage() {
    if (!GetMessage(current_)) {
        exitCode_ = int(current_.wParam);
        return false;
    }
    if (!PreTranslateMessage(current_)) {
        TranslateMessage(current_);
        DispatchMessage(current_);
    }
    return true;
}

bool Application::IsIdleMessage(const Message& m) {
    // A repeated mouse move at the same point is not activity; counting it would restart idle work
    // with the mouse at rest.
    if (m.id == WM_MOUSEMOVE || m.id == WM_NCMOUSEMOVE) {
        Point p{LowSigned(m.lParam), HighSigned(m.lParam)};
        if (m.id == lastMouseMessage_ && p == lastMousePoint_) return false;
        lastMousePoint_ = p;
        lastMouseMessage_ = m.id;
        return true;
    }
    return m.id != WM_PAINT;
}

bool Application::PreTranslateMessage(Message& m) {
    return WalkPreTranslate(m);
}

}  // namespace platform
