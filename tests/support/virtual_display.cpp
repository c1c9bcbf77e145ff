#include "virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>

extern char** environ;

namespace test_support {

namespace {

// Only catches a hang: on a busy machine the X server may take long to start.
constexpr int kStartWaitMs = 120000;

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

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
    if (!OnPath("Xvfb") || !OnPath("xwininfo") || !OnPath("xprop") || !OnPath("python3")) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    // Xvfb writes the display number it chose on the descriptor it is given.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"Xvfb",        "-displayfd", "3",   "-screen", "0",
                          "1024x768x24", "-nolisten",  "tcp", nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return;
    }
    pid_ = pid;
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, kStartWaitMs) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    Stop();
}

void VirtualDisplay::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::vector<VirtualDisplay::TopWindow> VirtualDisplay::Windows() const {
    std::vector<TopWindow> windows;
    if (!Ready()) return windows;
    // xwininfo lists the root's children front first:  0x600008 "Morvane": ("vessas" "vessas") 792x572+112+84
    // ...
    const std::string text = CommandOutput("xwininfo -display " + name_ + " -root -children 2>/dev/null");
    static const std::regex line(R"re((0x[0-9a-f]+) "([^"]*)": \([^)]*\)\s+(\d+)x(\d+))re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it) {
        TopWindow w;
        w.id = std::stoul((*it)[1].str(), nullptr, 16);
        w.title = (*it)[2].str();
        w.width = std::stoi((*it)[3].str());
        w.height = std::stoi((*it)[4].str());
        // A window made but not yet mapped is listed too, and may still be raised when it maps.
        const std::string state =
            CommandOutput("xwininfo -display " + name_ + " -id " + (*it)[1].str() + " 2>/dev/null");
        if (state.find("Map State: IsViewable") == std::string::npos) continue;
        windows.push_back(w);
    }
    return windows;
}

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

}  // namespace test_support
