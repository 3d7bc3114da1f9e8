/*
 * Checks two helpers of the AsyncAPI export against literal values, without building a model.
 */
#include "emit/asyncapi/asyncapi.h"

#include <gtest/gtest.h>

#include "support/json/json_text.h"

namespace trovlet {
namespace {

// The accented letter takes two bytes in UTF-8 yet becomes a single "_", so replacement goes by
// character, not by byte.
TEST(AsyncApi, MessageNames) {
  struct Case {
    const char* id;
    const char* name;
  };
  const Case cases[] = {
      {"OrderPlaced", "OrderPlaced"}, {"a-b.c_d9", "a-b.c_d9"}, {"a b", "a_b"},
      {"x/y~z:w", "x_y_z_w"},         {"caf\xC3\xA9", "caf_"},  {"", "Event"},
  };
  for (const Case& c : cases) EXPECT_EQ(asyncapi_message_name(c.id), c.name) << c.id;
}

// "a b" comes before "a" because the compact text is compared: after the shared "a", a space
// (0x20) sorts before the closing quote (0x22).
TEST(AsyncApi, TransitionsOrderedByTheirCompactText) {
  JsonValue sorted = transition_objects({{"pending", "paid"}, {"cancelled", "closed"}, {"a", "c"}, {"a", "b"},
                                         {"a b", "x"}, {"a", "x"}});
  EXPECT_EQ(json_compact_text(sorted),
            R"([{"from":"a b","to":"x"},{"from":"a","to":"b"},{"from":"a","to":"c"},{"from":"a","to":"x"},)"
            R"({"from":"cancelled","to":"closed"},{"from":"pending","to":"paid"}])");
}

}  // namespace
}  // namespace trovlet
