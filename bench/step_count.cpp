// Gives a module and its configuration the step count verify adds to TLC's
// copies (verify/read/tlc_coverage.h), for runs of TLC alone in the form verify
// runs it (bench/run_verify_cost.sh).
//
//   trovlet_step_count NAME.tla NAME.cfg   rewrites both files in place

#include <cstdio>

#include "support/file_io.h"
#include "verify/read/tlc_coverage.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s NAME.tla NAME.cfg\n", argv[0]);
    return 2;
  }
  trovlet::Result<std::string> module = trovlet::read_file(argv[1]);
  trovlet::Result<std::string> config = trovlet::read_file(argv[2]);
  if (!module || !config) {
    std::fprintf(stderr, "%s: cannot read %s or %s\n", argv[0], argv[1], argv[2]);
    return 1;
  }
  const trovlet::TlcTexts texts = trovlet::with_step_count(*module, *config);
  if (!trovlet::write_file_atomic(argv[1], texts.module) || !trovlet::write_file_atomic(argv[2], texts.config)) {
    std::fprintf(stderr, "%s: cannot write %s or %s\n", argv[0], argv[1], argv[2]);
    return 1;
  }
  return 0;
}
