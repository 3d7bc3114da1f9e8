/*
 * Reports a failed check on stderr, then aborts the process.
 */
#include "support/check.h"

#include <cstdio>
#include <cstdlib>

namespace trovlet {

void check_failed(const char* file, int line, const char* condition, std::string_view message) {
  // The precision bounds the read, since a string_view need not end in NUL.
  std::fprintf(stderr, "internal error: %.*s\n  at %s:%d: check `%s` failed\n", static_cast<int>(message.size()),
               message.data(), file, line, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace trovlet
