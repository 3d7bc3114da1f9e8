/*
 * Checks how paths are stored and read back: when the text is a view of the source, that copies
 * and moves keep their parts, and that very long paths keep their count. Storage is judged by
 * comparing data pointers, since equal text alone would not tell a view from a joined copy.
 */
#include "syntax/ast/name_parts.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace trovlet {
namespace {

// The brackets make empty parts and part borders visible, so "" and "x" list as "[][x]".
std::string listed(const NameParts& parts) {
  std::string out;
  for (std::string_view part : parts) out += "[" + std::string(part) + "]";
  return out;
}

// Parts read from a text are a view of it only when nothing but a dot lies
// between them; every other path holds its own text.
TEST(NameParts, ViewsTheSourceOnlyWhereItIsTheDottedPath) {
  struct Case {
    std::string_view source;
    std::vector<std::pair<size_t, size_t>> parts;  // offset, length
    std::string_view listed;
    bool views_source;
  };
  // In "Order . status" the first part ends at offset 5 and the next starts at 8 instead of 6, so
  // the parts are joined. The comment in the last case widens the gap in the same way.
  const Case cases[] = {
      {"Order", {{0, 5}}, "[Order]", true},
      {"Order.status", {{0, 5}, {6, 6}}, "[Order][status]", true},
      {"a.b.c", {{0, 1}, {2, 1}, {4, 1}}, "[a][b][c]", true},
      {"Order . status", {{0, 5}, {8, 6}}, "[Order][status]", false},
      {"a./*x*/b", {{0, 1}, {7, 1}}, "[a][b]", false},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> views;
    for (auto [offset, length] : c.parts) views.push_back(c.source.substr(offset, length));
    const NameParts parts = NameParts::of_source(views);
    EXPECT_EQ(listed(parts), c.listed) << c.source;
    EXPECT_EQ(parts.size(), c.parts.size()) << c.source;
    // A joined text has its own buffer, so its address differs from the source's.
    EXPECT_EQ(parts.dotted().data() == c.source.data(), c.views_source) << c.source;
    EXPECT_EQ(parts.front(), views.front()) << c.source;
    EXPECT_EQ(parts.back(), views.back()) << c.source;
    for (size_t i = 0; i < views.size(); ++i) EXPECT_EQ(parts[i], views[i]) << c.source;
  }
}

TEST(NameParts, CopiesOwnTheirTextAndEmptyPartsCount) {
  NameParts copy;
  {
    const std::vector<std::string> texts = {"a long first part that lives on the heap", "b"};
    const NameParts owned = NameParts::joined(texts.begin(), texts.end());
    // The source path and its strings die at the end of this block, so the checks below pass only
    // if the copy has its own text.
    copy = owned;
  }
  EXPECT_EQ(copy.size(), 2u);
  EXPECT_EQ(copy.back(), "b");
  EXPECT_EQ(listed(NameParts{"", "x"}), "[][x]");
  // One empty part has the same empty text as no parts; the count tells them apart.
  EXPECT_EQ(NameParts{""}.size(), 1u);
  EXPECT_TRUE(NameParts{}.empty());
  EXPECT_EQ(NameParts({"a", "b"}), NameParts({"a", "b"}));
  NameParts moved = NameParts{"p", "q"};
  NameParts target = std::move(moved);
  EXPECT_EQ(listed(target), "[p][q]");
}

// A path holds as many parts as its text can: well past what 16 bits count,
// viewed in the source or joined into its own text, copied and moved.
TEST(NameParts, HoldsEveryPartOfALongPath) {
  constexpr size_t kParts = 200'000;
  std::string source;
  std::vector<std::string_view> views;
  for (size_t i = 0; i < kParts; ++i) source += i ? ".x" : "x";
  // Each part is one character followed by a dot, so part i starts at offset 2 * i.
  for (size_t i = 0; i < kParts; ++i) views.push_back(std::string_view(source).substr(2 * i, 1));
  const NameParts viewed = NameParts::of_source(views);
  EXPECT_EQ(viewed.dotted().data(), source.data());
  const std::vector<std::string> texts(kParts, "x");
  NameParts joined = NameParts::joined(texts.begin(), texts.end());
  NameParts copied = joined;
  const NameParts moved = std::move(joined);
  for (const NameParts* parts : {&viewed, static_cast<const NameParts*>(&copied), &moved}) {
    EXPECT_EQ(parts->size(), kParts);
    EXPECT_EQ(parts->dotted(), source);
    EXPECT_EQ(parts->back(), "x");
    EXPECT_EQ(static_cast<size_t>(std::distance(parts->begin(), parts->end())), kParts);
  }
  // The copy must have a buffer of its own, while the move takes over the original's and leaves
  // that path empty.
  EXPECT_NE(copied.dotted().data(), moved.dotted().data());
  EXPECT_TRUE(joined.empty());
}

}  // namespace
}  // namespace trovlet
