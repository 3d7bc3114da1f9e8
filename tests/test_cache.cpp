// The `verify` runs of the tests keep their cache (the archive of TLC's
// classes, tlc_java.h) in the build, never in the home of whoever runs
// them; a cache named before the tests start stays.

#include <cstdlib>

namespace trovlet {
namespace {

struct TestCache {
  TestCache() { setenv("XDG_CACHE_HOME", TROVLET_TEST_CACHE, 0); }
} test_cache;

}  // namespace
}  // namespace trovlet
