// The real renderer plug-in's device on a 640 x 480 window, for benchmarks
// that measure frames: made once per process, since opening a second GL
// context would measure the driver's start-up, not frames.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

#include "Device3D.h"
#include "reride/Plugin.h"
#include "reride/WindowBase.h"

namespace qmbench {

struct RealDevice {
    reride::WindowBase window;
    reride::Plugin* plugin = nullptr; // never released: the device outlives main
    Device3D* device = nullptr;

    // False when voDuzOR7 is not beside the program or gives no device.
    bool Open();
    // Reading a pixel back waits for the drawing queued so far.
    void Finish();
};

// The process's device; ends the process with a message naming the
// benchmark program when there is none.
RealDevice* TheRealDevice(const char* program);

// Runs frame for every iteration of the benchmark, from and to an idle
// device so that queued drawing is counted where it was asked for; sets the
// "fps" counter and returns the mean seconds a frame.
template <class Fn>
double SecondsPerFrame(benchmark::State& state, RealDevice& real, Fn frame)
{
    real.Finish();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        frame();
    real.Finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    return seconds / static_cast<double>(state.iterations());
}

} // namespace qmbench
