// The serial line and modem transport (network type 2): the COM port, the Hayes commands that
// dial, answer and hang up, and the raw lobby-line bytes once the call stands. Writes go through
// the transport's own bounded queue, so a caller may reuse its buffer at once.
#include <cstdio>
#include <string>

#include "library_settings.h"
#include "library_state.h"
#include "platform/clock.h"
#include "platform/serial_port.h"
#include "qfnet_exports.h"
#include "trace.h"
#include "transports/direct_links.h"
#include "transports/link_box.h"
#include "transports/sock_telnet.h"

using qfnet::Lib;

namespace {
constexpr std::int32_t kDefaultComPort = 2;
constexpr std::int32_t kDefaultBaud = 9600;
constexpr char kDefaultDialCommand[] = "ATDT";
constexpr char kDefaultAnswerCommand[] = "ATS0=1";
constexpr std::size_t kModemCommandMax = 127;
constexpr int kDataBits = 8;
constexpr int kStopBits = 2;
// Bytes the caller may have waiting beyond what the line took; more is refused, not dropped.
constexpr std::size_t kSendQueueMax = 64 * 1024;
constexpr std::uint32_t kGuardTimeMs = 1500;
// How long a modem command may wait for the line to take the bytes before it.
constexpr std::uint32_t kCommandDrainMs = 2000;
constexpr std::uint32_t kDrainPollMs = 5;

struct SerialState {
    platform::SerialPort port;
    std::string unsent;
    std::int32_t comPort = kDefaultComPort;
    std::int32_t baud = kDefaultBaud;
    std::int32_t parity = 0;
    std::int32_t flow = 0;
    std::string dialCommand = kDefaultDialCommand;
    std::string answerCommand = kDefaultAnswerCommand;
};
SerialState& Serial() {
    static SerialState state;
    return state;
}

void Drain() {
    SerialState& s = Serial();
    while (!s.unsent.empty() && s.port.IsOpen()) {
        int taken = s.port.Write(s.unsent.data(), int(s.unsent.size()));
        if (taken < 0) {
            // The device went away: what waits can never be sent.
            s.unsent.clear();
            return;
        }
        if (taken == 0) return;
        s.unsent.erase(0, std::size_t(taken));
    }
}

// Modem commands must reach the line whole and in order, ahead of anything timed after them.
void SendCommand(const std::string& command) {
    SerialState& s = Serial();
    s.unsent += command;
    std::uint32_t start = platform::clock::TickCount();
    Drain();
    while (!s.unsent.empty() && platform::clock::TickCount() - start < kCommandDrainMs) {
        platform::clock::Sleep(kDrainPollMs);
        Drain();
    }
}

platform::SerialFlowControl FlowOf(std::int32_t flow) {
    if (flow == 1) return platform::SerialFlowControl::kRtsCts;
    if (flow == 2) return platform::SerialFlowControl::kXonXoff;
    return platform::SerialFlowControl::kNone;
}
}  // namespace

extern "C" std::int32_t GetCommSettings() {
    SerialState& s = Serial();
    s.comPort = qfnet::ReadNetSetting("Com Port", kDefaultComPort);
    s.baud = qfnet::ReadNetSetting("Baud Rate", kDefaultBaud);
    s.parity = qfnet::ReadNetSetting("Parity", 0);
    s.flow = qfnet::ReadNetSetting("Flow Control", 0);
    s.dialCommand = qfnet::ReadNetSettingText("Dial Command", kDefaultDialCommand);
    s.answerCommand = qfnet::ReadNetSettingText("Answer Command", kDefaultAnswerCommand);
    return 0;
}

extern "C" std::int32_t SaveCommSettings() {
    SerialState& s = Serial();
    qfnet::WriteNetSetting("Com Port", s.comPort);
    qfnet::WriteNetSetting("Baud Rate", s.baud);
    qfnet::WriteNetSetting("Parity", s.parity);
    qfnet::WriteNetSetting("Flow Control", s.flow);
    qfnet::WriteNetSettingText("Dial Command", s.dialCommand);
    qfnet::WriteNetSettingText("Answer Command", s.answerCommand);
    return 0;
}

extern "C" std::int32_t CloseComm() {
    SerialState& s = Serial();
    if (s.port.IsOpen()) {
        qfnet::Log(2, "Closing Comm Port");
        s.port.Close();
    }
    s.unsent.clear();
    return 0;
}

// The parity given is not used: the line always runs without parity.
namespace {
void LogSetupFailure(const char* step, const platform::SerialPort& port) {
    char line[160];
    std::snprintf(line, sizeof line, "%s: %s", step, platform::SerialErrorText(port.LastError()));
    qfnet::Log(1, line);
}
}  // namespace

extern "C" std::int32_t OpenComm(std::int32_t port, std::int32_t baud, std::int32_t, std::int32_t flow) {
    SerialState& s = Serial();
    CloseComm();
    qfnet::Log(2, "Opening Comm Port");
    char name[16];
    std::snprintf(name, sizeof name, "COM%d", port);
    platform::SerialConfig plain;
    if (!s.port.Open(name, plain)) {
        qfnet::ShowLinkBox("Unable to Open COM Port", name);
        return -1;
    }
    platform::SerialConfig config;
    config.baud = baud;
    config.dataBits = kDataBits;
    config.stopBits = kStopBits;
    config.discardNullBytes = true;
    config.flow = FlowOf(flow);
    if (flow == 1) {
        qfnet::Log(2, "Flow Control: RTS_CONTROL_HANDSHAKE");
    } else if (flow == 2) {
        qfnet::Log(2, "Flow Control: QFN_FLOW_CONTROL_XOFF");
    } else {
        qfnet::Log(2, "Flow Control: None");
    }
    char line[128];
    std::snprintf(line, sizeof line, "Setting Comm Settings:Port: COM%d, Baud %d, Flow: %d", s.comPort, baud,
                  flow);
    qfnet::Log(1, line);
    // The line keeps its old state after a failure; the log says which step failed and why.
    if (!s.port.Configure(config)) LogSetupFailure("SetCommState Failed", s.port);
    s.port.SetDtr(true);
    s.port.SetRts(true);
    return 0;
}

extern "C" std::int32_t IsCommOpen() {
    return Serial().port.IsOpen() ? 1 : 0;
}

extern "C" std::int32_t WriteComm(const char* data, std::int32_t length) {
    SerialState& s = Serial();
    if (length <= 0 || !data || !s.port.IsOpen()) return 0;
    Drain();
    if (s.unsent.size() + std::size_t(length) > kSendQueueMax) return 0;
    s.unsent.append(data, std::size_t(length));
    Drain();
    return length;
}

extern "C" std::int32_t ReadComm(char* buffer, std::int32_t size) {
    SerialState& s = Serial();
    if (!buffer || size <= 0 || !s.port.IsOpen()) return 0;
    Drain();
    int got = s.port.Read(buffer, size);
    return got > 0 ? got : 0;
}

extern "C" std::int32_t DialModem(const char* number, std::int32_t) {
    SerialState& s = Serial();
    if (!s.port.IsOpen()) return -1;
    std::string command = s.dialCommand + (number ? number : "");
    if (command.size() > kModemCommandMax - 1) command.resize(kModemCommandMax - 1);
    SendCommand(command + "\r");
    return 0;
}

extern "C" std::int32_t ListenModem() {
    SerialState& s = Serial();
    if (!s.port.IsOpen()) return -1;
    Lib().terminalBanner = "\r\nWaiting for incoming call\r\n";
    std::string command = s.answerCommand;
    if (command.size() > kModemCommandMax - 1) command.resize(kModemCommandMax - 1);
    SendCommand(command + "\r");
    return 0;
}

extern "C" std::int32_t HangupModem() {
    SerialState& s = Serial();
    if (!s.port.IsOpen()) return -1;
    ShowOnTerminal("\r\nHanging up modem\r\n");
    SendCommand("+++");
    platform::clock::Sleep(kGuardTimeMs);
    SendCommand("ATH\r");
    return 0;
}

namespace qfnet {

// The table's operations for type 2: the stored settings, and no modem commands on a null-modem
// cable.
std::int32_t OpenSerialLink() {
    GetCommSettings();
    const SerialState& s = Serial();
    return OpenComm(s.comPort, s.baud, s.parity, s.flow);
}
std::int32_t DialSerialLink(const char* number, std::int32_t unused) {
    if (Lib().nullModem) return IsCommOpen() ? 0 : -1;
    return DialModem(number, unused);
}
std::int32_t ListenSerialLink() {
    if (Lib().nullModem) {
        Lib().terminalBanner = "\r\nIf your null-modem cable works, you should be connected now.\r\n";
        return IsCommOpen() ? 0 : -1;
    }
    return ListenModem();
}
std::int32_t HangupSerialLink() {
    if (Lib().nullModem) return 0;
    return HangupModem();
}

}  // namespace qfnet
