// Lexing and parsing throughput on the synthetic model of the benchmarks,
// and on deeply nested expressions.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "model_generator.h"
#include "syntax/lexer.h"
#include "syntax/parse.h"

namespace {

const std::string& module_text() {
  static const std::string text = trovlet::bench::generated_module(1, 100);
  return text;
}

// The scanner alone: token by token, keeping none (a token vector of this
// size would measure the allocator's page faults more than the lexer).
void BM_Lex(benchmark::State& state) {
  const std::string& text = module_text();
  std::vector<trovlet::Span> comments;
  for (auto _ : state) {
    size_t pos = 0;
    size_t tokens = 0;
    comments.clear();
    while (trovlet::lex_next_token(text, pos, comments).kind != trovlet::LexStepKind::End) ++tokens;
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Lex);

void BM_Parse(benchmark::State& state) {
  const std::string& text = module_text();
  for (auto _ : state) benchmark::DoNotOptimize(trovlet::parse(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Parse);

// `forbidden(E, not (not (... a == 1 ...)))`, nested `depth` times.
void BM_ParseNestedNot(benchmark::State& state) {
  const auto depth = static_cast<size_t>(state.range(0));
  std::string text = "forbidden(E, ";
  for (size_t i = 0; i < depth; ++i) text += "not (";
  text += "a == 1";
  text.append(depth, ')');
  text += ")\n";
  for (auto _ : state) benchmark::DoNotOptimize(trovlet::parse(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseNestedNot)->Arg(1000)->Arg(16000);

}  // namespace

BENCHMARK_MAIN();
