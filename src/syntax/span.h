#pragma once
// Span: a half-open range of byte offsets into one source text. The file it
// belongs to is not recorded here; the loader pairs spans with their file.

#include <cstddef>
#include <cstdint>
#include <string>

namespace trovlet {

// Offsets fit 32 bits: a longer text is not read (kMaxSourceSize).
struct Span {
  uint32_t start = 0;
  uint32_t end = 0;

  friend bool operator==(const Span&, const Span&) = default;
};

// The span of offsets counted in size_t, both within kMaxSourceSize.
inline Span span_of(size_t start, size_t end) { return {static_cast<uint32_t>(start), static_cast<uint32_t>(end)}; }

// The span of errors found at the end of input: length .. length + 1 (empty
// at the one length where length + 1 no longer fits).
inline Span end_of_input_span(size_t text_length) {
  const auto start = static_cast<uint32_t>(text_length);
  return {start, start == UINT32_MAX ? start : start + 1};
}

// "start..end", as debug listings write a span.
std::string span_debug(Span span);

}  // namespace trovlet
