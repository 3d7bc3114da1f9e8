/*
 * Checks the text render_failure_report makes from an error and its contexts, and how Result and
 * Status tell success from failure.
 */
#include "support/error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace trovlet {
namespace {

TEST(FailureReport, Layouts) {
  struct Case {
    Error error;
    const char* expected;
  };
  // A lone cause is printed without an index; several are numbered from 0, outermost first, and a
  // cause's later lines align under its first.
  Case cases[] = {
      {Error("model has errors; refusing to continue"), "Error: model has errors; refusing to continue\n"},
      {Error::os(ENOENT).context("failed to write out/a.csv"),
       "Error: failed to write out/a.csv\n\nCaused by:\n    No such file or directory (os error 2)\n"},
      {Error("inner").context("middle").context("outer"),
       "Error: outer\n\nCaused by:\n    0: middle\n    1: inner\n"},
      {Error("line one\nline two").context("outer"), "Error: outer\n\nCaused by:\n    line one\n    line two\n"},
      {Error("a\nb").context("m").context("o"), "Error: o\n\nCaused by:\n    0: m\n    1: a\n       b\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(render_failure_report(c.error), c.expected);
}

TEST(FailureReport, ManyCausesRightAlignIndex) {
  Error e("c0");
  for (int i = 1; i <= 11; ++i) e = std::move(e).context("c" + std::to_string(i));
  std::string report = render_failure_report(e);
  // The loop leaves c11 as the headline and eleven causes, c10 at index 0 down to c0 at 10; the
  // second digit takes one space of the indent.
  EXPECT_NE(report.find("\n   10: c0\n"), std::string::npos) << report;
}

TEST(ResultValue, HoldsValueOrError) {
  Result<int> ok = 3;
  Result<int> bad = Error("no");
  EXPECT_TRUE(ok.ok());
  EXPECT_EQ(*ok, 3);
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message(), "no");
  // A Status built with no arguments counts as success.
  Status done;
  EXPECT_TRUE(done.ok());
}

}  // namespace
}  // namespace trovlet
