#include "support/out_of_memory.h"

#include <gtest/gtest.h>

#include <new>

namespace trovlet {
namespace {

TEST(OutOfMemory, ReportNamesTheInnermostStep) {
  EXPECT_EQ(out_of_memory_report(), "Error: out of memory");
  {
    MemoryStep load("loading /m/a\x1b.trov");
    {
      MemoryStep build("building the model");
      EXPECT_EQ(out_of_memory_report(), "Error: out of memory while building the model");
    }
    EXPECT_EQ(out_of_memory_report(), "Error: out of memory while loading /m/a\\u{1b}.trov");
  }
  EXPECT_EQ(out_of_memory_report(), "Error: out of memory");
}

// A failed allocation reaches the handler, which reports and ends with 1.
// (The sanitizers' allocator reports on its own, so the handler is called as
// operator new calls it.)
TEST(OutOfMemoryDeathTest, HandlerReportsAndExitsWithOne) {
  EXPECT_EXIT(
      {
        install_out_of_memory_handler();
        MemoryStep step("parsing x.trov");
        std::get_new_handler()();
      },
      ::testing::ExitedWithCode(1), "^Error: out of memory while parsing x.trov\n$");
}

}  // namespace
}  // namespace trovlet
