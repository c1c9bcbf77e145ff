// measures: vessas_lib
// A 49,999-byte skin from one client's UDP file socket to another's (two processes on loopback,
// each with its receive thread and its pacing, the whole exchange from the offer to the thank-you),
// against a plain UDP loop of the same 782 request/answer round trips timed in the same run. The
// closing figure is how many times longer the skin takes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "../tests/support/terminal_play.h"
#include "bench_ratio.h"
#include "child_process.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "core/trace_log.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/socket_async.h"
#include "platform/socket_blocking.h"
#include "qfnet_exports.h"
#include "session/file_transfer_tables.h"
#include "session/player_identity.h"
#include "session/skin_transfer.h"
#include "session/udp_file_socket.h"
#include "world/options.h"
#include "world/world_state.h"

namespace {

namespace stdfs = std::filesystem;

constexpr std::uint32_t kAsker = 0x00A1B2C3;
constexpr std::uint32_t kOwner = 0x00B0B0B0;
constexpr std::size_t kSkinBytes = 49999;
constexpr int kRoundTrips = int((kSkinBytes + kXferBlockBytes - 1) / kXferBlockBytes);
constexpr std::size_t kRequestBytes = 28;
constexpr std::size_t kAnswerBytes = 28 + kXferBlockChars;
constexpr char kSkinName[] = "benchskin";
constexpr char kSkinFile[] = "skins\\benchskin.bmp";
constexpr std::uint32_t kLoopback = 0x0100007F;
constexpr int kPumpMs = 5;
// Only catches a hang: a transfer that stalls ends the bench with a message, not a wait forever.
constexpr auto kGiveUpAfter = std::chrono::seconds(60);
constexpr auto kGiveUpAfterMs = std::chrono::milliseconds(kGiveUpAfter).count();

// Stands in for the game server only as far as the transfer needs it: each client learns that both
// players are at 127.0.0.1 (an unmasked list), so their datagrams count.
struct AddressList {
    platform::BlockingSocket listener;
    std::thread thread;
    platform::BlockingSocket links[2];
    int port = 0;

    AddressList() {
        if (!listener.Create(platform::SocketKind::kStream, 0, "127.0.0.1") || !listener.Listen())
            std::abort();
        platform::SocketAddress own;
        listener.GetSockName(own);
        port = own.port;
    }
    void Serve() {
        thread = std::thread([this] {
            char line[80];
            std::snprintf(line, sizeof line, ":QF@I%X=%X,%X=%X,\r\n", kAsker, kLoopback, kOwner, kLoopback);
            for (platform::BlockingSocket& link : links) {
                if (!listener.Accept(link, nullptr, int(kGiveUpAfterMs))) {
                    std::fprintf(stderr, "a client never called the stand-in server\n");
                    std::abort();
                }
                link.Send(line, int(std::strlen(line)));
            }
        });
    }
    ~AddressList() {
        if (thread.joinable()) thread.join();
    }
};

// One client: its frame, its library linked to the list above, its file socket, its folder.
struct Client {
    std::unique_ptr<CMainFrame> frame;
    NetPlayer peers[kNetPlayerCount] = {};

    Client(std::uint32_t serial, const stdfs::path& folder, int listPort) {
        stdfs::create_directories(folder / "skins");
        platform::fs::SetCurrentFolder(folder.string());
        SetProgramFolder(folder.string());
        frame = std::make_unique<CMainFrame>();
        SetPlayerSerial(serial);
        Prefs().askForSkins = 1;
        Prefs().sendSkins = 1;
        QFNInit(1, peers, kNetPlayerCount);
        auto callback = [](std::int32_t, std::int32_t, std::int32_t, char*, std::int32_t) -> std::int32_t {
            return 0;
        };
        // A direct link shows its terminal first: the player presses Play Game.
        test_support::ModalScript play;
        test_support::PlayGameInTheTerminal(play);
        if (QFNOpenNetwork(1, ("/connect 127.0.0.1:" + std::to_string(listPort)).c_str(), callback) != 1)
            std::abort();
        const std::uint32_t other = serial == kAsker ? kOwner : kAsker;
        const auto start = std::chrono::steady_clock::now();
        for (auto& loop = platform::EventLoop::Instance(); QFNGetBinding(std::int32_t(other)) == 0;) {
            if (std::chrono::steady_clock::now() - start > kGiveUpAfter) {
                std::fprintf(stderr, "no address list from the stand-in server\n");
                std::abort();
            }
            loop.Wait(kPumpMs);
            platform::Message m;
            while (loop.Peek(m, true)) platform::DispatchSocketMessage(m);
            QFNStepper();
        }
        if (OpenUdpFileSocket(platform::kNoWindow) != 0 || !IsFileSocketOpen()) std::abort();
    }
    // The file socket's blocks, and the link's socket news; anything else is dropped. Every
    // message is taken: Wait returns at once while any is queued, so one left behind would make
    // this loop spin and starve the receive threads.
    void Pump() {
        auto& loop = platform::EventLoop::Instance();
        loop.Wait(kPumpMs);
        platform::Message m;
        while (loop.Peek(m, true)) {
            if (m.id == kMsgReceiveXfer)
                ReceiveFileDatagram(m.lParam);
            else
                platform::DispatchSocketMessage(m);
        }
    }
};

struct Rig {
    stdfs::path root = stdfs::temp_directory_path() / ("bench_skin_" + std::to_string(::getpid()));
    pid_t owner = -1;
    int toOwner = -1;
    std::unique_ptr<AddressList> list;
    std::unique_ptr<Client> asker;

    Rig() {
        stdfs::create_directories(root / "config/Quill Fen");
        std::ofstream(root / "config/Quill Fen/QFNET.ini", std::ios::binary)
            << "[Network Settings]\r\nTelnet Port=0\r\nUDP Port=0\r\naddressMask=0\r\n";
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("PLATFORM_BACKEND", "null", 0);
        platform::profile::ForgetCache();
        SetTraceMask(0);
        std::string skin(kSkinBytes, '\0');
        for (std::size_t i = 0; i < skin.size(); ++i) skin[i] = char((i * 131) & 0xFF);
        stdfs::create_directories(root / "owner/skins");
        std::ofstream(root / "owner/skins/benchskin.bmp", std::ios::binary) << skin;

        list = std::make_unique<AddressList>();
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) std::abort();
        const pid_t parent = ::getpid();
        owner = ::fork();
        if (owner == 0) {
            bench_child::EndWithParent(parent);
            ::close(pipeEnds[1]);
            RunOwner(pipeEnds[0], root / "owner", list->port);
        }
        ::close(pipeEnds[0]);
        toOwner = pipeEnds[1];
        list->Serve();
        asker = std::make_unique<Client>(kAsker, root / "asker", list->port);
    }
    ~Rig() {
        if (owner > 0) {
            ::kill(owner, SIGKILL);
            ::waitpid(owner, nullptr, 0);
        }
        CloseUdpFileSocket();
        stdfs::remove_all(root);
    }

    // The owner answers the request that would have come through the server, for each port the
    // asker's file socket sends it.
    [[noreturn]] static void RunOwner(int fromAsker, const stdfs::path& folder, int listPort) {
        Client owner(kOwner, folder, listPort);
        ::fcntl(fromAsker, F_SETFL, O_NONBLOCK);
        for (;;) {
            std::int32_t port = 0;
            const ssize_t n = ::read(fromAsker, &port, sizeof port);
            if (n == 0) ::_exit(0);  // the asker is gone
            if (n == sizeof port) {
                ResetFileTransfers();
                OnFileTransferPacket(kAsker, kXferAsk2, std::int32_t(kOwner), 0, 0,
                                     std::string(kSkinFile) + ",127.0.0.1," + std::to_string(port));
            }
            owner.Pump();
        }
    }

    // Seconds from the request to the file whole in the asker's folder.
    double Transfer() {
        const stdfs::path copy = root / "asker/skins/benchskin.bmp";
        stdfs::remove(copy);
        ResetFileTransfers();
        const auto start = std::chrono::steady_clock::now();
        RequestSkin(kOwner, kSkinName);  // the asker's own record of what it asked for
        const std::int32_t port = FileSocketPort();
        if (::write(toOwner, &port, sizeof port) != sizeof port) std::abort();
        while (!stdfs::exists(copy)) {
            if (std::chrono::steady_clock::now() - start > kGiveUpAfter) {
                std::fprintf(stderr, "skin transfer did not complete\n");
                std::abort();
            }
            if (int status = 0; ::waitpid(owner, &status, WNOHANG) == owner) {
                owner = -1;
                std::fprintf(stderr, "the owner's process ended (status %d)\n", status);
                std::abort();
            }
            asker->Pump();
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (stdfs::file_size(copy) != kSkinBytes) std::abort();
        return seconds;
    }
};

void BM_SkinBetweenFileSockets(benchmark::State& state) {
    static Rig rig;
    double seconds = 0;
    for (auto _ : state) {
        const double took = rig.Transfer();
        state.SetIterationTime(took);
        seconds += took;
    }
    bench_ratio::Record("skin", seconds / double(state.iterations()));
    state.SetBytesProcessed(std::int64_t(kSkinBytes) * state.iterations());
}

// The same round trips with nothing between two sockets but a thread that answers at once.
void BM_PlainUdpLoop(benchmark::State& state) {
    platform::BlockingSocket asker, answerer;
    if (!asker.Create(platform::SocketKind::kDatagram, 0, "127.0.0.1") ||
        !answerer.Create(platform::SocketKind::kDatagram, 0, "127.0.0.1"))
        std::abort();
    asker.SetTimeouts(1000, 1000);
    answerer.SetTimeouts(1000, 100);
    platform::SocketAddress askerAt, answererAt;
    asker.GetSockName(askerAt);
    answerer.GetSockName(answererAt);
    std::atomic<bool> stop{false};
    std::thread echo([&] {
        char buffer[256];
        const std::string answer(kAnswerBytes, '5');
        platform::SocketAddress from;
        while (!stop.load())
            if (answerer.ReceiveFrom(buffer, sizeof buffer, from) > 0)
                answerer.SendTo(answer.data(), int(answer.size()), from);
    });
    const std::string request(kRequestBytes, '3');
    char buffer[256];
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRoundTrips; ++i) {
            asker.SendTo(request.data(), int(request.size()), answererAt);
            platform::SocketAddress from;
            if (asker.ReceiveFrom(buffer, sizeof buffer, from) <= 0) std::abort();
        }
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(took);
        seconds += took;
    }
    stop = true;
    echo.join();
    bench_ratio::Record("plain", seconds / double(state.iterations()));
}

bench_ratio::Closing closing("skin transfer / plain UDP loop", "skin", "plain");

BENCHMARK(BM_PlainUdpLoop)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinBetweenFileSockets)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
