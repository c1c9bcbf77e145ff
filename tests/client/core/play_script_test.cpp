// scripts/play on an X server of the test's own, with the built game folder: the client's window
// comes up in front of the server's, and Ctrl+C or the end of either program stops both.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"
#include "virtual_display.h"

extern char** environ;

namespace {

// Only bounds a hang; nothing depends on how fast the programs start.
constexpr auto kPatience = std::chrono::seconds(60);

template <typename Condition>
bool WaitFor(Condition condition) {
    const auto limit = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

int FreeTcpPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    socklen_t length = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

std::vector<int> ChildrenOf(int pid) {
    std::vector<int> children;
    if (FILE* p = popen(("ps -o pid= --ppid " + std::to_string(pid)).c_str(), "r")) {
        int child;
        while (std::fscanf(p, "%d", &child) == 1) children.push_back(child);
        pclose(p);
    }
    return children;
}

std::string CommandOf(int pid) {
    std::string text = test_support::ReadWholeFile("/proc/" + std::to_string(pid) + "/comm");
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

bool Running(int pid) {
    return kill(pid, 0) == 0;
}

class PlayScript : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display.Ready()) GTEST_SKIP() << "Xvfb, xwininfo, xprop or python3 is not installed";
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            for (const char* dropped : {"PLATFORM_BACKEND=", "DISPLAY=", "XDG_CONFIG_HOME=", "ASAN_OPTIONS="})
                if (entry.rfind(dropped, 0) == 0) goto next;
            env.push_back(entry);
        next:;
        }
        env.push_back("DISPLAY=" + display.Name());
        env.push_back("XDG_CONFIG_HOME=" + config.Path());
        env.push_back("MORVANE_GAME_FOLDER=" + test_support::GameDir());
        env.push_back("MORVANE_PLAY_PORT=" + std::to_string(FreeTcpPort()));
        // The programs' leaks are the in-process tests' business.
        env.push_back("ASAN_OPTIONS=detect_leaks=0");
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        // As from a terminal: Ctrl+C is not ignored.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = output / "play.txt";
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::string script = test_support::SourceDir() + "/scripts/play";
        char* argv[] = {script.data(), nullptr};
        ASSERT_EQ(posix_spawn(&script_, script.c_str(), &actions, &attributes, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);

        // Both windows up, the client's in front.
        ASSERT_TRUE(WaitFor([&] {
            auto windows = display.Windows();
            return windows.size() == 2 && windows[0].title == "Morvane" && windows[1].title.find("KEP") == 0;
        })) << test_support::ReadWholeFile(log);
        for (int child : ChildrenOf(script_)) {
            const std::string name = CommandOf(child);
            if (name == "kep") server = child;
            if (name == "vessas") client = child;
        }
        ASSERT_GT(server, 0);
        ASSERT_GT(client, 0);
    }
    void TearDown() override {
        for (int pid : {client, server, int(script_)})
            if (pid > 0 && Running(pid)) kill(pid, SIGKILL);
        if (script_ > 0) waitpid(script_, nullptr, 0);
    }
    // The script's exit status once it has ended by itself, -1 if it did not.
    int ScriptStatus() {
        int status = 0;
        if (!WaitFor([&] { return waitpid(script_, &status, WNOHANG) == script_; })) return -1;
        script_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    test_support::VirtualDisplay display;
    test_support::TempDir config;
    test_support::TempDir output;
    pid_t script_ = -1;
    int server = -1;
    int client = -1;
};

TEST_F(PlayScript, CtrlCStopsTheServerAndTheClient) {
    kill(script_, SIGINT);
    EXPECT_EQ(ScriptStatus(), 130);
    EXPECT_FALSE(Running(server));
    EXPECT_FALSE(Running(client));
}

TEST_F(PlayScript, TheClientsEndStopsTheServer) {
    kill(client, SIGTERM);
    EXPECT_EQ(ScriptStatus(), 0) << "the client's own status";
    EXPECT_FALSE(Running(server));
}

}  // namespace
