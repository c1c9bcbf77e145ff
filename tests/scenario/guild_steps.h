#pragma once
// The guild script's stand-in for the scenarios (tests/client/community/guild_peer.py, started
// here), and the steps of putting on a uniform and working the war window through the menus.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "scenario_clients.h"
#include "test_support.h"

namespace scenario {

// Serves the reply files the test writes and records every request.
class GuildPeer {
public:
    GuildPeer() {
        const std::string command = "exec python3 " + test_support::SourceDir() +
                                    "/tests/client/community/guild_peer.py " + dir_.Path();
        pipe_ = popen(command.c_str(), "r");
        if (pipe_ != nullptr && std::fscanf(pipe_, "%d %d", &port_, &pid_) != 2) port_ = 0;
    }
    ~GuildPeer() {
        if (pid_ > 0) kill(pid_, SIGTERM);
        if (pipe_ != nullptr) pclose(pipe_);
    }
    GuildPeer(const GuildPeer&) = delete;
    GuildPeer& operator=(const GuildPeer&) = delete;

    int Port() const { return port_; }
    // The clients' settings that send their guild posts here.
    std::string Settings() const {
        return "[Preferences]\nguildServer=http://127.0.0.1:" + std::to_string(port_) + "\n";
    }
    void SetReply(const std::string& action, const std::string& body) {
        test_support::WriteWholeFile(dir_ / ("reply-" + action + ".tmp"), body);
        std::rename((dir_ / ("reply-" + action + ".tmp")).c_str(), (dir_ / ("reply-" + action)).c_str());
    }
    std::string Requests() const { return test_support::ReadWholeFile(dir_ / "requests"); }
    std::string RequestsFile() const { return dir_ / "requests"; }

private:
    test_support::TempDir dir_;
    FILE* pipe_ = nullptr;
    int port_ = 0;
    int pid_ = 0;
};

// A vessa's guilds as the script lists them for the uniforms window: id, uniform, name, enemies.
struct GuildRow {
    int id;
    const char* uniform;
    const char* name;
    const char* enemies;
};
inline std::string UniformSection(std::uint32_t serial, const std::string& vessa, const std::vector<GuildRow>& rows) {
    char head[64];
    std::snprintf(head, sizeof head, "[%08X.%s]\r\nnum=%zu\r\n", serial, vessa.c_str(), rows.size());
    std::string s = head;
    for (std::size_t i = 1; i <= rows.size(); ++i) {
        const GuildRow& r = rows[i - 1];
        const std::string n = std::to_string(i);
        s += "w" + n + "=0\r\ni" + n + "=" + std::to_string(r.id) + "\r\nu" + n + "=" + r.uniform + "\r\nn" + n +
             "=" + r.name + "\r\nr" + n + "=Member\r\ne" + n + "=" + r.enemies + "\r\na" + n + "=\r\n";
    }
    return s;
}

// The menu bar's Guilds menu and its items; the war window is under its Guild Wars submenu.
constexpr const char* kGuildsMenu = "192 10";
constexpr const char* kPickUniformItem = "237 73";
constexpr const char* kGuildWarsItem = "217 98";
constexpr const char* kDeclareWarItem = "368 157";
// The uniforms window: its first row and its rows' pitch, and Put On Uniform.
constexpr int kUniformRowX = 130, kUniformFirstRowY = 233, kUniformRowPitch = 15;
constexpr const char* kPutOnButton = "\"Put On Uniform\"";

inline std::string Click(int at, const std::string& place) {
    return At(at, "click " + place);
}

// Guilds, Pick Guild Uniform; once the script's list is in, the row picked and put on (the last
// click kPutOnMs after the list showed).
constexpr int kPutOnMs = kPaintMs + 500;
inline std::string PutOnUniformScript(const std::string& vessa, int row) {
    return Click(kPaintMs, kGuildsMenu) + Click(kPaintMs + 1000, kPickUniformItem) +
           WaitForWindow(vessa + " belongs to these guilds.  Pick the one you wish to champion today.") +
           Click(kPaintMs, std::to_string(kUniformRowX) + " " + std::to_string(kUniformFirstRowY + row * kUniformRowPitch)) +
           Click(kPutOnMs, kPutOnButton);
}

// Guilds, Guild Wars, Declare War from `at` on: the war window, refreshed from the script.
inline std::string OpenWarWindowScript(int at) {
    return Click(at, kGuildsMenu) + Click(at + 1000, kGuildWarsItem) + Click(at + 2000, kDeclareWarItem);
}

inline std::string Screenshot(int at, const std::string& path) {
    return At(at, "screenshot " + path);
}

}  // namespace scenario
