/*
 * Gives the link tests a private settings folder and a fresh library state, and takes both down
 * again. SetUp sets the environment variable first, since the library's settings are looked up
 * through it, and then writes the settings before QFNInit runs. Players in forked processes are
 * kept together by two pipes: a byte in one says that a player has heard the others, and closing
 * the other tells them all to stop. That works only if each side first closes the ends it does not
 * use.
 */
#include "links_fixture.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "dialogs/terminal.h"
#include "library_state.h"
#include "lobby_line.h"
#include "platform/message_ids.h"
#include "platform/null_backend.h"
#include "platform/profile.h"
#include "services/file_transfer.h"

namespace links_test {

namespace {
constexpr int kWaitSteps = 6000;
constexpr auto kWaitStep = std::chrono::milliseconds(10);
constexpr std::uint32_t kEnterKey = 0x0D;
}  // namespace

bool WaitUntil(const std::function<bool()>& done) {
    // 6000 pauses of 10 ms make one minute, plus the time done() itself takes.
    for (int i = 0; i < kWaitSteps; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(kWaitStep);
    }
    return done();
}

PlayersTogether::PlayersTogether() {
    EXPECT_EQ(pipe(heard_), 0);
    EXPECT_EQ(pipe(stop_), 0);
}

PlayersTogether::~PlayersTogether() {
    for (int* fd : {&heard_[0], &heard_[1], &stop_[0], &stop_[1]}) Close(*fd);
}

void PlayersTogether::Close(int& fd) {
    if (fd >= 0) close(fd);
    // The -1 marks the end as closed, so the destructor can't close a number that has since been
    // reused.
    fd = -1;
}

void PlayersTogether::EnterPlayer() {
    Close(heard_[0]);
    // A player that kept its copy of the write end would never see the pipe close.
    Close(stop_[1]);
}

void PlayersTogether::SayHeard() {
    if (heard_[1] >= 0 && write(heard_[1], "h", 1) != 1) Close(heard_[1]);
}

bool PlayersTogether::StopSaid() const {
    pollfd p{stop_[0], POLLIN, 0};
    // Nothing is ever written to this pipe; poll reports the hang-up once the last write end is
    // closed. The timeout of 0 keeps the player's loop from waiting.
    return poll(&p, 1, 0) != 0;
}

int PlayersTogether::WaitThenStop(int players) {
    // While the test held a write end itself, read could not find the pipe's end after the players
    // had gone.
    Close(heard_[1]);
    Close(stop_[0]);
    constexpr int kHangMs = 240000;
    int said = 0;
    char byte;
    pollfd p{heard_[0], POLLIN, 0};
    // A player that ends early closes its end; once all have, the read finds the pipe's end.
    while (said < players && poll(&p, 1, kHangMs) > 0 && read(heard_[0], &byte, 1) == 1) ++said;
    Close(stop_[1]);
    return said;
}

void AnswerNextBox() {
    platform::null_backend::InjectKey(kEnterKey, true);
    platform::null_backend::InjectKey(kEnterKey, false);
}

std::string SealedLine(const std::string& afterColon) {
    // The sum covers the text after the colon, not the colon itself.
    return ":" + afterColon + qfnet::Hex2(qfnet::LineSum(afterColon)) + "\r";
}

void LinksFixture::Settings(const std::string& lines) {
    std::string folder = config_.Path() + "/Quill Fen";
    std::filesystem::create_directories(folder);
    test_support::WriteWholeFile(folder + "/QFNET.ini", "[Network Settings]\r\n" + lines);
    // Makes the library read the new file instead of values remembered from the old one.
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
    // The file service and the library's datagram socket live apart from the library state: a
    // socket left open would keep the number of a listener that is gone.
    qfnet::CloseLibraryUdp();
    qfnet::StopFileTransfers();
    qfnet::ResetFileTransfers();
    qfnet::Lib() = qfnet::LibraryState{};
}

}  // namespace links_test
