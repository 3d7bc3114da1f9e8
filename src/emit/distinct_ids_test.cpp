#include "emit/distinct_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovlet {
namespace {

// Actors of the ids given, named in the order given; each actor's name.
std::vector<std::string> names_of(const std::vector<std::string>& ids) {
  Model model;
  std::vector<ActorKey> keys;
  for (const std::string& id : ids) {
    ElementRecord record;
    record.id = id;
    keys.push_back(model.actors.add(record));
  }
  const DistinctIds names(model, keys);
  std::vector<std::string> out;
  for (ActorKey key : keys) out.emplace_back(names.name_of(key));
  return out;
}

// The elements come in id order (no id twice, or an id twice side by side)
// or in another order, where a repeat may lie anywhere.
TEST(DistinctIds, RenamesEachLaterElementOfAnIdInEveryOrder) {
  struct Case {
    std::vector<std::string> ids;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {{}, {}},
      {{"A", "B", "a"}, {"A", "B", "a"}},
      {{"A", "A", "A_2"}, {"A", "A_3", "A_2"}},
      {{"B", "A", "C"}, {"B", "A", "C"}},
      {{"A", "B", "A"}, {"A", "B", "A_2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(names_of(c.ids), c.names) << ::testing::PrintToString(c.ids);
}

}  // namespace
}  // namespace trovlet
