#pragma once
// The application object: one per program, made by main() and run through Main. A program derives
// from Application and overrides InitInstance (build the main window), and may replace Run (the
// message loop) and ExitInstance. The default Run alternates an idle phase (OnIdle while no message
// waits) and a pump phase (PumpMessage while messages wait), and waits without using the processor.

#include <cstdint>
#include <string>

#include "platform/types.h"

namespace platform {

class Window;

inline constexpr int kNoDisplayExitCode = 3;
inline constexpr const char* kNoDisplayText =
    "no display: set DISPLAY, or PLATFORM_BACKEND=null for a headless run";

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application, or null.
    static Application* Current();

    // InitInstance, then Run when it succeeded (else ExitInstance); shuts the window system down
    // and returns the exit code. argv[0] is the program; the rest is the command line.
    int Main(int argc, char** argv);

    // Returns false to end the program at once.
    virtual bool InitInstance();
    // A program that cannot run without a display: with none, and the headless backend not chosen,
    // Main prints why and ends with kNoDisplayExitCode before InitInstance.
    virtual bool NeedsDisplay() const { return false; }
    // The message loop; returns ExitInstance's result once WM_QUIT is retrieved.
    virtual int Run();
    // Returns the exit code (by default the WM_QUIT's code).
    virtual int ExitInstance();
    // Idle work with the number of idle rounds since the last non-idle message; true asks for
    // another round before the loop waits.
    virtual bool OnIdle(long count);
    // Retrieves (waiting) and handles one message; false on WM_QUIT.
    virtual bool PumpMessage();
    // Whether a message counts as input that restarts the idle rounds: not a repeated mouse move
    // at the same place, not WM_PAINT.
    virtual bool IsIdleMessage(const Message& message);
    // Walks the target window and its parents' PreTranslateMessage; true consumed it.
    virtual bool PreTranslateMessage(Message& message);

    Window* MainWindow() const { return mainWindow_; }
    // The main window is the system's window (desktop.h); its destruction ends the loop.
    void SetMainWindow(Window* window);
    // The message last retrieved by PumpMessage (or peeked by the loop).
    const Message& CurrentMessage() const { return current_; }
    Message& CurrentMessage() { return current_; }
    // The command line without the program name, arguments joined by single spaces.
    const std::string& CommandLine() const { return commandLine_; }
    void SetCommandLine(std::string line) { commandLine_ = std::move(line); }
    const std::string& ProgramPath() const { return programPath_; }
    int ExitCode() const { return exitCode_; }
    // The code ExitInstance returns by default, for a start that fails.
    void SetExitCode(int code) { exitCode_ = code; }

private:
    Window* mainWindow_ = nullptr;
    Message current_{};
    Point lastMousePoint_{-1, -1};
    std::uint32_t lastMouseMessage_ = 0;
    std::string commandLine_;
    std::string programPath_;
    int exitCode_ = 0;
};

}  // namespace platform
