// Memory per unit of hostile input: the peak heap of parsing, or of loading
// and building as check does (each diagnostic worded and dropped as soon as
// it is complete), grown by doubling the input. Fixed costs cancel out; what
// remains is the cost of one more bad character, error or nesting level.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/build/build_model.h"
#include "core/diagnostics/render.h"
#include "core/load/load_sources.h"
#include "heap_counter.h"
#include "support/file_io.h"
#include "syntax/parse.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace trovlet {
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
      {"nested parentheses", "property p always(", "(", Run::Parse, 128},
      {"nested negations", "property p always(", "not (", Run::Parse, 128},
      {"nested negations, checked", "property p always(", "~(", Run::Check, 128},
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

// Parse errors wait in a compact form until they are worded.
TEST(MemoryBoundSizes, RecordsAreSmall) {
  static_assert(sizeof(SpannedToken) == 12);
  EXPECT_LE(sizeof(GrammarError), 64u);
  EXPECT_LE(sizeof(decltype(ParsedFile::lexer_errors)::value_type), 16u);
}

}  // namespace
}  // namespace trovlet
