#include "support/unique_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovlet {
namespace {

// Each step takes a name (marked "+") or claims a base; the names claims give.
std::vector<std::string> claims(const std::vector<std::string>& steps) {
  UniqueNames names;
  std::vector<std::string> out;
  for (const std::string& step : steps) {
    if (step[0] == '+')
      names.take(std::string_view(step).substr(1));
    else
      out.push_back(names.claim(step));
  }
  return out;
}

// A claim gets the first free name whether the names in its way were taken
// before its base was first claimed, between its claims, or by claims of
// another base.
TEST(UniqueNames, ClaimGivesTheFirstFreeNameOfItsBase) {
  struct Case {
    std::vector<std::string> steps;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {{"A", "B", "A", "A"}, {"A", "B", "A_2", "A_3"}},
      {{"+A", "+A_2", "A", "A"}, {"A_3", "A_4"}},
      {{"A", "A", "+A_3", "+A_4", "A", "+A_6", "A", "A"}, {"A", "A_2", "A_5", "A_7", "A_8"}},
      {{"A_2", "A", "A", "A_2"}, {"A_2", "A", "A_3", "A_2_2"}},
      {{"A", "A", "A_2", "A_2", "A"}, {"A", "A_2", "A_2_2", "A_2_3", "A_3"}},
  };
  for (const Case& c : cases) EXPECT_EQ(claims(c.steps), c.names) << ::testing::PrintToString(c.steps);
}

}  // namespace
}  // namespace trovlet
