#pragma once
// A game server inside the fuzz program: a private folder and settings store, a fresh server for
// each input (so bans and mutes of one input never meet the next) and a tick the target moves.

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "kep_server.h"
#include "platform/clock.h"
#include "platform/desktop.h"

namespace server_fixture {

inline std::uint32_t& Now() {
    static std::uint32_t now = 1000000;
    return now;
}

inline void PrepareProcess() {
    static const bool ready = [] {
        const std::string& home = fuzz_support::ScratchDir();
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        platform::clock::SetTickSource([] { return Now(); });
        platform::StartWindowSystem();
        // The server logs every line to standard output; a fuzzer's millions of lines go nowhere.
        if (!std::freopen("/dev/null", "w", stdout)) return false;
        return true;
    }();
    (void)ready;
}

// A server over an emptied folder, initialised as the window's start does.
inline std::unique_ptr<kep::KepServer> FreshServer() {
    PrepareProcess();
    const std::string folder = fuzz_support::ScratchDir() + "/kep";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    kep::KepConfig config;
    auto server = std::make_unique<kep::KepServer>(config, folder);
    server->Initialise(0);
    server->Log().SetVerbose(true);
    return server;
}

}  // namespace server_fixture
