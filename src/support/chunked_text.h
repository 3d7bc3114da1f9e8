#pragma once
// ChunkedText: a long output text written as it is made. The writer appends
// to a buffer and marks the places where the text may be cut (row ends); at
// such a place a buffer past the chunk size goes to the sink and starts
// again, so the whole text never stands in memory at once. Without a sink
// the buffer keeps everything, for callers that want the text.

#include <cstddef>
#include <string>
#include <string_view>

namespace trovlet {

class ChunkedText {
 public:
  using Sink = void (*)(std::string_view);
  static constexpr size_t kChunkSize = size_t{64} << 10;

  ChunkedText() = default;
  explicit ChunkedText(Sink sink) : sink_(sink) {}

  // What is written goes here.
  std::string& text() { return text_; }
  // A place where the text may be cut.
  void cut_point() {
    if (sink_ && text_.size() >= kChunkSize) flush();
  }
  // Hands the rest to the sink; call once the text is complete.
  void flush() {
    if (!sink_ || text_.empty()) return;
    sink_(text_);
    text_.clear();
  }
  // The whole text, when there is no sink.
  std::string take() { return std::move(text_); }

 private:
  Sink sink_ = nullptr;
  std::string text_;
};

}  // namespace trovlet
