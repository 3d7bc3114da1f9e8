/*
 * Checks both escaping functions against one table of raw and shown texts, then that the view
 * copies nothing when no escape is needed.
 */
#include "support/terminal_text.h"

#include <gtest/gtest.h>

namespace trovlet {
namespace {

TEST(TerminalText, EscapesControlsButTabAndLineFeed) {
  struct Case {
    std::string_view raw;
    std::string_view shown;
  };
  using namespace std::string_view_literals;
  // The sv suffix keeps the NUL: a view made from the plain literal would end before it and be
  // empty.
  const Case cases[] = {
      {"plain `x` \\ é", "plain `x` \\ é"},
      {"a\tb\nc", "a\tb\nc"},
      {"\0"sv, "\\0"},
      {"\x1b[31mred", "\\u{1b}[31mred"},
      {"cr\r", "cr\\r"},
      {"\x7f", "\\u{7f}"},
      {"\xc2\x9b" "2J", "\\u{9b}2J"},     // C1 control sequence introducer
      {"\xc2\xa0", "\xc2\xa0"},           // no-break space prints
      {"bad\xff" "byte", "bad\xef\xbf\xbd" "byte"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal_text(c.raw), c.shown) << c.raw;
    std::string scratch;
    EXPECT_EQ(terminal_view(c.raw, scratch), c.shown) << c.raw;
  }
}

TEST(TerminalText, ViewOfPlainTextIsTheTextItself) {
  std::string scratch;
  const std::string_view plain = "plain é";
  // Equal data pointers show that no copy was made; equal text alone would not.
  EXPECT_EQ(terminal_view(plain, scratch).data(), plain.data());
  EXPECT_TRUE(scratch.empty());
}

}  // namespace
}  // namespace trovlet
