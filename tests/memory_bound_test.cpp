// Memory per unit of hostile input: the peak heap of parsing, or of loading
// and building as check does (each diagnostic worded and dropped as soon as
// it is complete), grown by doubling the input. Fixed costs cancel out; what
// remains is the cost of one more bad character, error or nesting level.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <functional>
#include <string>

#include "cli/list_output/lint_output.h"
#include "cli/list_output/run_list.h"
#include "core/build/build_model.h"
#include "core/diagnostics/render.h"
#include "core/load/load_sources.h"
#include "core/review/model_review.h"
#include "core/state/analyze.h"
#include "core/state/typescript_shapes.h"
#include "core/testing/statement_tables.h"
#include "emit/state_report/states_csv.h"
#include "emit/state_report/states_json.h"
#include "emit/state_report/states_table.h"
#include "emit/state_report/typescript_states.h"
#include "heap_counter.h"
#include "support/file_io.h"
#include "syntax/parse.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace trovlet::memory_bound_test {
namespace {

enum class Run { Parse, Check };

struct Shape {
  const char* name;
  std::string prefix;
  std::string unit;  // repeated
  Run run;
  size_t bound;  // bytes per unit
};

class MemoryBound : public TempDirTest {
 protected:
  size_t peak(const Shape& shape, size_t units) {
    std::string text = shape.prefix;
    for (size_t i = 0; i < units; ++i) text += shape.unit;
    if (shape.run == Run::Parse) return testing::heap_peak_of([&] { ParsedFile file = parse(text); });
    const fs::path file = dir_ / "m.trov";
    EXPECT_TRUE(write_file_atomic(file, text).ok());
    text = std::string();
    return testing::heap_peak_of([&] {
      LoadedSources sources =
          load_sources({file}, {dir_}, [](const LoadedSources& loaded, Diagnostic diagnostic) {
            (void)render_diagnostic(loaded.files, diagnostic);
          });
      ModelBuild built = build_model(sources);
    });
  }
};

TEST_F(MemoryBound, ErrorsAndNestingCostLittle) {
  const Shape shapes[] = {
      {"bad characters", "", "#", Run::Check, 64},
      {"bad lines", "", "#\n", Run::Check, 64},
      {"unterminated block comments", "", "*/", Run::Check, 64},
      {"open parentheses", "", "(", Run::Check, 64},
      // A nesting level is its token and four one-byte frames.
      {"nested parentheses", "property p always(", "(", Run::Parse, 32},
      {"nested negations", "property p always(", "not (", Run::Parse, 64},
      {"nested negations, checked", "property p always(", "~(", Run::Check, 64},
      // Not hostile, but the clause groups once cost 1.2 KB a declaration.
      {"requirements of one clause", "", "requirement R \"R\" priority \"high\"\n", Run::Parse, 1024},
      {"fields of one clause", "", "field F \"F\" required true\n", Run::Parse, 1024},
  };
  constexpr size_t kUnits = 20000;
  for (const Shape& shape : shapes) {
    const size_t small = peak(shape, kUnits);
    const size_t large = peak(shape, 2 * kUnits);
    const size_t per_unit = large > small ? (large - small) / kUnits : 0;
    EXPECT_LE(per_unit, shape.bound) << shape.name;
  }
}

// Discards the report, as a pipe to another program would take it away.
class DiscardingSink final : public TextSink {
 public:
  size_t bytes = 0;

 protected:
  Status deliver(std::string_view text) override {
    bytes += text.size();
    return {};
  }
};

// The reports of `states` are written as they are made: what one holds
// beyond the analysis is a buffer and the texts of an entity's values, the
// same for four times the patterns and four times the output.
TEST(MemoryBoundReports, StateReportsHoldNoMoreForMorePatterns) {
  std::string model = "entity T \"T\" {\n  id: Int @pk\n  status: Enum(open, done)\n";
  for (int i = 0; i < 24; ++i) model += fmt::format("  b{}: Bool\n", i);
  model += "}\nusecase New \"New\"\ncreates(New, T)\n";
  for (int i = 0; i < 24; ++i)
    model += fmt::format("usecase S{0} \"S\"\nupdates(S{0}, T)\nsets(S{0}, T, b{0} == true)\n", i);
  const testing::BuiltModel built = testing::build_text(model);
  ASSERT_EQ(built.diagnostics, "");
  using Write = void (*)(TextSink&, const Model&, const std::vector<StatePatternResult>&);
  const std::pair<const char*, Write> reports[] = {
      {"table", [](TextSink& sink, const Model&, const std::vector<StatePatternResult>& r) { write_states_table(sink, r); }},
      {"csv", [](TextSink& sink, const Model&, const std::vector<StatePatternResult>& r) { write_states_csv(sink, r); }},
      {"json", [](TextSink& sink, const Model&, const std::vector<StatePatternResult>& r) { write_states_json(sink, r); }},
      {"type-script",
       [](TextSink& sink, const Model& m, const std::vector<StatePatternResult>& r) {
         write_typescript_states(sink, typescript_state_shapes(m, r));
       }},
  };
  const std::vector<StatePatternResult> small = analyze_state_patterns(built.build.model, {}, 2000);
  const std::vector<StatePatternResult> large = analyze_state_patterns(built.build.model, {}, 8000);
  for (const auto& [name, write_report] : reports) {
    const Write write = write_report;  // a lambda may not name a structured binding (clang 14)
    DiscardingSink small_sink;
    DiscardingSink large_sink;
    const size_t small_peak = testing::heap_peak_of([&] { write(small_sink, built.build.model, small); });
    const size_t large_peak = testing::heap_peak_of([&] { write(large_sink, built.build.model, large); });
    EXPECT_GT(large_sink.bytes, 3 * small_sink.bytes) << name;
    // A few kilobytes apart at most, where the whole text was megabytes.
    EXPECT_LE(large_peak, small_peak + 4096) << name << ": " << small_peak << " then " << large_peak;
    EXPECT_LE(large_peak, 2 * kSinkChunk + 64 * 1024) << name;
  }
}

// lint and list write their rows as they are made: what they hold beyond the
// model grows by a few words a row, never by a row of text (a unit's rows
// print as some hundreds of bytes). Each unit is an orphaned, badly named
// actor (two lint rows) and an entity of one badly named column (three).
TEST_F(MemoryBound, ListAndLintHoldNoRows) {
  struct Output {
    const char* name;
    std::function<void(const ModelBuild&, ListFormat, TextSink&)> write;
    size_t bound;  // bytes per unit
  };
  const Output outputs[] = {
      {"lint",
       [](const ModelBuild& built, ListFormat format, TextSink& out) {
         render_audit_findings(review::ModelReview(built.model, built.diagnostics), format, out);
       },
       320},
      {"list actor",
       [](const ModelBuild& built, ListFormat format, TextSink& out) {
         run_list(built.model, ListKind::Actor, format, out);
       },
       32},
      {"list entity",
       [](const ModelBuild& built, ListFormat format, TextSink& out) {
         run_list(built.model, ListKind::Entity, format, out);
       },
       32},
  };
  // One model per size, built once: the outputs only read it.
  const auto build = [&](size_t units, const char* name) {
    std::string text;
    for (size_t i = 0; i < units; ++i)
      text += fmt::format("actor a_{0} \"Actor {0}, with a label as long as a sentence that says what the actor does\"\n"
                          "entity e_{0} \"Entity {0}\" {{ BadName: Int @pk }}\n",
                          i);
    const fs::path file = dir_ / name;
    EXPECT_TRUE(write_file_atomic(file, text).ok());
    LoadedSources sources = load_sources({file}, {dir_});
    return build_model(sources);
  };
  constexpr size_t kUnits = 20000;
  const ModelBuild small_model = build(kUnits, "small.trov");
  const ModelBuild large_model = build(2 * kUnits, "large.trov");
  const auto peak = [&](const Output& output, ListFormat format, const ModelBuild& built) {
    return testing::heap_peak_of([&] {
      DiscardingSink out;
      output.write(built, format, out);
    });
  };
  for (const Output& output : outputs) {
    for (ListFormat format : {ListFormat::Table, ListFormat::Json, ListFormat::Csv}) {
      const size_t small = peak(output, format, small_model);
      const size_t large = peak(output, format, large_model);
      const size_t per_unit = large > small ? (large - small) / kUnits : 0;
      EXPECT_LE(per_unit, output.bound) << output.name << " " << static_cast<int>(format);
    }
  }
}

// Parse errors wait in a compact form until they are worded.
TEST(MemoryBoundSizes, RecordsAreSmall) {
  static_assert(sizeof(SpannedToken) == 12);
  EXPECT_LE(sizeof(GrammarError), 64u);
  EXPECT_LE(sizeof(decltype(ParsedFile::lexer_errors)::value_type), 16u);
}

}  // namespace
}  // namespace trovlet::memory_bound_test
