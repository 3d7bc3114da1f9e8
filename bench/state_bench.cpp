// The state-pattern analysis on its heavy shapes: exponential Bool axes at
// growing caps, a 200-state lifecycle raised by 50 use cases per step, a
// thousand forbidden rules, a wide model of 2,000 entities, and a thousand
// two-entity constraints at 64 x 64 patterns. Each shape is built once; the
// analysis alone is timed. "peak_MB" is the process's peak resident size so
// far: run one benchmark per process (bench/run_states.sh) to read it per
// shape.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "core/build/build_model.h"
#include "core/state/analyze.h"
#include "core/testing/model_text.h"
#include "model_generator.h"
#include "state_model_generator.h"

namespace {

struct Built {
  trovlet::LoadedSources sources;
  trovlet::ModelBuild build;
};

// The model of a shape, built once; null when it does not build cleanly.
const trovlet::Model* model_of(const std::string& key, const std::string& text) {
  static std::map<std::string, std::unique_ptr<Built>> models;
  auto& slot = models[key];
  if (!slot) {
    slot = std::make_unique<Built>();
    slot->sources = trovlet::testing::sources_of({{key + ".trov", text}});
    slot->build = trovlet::build_model(slot->sources);
  }
  if (trovlet::has_errors(slot->sources.diagnostics) || trovlet::has_errors(slot->build.diagnostics)) return nullptr;
  return &slot->build.model;
}

double peak_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void run(benchmark::State& state, const trovlet::Model* built, uint64_t cap) {
  if (!built) {
    state.SkipWithError("the shape's model has errors");
    return;
  }
  const trovlet::Model& model = *built;
  size_t patterns = 0;
  size_t findings = 0;
  for (auto _ : state) {
    std::vector<trovlet::StatePatternResult> results = trovlet::analyze_state_patterns(model, {}, cap);
    patterns = findings = 0;
    for (const auto& r : results) {
      patterns += r.patterns.size();
      findings += r.diagnostics.size();
    }
    benchmark::DoNotOptimize(results);
  }
  state.counters["patterns"] = static_cast<double>(patterns);
  state.counters["findings"] = static_cast<double>(findings);
  state.counters["peak_MB"] = peak_mb();
}

// 20 Bool axes (a million patterns) toggled by 80 use cases, at a cap of range(0).
void BM_BoolAxes20(benchmark::State& state) {
  run(state, model_of("bool20", trovlet::bench::bool_toggle_model(20, 2)), static_cast<uint64_t>(state.range(0)));
}
BENCHMARK(BM_BoolAxes20)->RangeMultiplier(4)->Range(1 << 12, 1 << 20)->Unit(benchmark::kMillisecond);

// 24 Bool axes: sixteen million patterns, explored to the cap of range(0).
void BM_BoolAxes24(benchmark::State& state) {
  run(state, model_of("bool24", trovlet::bench::bool_toggle_model(24, 2)), static_cast<uint64_t>(state.range(0)));
}
BENCHMARK(BM_BoolAxes24)->Arg(1 << 22)->Arg(1 << 24)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EnumChain200x50(benchmark::State& state) {
  run(state, model_of("chain", trovlet::bench::enum_chain_model(200, 50)), 256);
}
BENCHMARK(BM_EnumChain200x50)->Unit(benchmark::kMillisecond);

void BM_ForbiddenRules1000(benchmark::State& state) {
  run(state, model_of("forbidden", trovlet::bench::forbidden_rules_model(1000)), 512);
}
BENCHMARK(BM_ForbiddenRules1000)->Unit(benchmark::kMillisecond);

// 2,000 entities, 50,000 predicate statements, at check's cap.
void BM_WideModel2000(benchmark::State& state) {
  run(state, model_of("wide", trovlet::bench::wide_model(2000)), 256);
}
BENCHMARK(BM_WideModel2000)->Unit(benchmark::kMillisecond);

void BM_PairConstraints1000(benchmark::State& state) {
  run(state, model_of("pairs", trovlet::bench::pair_constraints_model(40, 1000)), 256);
}
BENCHMARK(BM_PairConstraints1000)->Unit(benchmark::kMillisecond);

// The analysis as check runs it on the 16x generated model of run_check.sh
// (32 modules of 100 groups); "build_ms" is what building that model took.
void BM_CheckModel16x(benchmark::State& state) {
  static double build_ms = 0;
  static const trovlet::Model* model = [] {
    std::vector<std::pair<std::string, std::string>> files;
    for (int m = 0; m < 32; ++m)
      files.emplace_back(fmt::format("gen/mod_{}.trov", m), trovlet::bench::generated_module(m, 100));
    static Built built;
    const auto start = std::chrono::steady_clock::now();
    built.sources = trovlet::testing::sources_of(files);
    built.build = trovlet::build_model(built.sources);
    build_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return &built.build.model;
  }();
  run(state, model, 256);
  state.counters["build_ms"] = build_ms;
}
BENCHMARK(BM_CheckModel16x)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
