#pragma once
// A bench's closing figure: one ratio printed as the program's last line (after the table), so
// the same number can be compared from run to run. Benches record seconds per iteration by name.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench_ratio {

inline std::map<std::string, double>& Times() {
    static std::map<std::string, double> times;
    return times;
}

// Keeps the last figure of a name (benchmark reruns a function while it finds its iteration count).
inline void Record(const std::string& name, double secondsPerIteration) {
    Times()[name] = secondsPerIteration;
}

// Adds one run's figure to a name whose figure is the median of its runs so far, for benches that
// alternate their cases over several runs.
inline void RecordSample(const std::string& name, double value) {
    static std::map<std::string, std::vector<double>> samples;
    std::vector<double>& runs = samples[name];
    runs.push_back(value);
    std::vector<double> sorted = runs;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t mid = sorted.size() / 2;
    Record(name, sorted.size() % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2);
}

inline double Get(const std::string& name) {
    auto it = Times().find(name);
    return it == Times().end() ? 0 : it->second;
}

// Wall time of a whole benchmark loop, divided by its iterations when it ends.
class LoopTimer {
public:
    explicit LoopTimer(std::string name) : name_(std::move(name)) {}
    void Stop(long long iterations) {
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        if (iterations > 0) Record(name_, s / double(iterations));
    }

private:
    std::string name_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Processor seconds the calling thread has run: on a loaded machine the wall clock counts the time
// other programs ran.
inline double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Processor time of the calling thread over a whole benchmark loop, divided by its iterations.
class CpuLoopTimer {
public:
    explicit CpuLoopTimer(std::string name) : name_(std::move(name)) {}
    void Stop(long long iterations) {
        if (iterations > 0) Record(name_, (ThreadCpuSeconds() - start_) / double(iterations));
    }

private:
    std::string name_;
    double start_ = ThreadCpuSeconds();
};

// Processor time of the calling thread over one round of a benchmark loop, added to the median of
// its name's rounds. With a fixed iteration count a round is one sample; cases registered in
// alternating rounds then share whatever the machine was doing meanwhile.
class CpuRoundTimer {
public:
    explicit CpuRoundTimer(std::string name) : name_(std::move(name)) {}
    void Stop(long long iterations, long long itemsPerIteration = 1) {
        if (iterations > 0 && itemsPerIteration > 0)
            RecordSample(name_, (ThreadCpuSeconds() - start_) / double(iterations * itemsPerIteration));
    }

private:
    std::string name_;
    double start_ = ThreadCpuSeconds();
};

// Prints "label: <numerator / denominator>x" when the program ends.
class Closing {
public:
    Closing(std::string label, std::string numerator, std::string denominator)
        : label_(std::move(label)), numerator_(std::move(numerator)), denominator_(std::move(denominator)) {
        // Made first, so the table outlives this object at exit.
        Times();
    }
    ~Closing() {
        const double n = Get(numerator_), d = Get(denominator_);
        if (d > 0 && n > 0)
            std::printf("%s: %.3fx\n", label_.c_str(), n / d);
        else
            std::printf("%s: not measured\n", label_.c_str());
        std::fflush(stdout);
    }

private:
    std::string label_, numerator_, denominator_;
};

// Prints "label: <figure><unit>" when the program ends, for benches whose figure is not a ratio.
class ClosingFigure {
public:
    ClosingFigure(std::string label, std::string name, std::string unit)
        : label_(std::move(label)), name_(std::move(name)), unit_(std::move(unit)) {
        Times();
    }
    ~ClosingFigure() {
        auto it = Times().find(name_);
        if (it == Times().end())
            std::printf("%s: not measured\n", label_.c_str());
        else
            std::printf("%s: %.2f%s\n", label_.c_str(), it->second, unit_.c_str());
        std::fflush(stdout);
    }

private:
    std::string label_, name_, unit_;
};

}  // namespace bench_ratio
