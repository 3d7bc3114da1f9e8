#pragma once
// TextSink: where a long text goes as it is made. Writers append to a buffer
// that is handed on whenever it holds kSinkChunk bytes, so a report of any
// length holds one buffer at a time, not its whole text. The first failure of
// the destination is kept and every later piece dropped; `failed` lets a
// writer stop early instead of making text nobody will read.

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "support/error.h"

namespace trovlet {

inline constexpr size_t kSinkChunk = size_t{64} << 10;

class TextSink {
 public:
  TextSink() { buffer_.reserve(kSinkChunk); }
  virtual ~TextSink() = default;
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;

  void write(std::string_view text) {
    buffer_ += text;
    if (buffer_.size() >= kSinkChunk) flush();
  }
  void put(char c) {
    buffer_ += c;
    if (buffer_.size() >= kSinkChunk) flush();
  }
  template <class... Args>
  void format(fmt::format_string<Args...> format, Args&&... args) {
    fmt::format_to(std::back_inserter(buffer_), format, std::forward<Args>(args)...);
    if (buffer_.size() >= kSinkChunk) flush();
  }

  // A hand-over has failed: what is written from now on is lost.
  bool failed() const { return !status_.ok(); }
  // Hands on what the buffer holds; then the first failure, or success.
  Status finish();

 protected:
  // Takes the next piece of the text.
  virtual Status deliver(std::string_view text) = 0;

 private:
  void flush();

  std::string buffer_;
  Status status_;
};

// Gathers the whole text in memory, for callers that want it as one text.
class StringSink final : public TextSink {
 public:
  // The text so far, finished; the sink is empty afterwards.
  std::string take();

 protected:
  Status deliver(std::string_view text) override;

 private:
  std::string text_;
};

}  // namespace trovlet
