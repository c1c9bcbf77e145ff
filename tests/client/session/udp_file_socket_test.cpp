// The UDP file socket: its receive thread hands each datagram to the frame as a block, sends go out
// from its port, and a datagram counts only from where the server lists its sender.
#include "session/udp_file_socket.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game_messages.h"
#include "core/trace_log.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/socket_blocking.h"
#include "qfnet_exports.h"
#include "session/file_transfer_tables.h"
#include "test_support.h"

namespace {

constexpr int kWaitMs = 3000;

class UdpFileSocket : public ::testing::Test {
protected:
    UdpFileSocket() {
        platform::EventLoop::Instance().RemoveIf([](const platform::Message&) { return true; });
        EXPECT_TRUE(peer.Create(platform::SocketKind::kDatagram, 0, "127.0.0.1"));
        peer.SetTimeouts(kWaitMs, kWaitMs);
        platform::SocketAddress own;
        peer.GetSockName(own);
        peerPort = own.port;
    }
    ~UdpFileSocket() override {
        CloseUdpFileSocket();
        platform::EventLoop::Instance().RemoveIf([](const platform::Message& m) {
            if (m.id == kMsgReceiveXfer) std::free(reinterpret_cast<void*>(m.lParam));
            return true;
        });
    }
    void SendToFileSocket(const std::string& bytes) {
        peer.SendTo(bytes.data(), int(bytes.size()),
                    platform::SocketAddress{platform::kLoopbackIp, std::uint16_t(FileSocketPort())});
    }
    // The next block the receive thread posted (owned by the caller), or null after the wait.
    DatagramBlock* NextBlock() {
        for (int waited = 0; waited < kWaitMs; waited += 10) {
            platform::Message m;
            if (platform::EventLoop::Instance().Peek(
                    m, true, [](const platform::Message& x) { return x.id == kMsgReceiveXfer; }))
                return reinterpret_cast<DatagramBlock*>(m.lParam);
            platform::clock::Sleep(10);
        }
        return nullptr;
    }
    platform::BlockingSocket peer;
    int peerPort = 0;
};

TEST_F(UdpFileSocket, DatagramsReachTheFrameAsBlocksAndEmptyOnesAreSkipped) {
    ASSERT_EQ(OpenUdpFileSocket(platform::kNoWindow), 0);
    ASSERT_TRUE(IsFileSocketOpen());
    ASSERT_GT(FileSocketPort(), 0);
    EXPECT_EQ(OpenUdpFileSocket(platform::kNoWindow), 0) << "a second open keeps the one socket";

    SendToFileSocket("");  // must not stop the reader
    SendToFileSocket("0000ABCD01");
    DatagramBlock* block = NextBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block->address, "127.0.0.1");
    EXPECT_EQ(block->port, peerPort);
    ASSERT_EQ(block->length, 10);
    EXPECT_EQ(std::string(block->data, 10), "0000ABCD01");
    EXPECT_EQ(block->data[10], '\0');
    std::free(block);

    // Sends leave from the file socket's own port.
    EXPECT_EQ(UdpSendTo("127.0.0.1", peerPort, "answer"), 6);
    char got[16] = {};
    platform::SocketAddress from;
    ASSERT_EQ(peer.ReceiveFrom(got, sizeof got, from), 6);
    EXPECT_EQ(std::string(got, 6), "answer");
    EXPECT_EQ(from.port, FileSocketPort());
    EXPECT_EQ(UdpSendTo("not an address", peerPort, "x"), 0);

    EXPECT_EQ(CloseUdpFileSocket(), 0);
    EXPECT_FALSE(IsFileSocketOpen());
    EXPECT_EQ(UdpSendTo("127.0.0.1", peerPort, "late"), 0);
}

TEST_F(UdpFileSocket, ADatagramFromAnAddressTheServerDoesNotListIsIgnored) {
    ResetFileTransfers();
    // A request for a file: from a sender the library has no address for, nothing may be offered.
    const std::string text =
        "0000ABCD"
        "01"
        "00000000"
        "00"
        "00000000"
        "skins\\adventurer.bmp";
    auto* block = static_cast<DatagramBlock*>(std::calloc(1, text.size() + kDatagramBlockSpare));
    std::strcpy(block->address, "127.0.0.1");
    block->port = 4000;
    block->length = int(text.size());
    std::memcpy(block->data, text.data(), text.size());
    TakeFileDatagram(block);
    for (const OutgoingTransfer& out : Transfers().outgoing) EXPECT_EQ(out.useCount, 0);
    // Malformed headers and a null block are dropped without reading past them.
    for (int length : {0, 5, 27}) {
        block->length = length;
        TakeFileDatagram(block);
    }
    block->length = int(text.size());
    block->data[3] = 'G';
    TakeFileDatagram(block);
    TakeFileDatagram(nullptr);
    std::free(block);
    EXPECT_FALSE(IsBoundAddressOf(0xABCD, "127.0.0.1"));
}

// Two clients on one computer share the "UDP Port" setting: the second goes on to the next free
// port, and when none of its tries is free it says so and goes on without one.
TEST_F(UdpFileSocket, ATakenPortPassesToTheNextAndNoFreePortIsTraced) {
    constexpr int kTries = 11;
    test_support::TempDir folder;
    test_support::ScopedEnv config("XDG_CONFIG_HOME", folder.Path());
    platform::fs::SetCurrentFolder(folder.Path());
    SetTraceMask(2);
    // The first of the ports is surely taken: this test holds it.
    std::vector<std::unique_ptr<platform::BlockingSocket>> held;
    held.push_back(std::make_unique<platform::BlockingSocket>());
    ASSERT_TRUE(held[0]->Create(platform::SocketKind::kDatagram, 0));
    platform::SocketAddress first;
    held[0]->GetSockName(first);
    auto UseSetting = [&] {
        std::filesystem::create_directories(folder / "Quill Fen");
        test_support::WriteWholeFile(folder / "Quill Fen/QFNET.ini",
                                     "[Network Settings]\r\nUDP Port=" + std::to_string(first.port) + "\r\n");
        platform::profile::ForgetCache();
        GetTelnetSettings();
    };

    UseSetting();
    ASSERT_EQ(OpenUdpFileSocket(platform::kNoWindow), 0);
    ASSERT_TRUE(IsFileSocketOpen());
    EXPECT_GT(FileSocketPort(), first.port);
    EXPECT_LT(FileSocketPort(), first.port + kTries);
    const std::string trace = test_support::ReadWholeFile(folder / "trace.txt");
    EXPECT_NE(trace.find("Unable to open UDP file socket on port " + std::to_string(first.port)),
              std::string::npos)
        << trace;
    CloseUdpFileSocket();

    // Every port it would try is taken (by this test, or by whoever holds one it cannot bind).
    for (int i = 1; i < kTries; ++i) {
        auto socket = std::make_unique<platform::BlockingSocket>();
        if (socket->Create(platform::SocketKind::kDatagram, std::uint16_t(first.port + i)))
            held.push_back(std::move(socket));
    }
    UseSetting();
    EXPECT_EQ(OpenUdpFileSocket(platform::kNoWindow), 0);
    EXPECT_FALSE(IsFileSocketOpen());
    EXPECT_EQ(FileSocketPort(), 0) << "a request then offers no port, and answers come through the server";
    EXPECT_NE(test_support::ReadWholeFile(folder / "trace.txt").find("No UDP file socket"),
              std::string::npos);
    SetTraceMask(0);
}

}  // namespace
