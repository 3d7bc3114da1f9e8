#include "support/path_order.h"

#include <gtest/gtest.h>

namespace trovlet {
namespace {

TEST(PathOrder, ComparesByComponents) {
  struct Case {
    const char* less;
    const char* greater;
  };
  const Case ordered[] = {
      {"a.trov", "b.trov"},
      {"dir/x.trov", "dir.trov"},  // "dir" is a prefix of "dir.trov"
      {"/z", "./a"},               // a root first
      {"./z", "../a"},             // then a leading "."
      {"../z", "-a"},              // then "..", then names
      {"./z", "-a"},
      {"a", "a/b"},
      {"B", "a"},  // bytes
      {"a/b/c", "a/c"},
  };
  for (const Case& c : ordered) {
    EXPECT_TRUE(path_components_less(c.less, c.greater)) << c.less << " < " << c.greater;
    EXPECT_FALSE(path_components_less(c.greater, c.less)) << c.greater << " < " << c.less;
  }
  const Case same[] = {{"a/b", "a//b/"}, {"a/b", "a/./b"}, {"./a", "././a"}, {"/a", "//a"}};
  for (const Case& c : same) {
    EXPECT_FALSE(path_components_less(c.less, c.greater)) << c.less << " vs " << c.greater;
    EXPECT_FALSE(path_components_less(c.greater, c.less)) << c.greater << " vs " << c.less;
  }
}

}  // namespace
}  // namespace trovlet
