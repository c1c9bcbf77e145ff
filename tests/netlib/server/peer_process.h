#pragma once
// A library instance in a forked process of its own, talking to the test through two pipes: the
// child reports text lines, the parent answers with one byte per step it allows.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace e2e_test {

class PeerProcess {
public:
    // Forks and runs body in the child; the child's exit code is body's result.
    explicit PeerProcess(const std::function<int(PeerProcess&)>& body);
    ~PeerProcess();

    // Child side.
    void Report(const std::string& line);
    // True once the parent allowed the next step; never blocks.
    bool Allowed();

    // Parent side.
    void Allow();
    // Reads reports until the line marker arrives (true) or timeoutMs pass; every report read is
    // kept in Lines().
    bool WaitForMarker(const std::string& marker, int timeoutMs);
    const std::vector<std::string>& Lines() const { return lines_; }
    // Reports that begin with prefix, the prefix cut off.
    std::vector<std::string> WithPrefix(const std::string& prefix) const;
    // The exit code, or -1 when it had to be killed after timeoutMs.
    int Finish(int timeoutMs);

private:
    pid_t pid_ = -1;
    int toParent_[2] = {-1, -1};
    int toChild_[2] = {-1, -1};
    std::string pending_;
    std::vector<std::string> lines_;
};

}  // namespace e2e_test
