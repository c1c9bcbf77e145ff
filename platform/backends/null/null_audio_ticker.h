#pragma once
// The null backend's stand-in for a sound card's clock: a thread that, every few milliseconds,
// hands a job the frames due since the last call by the platform tick. While nothing sounds it
// sleeps until woken, and the silence is never rendered.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::sound {

class NullAudioTicker {
public:
    // Real milliseconds between looks at the tick: about a sound card's block of 2,048 frames.
    // Every look wakes the thread and costs the music synthesiser a fixed set-up, and whoever asks
    // what is playing catches up first, so smaller steps buy nothing but a song's end posted sooner.
    static constexpr int kPollMs = 50;
    // A longer gap (a stopped debugger, a test's jump) is cut to this much sound.
    static constexpr std::uint32_t kMaxCatchUpMs = 60000;

    using Job = std::function<void(std::uint64_t frames)>;
    using Quiet = std::function<bool()>;

    // Frames are counted at rate from the tick at construction; the thread starts at once. While
    // quiet() holds, the job is not run for the frames that pass.
    NullAudioTicker(int rate, Job job, Quiet quiet = {});
    ~NullAudioTicker();
    NullAudioTicker(const NullAudioTicker&) = delete;
    NullAudioTicker& operator=(const NullAudioTicker&) = delete;

    // Runs the job for what is due now, on the calling thread.
    void CatchUp();
    // Something may sound now: a sleeping thread looks again. Callers catch up before they start a
    // sound, so the quiet time before it is skipped, not rendered with it.
    void Wake();
    // Holds the job off while the caller works on the same state.
    std::mutex& Mutex() { return mutex_; }

private:
    void Run();
    bool IsQuiet() const { return quiet_ && quiet_(); }

    const int rate_;
    Job job_;
    Quiet quiet_;
    std::mutex mutex_;
    std::uint32_t lastTick_;
    std::uint64_t remainder_ = 0;  // frame fraction carried, in rate-milliseconds
    std::atomic<bool> stop_{false};
    std::mutex wakeMutex_;
    std::condition_variable wakeUp_;
    bool woken_ = false;
    std::thread thread_;
};

}  // namespace platform::sound
