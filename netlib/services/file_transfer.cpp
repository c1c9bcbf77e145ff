// The peer file service: the listening socket and its acceptor, the serving and fetching threads
// in their slots, QFNAcceptFileReqs, QFNRequestFile and QFNGetXferInfo. Threads touch only their
// slot, their files and their socket; they stop by flag (the library's exit also interrupts the
// socket each waits on) and are joined.
#include "services/file_transfer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "library_state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/socket_blocking.h"
#include "qfnet_exports.h"
#include "services/xfer_record.h"
#include "trace.h"

namespace {

using qfnet::XferRecord;

constexpr int kPortTries = 101;
constexpr int kListenBacklog = 5;
// The acceptor looks at its stop flag between waits of this length, so it bounds how long stopping
// waits for an idle acceptor.
constexpr int kAcceptWaitMs = 100;
constexpr int kRequestPollMs = 10;
// A caller that connects and never asks, or a peer that stops sending, is given up after this.
constexpr std::uint32_t kIdleLimitMs = 30000;
constexpr std::size_t kFolderMax = 999;
constexpr char kPartialSuffix[] = ".xfr";

// One transfer, serving or fetching. The atomics let QFNGetXferInfo read progress while the thread
// runs; the plain fields of a fetch are filled in before its thread starts.
struct Slot {
    std::atomic<std::int32_t> state{qfnet::kXferFree};
    // Set as the last act of the slot's thread. It means the slot may be reused, not that the
    // transfer succeeded; state tells that.
    std::atomic<bool> finished{true};
    std::thread thread;
    std::atomic<std::int32_t> channel{0};
    std::string name;  // under Service().mutex
    std::string targetFolder;
    std::string address;
    std::int32_t port = 0;
    XferRequestCallback callback = nullptr;
    std::int32_t user = 0;
    // The service's generation when the fetch was requested; the fetch ends once the two differ.
    std::uint32_t generation = 0;
    std::atomic<std::int32_t> whole{0};
    std::atomic<std::int32_t> done{0};
    std::uint32_t startTick = 0;
    platform::BlockingSocket* socket = nullptr;  // under Service().mutex: the one its thread waits on
};

struct Service {
    std::mutex mutex;
    std::array<Slot, qfnet::kXferSlotCount> slots;
    std::array<std::string, qfnet::kChannelCount> folders;  // under mutex
    // Raised when file serving is switched on or off. A transfer carries the value it started
    // with, so raising it ends the ones already running.
    std::atomic<std::uint32_t> generation{0};
    // Starts false and is set by ResetFileTransfers; until then a transfer fails at its first
    // check.
    std::atomic<bool> allowed{false};
    std::atomic<bool> serving{false};
    bool lastEnable = false;
    platform::BlockingSocket listener;
    std::int32_t listenPort = 0;
    std::thread acceptor;
    std::atomic<bool> acceptorStop{false};
    std::atomic<XferCallback> serveCallback{nullptr};
    // Set at the library's exit: the program's own state may be gone, so nobody is called back.
    std::atomic<bool> exiting{false};
};

Service& Svc() {
    // Never destroyed: threads may still be ending when the process goes.
    static Service* service = new Service;
    return *service;
}

bool Stopped(std::uint32_t generation) {
    return !Svc().allowed.load() || Svc().generation.load() != generation;
}

// The thread's socket, where stopping can interrupt a wait no flag reaches (a connect, a send to a
// peer that reads nothing). Stopping forbids transfers before it interrupts, so a thread that
// registers after that sees the flag.
class SocketInSlot {
public:
    SocketInSlot(Slot& slot, platform::BlockingSocket& socket) : slot_(slot) {
        std::lock_guard<std::mutex> lock(Svc().mutex);
        slot_.socket = &socket;
    }
    // Must run before the socket is destroyed, so this object is declared after it. Taking the
    // mutex keeps StopFileTransfers from interrupting a socket that is already gone.
    ~SocketInSlot() {
        std::lock_guard<std::mutex> lock(Svc().mutex);
        slot_.socket = nullptr;
    }
    SocketInSlot(const SocketInSlot&) = delete;
    SocketInSlot& operator=(const SocketInSlot&) = delete;

private:
    Slot& slot_;
};

// Sleeps one step, false when the transfer must end.
bool Step(std::uint32_t generation) {
    platform::clock::Sleep(qfnet::kXferStepMs);
    return !Stopped(generation);
}

// Adds the bytes as unsigned values, wrapping at 32 bits: "ab" gives 97 + 98 = 195. A file shorter
// than length gives the sum of what it holds. The file position is left moved, so callers must
// seek or close afterwards.
std::uint32_t ByteSum(std::FILE* file, std::int64_t length) {
    std::uint32_t sum = 0;
    char buffer[qfnet::kXferChunk];
    std::rewind(file);
    while (length > 0) {
        std::size_t want = std::size_t(std::min<std::int64_t>(length, sizeof buffer));
        std::size_t got = std::fread(buffer, 1, want, file);
        if (got == 0) break;
        for (std::size_t i = 0; i < got; ++i) sum += std::uint8_t(buffer[i]);
        length -= std::int64_t(got);
    }
    return sum;
}

// Exactly one record, waiting in short steps; false when the peer closed, stopped or took too long.
bool ReceiveRecord(platform::BlockingSocket& socket, std::uint32_t generation, std::string& into) {
    into.clear();
    socket.SetTimeouts(kIdleLimitMs, kRequestPollMs);
    // Taken once, so the limit covers the whole record and a peer sending it byte by byte gains no
    // extra time.
    std::uint32_t start = platform::clock::TickCount();
    char buffer[qfnet::kXferRecordSize];
    while (into.size() < qfnet::kXferRecordSize) {
        if (Stopped(generation) || platform::clock::TickCount() - start > kIdleLimitMs) return false;
        // Asks for just the missing bytes. File data follows the reply record on the same
        // connection, and reading past the record would lose its start.
        int n = socket.Receive(buffer, int(qfnet::kXferRecordSize - into.size()));
        if (n == 0) return false;
        if (n < 0) {
            if (socket.LastError() == platform::SocketError::kTimedOut) continue;
            return false;
        }
        into.append(buffer, std::size_t(n));
    }
    return true;
}

bool SendRecord(platform::BlockingSocket& socket, const XferRecord& record) {
    return socket.Send(&record, int(sizeof record)) == int(sizeof record);
}

// The served file for a request, "" when it counts as absent.
std::string ServedPath(const XferRecord& request) {
    // The index comes from the peer and selects an array element below, so it is checked first.
    if (request.folderIndex < 0 || request.folderIndex >= qfnet::kChannelCount) return {};
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(Svc().mutex);
        // Copied under the mutex, since QFNAcceptFileReqs may replace the folder meanwhile. It is
        // empty for a channel that has not been switched on.
        folder = Svc().folders[std::size_t(request.folderIndex)];
    }
    std::string name = qfnet::XferRecordName(request);
    if (folder.empty() || name.empty() || name.find(':') != std::string::npos ||
        name.find("..") != std::string::npos)
        return {};
    std::string path;
    if (!platform::path::ResolveUnder(folder, name, path)) return {};
    if (platform::fs::FileSize(path) < 0) return {};
    return path;
}

// Answers one call on its own thread: reads the request record, replies with found or not found,
// then sends the file from the agreed offset. The callback runs on this thread with the mutex
// free, so it may call QFNGetXferInfo; it must not stop the transfers, as that would join the
// thread it runs on.
void Serve(Slot& slot, platform::BlockingSocket socket, std::uint32_t generation, XferCallback callback) {
    auto report = [&](std::int32_t code, const char* text, const std::string& path, std::int32_t length) {
        if (callback && !Svc().exiting.load()) callback(code, text, slot.channel, path.c_str(), length);
    };
    SocketInSlot registered(slot, socket);
    std::string bytes;
    std::optional<XferRecord> request;
    if (!ReceiveRecord(socket, generation, bytes) || !(request = qfnet::DecodeXferRecord(bytes)) ||
        request->type != qfnet::kXferRequest) {
        slot.state = qfnet::kXferFailed;
        return;
    }
    slot.channel = request->folderIndex;
    // While serving is off, a request gets the same not-found answer as one for an absent file.
    std::string path = Svc().serving.load() ? ServedPath(*request) : std::string();
    {
        std::lock_guard<std::mutex> lock(Svc().mutex);
        slot.name = qfnet::XferRecordName(*request);
    }
    XferRecord reply = qfnet::MakeXferRecord(qfnet::kXferNotFound, request->folderIndex, slot.name);
    std::FILE* file = path.empty() ? nullptr : platform::fs::Open(path, "rb");
    std::int64_t whole = path.empty() ? 0 : platform::fs::FileSize(path);
    if (file && whole <= INT32_MAX) {
        reply.type = qfnet::kXferFound;
        reply.wholeLength = std::int32_t(whole);
        std::int32_t partial = request->offset;
        // Resumes only if the caller's part is above the minimum, no longer than the file, and has
        // the same byte sum as the file's first partial bytes. Otherwise the offset set by
        // MakeXferRecord stands.
        if (partial > qfnet::kResumeMinimum && whole >= partial &&
            ByteSum(file, partial) == std::uint32_t(request->partialSum))
            reply.offset = partial;
    }
    slot.whole = reply.wholeLength;
    slot.done = reply.offset;
    report(2, "Client file request", path, reply.wholeLength);
    if (!SendRecord(socket, reply) || reply.type != qfnet::kXferFound) {
        if (file) std::fclose(file);
        // Telling the peer that a file is absent counts as a finished transfer, so the slot shows
        // done; failed is kept for a found file whose reply could not be sent.
        slot.state = reply.type == qfnet::kXferFound ? qfnet::kXferFailed : qfnet::kXferDone;
        if (reply.type == qfnet::kXferFound) report(11, "xfer failed", path, slot.done);
        return;
    }
    slot.state = qfnet::kXferInProgress;
    // Needed even for offset 0, as ByteSum may have moved the position.
    std::fseek(file, reply.offset, SEEK_SET);
    std::int32_t sent = reply.offset;
    socket.SetTimeouts(int(kIdleLimitMs), int(kIdleLimitMs));
    char buffer[qfnet::kXferChunk];
    // An empty file, or one the peer already has in full, skips the loop and goes straight to
    // done.
    bool complete = sent >= reply.wholeLength;
    // One chunk goes out per step, so the sleep in Step sets the pace and each round looks at the
    // stop condition.
    while (!complete && Step(generation)) {
        std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        // Reached when the file got shorter after its length was sent; the transfer then ends as
        // failed.
        if (got == 0) break;
        if (socket.Send(buffer, int(got)) != int(got)) break;
        sent += std::int32_t(got);
        slot.done = sent;
        report(3, "xfer prog", path, sent);
        complete = sent >= reply.wholeLength;
    }
    std::fclose(file);
    if (complete) {
        socket.ShutdownSend();
        slot.state = qfnet::kXferDone;
        report(10, "xfer done", path, sent);
    } else {
        slot.state = qfnet::kXferFailed;
        report(11, "xfer failed", path, sent);
    }
}

// Runs one download on the slot's thread: connects, asks with the size and sum of any partial
// file, receives into the ".xfr" file and renames it when complete. Each exit reports through
// report or fail, so the caller hears of failure as well as success.
void Fetch(Slot& slot, std::int32_t index) {
    const std::uint32_t generation = slot.generation;
    auto report = [&](std::int32_t code, std::int32_t value, std::int32_t extra) {
        // Stored before the callback runs, so QFNGetXferInfo called from inside it already shows
        // the new state.
        slot.state = code;
        if (slot.callback && !Svc().exiting.load())
            slot.callback(code, slot.channel, index, value, extra, slot.user);
    };
    auto fail = [&] { report(qfnet::kXferFailed, slot.done, slot.whole); };
    if (!Step(generation)) return fail();
    platform::BlockingSocket socket;
    if (!socket.Create()) return fail();
    SocketInSlot registered(slot, socket);
    if (Stopped(generation) || !socket.Connect(slot.address, std::uint16_t(slot.port), int(kIdleLimitMs)))
        return fail();
    report(qfnet::kXferConnected, 0, 0);

    std::string name;
    {
        std::lock_guard<std::mutex> lock(Svc().mutex);
        name = slot.name;
    }
    const std::string finalPath = platform::path::Join(slot.targetFolder, name);
    const std::string partialPath = finalPath + kPartialSuffix;
    XferRecord request = qfnet::MakeXferRecord(qfnet::kXferRequest, slot.channel, name);
    std::int64_t partial = platform::fs::FileSize(partialPath);
    // A partial file too large for the record's 32-bit offset is not offered for resuming.
    if (partial > 0 && partial <= INT32_MAX) {
        if (std::FILE* old = platform::fs::Open(partialPath, "rb")) {
            request.offset = std::int32_t(partial);
            request.partialSum = std::int32_t(ByteSum(old, partial));
            std::fclose(old);
        }
    }
    if (!SendRecord(socket, request)) return fail();
    report(qfnet::kXferRequested, 0, 0);
    std::string bytes;
    std::optional<XferRecord> reply;
    if (!ReceiveRecord(socket, generation, bytes) || !(reply = qfnet::DecodeXferRecord(bytes)) ||
        reply->type != qfnet::kXferFound)
        return fail();
    // Only a restart or the resume that was asked for; anything else would mix two files.
    if (reply->wholeLength < 0 || reply->offset < 0 || reply->offset > reply->wholeLength ||
        (reply->offset != 0 && reply->offset != request.offset))
        return fail();
    slot.whole = reply->wholeLength;
    slot.done = reply->offset;
    // A restart empties the partial file, so no tail of the old one survives.
    std::FILE* file = platform::fs::Open(partialPath, reply->offset == 0 ? "wb" : "r+b");
    if (!file || std::fseek(file, reply->offset, SEEK_SET) != 0) {
        if (file) std::fclose(file);
        return fail();
    }
    std::int32_t offset = reply->offset;
    socket.SetTimeouts(int(kIdleLimitMs), int(qfnet::kXferStepMs));
    std::uint32_t lastData = platform::clock::TickCount();
    char buffer[qfnet::kXferChunk];
    bool broken = false;
    while (offset < reply->wholeLength) {
        // lastData moves on with each receipt, so the limit applies to silence and a slow but
        // steady transfer may take longer.
        if (Stopped(generation) || platform::clock::TickCount() - lastData > kIdleLimitMs) {
            broken = true;
            break;
        }
        int n = socket.Receive(buffer, sizeof buffer);
        if (n < 0 && socket.LastError() == platform::SocketError::kTimedOut) continue;
        // More bytes than the stated length count as a failure, like a closed connection or a
        // short write. The partial file stays on disk, and the next request offers it for
        // resuming.
        if (n <= 0 || n > reply->wholeLength - offset ||
            std::fwrite(buffer, 1, std::size_t(n), file) != std::size_t(n)) {
            broken = true;
            break;
        }
        lastData = platform::clock::TickCount();
        offset += n;
        slot.done = offset;
        report(qfnet::kXferInProgress, offset, reply->wholeLength);
    }
    // Closing writes out buffered bytes, so a failure here means the file may be incomplete and
    // must not get its final name.
    bool closed = std::fclose(file) == 0;
    if (broken || !closed) return fail();
    // An older file of this name is left alone until the new one is complete.
    if (platform::fs::Exists(finalPath)) platform::fs::Delete(finalPath);
    if (!platform::fs::Rename(partialPath, finalPath)) return fail();
    report(qfnet::kXferDone, offset, reply->wholeLength);
}

// A slot no thread uses, its old thread joined; -1 when all are busy. Under the mutex.
int TakeFreeSlot() {
    for (int i = 0; i < qfnet::kXferSlotCount; ++i) {
        Slot& slot = Svc().slots[std::size_t(i)];
        if (!slot.finished.load()) continue;
        // Joining under the mutex cannot deadlock: finished is set after Serve or Fetch has
        // returned, and the thread takes the mutex no more after that.
        if (slot.thread.joinable()) slot.thread.join();
        // Claims the slot before the mutex is released, so the next caller passes over it.
        slot.finished = false;
        slot.state = qfnet::kXferConnected;
        slot.whole = 0;
        slot.done = 0;
        slot.startTick = platform::clock::TickCount();
        return i;
    }
    return -1;
}

void AcceptCalls() {
    Service& svc = Svc();
    while (!svc.acceptorStop.load()) {
        platform::BlockingSocket call;
        if (!svc.listener.Accept(call, nullptr, kAcceptWaitMs)) continue;
        std::lock_guard<std::mutex> lock(svc.mutex);
        int index = svc.allowed.load() ? TakeFreeSlot() : -1;
        if (index < 0) continue;  // the call is hung up as it goes out of scope
        Slot& slot = svc.slots[std::size_t(index)];
        slot.name.clear();
        // This member belongs to fetches; clearing it drops the one left by the slot's last use.
        // Serving threads get their callback as an argument.
        slot.callback = nullptr;
        std::uint32_t generation = svc.generation.load();
        XferCallback callback = svc.serveCallback.load();
        // The thread owns the socket and keeps the generation and callback of this moment, so a
        // callback set later applies to later calls. The lambda is mutable because the socket is
        // moved out of it.
        slot.thread = std::thread([&slot, generation, callback, socket = std::move(call)]() mutable {
            Serve(slot, std::move(socket), generation, callback);
            slot.finished = true;
        });
    }
}

// Tries the wanted port first, then the ones QFNGetNextTCPPort hands out, 101 attempts in all. A
// number outside 0 to 65535 counts as a failed attempt. On success port holds the number really
// bound, which differs from the request when that was 0.
bool StartListening(std::int32_t& port) {
    Service& svc = Svc();
    for (int attempt = 0; attempt < kPortTries; ++attempt) {
        platform::BlockingSocket listener;
        if (port >= 0 && port <= 0xFFFF &&
            listener.Create(platform::SocketKind::kStream, std::uint16_t(port)) &&
            listener.Listen(kListenBacklog)) {
            platform::SocketAddress bound;
            listener.GetSockName(bound);
            qfnet::Log(1, "Server listening on port " + std::to_string(bound.port) + " (requested port " +
                              std::to_string(port) + ")");
            port = bound.port;
            svc.listener = std::move(listener);
            svc.listenPort = port;
            // Cleared before the thread starts, or an acceptor begun after a stop would end at
            // once.
            svc.acceptorStop = false;
            // Assigning over a joinable thread would end the program. That cannot happen as long
            // as this runs with the listener closed, because StopFileTransfers joins the acceptor
            // before it closes the listener.
            svc.acceptor = std::thread(AcceptCalls);
            return true;
        }
        if (attempt + 1 == kPortTries) {
            qfnet::Log(1, "Unable to establish server on port " + std::to_string(port) + ", giving up");
            return false;
        }
        qfnet::Log(1, "Unable to establish server on port " + std::to_string(port) + ", trying another port");
        port = QFNGetNextTCPPort();
    }
    return false;
}

void CopyBounded(char* out, std::size_t size, const std::string& text) {
    if (!out || size == 0) return;
    std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

}  // namespace

namespace qfnet {

XferCallback ServeCallback() {
    return Svc().serveCallback.load();
}

namespace {
// The library's exit forbids transfers and ends their threads.
struct ExitGuard {
    ~ExitGuard() {
        // Set before stopping, so the failures that stopping causes are not reported to the
        // program.
        Svc().exiting = true;
        StopFileTransfers();
    }
} exitGuard;
}  // namespace

// Allows transfers again and empties the slots whose threads have ended. Slots still in use are
// left alone.
void ResetFileTransfers() {
    Service& svc = Svc();
    svc.allowed = true;
    std::lock_guard<std::mutex> lock(svc.mutex);
    for (Slot& slot : svc.slots) {
        if (!slot.finished.load()) continue;
        if (slot.thread.joinable()) slot.thread.join();
        slot.state = kXferFree;
        slot.name.clear();
    }
}

void StopFileTransfers() {
    Service& svc = Svc();
    svc.allowed = false;
    svc.serving = false;
    svc.acceptorStop = true;
    // The acceptor goes first: once it is joined, no new serving thread can appear while the slots
    // are being stopped. The mutex must be free here, as the acceptor may be waiting for it.
    if (svc.acceptor.joinable()) svc.acceptor.join();
    svc.listener.Close();
    svc.listenPort = 0;
    {
        std::lock_guard<std::mutex> lock(svc.mutex);
        for (Slot& slot : svc.slots)
            if (slot.socket) slot.socket->Interrupt();
    }
    // Every wait left is a short step that looks at the flag, so each thread ends soon; none may
    // outlive this call, or it would report into a caller (or a process) already gone.
    for (Slot& slot : svc.slots)
        if (slot.thread.joinable()) slot.thread.join();
}

}  // namespace qfnet

// Switches serving on or off for the service as a whole, while the folder is set per channel. The
// result 0 says that the channel was in range, not that a port was found; without a listener *port
// keeps its value.
extern "C" std::int32_t QFNAcceptFileReqs(std::int32_t channel, std::int32_t enable, const char* folder,
                                          std::int32_t* port, XferCallback callback) {
    if (channel < 0 || channel >= qfnet::kChannelCount) return -1;
    Service& svc = Svc();
    bool on = enable != 0;
    if (on && !svc.listener.IsCreated()) {
        std::int32_t wanted = port ? *port : -1;
        // A null port or the value -1 asks for the next number from QFNGetNextTCPPort.
        if (wanted == -1) wanted = QFNGetNextTCPPort();
        // Stored before listening starts, as the first call may arrive at once and the acceptor
        // hands this value to its thread.
        svc.serveCallback = callback;
        StartListening(wanted);
    }
    // The datagram socket shares the listener's number; a closed session closes it, so a listener
    // that outlived one opens it again.
    if (on && callback && svc.listener.IsCreated()) qfnet::OpenLibraryUdp(svc.listenPort);
    if (port && svc.listener.IsCreated()) *port = svc.listenPort;
    if (on) {
        std::string given = folder ? std::string(folder).substr(0, kFolderMax) : std::string();
        std::lock_guard<std::mutex> lock(svc.mutex);
        svc.folders[std::size_t(channel)] = given;
    }
    // A null callback leaves the current one in place when the listener was already open.
    if (callback) svc.serveCallback = callback;
    // A change ends the running transfers, fetches included. Switching on a second channel while
    // serving is on is no change and disturbs nothing.
    if (on != svc.lastEnable) svc.generation++;
    svc.lastEnable = on;
    // Switching off leaves the listener open; later callers are told that the file was not found.
    svc.serving = on;
    return 0;
}

// Returns the slot index for QFNGetXferInfo, -1 for bad arguments or when no slot is free, and -2
// when the thread could not start. Later failures arrive through the callback, on the fetching
// thread.
extern "C" std::int32_t QFNRequestFile(std::int32_t channel, const char* fileName, const char* targetFolder,
                                       const char* address, std::int32_t port, XferRequestCallback callback,
                                       std::int32_t user) {
    if (channel < 0 || channel >= qfnet::kChannelCount || !fileName || !address) return -1;
    Service& svc = Svc();
    std::lock_guard<std::mutex> lock(svc.mutex);
    int index = TakeFreeSlot();
    if (index < 0) return -1;
    Slot& slot = svc.slots[std::size_t(index)];
    slot.channel = channel;
    slot.name = std::string(fileName).substr(0, qfnet::kXferRequestNameMax);
    slot.targetFolder = targetFolder ? targetFolder : "";
    slot.address = address;
    slot.port = port;
    slot.callback = callback;
    slot.user = user;
    slot.generation = svc.generation.load();
    // Replaces the connected state TakeFreeSlot set, as there is no connection until Fetch reports
    // one.
    slot.state = qfnet::kXferFree;
    char line[qfnet::kTraceLineMax];
    std::snprintf(line, sizeof line, "Starting chan %d thread to fetch %s from %s:%d", channel,
                  slot.name.c_str(), address, port);
    qfnet::Log(2, line);
    try {
        slot.thread = std::thread([&slot, index] {
            Fetch(slot, index);
            slot.finished = true;
        });
    } catch (const std::system_error&) {
        // No thread is left to set this, and without it the slot would stay taken for good.
        slot.finished = true;
        slot.state = qfnet::kXferFree;
        return -2;
    }
    return index;
}

// Reports on a slot whether it serves or fetches. Output pointers may be null; outName must hold
// kXferNameSize bytes and outStateText 16. Returns 0, with nothing written, for a slot number out
// of range.
extern "C" std::int32_t QFNGetXferInfo(std::int32_t slotNumber, std::int32_t* outChannel, char* outName,
                                       std::int32_t* outWhole, std::int32_t* outDone, char* outStateText,
                                       std::int32_t* outElapsedMs) {
    if (slotNumber < 0 || slotNumber >= qfnet::kXferSlotCount) return 0;
    Service& svc = Svc();
    std::lock_guard<std::mutex> lock(svc.mutex);
    Slot& slot = svc.slots[std::size_t(slotNumber)];
    std::int32_t whole = slot.whole, done = slot.done;
    if (outChannel) *outChannel = slot.channel;
    CopyBounded(outName, qfnet::kXferNameSize, slot.name);
    if (outWhole) *outWhole = whole;
    if (outDone) *outDone = done;
    std::string text;
    switch (slot.state.load()) {
        case qfnet::kXferConnected:
            text = "connected";
            break;
        case qfnet::kXferRequested:
            text = "requested";
            break;
        case qfnet::kXferInProgress:
            // Multiplied in 64 bits: 30,000,000 of 40,000,000 bytes gives 3,000,000,000 /
            // 40,000,000 = 75%, and the product would not fit 32 bits. A length of 0 shows 0%
            // rather than dividing by zero.
            text = std::to_string(whole > 0 ? std::int64_t(done) * 100 / whole : 0) + "%";
            break;
        case qfnet::kXferDone:
            text = "done";
            break;
        case qfnet::kXferFailed:
            text = "failed";
            break;
        default:
            text = "?";
            break;
    }
    constexpr std::size_t kStateTextSize = 16;
    CopyBounded(outStateText, kStateTextSize, text);
    // Counts from when the slot was taken and goes on growing after the transfer has ended.
    if (outElapsedMs) *outElapsedMs = std::int32_t(platform::clock::TickCount() - slot.startTick);
    return 1;
}
