/*
 * Tests serial ports without hardware, over two linked pseudo-terminals made by socat, where bytes
 * written to one come out of the other. PtyPair starts socat and collects the two device paths,
 * and the fixture fails the test when they do not appear. Tests map COM numbers to those paths
 * before opening them, by a call or an environment variable. Reads and writes may move less than
 * asked, so ReadBytes and WriteAll repeat them within a bounded number of rounds. Names, wrong
 * devices and closed ports are tested without a pty.
 */
#include "platform/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

// POSIX leaves this declaration to the program; it is needed to hand the environment to the
// spawned process.
extern char** environ;

using namespace platform;

namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr int kPollRounds = 12000;
constexpr auto kPollStep = std::chrono::milliseconds(5);

// Two linked ptys made by socat, named from what it prints on its error output.
class PtyPair {
public:
    PtyPair() {
        int pipeFds[2];
        // Close-on-exec keeps both pipe ends out of the child, apart from the copy made on
        // descriptor 2, which does not inherit the flag. On failure the device list stays empty
        // and Ready is false.
        if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
        // setpriv: socat is killed should this program die before it ends socat itself.
        const char* argv[] = {"setpriv", "--pdeathsig",    "KILL",           "socat", "-d",
                              "-d",      "pty,raw,echo=0", "pty,raw,echo=0", nullptr};
        if (posix_spawnp(&pid_, "setpriv", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its write end, or the read below would not see the end of the
        // stream if socat quits early.
        close(pipeFds[1]);
        std::string text;
        auto start = std::chrono::steady_clock::now();
        while (pid_ > 0 && devices.size() < 2 &&
               std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kStartTimeoutMs)) {
            pollfd p{pipeFds[0], POLLIN, 0};
            // Waiting at most 100 ms at a time lets the loop check its ten-second limit even when
            // socat prints nothing.
            if (poll(&p, 1, 100) <= 0) continue;
            char buffer[512];
            ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, std::size_t(n));
            // The list is rebuilt from all the text so far, because one read may end in the middle
            // of a line.
            devices.clear();
            for (std::size_t at = text.find("PTY is "); at != std::string::npos;
                 at = text.find("PTY is ", at + 1)) {
                // "PTY is " is 7 characters, so "PTY is /dev/pts/3" followed by a line end gives
                // "/dev/pts/3". A path without its line end yet is left for the next read, so half
                // a name is not taken.
                std::size_t begin = at + 7;
                std::size_t end = text.find_first_of("\r\n", begin);
                if (end != std::string::npos) devices.push_back(text.substr(begin, end - begin));
            }
        }
        close(pipeFds[0]);
    }
    ~PtyPair() {
        // The guard matters: after a failed spawn the id is -1, and kill(-1, ...) would signal
        // every process the user may signal. The wait reaps socat so that no zombie stays behind.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Ready() const { return devices.size() == 2; }
    std::vector<std::string> devices;

private:
    pid_t pid_ = -1;
};

// Reads until `want` bytes came or the rounds ran out.
std::string ReadBytes(SerialPort& port, std::size_t want) {
    std::string got;
    char buffer[1024];
    for (int i = 0; i < kPollRounds && got.size() < want; ++i) {
        // Zero means nothing is waiting right now, not the end of the stream, so the loop sleeps
        // and tries again.
        int n = port.Read(buffer, sizeof buffer);
        EXPECT_GE(n, 0) << SerialErrorText(port.LastError());
        if (n > 0)
            got.append(buffer, std::size_t(n));
        else
            std::this_thread::sleep_for(kPollStep);
    }
    return got;
}

void WriteAll(SerialPort& port, const std::string& bytes) {
    std::size_t done = 0;
    for (int i = 0; i < kPollRounds && done < bytes.size(); ++i) {
        int n = port.Write(bytes.data() + done, int(bytes.size() - done));
        // A failed ASSERT leaves this helper alone; the calling test goes on and fails at its own
        // checks.
        ASSERT_GE(n, 0) << SerialErrorText(port.LastError());
        done += std::size_t(n);
        if (n == 0) std::this_thread::sleep_for(kPollStep);
    }
    ASSERT_EQ(done, bytes.size());
}

class SerialPortTest : public ::testing::Test {
protected:
    // A failure here skips the test body, so tests may index both devices without checking.
    void SetUp() override { ASSERT_TRUE(pair_.Ready()) << "socat did not make a pty pair"; }
    void TearDown() override {
        // The mappings outlive a test while its ptys do not, so they are cleared before another
        // test can meet a dead path.
        SetSerialPortDevice(7, {});
        SetSerialPortDevice(8, {});
    }
    PtyPair pair_;
};

TEST_F(SerialPortTest, BytesTravelBothWaysThroughMappedPorts) {
    SetSerialPortDevice(7, pair_.devices[0]);
    // The second port is mapped through the environment and opened as "com8", covering that route
    // and the lower-case name together.
    test_support::ScopedEnv env("PLATFORM_COM8", pair_.devices[1]);
    SerialPort a, b;
    ASSERT_TRUE(a.Open("COM7", SerialConfig{})) << SerialErrorText(a.LastError());
    ASSERT_TRUE(b.Open("com8", SerialConfig{})) << SerialErrorText(b.LastError());
    EXPECT_EQ(b.DevicePath(), pair_.devices[1]);

    WriteAll(a, "ATDT5551234\r");
    // Eleven characters and a carriage return make 12 bytes. The return must arrive unchanged, not
    // turned into a line feed.
    EXPECT_EQ(ReadBytes(b, 12), "ATDT5551234\r");
    std::string block;
    for (int i = 0; i < 20000; ++i) block += char('A' + i % 26);
    // All 20000 bytes are written before the other side starts reading, so they have to wait in
    // the buffers between the ports without loss.
    WriteAll(b, block);
    EXPECT_EQ(ReadBytes(a, block.size()), block);

    char buffer[8];
    EXPECT_EQ(a.Read(buffer, sizeof buffer), 0);  // nothing more waits
    EXPECT_EQ(a.Write(buffer, 0), 0);
}

TEST_F(SerialPortTest, NullBytesAreDroppedOnlyWhenAsked) {
    SetSerialPortDevice(7, pair_.devices[0]);
    SetSerialPortDevice(8, pair_.devices[1]);
    SerialPort a, b;
    ASSERT_TRUE(a.Open("COM7", SerialConfig{}));
    SerialConfig dropping;
    dropping.discardNullBytes = true;
    ASSERT_TRUE(b.Open("COM8", dropping));
    // The explicit length of 5 is needed, since a string built from the bare literal would stop at
    // the first null byte.
    const std::string withNulls("a\0\0b\0", 5);
    WriteAll(a, withNulls);
    EXPECT_EQ(ReadBytes(b, 2), "ab");
    WriteAll(b, withNulls);
    // Dropping applies to what a port reads: b sends its nulls unfiltered, and a, opened with
    // defaults, receives all five bytes.
    EXPECT_EQ(ReadBytes(a, 5), withNulls);
}

TEST_F(SerialPortTest, LineSettingsReachTheDevice) {
    struct Case {
        SerialConfig config;
        speed_t speed;
        tcflag_t size;
        bool twoStops, rtsCts, xonXoff;
    };
    const Case cases[] = {
        {{9600, 8, 1, SerialFlowControl::kNone, false}, B9600, CS8, false, false, false},
        {{19200, 8, 2, SerialFlowControl::kRtsCts, false}, B19200, CS8, true, true, false},
        {{115200, 8, 1, SerialFlowControl::kXonXoff, false}, B115200, CS8, false, false, true},
    };
    // (A pty always frames 8 bits, so smaller sizes cannot be shown here.)
    SetSerialPortDevice(7, pair_.devices[0]);
    for (const auto& c : cases) {
        SerialPort port;
        ASSERT_TRUE(port.Open("COM7", c.config)) << SerialErrorText(port.LastError());
        // Terminal settings belong to the device and not to a descriptor, so a second open sees
        // what the port has set. O_NOCTTY keeps the pty from becoming the test's controlling
        // terminal.
        int fd = open(pair_.devices[0].c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        termios t{};
        ASSERT_EQ(tcgetattr(fd, &t), 0);
        close(fd);
        EXPECT_EQ(cfgetospeed(&t), c.speed) << c.config.baud;
        EXPECT_EQ(t.c_cflag & CSIZE, c.size) << c.config.baud;
        EXPECT_FALSE(t.c_cflag & PARENB);
        EXPECT_EQ(bool(t.c_cflag & CSTOPB), c.twoStops) << c.config.baud;
        EXPECT_EQ(bool(t.c_cflag & CRTSCTS), c.rtsCts) << c.config.baud;
        EXPECT_EQ(bool(t.c_iflag & IXON) && bool(t.c_iflag & IXOFF), c.xonXoff) << c.config.baud;
        // Line mode would hold bytes back until a line end, and echo would send them back to the
        // writer.
        EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));
    }
}

TEST_F(SerialPortTest, PtyHasNoModemLinesAndASecondOpenIsRefused) {
    SetSerialPortDevice(7, pair_.devices[0]);
    SerialPort port;
    ASSERT_TRUE(port.Open("COM7", SerialConfig{}));
    ModemLines lines;
    // A pty has no modem control lines, so both calls must report kNotAvailable.
    EXPECT_FALSE(port.GetModemLines(lines));
    EXPECT_EQ(port.LastError(), SerialError::kNotAvailable);
    EXPECT_FALSE(port.SetDtr(false));
    EXPECT_EQ(port.LastError(), SerialError::kNotAvailable);
    // The failed line calls leave the port working.
    EXPECT_TRUE(port.IsOpen());

    SerialPort second;
    EXPECT_FALSE(second.Open("COM7", SerialConfig{}));
    EXPECT_EQ(second.LastError(), SerialError::kBusy);
    port.Close();
    // The object that was refused can be opened once the first port is closed; a busy failure does
    // not spoil it.
    EXPECT_TRUE(second.Open("COM7", SerialConfig{}));
}

TEST(SerialPort, BadNamesSettingsAndDevicesFailCleanly) {
    test_support::TempDir dir;
    test_support::WriteWholeFile(dir / "plain", "x");
    SetSerialPortDevice(5, dir / "plain");
    SetSerialPortDevice(6, dir / "missing");
    SetSerialPortDevice(9, "/dev/null");
    struct Case {
        const char* name;
        SerialError error;
    };
    // Valid numbers run from 1 to 255 with no leading zero, so COM0, COM256 and COM07 fail on the
    // name alone. The later rows have good names and fail on the device.
    const Case cases[] = {
        {"COM0", SerialError::kNoSuchPort},   {"COM", SerialError::kNoSuchPort},
        {"COM1x", SerialError::kNoSuchPort},  {"LPT1", SerialError::kNoSuchPort},
        {"COM256", SerialError::kNoSuchPort}, {"COM07", SerialError::kNoSuchPort},
        {"COM200", SerialError::kNoSuchPort},  // no mapping, and no /dev/ttyS199
        {"COM5", SerialError::kNoSuchPort},    // a plain file
        {"COM6", SerialError::kNoSuchPort},    // missing device
        {"COM9", SerialError::kNoSuchPort},    // not a terminal
    };
    for (const auto& c : cases) {
        SerialPort port;
        EXPECT_FALSE(port.Open(c.name, SerialConfig{})) << c.name;
        EXPECT_EQ(port.LastError(), c.error) << c.name;
        EXPECT_FALSE(port.IsOpen());
    }
    SerialPort closed;
    char byte;
    EXPECT_EQ(closed.Read(&byte, 1), -1);
    EXPECT_EQ(closed.LastError(), SerialError::kNotOpen);
    EXPECT_EQ(closed.Write(&byte, 1), -1);
    // Clears the three mappings made above, so that later tests do not find them.
    for (int n : {5, 6, 9}) SetSerialPortDevice(n, {});
    // Unmapped, a port is the system's serial device of its number, when there is one.
    EXPECT_EQ(SerialPortDevice("COM1"), access("/dev/ttyS0", F_OK) == 0 ? "/dev/ttyS0" : "");
}

TEST_F(SerialPortTest, UnsupportedFramesAreRefused) {
    SetSerialPortDevice(7, pair_.devices[0]);
    // Each row breaks one field of an otherwise good setting: the rate, the data bits, then the
    // stop bits. The port is mapped to a working device, so the settings are the sole cause of the
    // refusal.
    const SerialConfig bad[] = {
        {12345, 8, 1, SerialFlowControl::kNone, false},
        {9600, 9, 1, SerialFlowControl::kNone, false},
        {9600, 8, 3, SerialFlowControl::kNone, false},
    };
    for (const auto& config : bad) {
        SerialPort port;
        EXPECT_FALSE(port.Open("COM7", config));
        EXPECT_EQ(port.LastError(), SerialError::kBadSetting);
        EXPECT_FALSE(port.IsOpen());
    }
}

}  // namespace
