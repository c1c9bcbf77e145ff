#pragma once
// A null-modem cable for the serial tests: a socat pty pair whose ends stand for COM1 (the
// library's) and COM2 (the far end's). socat goes with the test however the test ends.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/serial_port.h"

namespace links_test {

class PtyCable {
public:
    explicit PtyCable(const std::string& folder) : libraryEnd_(folder + "/com1"), farEnd_(folder + "/com2") {
        socat_ = fork();
        if (socat_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            std::string a = "pty,raw,echo=0,link=" + libraryEnd_;
            std::string b = "pty,raw,echo=0,link=" + farEnd_;
            execlp("socat", "socat", a.c_str(), b.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < kWaitSteps && !Ready(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        platform::SetSerialPortDevice(1, libraryEnd_);
        platform::SetSerialPortDevice(2, farEnd_);
    }
    ~PtyCable() {
        if (socat_ > 0) {
            kill(socat_, SIGTERM);
            waitpid(socat_, nullptr, 0);
        }
        platform::SetSerialPortDevice(1, "");
        platform::SetSerialPortDevice(2, "");
    }
    PtyCable(const PtyCable&) = delete;
    PtyCable& operator=(const PtyCable&) = delete;

    bool Ready() const { return std::filesystem::exists(libraryEnd_) && std::filesystem::exists(farEnd_); }
    const std::string& LibraryEnd() const { return libraryEnd_; }

private:
    static constexpr int kWaitSteps = 1000;
    std::string libraryEnd_, farEnd_;
    pid_t socat_ = -1;
};

}  // namespace links_test
