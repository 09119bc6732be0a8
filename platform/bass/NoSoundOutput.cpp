/*
 * Runs the mix without a device: a worker thread sleeps until a buffer is due, has the pull
 * function fill a buffer nobody reads, then moves the due time on by one period. Start, Stop and
 * the destructor steer it through flags under one mutex. One condition variable carries signals
 * both ways, so the worker also uses it to tell Stop that a pull has ended.
 */
#include "NoSoundOutput.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "bass.h"

namespace bass {

namespace {

using Clock = std::chrono::steady_clock;

class NoSoundOutput : public Output {
public:
    NoSoundOutput(const OutputFormat& format, PullFunction pull, void* user)
        : pull_(pull), user_(user), frames_(format.frames),
          period_(std::chrono::duration_cast<Clock::duration>(
              std::chrono::duration<double>(static_cast<double>(format.frames) / format.rate))),
          buffer_(format.frames * (format.format == SampleFormat::Int16 ? 4 : 8))
    {
        // Started last, since Run uses the mutex, flags and buffer at once.
        thread_ = std::thread([this] { Run(); });
    }

    ~NoSoundOutput() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void Start() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A repeated Start leaves the schedule of a running output alone.
        if (!running_) {
            running_ = true;
            due_ = Clock::now() + period_;
        }
        wake_.notify_all();
    }

    void Stop() override
    {
        std::unique_lock<std::mutex> lock(mutex_);
        running_ = false;
        wake_.notify_all();
        // Like SDL's pause: once stopped, no pull is still under way.
        wake_.wait(lock, [this] { return !pulling_; });
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!quit_) {
            if (!running_) {
                wake_.wait(lock);
                continue;
            }
            // A buffer is due when real sound would have played the last one.
            if (wake_.wait_until(lock, due_, [this] { return quit_ || !running_; }))
                continue;
            pulling_ = true;
            // Pulled unlocked, so Start and Stop need not wait for the mutex meanwhile; `pulling_`
            // marks the gap.
            lock.unlock();
            pull_(user_, buffer_.data(), frames_);
            lock.lock();
            pulling_ = false;
            wake_.notify_all();
            // Counted from the last due time, not from now, so small delays do not add up.
            due_ += period_;
            // After a long stall (a suspended process) carry on from now
            // rather than racing through the missed time.
            if (Clock::now() - due_ > 8 * period_)
                due_ = Clock::now() + period_;
        }
    }

    PullFunction pull_;
    void* user_;
    size_t frames_;
    // One buffer's playing time: 4096 frames at 44100 Hz last about 93 ms.
    Clock::duration period_;
    std::vector<unsigned char> buffer_;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool running_ = false;
    bool pulling_ = false;
    bool quit_ = false;
    Clock::time_point due_;
    std::thread thread_;
};

} // namespace

std::unique_ptr<Output> OpenNoSoundOutput(const OutputFormat& format, PullFunction pull, void* user, int* error)
{
    *error = BASS_OK;
    return std::make_unique<NoSoundOutput>(format, pull, user);
}

} // namespace bass
