// Telling apart elements of one id that many modules share, as every export
// and table does: N actors of the id "Order" (and one of "Order_2", a name
// a renaming has to step over), named by DistinctIds in id order. The time
// per element should not grow with N: compare 1k with 10k, or read the
// complexity line Google Benchmark fits.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "emit/distinct_ids.h"
#include "support/unique_names.h"

namespace {

void BM_DistinctIdsOneSharedId(benchmark::State& state) {
  trovlet::Model model;
  std::vector<trovlet::ActorKey> keys;
  trovlet::ElementRecord record;
  for (int64_t i = 0; i < state.range(0); ++i) {
    record.id = "Order";
    keys.push_back(model.actors.add(record));
  }
  record.id = "Order_2";
  keys.push_back(model.actors.add(record));
  for (auto _ : state) {
    const trovlet::DistinctIds names(model, keys);
    benchmark::DoNotOptimize(names.renamed().size());
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DistinctIdsOneSharedId)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Complexity();

// Claims of a few bases in turn, as the DBML enum names and TypeScript type
// names make them.
void BM_UniqueNamesClaims(benchmark::State& state) {
  const std::string bases[] = {"Order", "Order_2", "Item"};
  for (auto _ : state) {
    trovlet::UniqueNames names;
    for (int64_t i = 0; i < state.range(0); ++i) benchmark::DoNotOptimize(names.claim(bases[i % 3]));
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UniqueNamesClaims)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
