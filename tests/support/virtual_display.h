#pragma once
// An X server of the test's own (Xvfb on a display number it picks itself) for the tests that need
// a real display, and a look at its windows through the X tools.

#include <string>
#include <vector>

#include "child_process.h"
#include "test_support.h"

namespace test_support {

// What a shell command prints on standard output.
std::string CommandOutput(const std::string& command);

class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // False when Xvfb, the X tools (xwininfo, xprop) or python3 are not installed or the server did not
    // start.
    bool Ready() const { return !name_.empty(); }
    // ":N", for DISPLAY.
    const std::string& Name() const { return name_; }

    struct TopWindow {
        unsigned long id = 0;
        std::string title;
        int width = 0, height = 0;
        int x = 0, y = 0;  // relative to its parent: the root, unless a window manager frames it
    };
    // The top-level windows that show (mapped), the front one first.
    std::vector<TopWindow> Windows() const;
    // Ends the X server now, as a closed desktop session does.
    void Stop();
    // Asks the X server to resize a window, as a window manager would.
    bool Resize(unsigned long id, int width, int height) const;
    // Starts a program on the display (ended with the display's end); false when it cannot start.
    bool Start(const std::vector<std::string>& argv);
    // The display's pointer pressed and released with the left button at a point of the screen.
    bool Click(int x, int y) const;
    // Where the inside of the window of that title lies on the screen.
    bool ScreenOrigin(const std::string& title, int& x, int& y) const;

private:
    TempDir folder_;
    // Its own process group, ended with the object or, should the test die, with the test.
    ChildProcess server_;
    std::string name_;
    std::vector<ChildProcess> programs_;
};

}  // namespace test_support
