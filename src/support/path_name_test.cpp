#include "support/path_name.h"

#include <gtest/gtest.h>

namespace trovlet {
namespace {

TEST(PathName, LastNameComponent) {
  struct Case {
    std::string_view path;
    std::optional<std::string_view> name;
  };
  const Case cases[] = {
      {"a.trov", "a.trov"}, {"dir/a.trov", "a.trov"}, {"dir/m.trov/", "m.trov"}, {"dir/m.trov/.", "m.trov"},
      {"/usr/bin/trovlet", "trovlet"}, {"", std::nullopt}, {"/", std::nullopt}, {".", std::nullopt},
      {"./", std::nullopt}, {"./.", std::nullopt}, {"a/..", std::nullopt}, {"//", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(path_file_name(c.path), c.name) << c.path;
}

TEST(PathName, ExtensionAfterTheLastDot) {
  struct Case {
    std::string_view name;
    std::optional<std::string_view> extension;
  };
  const Case cases[] = {
      {"a.trov", "trov"}, {"a.b.trov", "trov"}, {"a.TROV", "TROV"}, {".trov", std::nullopt},
      {"..trov", "trov"}, {"a.", ""},          {"trov", std::nullopt}, {"..", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(file_name_extension(c.name), c.extension) << c.name;
}

}  // namespace
}  // namespace trovlet
