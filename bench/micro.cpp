// The workloads of the speed report under Google Benchmark, one piece at a
// time, for profiling (e.g. perf record build/bench/engine_bench --benchmark_filter=Frame).

#include <benchmark/benchmark.h>

#include "engine/scene.h"
#include "engine/store.h"
#include "engine/testing.h"
#include "workloads.h"

namespace {

const bench::ArtFolder& art() {
    static const bench::ArtFolder folder;
    return folder;
}

// The frame scene after its emitters reached their steady state.
struct FrameFixture {
    engine::testing::HeadlessEngine eng{engine::testing::Options{{}, art().path(), 1}};
    engine::detail::Runtime& rt = engine::detail::Runtime::get();
    bench::SoftwareScreen screen;
    FrameFixture() {
        bench::registerFrameScene();
        engine::gotoScene("frame");
        for (int i = 0; i < 60; ++i) {
            eng.frames(1);
            screen.drawStage(rt);
        }
    }
};

void FrameUpdate(benchmark::State& state) {
    FrameFixture f;
    for (auto _ : state) f.eng.frames(1);
}
BENCHMARK(FrameUpdate)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void FrameDraw(benchmark::State& state) {
    FrameFixture f;
    for (auto _ : state) f.screen.drawStage(f.rt);
}
BENCHMARK(FrameDraw)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void FrameUpdateAndDraw(benchmark::State& state) {
    FrameFixture f;
    for (auto _ : state) {
        f.eng.frames(1);
        f.screen.drawStage(f.rt);
    }
}
BENCHMARK(FrameUpdateAndDraw)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The compositor's cases of `engine_speed draw`: art pixels a point, particles
// times 300, turning and growing (1) or not (0); update and draw.
void CompositorFrame(benchmark::State& state) {
    const bench::ArtFolder folder(static_cast<int>(state.range(0)));
    engine::testing::HeadlessEngine eng{engine::testing::Options{{}, folder.path(), 1}};
    auto& rt = engine::detail::Runtime::get();
    bench::registerFrameScene(static_cast<int>(state.range(1)), state.range(2) != 0);
    engine::gotoScene("frame");
    bench::CompositorScreen screen;
    for (int i = 0; i < 90; ++i) {
        eng.frames(1);
        screen.drawStage(rt);
    }
    for (auto _ : state) {
        eng.frames(1);
        screen.drawStage(rt);
    }
}
BENCHMARK(CompositorFrame)
    ->Args({2, 1, 0})
    ->Args({1, 1, 0})
    ->Args({2, 1, 1})
    ->Args({2, 10, 0})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

void FrameRawSdl(benchmark::State& state) {
    FrameFixture f;
    bench::RawDrawing raw(f.screen.renderer(), art().path(), {});
    raw.record(f.rt);
    for (auto _ : state) raw.draw();
    state.counters["calls"] = static_cast<double>(raw.size());
}
BENCHMARK(FrameRawSdl)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// One second of play in the changing scenes, headless.
void HeadlessSecond(benchmark::State& state) {
    engine::testing::HeadlessEngine eng(engine::testing::Options{{}, art().path(), 1});
    bench::registerTourScenes();
    engine::gotoScene("tour0");
    for (auto _ : state) {
        eng.tap(50, 150);
        eng.wait(1000);
    }
    // Virtual seconds per wall second.
    state.counters["ratio"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(HeadlessSecond)->Unit(benchmark::kMicrosecond);

void SceneChange(benchmark::State& state) {
    engine::testing::HeadlessEngine eng(engine::testing::Options{{}, art().path(), 1});
    bench::registerTourScenes();
    int i = 0;
    for (auto _ : state) {
        engine::gotoScene("tour" + std::to_string(i++ % 4));
        eng.frames(1);
    }
}
BENCHMARK(SceneChange)->Unit(benchmark::kMicrosecond);

// On tmpfs, where save()'s syncs cost next to nothing.
void StoreSave400(benchmark::State& state) {
    bench::TempFolder dir("talvex-bench-store", "/dev/shm");
    engine::Store store = engine::Store::open(dir.path(), "settings");
    bench::fillStore400(store);
    for (auto _ : state)
        if (!store.save()) state.SkipWithError("save failed");
}
BENCHMARK(StoreSave400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
