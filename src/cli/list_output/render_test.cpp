/*
 * Compares whole rendered listings, character for character, in the table, JSON and CSV forms. The
 * tests replay finished rows into write_list through a callback: the render_ helpers collect the
 * text in a StringSink, while the streaming test uses a sink of its own and checks its joined
 * pieces against those helpers. csv_field, cell_width and separator_row are also called directly,
 * so a wrong quote or width can be told from a wrong layout. Padding, column gaps and the closing
 * line feed are all part of what is expected.
 */
#include "cli/list_output/render.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace trovlet {
namespace {

// The whole text of rows already made.
std::string render_list(std::span<const std::string_view> headers, const ListRows& rows, ListFormat format,
                        const ListLayout& layout) {
  StringSink out;
  // The callback starts again from the first row each time it is called, so it yields the same
  // rows however often it runs. It holds the rows by reference, so they have to outlive the call.
  write_list(
      headers, [&](const ListRowVisitor& visit) {
        for (const ListRow& row : rows) visit_row(visit, row);
      },
      format, layout, out);
  return out.take();
}

// The label ends up in the sentence printed for an empty table, as EmptyOutputs shows.
std::string render_rows(std::span<const std::string_view> headers, const ListRows& rows, ListFormat format,
                        std::string_view label) {
  return render_list(headers, rows, format, plain_layout(label));
}

constexpr std::array<std::string_view, 3> kHeaders = {"id", "name", "note"};
// The comma in the second name makes CSV quote that cell, and the uneven lengths make the table
// pad.
const ListRows kRows = {{"a1", "Alpha", "x"}, {"b", "Beta,Inc", "yes"}};

TEST(ListRender, TableWidthsSeparatorAndPaddedLastColumn) {
  // A column is as wide as its longest cell or its header: 2 for a1, 8 for Beta,Inc and 4 for
  // NOTE. Two spaces part the columns, and x is followed by three spaces to fill its 4.
  EXPECT_EQ(render_rows(kHeaders, kRows, ListFormat::Table, "things"),
            "ID  NAME      NOTE\n"
            "──  ────────  ────\n"
            "a1  Alpha     x   \n"
            "b   Beta,Inc  yes \n");
}

TEST(ListRender, JsonOneLineInColumnOrder) {
  // JSON keys keep the case of the headers, which the table shows in capitals.
  EXPECT_EQ(render_rows(kHeaders, kRows, ListFormat::Json, "things"),
            "[{\"id\":\"a1\",\"name\":\"Alpha\",\"note\":\"x\"},{\"id\":\"b\",\"name\":\"Beta,Inc\",\"note\":\"yes\"}]\n");
}

TEST(ListRender, CsvQuotesOnlyWhereAReaderCouldSplit) {
  EXPECT_EQ(render_rows(kHeaders, kRows, ListFormat::Csv, "things"), "id,name,note\na1,Alpha,x\nb,\"Beta,Inc\",yes\n");
  struct Case {
    std::string_view text;
    std::string_view field;
  };
  // Outer spaces need no quotes, but a double quote or a line break does. Quotes inside are
  // doubled, so the 8 characters of say "hi" become 12: two more around the field and two more
  // within it.
  const Case cases[] = {
      {"", ""},
      {" padded ", " padded "},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      // A bare carriage return would end the record for many readers.
      {"\r", "\"\r\""},
      {"a\r\nb", "\"a\r\nb\""},
      {"é", "é"},
  };
  for (const Case& c : cases) EXPECT_EQ(csv_field(c.text), c.field) << c.text;
}

TEST(ListRender, EmptyOutputs) {
  // With no rows the table becomes a sentence, while JSON stays a valid empty array and CSV keeps
  // its header record, so programs can still parse them.
  EXPECT_EQ(render_rows(kHeaders, {}, ListFormat::Table, "lint issues"), "No lint issues found.\n");
  EXPECT_EQ(render_rows(kHeaders, {}, ListFormat::Json, "lint issues"), "[]\n");
  EXPECT_EQ(render_rows(kHeaders, {}, ListFormat::Csv, "lint issues"), "id,name,note\n");
}

TEST(ListRender, WidthsCountCharactersLineBreaksIncluded) {
  // Width counts characters, not bytes: é is two bytes in UTF-8 and counts 1.
  EXPECT_EQ(cell_width("é"), 1u);
  EXPECT_EQ(cell_width("日本語"), 3u);
  EXPECT_EQ(cell_width("a\nb"), 3u);
  constexpr std::array<std::string_view, 2> headers = {"k", "v"};
  // The first column is 3 wide, so é gets two spaces of padding, two of gap and three for its
  // empty neighbour. The line feed in a cell is written as it is.
  EXPECT_EQ(render_rows(headers, {{"日本語", "a\nb"}, {"é", ""}}, ListFormat::Table, "x"),
            "K    V  \n"
            "───  ───\n"
            "日本語  a\nb\n"
            "é       \n");
}

// A table is read on a terminal: a control in a cell shows escaped, and the
// column is as wide as what shows. JSON and CSV carry the text as it is.
TEST(ListRender, TableShowsControlsEscaped) {
  constexpr std::array<std::string_view, 2> headers = {"k", "v"};
  // The last literal is split because a hex escape takes every hex digit after it and would
  // swallow the 1 and the A. The bytes c2 9b are the UTF-8 form of the control character U+009B.
  const ListRows rows = {{"\x1b]52;c;aGk=\x07", "x"}, {"\x1b[2J", "\xc2\x9b" "1A"}};
  // Widths come from the escaped text: 6 + 10 + 5 = 21 characters in the first column, 6 + 2 = 8
  // in the second.
  EXPECT_EQ(render_rows(headers, rows, ListFormat::Table, "x"),
            "K                      V       \n"
            "─────────────────────  ────────\n"
            "\\u{1b}]52;c;aGk=\\u{7}  x       \n"
            "\\u{1b}[2J              \\u{9b}1A\n");
  EXPECT_EQ(render_rows(headers, rows, ListFormat::Csv, "x"), "k,v\n\x1b]52;c;aGk=\x07,x\n\x1b[2J,\xc2\x9b" "1A\n");
}

TEST(ListRender, JsonEscapes) {
  constexpr std::array<std::string_view, 1> headers = {"v"};
  EXPECT_EQ(render_rows(headers, {{"\x1f\t\"\\/é\x7f\n\r\b\f"}}, ListFormat::Json, "x"),
            "[{\"v\":\"\\u001f\\t\\\"\\\\/é\x7f\\n\\r\\b\\f\"}]\n");
}

TEST(ListRender, LayoutUnpaddedLastCellAndJsonLiterals) {
  constexpr std::array<std::string_view, 2> headers = {"id", "flag"};
  // Column numbers start at 0, so this is flag: its text goes into JSON without quotes and reads
  // as a boolean.
  constexpr std::array<size_t, 1> literal = {1};
  ListLayout layout;
  layout.empty_table = "Nothing.\n";
  layout.pad_last_cell = false;
  layout.json_literal_columns = literal;
  const ListRows rows = {{"x", "true"}, {"long_id", "false"}};
  // Turning off the last cell's padding affects the data rows; the header is still filled to the 5
  // characters of false.
  EXPECT_EQ(render_list(headers, rows, ListFormat::Table, layout),
            "ID       FLAG \n"
            "───────  ─────\n"
            "x        true\n"
            "long_id  false\n");
  EXPECT_EQ(render_list(headers, rows, ListFormat::Json, layout),
            "[{\"id\":\"x\",\"flag\":true},{\"id\":\"long_id\",\"flag\":false}]\n");
  EXPECT_EQ(render_list(headers, rows, ListFormat::Csv, layout), "id,flag\nx,true\nlong_id,false\n");
  // The layout's own text for an empty table is written as given, so it has to bring its line
  // feed.
  EXPECT_EQ(render_list(headers, {}, ListFormat::Table, layout), "Nothing.\n");
}

// Keeps every piece it is handed.
class PieceSink final : public TextSink {
 public:
  std::vector<std::string> pieces;

 protected:
  Status deliver(std::string_view text) override {
    pieces.emplace_back(text);
    return {};
  }
};

// Written as the rows are made, the text goes out in pieces that add up to
// the text rendered whole.
TEST(ListRender, StreamedTextIsTheWholeText) {
  ListRows rows;
  // Enough rows to fill several pieces, with a line feed in each that JSON must escape and CSV
  // must quote.
  for (int i = 0; i < 5000; ++i) rows.push_back({fmt::format("id{}", i), "a label, of some length", "x\ny"});
  for (ListFormat format : {ListFormat::Table, ListFormat::Json, ListFormat::Csv}) {
    PieceSink out;
    write_list(
        kHeaders, [&](const ListRowVisitor& visit) {
          for (const ListRow& row : rows) visit_row(visit, row);
        },
        format, plain_layout("things"), out);
    // Finishing comes before the pieces are joined, and its status is asserted first so that a
    // failed delivery is not taken for a difference in text.
    ASSERT_TRUE(out.finish().ok());
    ASSERT_GT(out.pieces.size(), 2u);
    std::string whole;
    for (const std::string& piece : out.pieces) whole += piece;
    EXPECT_EQ(whole, render_rows(kHeaders, rows, format, "things"));
  }
}

TEST(ListRender, SeparatorRuns) {
  constexpr std::array<size_t, 3> widths = {1, 0, 2};
  // The zero-width column draws nothing but keeps the gap on both sides, hence four spaces in a
  // row.
  EXPECT_EQ(separator_row(widths), "─    ──");
  EXPECT_EQ(separator_row({}), "");
}

}  // namespace
}  // namespace trovlet
