#include "links_fixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "dialogs/terminal.h"
#include "library_state.h"
#include "lobby_line.h"
#include "platform/message_ids.h"
#include "platform/null_backend.h"
#include "platform/profile.h"

namespace links_test {

namespace {
constexpr int kWaitSteps = 1000;
constexpr auto kWaitStep = std::chrono::milliseconds(10);
constexpr std::uint32_t kEnterKey = 0x0D;
}  // namespace

bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < kWaitSteps; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(kWaitStep);
    }
    return done();
}

void AnswerNextBox() {
    platform::null_backend::InjectKey(kEnterKey, true);
    platform::null_backend::InjectKey(kEnterKey, false);
}

std::string SealedLine(const std::string& afterColon) {
    return ":" + afterColon + qfnet::Hex2(qfnet::LineSum(afterColon)) + "\r";
}

void LinksFixture::Settings(const std::string& lines) {
    std::string folder = config_.Path() + "/Quill Fen";
    std::filesystem::create_directories(folder);
    test_support::WriteWholeFile(folder + "/QFNET.ini", "[Network Settings]\r\n" + lines);
    platform::profile::ForgetCache();
}

void LinksFixture::SetUp() {
    configEnv_ = std::make_unique<test_support::ScopedEnv>("XDG_CONFIG_HOME", config_.Path());
    Settings("Telnet Port=0\r\nUDP Port=0\r\n");
    qfnet::Lib() = qfnet::LibraryState{};
    QFNInit(1, players_.data(), std::int32_t(players_.size()));
}

void LinksFixture::TearDown() {
    CloseIPX();
    CloseComm();
    CloseMplayer();
    qfnet::ForgetTerminal();
    qfnet::Lib() = qfnet::LibraryState{};
}

}  // namespace links_test
