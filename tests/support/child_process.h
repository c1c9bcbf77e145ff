#pragma once
// A program a test starts (kep, vessas, scripts/play, Xvfb): it runs in a process group of its own,
// and the whole group ends with the object on every path, a failed assertion included. Should the
// test program itself die (a sanitizer's abort, a kill by the test runner), the group is ended by
// the sanitizer's death hook or, at the latest, by the kernel (the child's parent-death signal).

#include <signal.h>

#include <string>
#include <vector>

namespace test_support {

class ChildProcess {
public:
    struct Options {
        // The working folder (empty: this program's).
        std::string folder;
        // Standard output and error go to this file (empty: this program's own).
        std::string outputFile;
        // "NAME=value" entries over this program's environment; "NAME" alone removes the name.
        std::vector<std::string> environment;
        // What the child gets when this program dies first. SIGTERM lets a script stop its own
        // children; anything it starts is in the group all the same.
        int deathSignal = SIGKILL;
    };

    ChildProcess() = default;
    // argv[0] is a path, or a name looked up on PATH. Signals start with their default handling.
    ChildProcess(const std::vector<std::string>& argv, const Options& options);
    explicit ChildProcess(const std::vector<std::string>& argv) : ChildProcess(argv, Options()) {}
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Valid() const { return pid_ > 0; }
    int Pid() const { return pid_; }
    bool Running() const;
    // The status (128 + signal when a signal ended it) once the program has ended within
    // timeoutMs; -1 while it still runs. The rest of its group stays until Kill or the end.
    int WaitForExit(int timeoutMs);
    // A signal to the program itself (a Ctrl+C, a polite SIGTERM).
    void Signal(int signal) const;
    // SIGTERM, then up to timeoutMs for the program to end; the group is killed after, whatever
    // happened. The status, or -1 when it had to be killed.
    int Stop(int timeoutMs);
    // Ends every process of the group at once and collects the program.
    void Kill();

private:
    int pid_ = -1;
    // Ended, its status known, but not collected: until Kill collects it, its id stays taken, so
    // the group's id cannot name another program's group (ids wrap quickly on a busy machine).
    bool ended_ = false;
    int status_ = -1;
};

}  // namespace test_support
