#pragma once
// Serial ports for modem and null-modem play. Ports are named "COM1".."COM255"; each name maps to a
// device (/dev/ttyS0, /dev/ttyUSB0, a pty...) set by SetSerialPortDevice or by the environment
// variable PLATFORM_COM<n>, else to /dev/ttyS<n-1> when the system has it. Reads and writes never
// block.

#include <string>

namespace platform {

enum class SerialFlowControl { kNone = 0, kRtsCts = 1, kXonXoff = 2 };

enum class SerialError {
    kNone,
    kNotOpen,
    kNoSuchPort,  // bad name, no mapping, or the device is not a terminal
    kBusy,        // another program has it open
    kAccessDenied,
    kBadSetting,    // a speed or frame the device cannot take
    kNotAvailable,  // the device has no modem lines (ptys, some adapters)
    kWouldBlock,
    kIoError,  // the device went away or failed
};

const char* SerialErrorText(SerialError error);

constexpr int kMaxSerialPortNumber = 255;

struct SerialConfig {
    int baud = 9600;
    int dataBits = 8;  // 5..8
    int stopBits = 1;  // 1 or 2; never any parity
    SerialFlowControl flow = SerialFlowControl::kNone;
    bool discardNullBytes = false;  // received zero bytes are dropped
};

struct ModemLines {
    bool clearToSend = false;
    bool dataSetReady = false;
    bool ring = false;
    bool carrierDetect = false;
};

// number 1..255; an empty path removes the mapping (the environment then counts again).
void SetSerialPortDevice(int number, const std::string& devicePath);
// The device "COM<n>" stands for; empty when the name is not a port name or has no mapping.
std::string SerialPortDevice(const std::string& name);

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Exclusive, with DTR and RTS raised where the device has them.
    bool Open(const std::string& name, const SerialConfig& config);
    bool Configure(const SerialConfig& config);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& DevicePath() const { return device_; }

    // Bytes taken (0 with kWouldBlock when the output is full), -1 on an error.
    int Write(const void* data, int length);
    // Bytes that have arrived, at most size; 0 when none, -1 on an error.
    int Read(void* buffer, int size);

    bool GetModemLines(ModemLines& out);
    bool SetDtr(bool on);
    bool SetRts(bool on);

    SerialError LastError() const { return lastError_; }

private:
    bool Fail(SerialError error);
    bool SetModemLine(int line, bool on);

    int fd_ = -1;
    std::string device_;
    SerialConfig config_;
    SerialError lastError_ = SerialError::kNone;
};

}  // namespace platform
