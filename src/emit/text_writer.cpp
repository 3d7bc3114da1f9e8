/*
 * Appends to one string; only line() puts the indent unit, once per level, before its text.
 */
#include "emit/text_writer.h"

namespace trovlet {

void TextWriter::line(std::string_view text) {
  for (int i = 0; i < level_; ++i) out_ += unit_;
  out_ += text;
  out_ += '\n';
}

void TextWriter::blank() { out_ += '\n'; }

void TextWriter::raw(std::string_view text) { out_ += text; }

}  // namespace trovlet
