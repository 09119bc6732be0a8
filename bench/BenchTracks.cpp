// The cost of one track evaluation per frame, for every kind of track with
// 2, 16 and 10,000 keys, played forwards frame by frame (17 ms steps, keys
// about 100 ms apart, starting over after the last key), and with random
// times on the long tracks. Forward playback should not depend on the key
// count: the 10,000 / 16 ratio is printed at the end. Heap allocations
// during the timed loop are counted as well (there should be none).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "AnimationTrack.h"

namespace {

size_t g_allocations = 0;

} // namespace

void* operator new(size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// GCC pairs the free below with inlined calls of the replaced operator new
// and takes it for a mismatch; the two are one allocator here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using vantor::AnimationKey;
using vantor::AnimationTrack;
using vantor::TrackKind;

const char* const kKindNames[] = {"Scalar", "Vector3", "Vector4", "Rotation", "Integer", "Text"};
const int kKeyCounts[] = {2, 16, 10000};

AnimationTrack MakeTrack(TrackKind kind, int count)
{
    std::mt19937 random(static_cast<uint32_t>(count) * 7u + static_cast<uint32_t>(kind));
    std::uniform_real_distribution<float> number(-1.0f, 1.0f);
    AnimationTrack track(kind, "bench");
    track.Clear();
    for (int i = 0; i < count; ++i) {
        AnimationKey key;
        key.position = i * 100 + static_cast<int32_t>(random() % 40);
        key.tension = 0.2f * number(random);
        key.continuity = 0.2f * number(random);
        key.bias = 0.2f * number(random);
        key.easeFrom = i % 3 == 0 ? 0.3f : 0.0f;
        key.easeTo = i % 4 == 0 ? 0.4f : 0.0f;
        key.value = {number(random), number(random), number(random), number(random)};
        key.angle = number(random);
        key.axis = {number(random), number(random), 1.0f};
        key.intValue = i;
        key.text = "a text key long enough to leave the small-string buffer " + std::to_string(i);
        track.AddKey(key);
    }
    return track;
}

void Consume(const AnimationTrack& track)
{
    benchmark::DoNotOptimize(track.current.value);
    benchmark::DoNotOptimize(track.current.intValue);
    benchmark::DoNotOptimize(track.current.text.c_str());
}

void BM_EvaluateForward(benchmark::State& state)
{
    const auto kind = static_cast<TrackKind>(state.range(0));
    AnimationTrack track = MakeTrack(kind, static_cast<int>(state.range(1)));
    const uint32_t end = static_cast<uint32_t>(track.keys.back().position);
    // One pass first, so the text buffer has grown to its size.
    for (uint32_t time = 0; time <= end; time += 17)
        track.Evaluate(time);
    uint32_t time = 0;
    const size_t allocationsBefore = g_allocations;
    for (auto _ : state) {
        track.Evaluate(time);
        Consume(track);
        time += 17;
        if (time > end)
            time = 0;
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(g_allocations - allocationsBefore),
                                                  benchmark::Counter::kAvgIterations);
    state.SetLabel(kKindNames[kind]);
}

void BM_EvaluateRandom(benchmark::State& state)
{
    const auto kind = static_cast<TrackKind>(state.range(0));
    AnimationTrack track = MakeTrack(kind, static_cast<int>(state.range(1)));
    const uint32_t end = static_cast<uint32_t>(track.keys.back().position);
    std::mt19937 random(1);
    std::vector<uint32_t> times(4096);
    for (uint32_t& t : times)
        t = random() % (end + 1);
    for (uint32_t t : times)
        track.Evaluate(t);
    size_t i = 0;
    for (auto _ : state) {
        track.Evaluate(times[i++ & 4095]);
        Consume(track);
    }
    state.SetLabel(kKindNames[kind]);
}

void BM_PrepareKeys(benchmark::State& state)
{
    const auto kind = static_cast<TrackKind>(state.range(0));
    AnimationTrack track = MakeTrack(kind, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        track.PrepareKeys();
        benchmark::DoNotOptimize(track.keys.back().outTangent);
    }
    state.SetLabel(kKindNames[kind]);
}

void ForwardArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"kind", "keys"});
    for (int kind = 0; kind < 6; ++kind)
        for (int count : kKeyCounts)
            b->Args({kind, count});
}

void LongTrackArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"kind", "keys"});
    for (int kind = 0; kind < 6; ++kind)
        b->Args({kind, 10000});
}

void PrepareArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"kind", "keys"});
    for (int kind = 0; kind < 4; ++kind)
        for (int count : {16, 10000})
            b->Args({kind, count});
}

BENCHMARK(BM_EvaluateForward)->Apply(ForwardArgs);
BENCHMARK(BM_EvaluateRandom)->Apply(LongTrackArgs);
BENCHMARK(BM_PrepareKeys)->Apply(PrepareArgs)->Unit(benchmark::kMicrosecond);

// Collects the forward-playback times to print the table and ratios.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            int kind = 0;
            int keys = 0;
            if (run.iterations > 0 && !run.error_occurred &&
                std::sscanf(run.benchmark_name().c_str(), "BM_EvaluateForward/kind:%d/keys:%d", &kind, &keys) == 2)
                forward[{kind, keys}] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::pair<int, int>, double> forward; // (kind, keys) -> ns per call
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (!reporter.forward.empty()) {
        std::printf("\nEvaluate, forward playback, ns per call (CPU):\n%-9s %9s %9s %9s %14s\n", "kind", "2 keys",
                    "16 keys", "10000 keys", "10000 / 16");
        for (int kind = 0; kind < 6; ++kind) {
            const double few = reporter.forward[{kind, 2}];
            const double some = reporter.forward[{kind, 16}];
            const double many = reporter.forward[{kind, 10000}];
            std::printf("%-9s %9.1f %9.1f %9.1f %14.2f\n", kKindNames[kind], few, some, many,
                        some > 0 ? many / some : 0.0);
        }
    }
    benchmark::Shutdown();
    return 0;
}
