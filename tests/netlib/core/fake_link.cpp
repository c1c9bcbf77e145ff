/*
 * Replaces the TCP transport with an in-memory link: reads are served from a queue of byte strings
 * and writes are gathered in one string, both held by a single link object that the whole test
 * program shares. Set-up empties that object, installs the fake operations, resets the library
 * state and starts the library; tear-down closes the link before it puts the earlier operations
 * back.
 */
#include "fake_link.h"

#include <cstring>
#include <filesystem>

#include "lobby_line.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "trace.h"
#include "transport.h"

namespace netlib_test {

namespace {
std::int32_t FakeRead(char* buffer, std::int32_t size) {
    auto& link = Link();
    ++link.reads;
    if (link.inbound.empty()) return 0;
    std::string& next = link.inbound.front();
    // A chunk larger than the buffer goes out in parts, 10 bytes as 4, 4 and 2 for a buffer of 4.
    // Two chunks are never joined in one read, so the test decides where reads are cut.
    std::int32_t n = std::min<std::int32_t>(size, std::int32_t(next.size()));
    std::memcpy(buffer, next.data(), std::size_t(n));
    next.erase(0, std::size_t(n));
    if (next.empty()) link.inbound.pop_front();
    return n;
}
std::int32_t FakeWrite(const char* data, std::int32_t length) {
    if (Link().refuseWrites) return 0;
    Link().written.append(data, std::size_t(length));
    return length;
}
std::int32_t Zero() {
    return 0;
}
std::int32_t FakeDial(const char*, std::int32_t) {
    return 0;
}

const qfnet::TransportOps kFakeOps = {Zero,     Zero,      Zero,     Zero, Zero,
                                      FakeRead, FakeWrite, FakeDial, Zero, Zero};
const qfnet::TransportOps* previousOps = nullptr;
}  // namespace

void WriteTelnetPortSetting(const std::string& configHome, int port) {
    std::string folder = configHome + "/Quill Fen";
    std::filesystem::create_directories(folder);
    test_support::WriteWholeFile(folder + "/QFNET.ini", "[Network Settings]\r\nTelnet Port=" +
                                                            std::to_string(port) + "\r\nUDP Port=0\r\n");
    platform::profile::ForgetCache();
}

FakeLink& Link() {
    static FakeLink link;
    return link;
}

void LinkFixture::SetUp() {
    configEnv_ = std::make_unique<test_support::ScopedEnv>("XDG_CONFIG_HOME", config_.Path());
    WriteTelnetPortSetting(config_.Path(), 0);
    Link() = FakeLink{};
    platform::clock::SetTickSource([this] { return now_; });
    previousOps = qfnet::SetTransport(kNetworkTcp, &kFakeOps);
    auto& lib = qfnet::Lib();
    lib = qfnet::LibraryState{};
    QFNInit(1, players_.data(), std::int32_t(players_.size()));
    lib.networkType = kNetworkTcp;
    qfnet::ClearTraceLines();
}

void LinkFixture::TearDown() {
    CloseTelnet();
    qfnet::SetTransport(kNetworkTcp, previousOps);
    // The tick source captures this fixture, so it must be gone before the fixture is destroyed.
    platform::clock::SetTickSource({});
    qfnet::Lib() = qfnet::LibraryState{};
}

std::string LinkFixture::TakeWritten() {
    std::string out;
    out.swap(Link().written);
    return out;
}

std::string LinkFixture::Sealed(const std::string& afterColon) {
    // The sum leaves out the colon: "QF1" adds up to 0xC8 and becomes ":QF1C8\r".
    return ":" + afterColon + qfnet::Hex2(qfnet::LineSum(afterColon)) + "\r";
}

}  // namespace netlib_test
