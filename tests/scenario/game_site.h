#pragma once
// A small local web site for scenarios: the files of its own folder, served over HTTP on a port of
// its own choosing (and, as a proxy would, for absolute addresses too).
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace scenario {

class GameSite {
public:
    GameSite() {
        const std::string command =
            "exec python3 " + test_support::SourceDir() + "/tests/client/editor/world_site.py " + dir_.Path();
        pipe_ = popen(command.c_str(), "r");
        if (pipe_ != nullptr && std::fscanf(pipe_, "%d %d", &port_, &pid_) != 2) port_ = 0;
    }
    ~GameSite() {
        if (pid_ > 0) kill(pid_, SIGTERM);
        if (pipe_ != nullptr) pclose(pipe_);
    }
    GameSite(const GameSite&) = delete;
    GameSite& operator=(const GameSite&) = delete;
    int Port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::filesystem::path Folder() const { return dir_.Path(); }
    void Put(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(dir_ / path).parent_path());
        test_support::WriteWholeFile(dir_ / path, text);
    }

private:
    test_support::TempDir dir_;
    FILE* pipe_ = nullptr;
    int port_ = 0;
    int pid_ = 0;
};

}  // namespace scenario
