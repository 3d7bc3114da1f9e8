// Any text must lex, parse and, when it parses cleanly, format such that the
// formatted text parses cleanly, formats to itself, and holds the same
// declarations and the same comments. A broken promise aborts with its story.
// Texts with parse errors stay out of the corpus (return -1), so mutations
// start from texts that reach the formatter; fuzz_parse covers the rest.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "syntax/parse.h"
#include "syntax/testing/format_roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (trovlet::parse(text).has_errors()) return -1;
  if (auto failure = trovlet::testing::format_roundtrip_failure(text)) {
    std::fprintf(stderr, "%s\n", failure->c_str());
    std::abort();
  }
  return 0;
}
