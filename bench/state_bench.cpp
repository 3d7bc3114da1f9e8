// The state-pattern analysis on its heavy shapes: exponential Bool axes at
// growing caps, a 200-state lifecycle raised by 50 use cases per step, a
// thousand forbidden rules, a wide model of 2,000 entities, and a thousand
// two-entity constraints at 64 x 64 patterns. Each shape is built once; the
// analysis alone is timed. Then the four reports of `states` on the Bool
// shapes, the report alone timed, with what it wrote ("output_MB") and the
// most heap it held beyond the analysis ("report_heap_MB"). "peak_MB" is the process's peak resident size so
// far: run one benchmark per process (bench/run_states.sh) to read it per
// shape.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "core/build/build_model.h"
#include "core/state/analyze.h"
#include "core/state/typescript_shapes.h"
#include "core/testing/model_text.h"
#include "emit/state_report/states_csv.h"
#include "emit/state_report/states_json.h"
#include "emit/state_report/states_table.h"
#include "emit/state_report/typescript_states.h"
#include "support/memory_info.h"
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

// What a report writes, and the most heap it holds meanwhile beyond what was
// held when it began: the report stage's own memory.
class CountingSink final : public trovlet::TextSink {
 public:
  CountingSink() : base_(trovlet::heap_bytes_in_use()) {}
  uint64_t bytes() const { return bytes_; }
  uint64_t heap_growth() const { return peak_ > base_ ? peak_ - base_ : 0; }

 protected:
  trovlet::Status deliver(std::string_view text) override {
    bytes_ += text.size();
    peak_ = std::max(peak_, trovlet::heap_bytes_in_use());
    return {};
  }

 private:
  uint64_t base_;
  uint64_t peak_ = 0;
  uint64_t bytes_ = 0;
};

enum class Report { Table, Csv, Json, TypeScript };

// The analysis of `axes` toggled Bool axes at `cap`, made once; the report
// alone is timed.
template <Report kReport>
void BM_Report(benchmark::State& state) {
  const int axes = static_cast<int>(state.range(0));
  const uint64_t cap = state.range(1) == 0 ? UINT64_MAX : static_cast<uint64_t>(state.range(1));
  // The state types write an entity with a status column only.
  const bool status = kReport == Report::TypeScript;
  const trovlet::Model* model = model_of(fmt::format("bool{}{}", axes, status ? "status" : ""),
                                         trovlet::bench::bool_toggle_model(axes, 2, status));
  if (!model) {
    state.SkipWithError("the shape's model has errors");
    return;
  }
  const std::vector<trovlet::StatePatternResult> results = trovlet::analyze_state_patterns(*model, {}, cap);
  uint64_t bytes = 0;
  uint64_t growth = 0;
  for (auto _ : state) {
    CountingSink sink;
    switch (kReport) {
      case Report::Table: trovlet::write_states_table(sink, results); break;
      case Report::Csv: trovlet::write_states_csv(sink, results); break;
      case Report::Json: trovlet::write_states_json(sink, results); break;
      case Report::TypeScript:
        trovlet::write_typescript_states(sink, trovlet::typescript_state_shapes(*model, results));
        break;
    }
    (void)sink.finish();
    bytes = sink.bytes();
    growth = sink.heap_growth();
  }
  state.counters["patterns"] = static_cast<double>(results.front().patterns.size());
  state.counters["findings"] = 0;
  state.counters["output_MB"] = static_cast<double>(bytes) / (1 << 20);
  state.counters["report_heap_MB"] = static_cast<double>(growth) / (1 << 20);
  state.counters["peak_MB"] = peak_mb();
}
// 64 toggled Bool axes at caps 10,000 and 100,000; 20 at the largest cap (0 here).
#define REPORT_SHAPES(b) b->Args({64, 10000})->Args({64, 100000})->Args({20, 0})->Unit(benchmark::kMillisecond)
REPORT_SHAPES(BENCHMARK_TEMPLATE(BM_Report, Report::Table));
REPORT_SHAPES(BENCHMARK_TEMPLATE(BM_Report, Report::Csv));
REPORT_SHAPES(BENCHMARK_TEMPLATE(BM_Report, Report::Json));
REPORT_SHAPES(BENCHMARK_TEMPLATE(BM_Report, Report::TypeScript));

}  // namespace

BENCHMARK_MAIN();
