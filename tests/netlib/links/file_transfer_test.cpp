// The library's file service serving and fetching through itself over loopback: whole files,
// resumes and restarts, names that must not be served, serving switched off, the UDP socket and
// the port counters.
#include "services/file_transfer.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <vector>

#include "library_state.h"
#include "links_fixture.h"
#include "platform/socket_blocking.h"
#include "services/xfer_record.h"

namespace links_test {
namespace {

// What the callbacks reported, in order of arrival. The callbacks run on the library's threads, so
// the tests hold the mutex while reading or clearing the lists.
struct Seen {
    std::mutex mutex;
    std::vector<std::int32_t> fetchCodes;
    std::vector<std::int32_t> progress;
    std::vector<std::int32_t> serveCodes;
    std::vector<std::string> servedPaths;
    std::string datagram;
    std::int32_t datagramPort = 0;
};
// A serving thread may still report once the test is over, until the library's own exit stops it:
// what it reports to is never destroyed.
Seen& Got() {
    static Seen* seen = new Seen;
    return *seen;
}

std::int32_t OnFetch(std::int32_t code, std::int32_t, std::int32_t, std::int32_t value, std::int32_t,
                     std::int32_t) {
    std::lock_guard<std::mutex> lock(Got().mutex);
    Got().fetchCodes.push_back(code);
    // Code 3 carries the count of bytes reached so far, including those a resumed partial already
    // had.
    if (code == 3) Got().progress.push_back(value);
    return 0;
}

std::int32_t OnServe(std::int32_t code, const char* text, std::int32_t port, const char* pathOrData,
                     std::int32_t length) {
    std::lock_guard<std::mutex> lock(Got().mutex);
    // Code 1 is a datagram, not a transfer: the data is taken by its length, and the early return
    // keeps the code out of serveCodes, where the tests look for the last transfer result.
    if (code == 1) {
        Got().datagram.assign(pathOrData, std::size_t(length));
        Got().datagramPort = port;
        (void)text;
        return 0;
    }
    Got().serveCodes.push_back(code);
    if (code == 2) Got().servedPaths.push_back(pathOrData);
    return 0;
}

// The same seed gives the same bytes on each run, so a failure can be repeated.
std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = char(random());
    return bytes;
}

class FileTransferTest : public LinksFixture {
protected:
    void SetUp() override {
        LinksFixture::SetUp();
        served_ = config_ / "served";
        target_ = config_ / "target";
        std::filesystem::create_directories(served_);
        std::filesystem::create_directories(target_);
        // Got() outlives each test, so codes left from the one before would otherwise be taken for
        // this test's own.
        std::lock_guard<std::mutex> lock(Got().mutex);
        Got().fetchCodes.clear();
        Got().progress.clear();
        Got().serveCodes.clear();
        Got().servedPaths.clear();
    }
    void Serve(std::int32_t channel, const std::string& folder) {
        // The library writes the port it serves on here; starting from -1 shows whether it did.
        port_ = -1;
        ASSERT_EQ(QFNAcceptFileReqs(channel, 1, folder.c_str(), &port_, OnServe), 0);
        ASSERT_GT(port_, 0);
    }
    // Fetches and waits for the end; the last code the fetcher reported.
    std::int32_t Fetch(std::int32_t channel, const std::string& name) {
        std::int32_t slot =
            QFNRequestFile(channel, name.c_str(), target_.c_str(), "127.0.0.1", port_, OnFetch, 7);
        EXPECT_GE(slot, 0);
        if (slot < 0) return -1;
        std::int32_t last = 0;
        // Only the newest code counts: 10 is success and 11 is failure. A test that fetches twice
        // must clear fetchCodes in between, or the old ending satisfies this wait before the new
        // fetch has reported.
        WaitUntil([&] {
            std::lock_guard<std::mutex> lock(Got().mutex);
            last = Got().fetchCodes.empty() ? 0 : Got().fetchCodes.back();
            return last == 10 || last == 11;
        });
        // Kept so that a test can ask QFNGetXferInfo about the finished transfer.
        slot_ = slot;
        return last;
    }

    std::string served_, target_;
    std::int32_t port_ = -1;
    std::int32_t slot_ = -1;
};

TEST_F(FileTransferTest, RecordLayoutAndDecoding) {
    // The name of 200 letters is longer than the field, so it must come back cut to
    // kXferRequestNameMax.
    qfnet::XferRecord r = qfnet::MakeXferRecord(qfnet::kXferRequest, 3, std::string(200, 'n'));
    EXPECT_EQ(qfnet::XferRecordName(r).size(), qfnet::kXferRequestNameMax);
    std::string bytes(reinterpret_cast<const char*>(&r), sizeof r);
    // The record starts with its own size: 0x98 + 0x02 * 256 = 152 + 512 = 664. The explicit
    // length of 4 keeps the two zero bytes in the string.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x98\x02\0\0", 4)) << "664, little-endian";
    // Fills the whole name field, bytes 12 to 139, so that no terminator is left. Decoding must
    // stop at 127 letters instead of running on into the next field.
    bytes.replace(12, 128, std::string(128, 'x'));
    auto decoded = qfnet::DecodeXferRecord(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(qfnet::XferRecordName(*decoded).size(), 127u) << "the name ends within its field";
    // One byte short is refused, and so is a full-length record whose size field is wrong:
    // changing 0x98 to 1 makes it 0x0201, or 513.
    EXPECT_FALSE(qfnet::DecodeXferRecord(bytes.substr(1)));
    bytes[0] = 1;
    EXPECT_FALSE(qfnet::DecodeXferRecord(bytes));
}

TEST_F(FileTransferTest, WholeFileFetchedAndRenamed) {
    std::string content = RandomBytes(100000, 1);
    test_support::WriteWholeFile(served_ + "/big.dat", content);
    Serve(2, served_);
    EXPECT_EQ(Fetch(2, "big.dat"), 10);
    EXPECT_EQ(test_support::ReadWholeFile(target_ + "/big.dat"), content);
    EXPECT_FALSE(std::filesystem::exists(target_ + "/big.dat.xfr"));
    {
        std::lock_guard<std::mutex> lock(Got().mutex);
        // At 8,000 bytes a step, twelve steps carry 96,000 bytes and a thirteenth the last 4,000,
        // so twelve reports is a slightly loose lower bound.
        ASSERT_GE(Got().progress.size(), 12u) << "at most 8,000 bytes a step";
        EXPECT_LE(Got().progress.front(), 8000);
        EXPECT_EQ(Got().fetchCodes.front(), 1);
        ASSERT_FALSE(Got().servedPaths.empty());
        EXPECT_NE(Got().servedPaths.back().find("big.dat"), std::string::npos);
    }
    std::int32_t channel = -1, whole = 0, done = 0, elapsed = 0;
    char name[128], state[16];
    // A finished transfer can still be looked up by its slot, with its sizes and the state "done".
    ASSERT_EQ(QFNGetXferInfo(slot_, &channel, name, &whole, &done, state, &elapsed), 1);
    EXPECT_EQ(channel, 2);
    EXPECT_STREQ(name, "big.dat");
    EXPECT_EQ(whole, 100000);
    EXPECT_EQ(done, 100000);
    EXPECT_STREQ(state, "done");
    // Slot numbers outside the table, on either side, give 0.
    EXPECT_EQ(QFNGetXferInfo(32, &channel, name, &whole, &done, state, &elapsed), 0);
    EXPECT_EQ(QFNGetXferInfo(-1, &channel, name, &whole, &done, state, &elapsed), 0);
}

TEST_F(FileTransferTest, MatchingPartialIsResumed) {
    std::string content = RandomBytes(40000, 2);
    test_support::WriteWholeFile(served_ + "/r.dat", content);
    // The partial is a true beginning of the served file, so its sum matches and only the last
    // 10,000 bytes need sending.
    test_support::WriteWholeFile(target_ + "/r.dat.xfr", content.substr(0, 30000));
    Serve(3, served_);
    EXPECT_EQ(Fetch(3, "r.dat"), 10);
    EXPECT_EQ(test_support::ReadWholeFile(target_ + "/r.dat"), content);
    std::lock_guard<std::mutex> lock(Got().mutex);
    ASSERT_FALSE(Got().progress.empty());
    // The first report is the partial's 30,000 plus one step of at most 8,000, hence the range up
    // to 38,000. A restart would report 8,000 or less.
    EXPECT_GT(Got().progress.front(), 30000) << "sending began at the partial's length";
    EXPECT_LE(Got().progress.front(), 38000);
}

TEST_F(FileTransferTest, ShortOrWrongPartialIsSentAgainWithNoOldTail) {
    std::string content = RandomBytes(20000, 3);
    test_support::WriteWholeFile(served_ + "/w.dat", content);
    Serve(4, served_);
    struct Case {
        std::string partial;
        const char* why;
    };
    std::string wrong = content.substr(0, 5000);
    // One changed byte is enough to spoil the sum, while the length alone would still allow a
    // resume.
    wrong[10] = char(wrong[10] + 1);
    const Case cases[] = {
        {content.substr(0, 100), "100 bytes or less"},
        {wrong, "a wrong sum"},
        {RandomBytes(50000, 9), "longer than the file"},
    };
    for (const Case& c : cases) {
        // Removes the last case's result, so the comparison below can't pass on a file fetched
        // earlier.
        std::filesystem::remove(target_ + "/w.dat");
        test_support::WriteWholeFile(target_ + "/w.dat.xfr", c.partial);
        {
            // This lock has its own block because Fetch takes the same mutex, which is not
            // recursive: holding it across the call would deadlock.
            std::lock_guard<std::mutex> lock(Got().mutex);
            Got().fetchCodes.clear();
            Got().progress.clear();
        }
        EXPECT_EQ(Fetch(4, "w.dat"), 10) << c.why;
        EXPECT_TRUE(test_support::ReadWholeFile(target_ + "/w.dat") == content) << c.why;
        std::lock_guard<std::mutex> lock(Got().mutex);
        ASSERT_FALSE(Got().progress.empty());
        EXPECT_LE(Got().progress.front(), 8000) << c.why << ": sent again from the start";
    }
}

// The requests are sent over a plain socket instead of through QFNRequestFile, so that the folder
// number and the name reach the server exactly as written, even those the library's own fetcher
// would refuse.
TEST_F(FileTransferTest, NamesOutsideTheServedFolderAreNotFound) {
    test_support::WriteWholeFile(served_ + "/ok.dat", "fine");
    test_support::WriteWholeFile(config_ / "secret.dat", "secret");
    Serve(5, served_);
    struct Case {
        std::int32_t folder;
        std::string name;
    };
    const Case cases[] = {
        {5, "../secret.dat"}, {5, "c:ok.dat"}, {5, config_ / "secret.dat"}, {16, "ok.dat"},
        {-1, "ok.dat"},       {9, "ok.dat"},   {5, "missing.dat"},
    };
    for (const Case& c : cases) {
        platform::BlockingSocket client;
        ASSERT_TRUE(client.Connect("127.0.0.1", std::uint16_t(port_), 5000));
        qfnet::XferRecord request = qfnet::MakeXferRecord(qfnet::kXferRequest, c.folder, c.name);
        ASSERT_EQ(client.Send(&request, sizeof request), int(sizeof request));
        client.SetTimeouts(5000, 5000);
        std::string reply;
        char buffer[qfnet::kXferRecordSize];
        // TCP may deliver the record in pieces, so they are gathered up to its full size, asking
        // only for what remains. A close or a timeout ends the loop early, and decoding then fails
        // on the short reply.
        while (reply.size() < sizeof buffer) {
            int n = client.Receive(buffer, int(sizeof buffer - reply.size()));
            if (n <= 0) break;
            reply.append(buffer, std::size_t(n));
        }
        auto decoded = qfnet::DecodeXferRecord(reply);
        ASSERT_TRUE(decoded) << c.name;
        EXPECT_EQ(decoded->type, qfnet::kXferNotFound) << c.folder << " " << c.name;
    }
    EXPECT_EQ(Fetch(5, "ok.dat"), 10) << "the folder itself still serves";
}

TEST_F(FileTransferTest, SwitchingServingOffEndsTransfers) {
    // At 8,000 bytes a step at most, 400,000 bytes take at least 50 steps, which leaves room to
    // switch serving off while the transfer is under way.
    test_support::WriteWholeFile(served_ + "/long.dat", RandomBytes(400000, 4));
    Serve(6, served_);
    std::int32_t slot = QFNRequestFile(6, "long.dat", target_.c_str(), "127.0.0.1", port_, OnFetch, 0);
    ASSERT_GE(slot, 0);
    // Two reports prove that some of the file has arrived, so there is a partial to keep.
    ASSERT_TRUE(WaitUntil([] {
        std::lock_guard<std::mutex> lock(Got().mutex);
        return Got().progress.size() >= 2;
    }));
    std::int32_t port = port_;
    ASSERT_EQ(QFNAcceptFileReqs(6, 0, nullptr, &port, nullptr), 0);
    // Both ends must report failure: the fetcher through OnFetch and the server through OnServe.
    ASSERT_TRUE(WaitUntil([] {
        std::lock_guard<std::mutex> lock(Got().mutex);
        return !Got().fetchCodes.empty() && Got().fetchCodes.back() == 11 && !Got().serveCodes.empty() &&
               Got().serveCodes.back() == 11;
    }));
    EXPECT_TRUE(std::filesystem::exists(target_ + "/long.dat.xfr")) << "kept for a later resume";
    EXPECT_FALSE(std::filesystem::exists(target_ + "/long.dat"));
    // While off, nothing is served; on again, the transfer resumes.
    {
        // Without this, the 11 from the transfer just ended would satisfy the wait in the next
        // Fetch.
        std::lock_guard<std::mutex> lock(Got().mutex);
        Got().fetchCodes.clear();
        Got().progress.clear();
    }
    EXPECT_EQ(Fetch(6, "long.dat"), 11);
    // Serving again also refreshes port_, so the next fetch goes to the port now in use.
    Serve(6, served_);
    {
        std::lock_guard<std::mutex> lock(Got().mutex);
        Got().fetchCodes.clear();
        Got().progress.clear();
    }
    EXPECT_EQ(Fetch(6, "long.dat"), 10);
    EXPECT_EQ(std::filesystem::file_size(target_ + "/long.dat"), 400000u);
}

// Whether the kernel shows a connect to the loopback port still waiting for its answer.
bool ConnectingTo(std::uint16_t port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    // The first line holds the column headings.
    std::getline(table, line);
    while (std::getline(table, line)) {
        unsigned remotePort = 0, state = 0;
        // Skips the entry number and the local address, then reads the remote port and the state,
        // both in hex: a remote port of "1F90" with state "02" is port 8080 in state 2, which
        // Linux uses for a connect that has sent its SYN and has no answer yet.
        if (std::sscanf(line.c_str(), " %*d: %*x:%*x %*x:%x %x", &remotePort, &state) == 2 &&
            remotePort == port && state == 2)
            return true;
    }
    return false;
}

// A peer whose queue is full drops the call, so the fetch waits in its connect; stopping ends it at
// once, and its failure is told before the stop returns, never after.
TEST_F(FileTransferTest, StoppingEndsAFetchStillConnectingBeforeItReturns) {
    platform::BlockingSocket listener, queued;
    ASSERT_TRUE(listener.Create(platform::SocketKind::kStream, 0, "127.0.0.1"));
    // With a backlog of 0 Linux still queues one finished connection. The queued socket takes that
    // place and is never accepted, so the fetch's own connect gets no answer.
    ASSERT_TRUE(listener.Listen(0));
    platform::SocketAddress bound;
    ASSERT_TRUE(listener.GetSockName(bound));
    ASSERT_TRUE(queued.Connect("127.0.0.1", bound.port));
    ASSERT_GE(QFNRequestFile(2, "far.dat", target_.c_str(), "127.0.0.1", bound.port, OnFetch, 0), 0);
    // Stopping any sooner might catch the fetch before its connect, and the case meant here would
    // go untested.
    ASSERT_TRUE(WaitUntil([&] { return ConnectingTo(bound.port); }));
    qfnet::StopFileTransfers();
    {
        // Checked at once, without WaitUntil: the failure has to be reported by the time
        // StopFileTransfers returns.
        std::lock_guard<std::mutex> lock(Got().mutex);
        ASSERT_FALSE(Got().fetchCodes.empty());
        EXPECT_EQ(Got().fetchCodes.back(), 11);
    }
    qfnet::ResetFileTransfers();
}

TEST_F(FileTransferTest, BadChannelsAreRefused) {
    std::int32_t port = -1;
    // The folder is a good one, so the channel number alone causes the refusal.
    EXPECT_EQ(QFNAcceptFileReqs(16, 1, served_.c_str(), &port, nullptr), -1);
    EXPECT_EQ(QFNAcceptFileReqs(-1, 1, served_.c_str(), &port, nullptr), -1);
    EXPECT_EQ(QFNRequestFile(16, "x", target_.c_str(), "127.0.0.1", 1, OnFetch, 0), -1);
}

TEST_F(FileTransferTest, UdpBothWays) {
    Serve(7, served_);
    platform::BlockingSocket peer;
    // Port 0 lets the system choose a free port, which GetSockName then gives.
    ASSERT_TRUE(peer.Create(platform::SocketKind::kDatagram, 0, "127.0.0.1"));
    platform::SocketAddress own;
    peer.GetSockName(own);
    EXPECT_EQ(QFNSendUDP("127.0.0.1", own.port, "to peer", 7), 7);
    peer.SetTimeouts(5000, 5000);
    char buffer[64];
    platform::SocketAddress from;
    ASSERT_EQ(peer.ReceiveFrom(buffer, sizeof buffer, from), 7);
    EXPECT_EQ(std::string(buffer, 7), "to peer");
    EXPECT_EQ(from.port, port_) << "the UDP socket shares the file service's port number";

    // The receiver begins reading a few seconds after the socket opens.
    platform::SocketAddress library{0x7F000001, std::uint16_t(port_)};
    // Sends again on each try, since one datagram could come before the receiver is reading.
    // Repeats do no harm: each overwrites the stored text with the same words.
    ASSERT_TRUE(WaitUntil([&] {
        peer.SendTo("to library", 10, library);
        std::lock_guard<std::mutex> lock(Got().mutex);
        return Got().datagram == "to library";
    }));
    EXPECT_EQ(Got().datagramPort, own.port);
    EXPECT_EQ(QFNSendUDP("127.0.0.1", 0, "x", 1), 0);
}

TEST(PortCounters, WrapBackToTheSetting) {
    struct Case {
        std::int32_t setting;
        int calls;
        std::int32_t expected;
    };
    // The counter runs through 1,000 ports from the setting, or up to 65535 if that comes first,
    // then starts over. From 8000, call 1000 gives 8999 and call 1001 gives 8000. From 65000, call
    // 536 gives 65000 + 535 = 65535 and call 537 wraps. 65535 has only itself to give, and 0 stays
    // 0.
    const Case cases[] = {
        {8000, 1, 8000},   {8000, 2, 8001},     {8000, 1000, 8999},  {8000, 1001, 8000}, {65535, 1, 65535},
        {65535, 2, 65535}, {65000, 536, 65535}, {65000, 537, 65000}, {0, 5, 0},
    };
    for (const Case& c : cases) {
        // Sets the start of the range and the next port together, so that each case begins with
        // its first call.
        qfnet::Lib().udpPort = qfnet::Lib().nextUdpPort = c.setting;
        std::int32_t got = 0;
        for (int i = 0; i < c.calls; ++i) got = QFNGetNextUDPPort();
        EXPECT_EQ(got, c.expected) << c.setting << " after " << c.calls;
    }
    // This test has no fixture to clean up after it, so it puts back a fresh library state itself.
    qfnet::Lib() = qfnet::LibraryState{};
}

}  // namespace
}  // namespace links_test
