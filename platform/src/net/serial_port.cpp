/*
 * Opens serial devices under COM names and moves raw bytes through them without waiting. A name is
 * turned into a device path, the device is opened and locked, and the line settings are applied
 * before the port counts as open. Reads and writes then work on the one descriptor, and a
 * descriptor below zero means closed. Failures pass through Fail, which stores the reason in
 * lastError_ for the caller to look up.
 */
#include "platform/serial_port.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>

namespace platform {

namespace {

constexpr cc_t kXon = 0x11;
constexpr cc_t kXoff = 0x13;

// Device paths chosen by the program, keyed by COM number and shared by the whole process under
// the mutex.
struct PortMap {
    std::mutex mutex;
    std::map<int, std::string> devices;
};

PortMap& Ports() {
    static PortMap map;
    return map;
}

// "COM<n>", letter case ignored; 0 for anything else.
int PortNumber(const std::string& name) {
    // Allows one to three digits after "COM", which also keeps n at 999 or less, so the sum below
    // cannot overflow.
    if (name.size() < 4 || name.size() > 6) return 0;
    if (std::toupper(static_cast<unsigned char>(name[0])) != 'C' ||
        std::toupper(static_cast<unsigned char>(name[1])) != 'O' ||
        std::toupper(static_cast<unsigned char>(name[2])) != 'M')
        return 0;
    int n = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
        // For "com12" n goes from 1 to 1 * 10 + 2 = 12.
        n = n * 10 + (name[i] - '0');
    }
    // Refuses COM0 and also leading zeros, so each port has a single number spelling and "COM01"
    // is not a second name for COM1.
    if (name[3] == '0') return 0;
    return n <= kMaxSerialPortNumber ? n : 0;
}

struct Speed {
    int baud;
    speed_t code;
};

constexpr Speed kSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},         {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},         {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},       {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400},   {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000},
};

// Only exact rates match: 9600 is found, while 14400 is refused rather than rounded. On false, out
// is left unset.
bool SpeedCode(int baud, speed_t& out) {
    for (const auto& s : kSpeeds) {
        if (s.baud == baud) {
            out = s.code;
            return true;
        }
    }
    return false;
}

// Several system errors share one meaning here; ENOTTY and EINVAL are what a device without a
// given control, such as modem lines, tends to answer.
SerialError FromErrno(int error) {
    switch (error) {
        case EAGAIN:
            return SerialError::kWouldBlock;
        case ENOENT:
        case ENODEV:
        case ENXIO:
        case ENOTDIR:
            return SerialError::kNoSuchPort;
        case EBUSY:
            return SerialError::kBusy;
        case EACCES:
        case EPERM:
            return SerialError::kAccessDenied;
        case ENOTTY:
        case EINVAL:
            return SerialError::kNotAvailable;
        default:
            return SerialError::kIoError;
    }
}

}  // namespace

const char* SerialErrorText(SerialError error) {
    switch (error) {
        case SerialError::kNone:
            return "no error";
        case SerialError::kNotOpen:
            return "port not open";
        case SerialError::kNoSuchPort:
            return "no such serial port";
        case SerialError::kBusy:
            return "port in use";
        case SerialError::kAccessDenied:
            return "permission denied";
        case SerialError::kBadSetting:
            return "setting not supported";
        case SerialError::kNotAvailable:
            return "not available on this device";
        case SerialError::kWouldBlock:
            return "output full";
        case SerialError::kIoError:
            return "input/output error";
    }
    return "serial error";
}

// Numbers out of range are ignored. An empty path removes the entry, after which SerialPortDevice
// falls back to the environment and the system's devices.
void SetSerialPortDevice(int number, const std::string& devicePath) {
    if (number < 1 || number > kMaxSerialPortNumber) return;
    auto& ports = Ports();
    std::lock_guard<std::mutex> lock(ports.mutex);
    if (devicePath.empty())
        ports.devices.erase(number);
    else
        ports.devices[number] = devicePath;
}

// The first source that answers wins: the program's own choice, then the environment, then the
// system device. COM3 therefore tries its map entry, PLATFORM_COM3 and finally /dev/ttyS2. Only
// the last is checked for existence; a wrong path from the others shows up when Open fails.
std::string SerialPortDevice(const std::string& name) {
    int number = PortNumber(name);
    if (!number) return {};
    {
        auto& ports = Ports();
        std::lock_guard<std::mutex> lock(ports.mutex);
        auto it = ports.devices.find(number);
        if (it != ports.devices.end()) return it->second;
    }
    const char* env = std::getenv(("PLATFORM_COM" + std::to_string(number)).c_str());
    // A variable that is set but empty also ends the search, which makes Open report kNoSuchPort.
    if (env) return env;
    // Otherwise COM<n> is the n-th serial device the system has, when it has it.
    const std::string device = "/dev/ttyS" + std::to_string(number - 1);
    return access(device.c_str(), F_OK) == 0 ? device : "";
}

SerialPort::~SerialPort() {
    Close();
}

bool SerialPort::Fail(SerialError error) {
    lastError_ = error;
    return false;
}

bool SerialPort::Open(const std::string& name, const SerialConfig& config) {
    Close();
    std::string device = SerialPortDevice(name);
    if (device.empty()) return Fail(SerialError::kNoSuchPort);
    // O_NONBLOCK keeps open from waiting for a carrier signal and later makes a full output queue
    // return EAGAIN. O_NOCTTY stops the line from becoming the program's controlling terminal, and
    // O_CLOEXEC keeps it out of programs started later.
    int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Fail(FromErrno(errno));
    // An ordinary file can be opened as well, but it has no line settings to configure.
    if (!isatty(fd)) {
        close(fd);
        return Fail(SerialError::kNoSuchPort);
    }
    // The lock keeps two of our programs apart; TIOCEXCL keeps out other unprivileged openers.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return Fail(SerialError::kBusy);
    }
    ioctl(fd, TIOCEXCL);
    // Must be set before Configure and SetModemLine, since both refuse to work while fd_ is
    // negative.
    fd_ = fd;
    device_ = device;
    if (!Configure(config)) {
        SerialError error = lastError_;
        Close();
        return Fail(error);
    }
    // Modem lines are a courtesy: ptys and some adapters have none.
    SetModemLine(TIOCM_DTR, true);
    SetModemLine(TIOCM_RTS, true);
    // Clears any error the two modem line calls left behind, because their failure does not make
    // Open fail.
    lastError_ = SerialError::kNone;
    return true;
}

// Can also be called on an open port to change its settings. Values are checked before the device
// is touched, and config_ is replaced only once the device has taken them, so a failed call leaves
// the old config_ in place.
bool SerialPort::Configure(const SerialConfig& config) {
    if (fd_ < 0) return Fail(SerialError::kNotOpen);
    speed_t speed;
    if (!SpeedCode(config.baud, speed)) return Fail(SerialError::kBadSetting);
    if (config.dataBits < 5 || config.dataBits > 8 || (config.stopBits != 1 && config.stopBits != 2))
        return Fail(SerialError::kBadSetting);
    termios t{};
    if (tcgetattr(fd_, &t) != 0) return Fail(FromErrno(errno));
    // Turns off echo, line editing and character translation, so bytes pass unchanged. It also
    // picks eight data bits, which is why the size bits are cleared and set again below.
    cfmakeraw(&t);
    t.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS);
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    // The table starts at five bits, so 7 data bits use index 2, CS7. CREAD enables the receiver,
    // and CLOCAL ignores the carrier line, so a cable without it still works.
    t.c_cflag |= kSizes[config.dataBits - 5] | CREAD | CLOCAL;
    if (config.stopBits == 2) t.c_cflag |= CSTOPB;
    t.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    if (config.flow == SerialFlowControl::kRtsCts) t.c_cflag |= CRTSCTS;
    if (config.flow == SerialFlowControl::kXonXoff) {
        t.c_iflag |= IXON | IXOFF;
        t.c_cc[VSTART] = kXon;
        t.c_cc[VSTOP] = kXoff;
    }
    // With both at zero a read returns at once with whatever has arrived, even if that is nothing.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (cfsetispeed(&t, speed) != 0 || cfsetospeed(&t, speed) != 0) return Fail(SerialError::kBadSetting);
    if (tcsetattr(fd_, TCSANOW, &t) != 0) return Fail(FromErrno(errno));
    config_ = config;
    return true;
}

// Does nothing on a closed port, so Open, the destructor and callers may all call it. Closing the
// descriptor also gives up the flock lock.
void SerialPort::Close() {
    if (fd_ < 0) return;
    close(fd_);
    fd_ = -1;
    device_.clear();
}

// May accept fewer bytes than asked, and the caller must send the rest again. A full output queue
// returns 0 with kWouldBlock in lastError_, while -1 is a real failure.
int SerialPort::Write(const void* data, int length) {
    if (fd_ < 0) return Fail(SerialError::kNotOpen), -1;
    if (length <= 0) return 0;
    ssize_t n;
    do {
        n = write(fd_, data, std::size_t(length));
    } while (n < 0 && errno == EINTR);
    if (n >= 0) return int(n);
    if (errno == EAGAIN) return Fail(SerialError::kWouldBlock), 0;
    return Fail(FromErrno(errno)), -1;
}

// Returns 0 when no data is waiting, without touching lastError_, and -1 on failure.
int SerialPort::Read(void* buffer, int size) {
    if (fd_ < 0) return Fail(SerialError::kNotOpen), -1;
    if (size <= 0) return 0;
    char* bytes = static_cast<char*>(buffer);
    for (;;) {
        ssize_t n;
        do {
            n = read(fd_, bytes, std::size_t(size));
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            if (errno == EAGAIN) return 0;
            return Fail(FromErrno(errno)), -1;
        }
        if (n == 0 || !config_.discardNullBytes) return int(n);
        // Moves the kept bytes to the front in order: 'A', 0, 'B', 0 becomes 'A', 'B' and returns
        // 2.
        char* end = std::remove(bytes, bytes + n, '\0');
        // A read of nothing but zero bytes says nothing; look again for real data.
        if (end != bytes) return int(end - bytes);
    }
}

// On failure out is left as it was, so the result must be checked before the lines are used.
bool SerialPort::GetModemLines(ModemLines& out) {
    if (fd_ < 0) return Fail(SerialError::kNotOpen);
    int bits = 0;
    if (ioctl(fd_, TIOCMGET, &bits) != 0) return Fail(FromErrno(errno));
    out.clearToSend = bits & TIOCM_CTS;
    out.dataSetReady = bits & TIOCM_DSR;
    out.ring = bits & TIOCM_RI;
    out.carrierDetect = bits & TIOCM_CD;
    return true;
}

bool SerialPort::SetModemLine(int line, bool on) {
    if (fd_ < 0) return Fail(SerialError::kNotOpen);
    // These requests set or clear only the bits given, so changing DTR leaves RTS alone.
    if (ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line) != 0) return Fail(FromErrno(errno));
    return true;
}

bool SerialPort::SetDtr(bool on) {
    return SetModemLine(TIOCM_DTR, on);
}

bool SerialPort::SetRts(bool on) {
    return SetModemLine(TIOCM_RTS, on);
}

}  // namespace platform
