#include "syntax/format/format_source.h"

#include "support/utf8.h"

#include <algorithm>

#include "syntax/format/format_declaration.h"

namespace trovlet {

namespace {

// The text of the comment at `span`, as printed.
std::string_view comment_text(const ParsedFile& file, Span span) {
  return comment_as_printed(std::string_view(file.source).substr(span.start, span.end - span.start));
}

// Prints comments and declarations in source order; `at_` is the next comment.
class FilePrinter {
 public:
  explicit FilePrinter(const ParsedFile& file) : file_(file), comments_(file.comments) {}

  std::string print() {
    const std::vector<Declaration>& decls = file_.declarations;
    for (size_t i = 0; i < decls.size(); ++i) {
      Span span = decls[i].span();
      if (!out_.empty()) out_ += '\n';
      print_comment_lines(span.start, true);
      // Comments inside the declaration go on their own lines before it.
      while (at_ < comments_.size() && comments_[at_].start < span.end) {
        out_ += comment_text(file_, comments_[at_++]);
        out_ += '\n';
      }
      out_ += format_declaration(decls[i]);
      print_trailing_comments(span.end, i + 1 < decls.size() ? decls[i + 1].span().start : file_.source.size());
      out_ += '\n';
    }
    if (at_ < comments_.size()) {
      if (!out_.empty()) out_ += '\n';
      print_comment_lines(file_.source.size(), false);
    }
    return std::move(out_);
  }

 private:
  size_t line_breaks_between(size_t from, size_t to) const {
    auto begin = file_.source.begin();
    return static_cast<size_t>(
        std::count(begin + static_cast<std::ptrdiff_t>(from), begin + static_cast<std::ptrdiff_t>(to), '\n'));
  }
  bool blank_line_between(size_t from, size_t to) const { return line_breaks_between(from, to) >= 2; }
  bool same_line(size_t from, size_t to) const { return line_breaks_between(from, to) == 0; }

  // The comments before `limit`, one per line, with an empty line wherever
  // the source had one between two of them, and between the last one and
  // `limit` when `blank_before_limit`.
  void print_comment_lines(size_t limit, bool blank_before_limit) {
    while (at_ < comments_.size() && comments_[at_].start < limit) {
      Span comment = comments_[at_++];
      out_ += comment_text(file_, comment);
      out_ += '\n';
      bool last = at_ == comments_.size() || comments_[at_].start >= limit;
      if (last && !blank_before_limit) break;
      if (blank_line_between(comment.end, last ? limit : comments_[at_].start)) out_ += '\n';
    }
  }

  // Comments that start on the line where the declaration (or the comment
  // before them) ends, before the next declaration, stay on that line.
  void print_trailing_comments(size_t end, size_t limit) {
    while (at_ < comments_.size() && comments_[at_].start < limit && same_line(end, comments_[at_].start)) {
      Span comment = comments_[at_++];
      out_ += ' ';
      out_ += comment_text(file_, comment);
      end = comment.end;
    }
  }

  const ParsedFile& file_;
  const std::vector<Span>& comments_;
  size_t at_ = 0;
  std::string out_;
};

}  // namespace

std::string_view comment_as_printed(std::string_view comment) {
  if (comment.size() >= 2 && comment[1] == '/') comment = comment.substr(0, comment.find_last_not_of(" \t\r") + 1);
  return comment;
}

std::string format_declarations(const ParsedFile& file) {
  std::string out = FilePrinter(file).print();
  // The lexer passes over a byte-order mark; the file keeps it.
  if (file.source.starts_with(kUtf8ByteOrderMark)) out.insert(0, kUtf8ByteOrderMark);
  return out;
}

FormatResult format_source(std::string_view text, size_t max_size) {
  ParsedFile file = parse(text);
  if (file.has_errors()) return file.errors();
  std::string formatted = format_declarations(file);
  if (formatted.size() <= max_size) return formatted;
  ParseError error;
  error.reason = ParseErrorReason::Custom;
  error.message = "formatted text larger than a source text may be (4 GiB)";
  return std::vector<ParseError>{std::move(error)};
}

}  // namespace trovlet
