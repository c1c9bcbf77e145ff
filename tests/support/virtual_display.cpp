/*
 * Runs a private X server and works on it through outside programs: xwininfo text picked apart
 * with regular expressions, and short Python scripts that call the X library. The constructor
 * starts the server and polls its output file for the display number. The resulting name_ is what
 * later commands and child programs use to reach the server; while it is empty, listing, resizing,
 * clicking and starting programs give up at once. Stop ends the started programs before the server
 * they draw on.
 */
#include "virtual_display.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <thread>

namespace test_support {

namespace {

// Only catch a hang: on a busy machine the X server may take long to start.
constexpr int kStartWaitMs = 120000;
constexpr int kStopWaitMs = 60000;
constexpr int kPollMs = 20;

// Asks the shell, whose exit status is 0 only when it can resolve the name. The name goes into the
// command unquoted, so it must be a plain program name.
bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

// Gives an empty string when the command cannot be started. The exit status is dropped, so callers
// judge by the text alone.
std::string CommandOutput(const std::string& command) {
    std::string text;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
        pclose(p);
    }
    return text;
}

VirtualDisplay::VirtualDisplay() {
    // Leaving here keeps name_ empty, which is how Ready() reports that the tools are missing.
    if (!OnPath("Xvfb") || !OnPath("xwininfo") || !OnPath("xprop") || !OnPath("python3")) return;
    // Xvfb writes the display number it chose on the descriptor it is given: its output, where a
    // line of digits alone is that number.
    ChildProcess::Options options;
    options.outputFile = folder_ / "xvfb.txt";
    server_ =
        ChildProcess({"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, options);
    if (!server_.Valid()) return;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartWaitMs);
    // Also ends when the server dies early, so a failed start does not use up the whole wait.
    while (std::chrono::steady_clock::now() < limit && server_.Running()) {
        std::istringstream lines(ReadWholeFile(options.outputFile));
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
                name_ = ":" + line;
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    // Reached on a timeout or a dead server; name_ is still empty, so Ready() stays false.
    server_.Kill();
}

VirtualDisplay::~VirtualDisplay() {
    Stop();
}

void VirtualDisplay::Stop() {
    for (ChildProcess& program : programs_) program.Stop(kStopWaitMs);
    programs_.clear();
    if (server_.Valid()) server_.Stop(kStopWaitMs);
    // The destructor calls Stop again after an explicit Stop, so the ended server is replaced by a
    // default-constructed process.
    server_ = ChildProcess();
}

std::vector<VirtualDisplay::TopWindow> VirtualDisplay::Windows() const {
    std::vector<TopWindow> windows;
    if (!Ready()) return windows;
    // xwininfo lists the root's children front first:  0x600008 "Morvane": ("vessas" "vessas") 792x572+112+84
    // ...
    const std::string text = CommandOutput("xwininfo -display " + name_ + " -root -children 2>/dev/null");
    // The groups are id, title, width, height, x and y: the sample line above gives 0x600008,
    // Morvane, 792, 572, 112 and 84. Offsets may be negative, as in +-5. Lines without a quoted
    // title do not match and are left out.
    static const std::regex line(R"re((0x[0-9a-f]+) "([^"]*)": \([^)]*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+))re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it) {
        TopWindow w;
        w.id = std::stoul((*it)[1].str(), nullptr, 16);
        w.title = (*it)[2].str();
        w.width = std::stoi((*it)[3].str());
        w.height = std::stoi((*it)[4].str());
        w.x = std::stoi((*it)[5].str());
        w.y = std::stoi((*it)[6].str());
        // A window made but not yet mapped is listed too, and may still be raised when it maps.
        const std::string state =
            CommandOutput("xwininfo -display " + name_ + " -id " + (*it)[1].str() + " 2>/dev/null");
        // A window that closed between the two commands gives no such text either, and is skipped.
        if (state.find("Map State: IsViewable") == std::string::npos) continue;
        windows.push_back(w);
    }
    return windows;
}

// True means the script exited with 0, which needs the display to open; it does not prove that the
// window took the size. XSync waits until the server has handled the request before the connection
// closes. The script travels in double quotes, so its own strings use single ones.
bool VirtualDisplay::Resize(unsigned long id, int width, int height) const {
    if (!Ready()) return false;
    // No X tool resizes a window, so the X library does it through Python's foreign calls.
    const std::string script =
        "import ctypes,sys\n"
        "x=ctypes.CDLL('libX11.so.6')\n"
        "x.XOpenDisplay.restype=ctypes.c_void_p\n"
        "d=ctypes.c_void_p(x.XOpenDisplay(sys.argv[1].encode()))\n"
        "sys.exit(1) if not d.value else None\n"
        "x.XResizeWindow(d,ctypes.c_ulong(int(sys.argv[2])),int(sys.argv[3]),int(sys.argv[4]))\n"
        "x.XSync(d,0)\n"
        "x.XCloseDisplay(d)\n";
    const std::string command = "python3 -c \"" + script + "\" " + name_ + " " + std::to_string(id) + " " +
                                std::to_string(width) + " " + std::to_string(height);
    return std::system(command.c_str()) == 0;
}

bool VirtualDisplay::Start(const std::vector<std::string>& argv) {
    if (!Ready() || argv.empty() || !OnPath(argv[0])) return false;
    ChildProcess::Options options;
    options.environment = {"DISPLAY=" + name_};
    options.outputFile = "/dev/null";
    ChildProcess program(argv, options);
    if (!program.Valid()) return false;
    // Kept so that Stop can end the program before the server.
    programs_.push_back(std::move(program));
    return true;
}

// Moves first, then sends button 1 down and up, all without delay; the -1 means the screen the
// pointer is already on.
bool VirtualDisplay::Click(int x, int y) const {
    if (!Ready()) return false;
    // The X test extension moves and presses the pointer as a person would.
    const std::string script =
        "import ctypes,sys\n"
        "x=ctypes.CDLL('libX11.so.6')\n"
        "t=ctypes.CDLL('libXtst.so.6')\n"
        "x.XOpenDisplay.restype=ctypes.c_void_p\n"
        "d=ctypes.c_void_p(x.XOpenDisplay(sys.argv[1].encode()))\n"
        "sys.exit(1) if not d.value else None\n"
        "t.XTestFakeMotionEvent(d,-1,int(sys.argv[2]),int(sys.argv[3]),0)\n"
        "t.XTestFakeButtonEvent(d,1,1,0)\n"
        "t.XTestFakeButtonEvent(d,1,0,0)\n"
        "x.XSync(d,0)\n"
        "x.XCloseDisplay(d)\n";
    const std::string command =
        "python3 -c \"" + script + "\" " + name_ + " " + std::to_string(x) + " " + std::to_string(y);
    return std::system(command.c_str()) == 0;
}

// False when no window has that title. x is written before y is looked up, so use neither unless
// the result is true.
bool VirtualDisplay::ScreenOrigin(const std::string& title, int& x, int& y) const {
    const std::string text =
        CommandOutput("xwininfo -display " + name_ + " -name '" + title + "' 2>/dev/null");
    std::smatch m;
    static const std::regex ax(R"(Absolute upper-left X:\s+(-?\d+))"),
        ay(R"(Absolute upper-left Y:\s+(-?\d+))");
    if (!std::regex_search(text, m, ax)) return false;
    x = std::stoi(m[1].str());
    if (!std::regex_search(text, m, ay)) return false;
    y = std::stoi(m[1].str());
    return true;
}

}  // namespace test_support
