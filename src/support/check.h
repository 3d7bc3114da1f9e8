#pragma once
// The one way a broken internal invariant ends the process: a stale arena
// key, an index out of range. Never used for problems in the user's input.

#include <string_view>

namespace trovlet {

[[noreturn]] void check_failed(const char* file, int line, const char* condition, std::string_view message);

}  // namespace trovlet

#define TROVLET_CHECK(condition, message)                                    \
  do {                                                                       \
    if (!(condition)) ::trovlet::check_failed(__FILE__, __LINE__, #condition, (message)); \
  } while (false)
