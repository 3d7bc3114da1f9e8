#pragma once
// Span: a half-open range of byte offsets into one source text. The file it
// belongs to is not recorded here; the loader pairs spans with their file.

#include <cstddef>
#include <string>

namespace trovlet {

struct Span {
  size_t start = 0;
  size_t end = 0;

  friend bool operator==(const Span&, const Span&) = default;
};

// The span of errors found at the end of input: length .. length + 1.
inline Span end_of_input_span(size_t text_length) { return {text_length, text_length + 1}; }

// "start..end", as debug listings write a span.
std::string span_debug(Span span);

}  // namespace trovlet
