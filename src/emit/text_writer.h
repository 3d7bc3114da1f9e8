#pragma once
// A line and indent writer shared by the text generators: every line is
// written whole, indented by the current level, and ended with "\n".

#include <fmt/format.h>

#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace trovlet {

class TextWriter {
 public:
  explicit TextWriter(std::string indent_unit = "  ") : unit_(std::move(indent_unit)) {}

  void line(std::string_view text);  // one indented line
  // One indented line formatted in place, without a text of its own.
  template <class... Args>
  void format_line(fmt::format_string<Args...> format, Args&&... args) {
    for (int i = 0; i < level_; ++i) out_ += unit_;
    fmt::format_to(std::back_inserter(out_), format, std::forward<Args>(args)...);
    out_ += '\n';
  }
  void blank();                      // an empty line, never indented
  void raw(std::string_view text);   // text as it stands
  void indent() { ++level_; }
  void dedent() {
    if (level_ > 0) --level_;
  }

  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  std::string unit_;
  std::string out_;
  int level_ = 0;
};

}  // namespace trovlet
