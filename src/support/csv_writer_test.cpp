/*
 * Pins down the exact CSV text: which cells get quotes, what a record of the wrong width does, and
 * how lists and booleans become cells.
 */
#include "support/csv_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovlet {
namespace {

TEST(CsvWriter, QuotesOnlyCommaQuoteAndLineBreaks) {
  struct Case {
    std::string cell;
    std::string written;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"", ""},
      {" spaced | piped ", " spaced | piped "},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"line\nbreak", "\"line\nbreak\""},
      {"carriage\rreturn", "\"carriage\rreturn\""},
      {"back\\slash", "back\\slash"},
  };
  for (const Case& c : cases) {
    CsvWriter writer;
    // A one-cell header comes first, so that each case is an ordinary record of matching width.
    ASSERT_TRUE(writer.write_record({"h"}));
    ASSERT_TRUE(writer.write_record({c.cell}));
    EXPECT_EQ(writer.finish(), "h\n" + c.written + "\n") << c.cell;
  }
}

TEST(CsvWriter, RecordsMustMatchTheHeader) {
  CsvWriter writer;
  ASSERT_TRUE(writer.write_record({"id", "label"}));
  std::vector<std::string> cells = {"a", ""};
  ASSERT_TRUE(writer.write_record(cells));
  // One cell against a header of two: the error must name both counts.
  Status refused = writer.write_record({"only"});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "CSV write error: found record with 1 fields, but the header has 2 fields");
  // The refused record leaves no trace, and the empty label still gets its comma.
  EXPECT_EQ(writer.finish(), "id,label\na,\n");
}

TEST(CsvWriter, ListCells) {
  EXPECT_EQ(csv_list_cell(std::vector<std::string>{}), "");
  // The comma in "b,c" stays bare here; quoting happens only when the joined cell is written to a
  // record.
  EXPECT_EQ(csv_list_cell(std::vector<std::string>{"a", "b,c", "d"}), "a|b,c|d");
  EXPECT_EQ(csv_bool_cell(true), "true");
}

}  // namespace
}  // namespace trovlet
