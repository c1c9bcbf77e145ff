// The server's rules that take time, on a clock the test moves: one comment per two seconds, the
// idle disconnect, a master dropping a server that stopped checking in, the watch for the master's
// answer; and what waits for a slow reader, and lines still queued for a connection that has gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "../server_messages.h"
#include "kep_config.h"
#include "kep_fixture.h"
#include "kep_server.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/message_loop.h"
#include "platform/socket_blocking.h"
#include "platform/window.h"
#include "test_support.h"

namespace kep_test {
namespace {

// The server's window: its sockets' messages go to the server under test.
class ServerWindow : public platform::Window {
public:
    kep::KepServer* server = nullptr;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
        if (server && kep_test_support::DeliverToServer(*server, message, wParam, lParam)) return 0;
        return Window::WindowProc(message, wParam, lParam);
    }
};

class TimedServer : public ::testing::Test {
protected:
    TimedServer() {
        platform::clock::SetTickSource([this] { return now; });
        platform::StartWindowSystem();
        window.CreateEx(0, "kep", platform::WS_POPUP, platform::Rect{0, 0, 100, 100}, nullptr);
    }
    ~TimedServer() override {
        if (server) server->Shutdown();
        window.server = nullptr;
        server.reset();
        platform::Message m;
        while (platform::PeekMessage(m)) {
        }
        window.DestroyWindow();
        platform::ShutdownWindowSystem();
        platform::clock::SetTickSource({});
    }
    void Start(const kep::KepConfig& config) {
        server = std::make_unique<kep::KepServer>(config, folder.Path());
        server->SetWindow(window.Handle());
        window.server = server.get();
        server->Initialise(0);
        server->OnTimer();  // the first tick starts the sockets
    }
    void Pump() {
        platform::EventLoop::Instance().Wait(1);
        platform::Message m;
        while (platform::PeekMessage(m)) {
            if (m.id == platform::WM_QUIT) continue;
            platform::TranslateMessage(m);
            platform::DispatchMessage(m);
        }
    }
    template <class Done>
    bool PumpUntil(Done done) {
        for (int i = 0; i < 2000 && !done(); ++i) Pump();
        return done();
    }
    // Connects from source; the slot the server gave it, or -1.
    int Connect(platform::BlockingSocket& socket, const std::string& source) {
        if (!socket.Create(platform::SocketKind::kStream, 0, source) ||
            !socket.Connect("127.0.0.1", std::uint16_t(server->ListenPort())))
            return -1;
        int slot = -1;
        PumpUntil([&] {
            for (int i = 0; i < kep::kSlotCount; ++i)
                if (server->Slot(i).inUse && server->Slot(i).addressText.rfind(source + ":", 0) == 0)
                    slot = i;
            return slot >= 0;
        });
        return slot;
    }
    // Moves the clock on in one-second ticks, as the timer runs.
    void Advance(std::uint32_t ms) {
        for (std::uint32_t done = 0; done < ms;) {
            std::uint32_t step = std::min<std::uint32_t>(1000, ms - done);
            now += step;
            done += step;
            server->OnTimer();
        }
    }

    std::uint32_t now = 5000000;
    test_support::TempDir folder;
    test_support::TempDir home;
    test_support::ScopedEnv homeEnv{"HOME", home.Path()};
    test_support::ScopedEnv configEnv{"XDG_CONFIG_HOME", home.Path()};
    ServerWindow window;
    std::unique_ptr<kep::KepServer> server;
};

kep::KepConfig Listening() {
    return kep::ParseCommandLine("/listen=0");
}

TEST_F(TimedServer, AClientSilentForTenMinutesIsDisconnected) {
    Start(Listening());
    ASSERT_GT(server->ListenPort(), 0);
    platform::BlockingSocket quiet, talker;
    const int silent = Connect(quiet, "127.0.0.2");
    const int busy = Connect(talker, "127.0.0.3");
    ASSERT_GE(silent, 0);
    ASSERT_GE(busy, 0);
    for (int minute = 0; minute < 10; ++minute) {
        Advance(60000);
        const std::string line = "hello\r";
        talker.Send(line.data(), int(line.size()));
        const std::int32_t before = server->Slot(busy).linesIn;
        ASSERT_TRUE(PumpUntil([&] { return server->Slot(busy).linesIn > before; }));
    }
    EXPECT_TRUE(server->Slot(silent).inUse) << "ten minutes to the millisecond";
    Advance(1000);
    EXPECT_FALSE(server->Slot(silent).inUse);
    EXPECT_TRUE(server->Slot(busy).inUse);
}

TEST_F(TimedServer, CommentsAndAdminLinesCountOncePerTwoSeconds) {
    Start(kep::ParseCommandLine("/listen=0 /fudge"));
    platform::BlockingSocket player;
    const int slot = Connect(player, "127.0.0.3");
    ASSERT_GE(slot, 0);
    // Lines are handled as they are read, so the count of lines in says they have been.
    auto send = [&](const std::string& lines, int count) {
        const int before = server->Slot(slot).linesIn;
        ASSERT_EQ(player.Send(lines.data(), int(lines.size())), int(lines.size()));
        ASSERT_TRUE(PumpUntil([&] { return server->Slot(slot).linesIn >= before + count; }));
    };
    const std::string comments = folder.Path() + "/kepComments.txt";
    send(KepLine('5', 0xB002, "first"), 1);
    EXPECT_NE(test_support::ReadWholeFile(comments).find("first"), std::string::npos);
    Advance(1900);
    // The administrator's line shares the comment's interval.
    send(KepLine('5', 0xB002, "second") + KepLine('6', 0xB002, "secret MSG all hi"), 2);
    Advance(200);
    send(KepLine('5', 0xB002, "third"), 1);
    const std::string text = test_support::ReadWholeFile(comments);
    EXPECT_NE(text.find("third"), std::string::npos) << text;
    EXPECT_EQ(text.find("second"), std::string::npos) << text;
    EXPECT_EQ(test_support::ReadWholeFile(folder.Path() + "/remoteAdminLog.txt"), "");
}

TEST_F(TimedServer, WaitingOutputBeyond256KilobytesDisconnectsTheSlowReader) {
    Start(Listening());
    platform::BlockingSocket slow;
    const int slot = Connect(slow, "127.0.0.2");
    ASSERT_GE(slot, 0);
    // Lines relayed faster than any flush to a reader that reads nothing: the socket takes what its
    // buffers hold, and the slot goes once more than 256 KB wait besides.
    const std::string line(4000, 'x');
    for (int i = 0; i < 20000 && server->Slot(slot).inUse; ++i)
        server->RelayLine(-1, slot, int(line.size()), reinterpret_cast<const std::uint8_t*>(line.data()));
    EXPECT_FALSE(server->Slot(slot).inUse);
    // What was waiting is counted as dropped in the slot's figures.
    const std::int64_t waiting = server->Slot(slot).bytesDropped;
    EXPECT_GT(waiting, 256 * 1024);
    EXPECT_LE(waiting, 256 * 1024 + std::int64_t(line.size()));
}

TEST_F(TimedServer, ALongRunOfLinesGoesOutInBatchesBeforeTheFlushAndInOrder) {
    Start(Listening());
    platform::BlockingSocket reader;
    const int slot = Connect(reader, "127.0.0.2");
    ASSERT_GE(slot, 0);
    std::string sent;
    for (int i = 0; i < 12; ++i) {
        const std::string line = std::string(1000, char('a' + i)) + "\r";
        sent += line;
        server->RelayLine(-1, slot, int(line.size()), reinterpret_cast<const std::uint8_t*>(line.data()));
    }
    // Nothing has been pumped: what arrives now went out with the run, not with the flush.
    std::string heard;
    char chunk[4096];
    while (reader.WaitReadable(200)) {
        const int n = reader.Receive(chunk, sizeof chunk);
        if (n <= 0) break;
        heard.append(chunk, std::size_t(n));
    }
    EXPECT_GE(heard.size(), std::size_t(8 * 1001)) << "the first batch waits for no flush";
    EXPECT_LT(heard.size(), sent.size()) << "the tail of the run waits for the flush";
    ASSERT_TRUE(PumpUntil([&] {
        while (reader.WaitReadable(0)) {
            const int n = reader.Receive(chunk, sizeof chunk);
            if (n <= 0) return true;
            heard.append(chunk, std::size_t(n));
        }
        return heard.size() >= sent.size();
    }));
    EXPECT_EQ(heard, sent);
}

TEST_F(TimedServer, ALineOfAClosedConnectionIsFreedUnread) {
    Start(Listening());
    platform::BlockingSocket first, listener;
    const int slot = Connect(first, "127.0.0.2");
    ASSERT_GE(slot, 0);
    const int other = Connect(listener, "127.0.0.3");
    ASSERT_GE(other, 0);
    const std::uint32_t old = server->Slot(slot).connection;
    first.Close();
    ASSERT_TRUE(PumpUntil([&] { return !server->Slot(slot).inUse; }));
    platform::BlockingSocket second;
    ASSERT_EQ(Connect(second, "127.0.0.4"), slot) << "the slot is taken again";
    ASSERT_NE(server->Slot(slot).connection, old);

    const std::int32_t heard = server->Slot(other).linesOut;
    // A line read from the first connection before it closed, handled only now.
    const std::string text = "stale line\r";
    std::uint8_t* block = server->Pool().AllocPacketBlock(int(text.size()) + kep::kPoolHeaderSize);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0, kep::kPoolHeaderSize);
    std::memcpy(block + 4, &old, sizeof old);
    std::memcpy(block + kep::kPoolHeaderSize, text.data(), text.size());
    server->OnClientLine(std::uintptr_t(slot) << 16 | text.size(), reinterpret_cast<std::intptr_t>(block));
    EXPECT_EQ(server->Pool().InUseCount(), 0);
    EXPECT_EQ(server->Slot(slot).linesIn, 0);
    EXPECT_EQ(server->Slot(other).linesOut, heard) << "nobody hears it";
}

TEST_F(TimedServer, AMasterDropsAServerSilentForTwentyMinutes) {
    // The first tick opens the port given; another is tried when a program beside this one took it.
    int masterPort = 0;
    for (int attempt = 0; attempt < 20 && !(server && server->MasterSocketOpen()); ++attempt) {
        if (server) server->Shutdown();
        masterPort = FreeUdpPort();
        Start(kep::ParseCommandLine("/kepmaster=" + std::to_string(masterPort)));
    }
    ASSERT_TRUE(server->MasterSocketOpen());
    UdpPeer gameServer("127.0.0.2");
    gameServer.SendTo(masterPort,
                      "!version=41252,nump=2,gameid=0,game=demo,host=h,id=00000001,port=0,"
                      "info=,name=test" +
                          std::string(1, '\0'));
    ASSERT_TRUE(PumpUntil([&] { return server->Servers().CountAddress(0x7Fu | (2u << 24)) == 1; }));
    Advance(1200000);
    EXPECT_EQ(server->Servers().CountAddress(0x7Fu | (2u << 24)), 1) << "1,200 s is still in time";
    Advance(1000);
    EXPECT_EQ(server->Servers().CountAddress(0x7Fu | (2u << 24)), 0);
}

TEST_F(TimedServer, NoAnswerFromTheMasterWithinTwentySecondsIsReported) {
    UdpPeer master("127.0.0.1");
    Start(kep::ParseCommandLine("/listen=0 /master=127.0.0.1:" + std::to_string(master.Port())));
    Advance(1000);
    ASSERT_NE(master.Receive(), "") << "the check-in";
    Advance(20000);
    EXPECT_EQ(server->StatusText(), "Sent UDP check-in to master, waiting for response...");
    Advance(1000);
    EXPECT_EQ(server->StatusText(),
              "No UDP response received from master server.  Perhaps we are behind a UDP-blocking firewall?");
}

}  // namespace
}  // namespace kep_test
