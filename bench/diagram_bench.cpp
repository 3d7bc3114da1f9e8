// Diagram emitters on generated models of 1x, 4x and 16x the source: each
// should take time linear in the model's size. The models are written to a
// temporary directory and loaded once; only the emitters are timed.
//
//   build/bench/bench/trovlet_diagram_bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "cli/workspace.h"
#include "emit/plantuml/plantuml_diagrams.h"
#include "model_generator.h"

namespace {

namespace fs = std::filesystem;
using trovlet::EmitOptions;
using trovlet::LoadedWorkspace;
using trovlet::Model;

// Modules and groups per module of the three sizes, as bench/run_check.sh.
constexpr int kSizes[][2] = {{8, 25}, {16, 50}, {32, 100}};

// Generates, loads and keeps the model of one size. `size` indexes kSizes, so it must be 0, 1 or
// 2. The map holds pointers and no entry is ever erased, so a returned reference stays good for
// the rest of the process.
const Model& model_of_size(int size) {
  static std::map<int, std::unique_ptr<LoadedWorkspace>> loaded;
  auto& slot = loaded[size];
  if (!slot) {
    const auto [modules, groups] = kSizes[size];
    std::string tmpl = (fs::temp_directory_path() / "trovlet-diagram-bench-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, which is why the template is a mutable string and
    // not a path.
    if (!::mkdtemp(tmpl.data())) std::abort();
    // The folder must be called gen: generated_module names its modules "gen.mod_0" and so on by
    // default, and their imports use the same prefix.
    const fs::path dir = fs::path(tmpl) / "gen";
    fs::create_directories(dir);
    // Each stream is a temporary that closes at the end of its statement, so every file is flushed
    // before the load below.
    for (int m = 0; m < modules; ++m)
      std::ofstream(dir / fmt::format("mod_{}.trov", m)) << trovlet::bench::generated_module(m, groups);
    auto workspace = trovlet::load_workspace({dir});
    // Removing the directory before the check means a model that fails to load leaves no files
    // behind when the process aborts.
    fs::remove_all(tmpl);
    if (!workspace.ok() || trovlet::has_errors(workspace->diagnostics)) std::abort();
    slot = std::make_unique<LoadedWorkspace>(std::move(workspace).value());
  }
  return slot->model;
}

using Emitter = std::string (*)(const Model&, const EmitOptions&);

// The argument range(0) is a size index, not a size. The model is fetched ahead of the loop, so
// the first call's generating and loading stay out of the timing.
void run_emitter(benchmark::State& state, Emitter emitter, EmitOptions options) {
  const Model& model = model_of_size(static_cast<int>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = emitter(model, options);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  // The linear fit needs the real size as N, since the indexes 0, 1, 2 stand for 200, 800 and 3200
  // groups.
  state.SetComplexityN(static_cast<int64_t>(model.predicates.size()));
  state.counters["predicates"] = static_cast<double>(model.predicates.size());
  state.counters["text_MB"] = static_cast<double>(bytes) / 1048576.0;
}

EmitOptions with_descriptions() {
  EmitOptions options;
  options.show_description = true;
  return options;
}

void BM_LayeredGraph(benchmark::State& state) { run_emitter(state, trovlet::plantuml_layered_graph, with_descriptions()); }
void BM_LayeredGraphBucScope(benchmark::State& state) {
  EmitOptions options;
  // Ids read Buc_module_group. Both exist even in the smallest model (8 modules, 25 groups), so
  // the scope names the same two while the model around it grows.
  options.scope = trovlet::EmitScope::bucs({"Buc_0_0", "Buc_1_1"});
  run_emitter(state, trovlet::plantuml_layered_graph, options);
}
void BM_BoundarylessGraph(benchmark::State& state) {
  run_emitter(state, trovlet::plantuml_boundaryless_graph, with_descriptions());
}
void BM_StateDiagram(benchmark::State& state) { run_emitter(state, trovlet::plantuml_state, {}); }
void BM_SequenceDiagram(benchmark::State& state) { run_emitter(state, trovlet::plantuml_sequence, {}); }
void BM_ErDiagram(benchmark::State& state) { run_emitter(state, trovlet::plantuml_er, {}); }
void BM_EventFlowDiagram(benchmark::State& state) { run_emitter(state, trovlet::plantuml_event_flow, {}); }
void BM_BusinessAreaDiagram(benchmark::State& state) { run_emitter(state, trovlet::plantuml_business_area, {}); }
void BM_TechnicalAreaDiagram(benchmark::State& state) { run_emitter(state, trovlet::plantuml_technical_area, {}); }
// The model against itself: both graphs built and compared in full.
void BM_DiffDiagram(benchmark::State& state) {
  // The diff takes two models, so a lambda adapts it; capturing nothing, it converts to the plain
  // Emitter pointer.
  run_emitter(state, [](const Model& model, const EmitOptions& options) {
    return trovlet::render_diff_plantuml(model, model, options);
  }, {});
}

// The range 0 to 2 must match the rows of kSizes, so a new size needs a new upper bound here.
#define SIZES DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)
BENCHMARK(BM_LayeredGraph)->SIZES;
BENCHMARK(BM_LayeredGraphBucScope)->SIZES;
BENCHMARK(BM_BoundarylessGraph)->SIZES;
BENCHMARK(BM_StateDiagram)->SIZES;
BENCHMARK(BM_SequenceDiagram)->SIZES;
BENCHMARK(BM_ErDiagram)->SIZES;
BENCHMARK(BM_EventFlowDiagram)->SIZES;
BENCHMARK(BM_BusinessAreaDiagram)->SIZES;
BENCHMARK(BM_TechnicalAreaDiagram)->SIZES;
BENCHMARK(BM_DiffDiagram)->SIZES;

}  // namespace

BENCHMARK_MAIN();
