/*
 * Hands buffered text to the virtual `deliver` and clears the buffer even after a failure, so
 * dropped text does not pile up.
 */
#include "support/text_sink.h"

namespace trovlet {

void TextSink::flush() {
  if (status_.ok() && !buffer_.empty()) status_ = deliver(buffer_);
  buffer_.clear();
}

Status TextSink::finish() {
  flush();
  return status_;
}

std::string StringSink::take() {
  (void)finish();  // delivering into memory does not fail
  return std::move(text_);
}

Status StringSink::deliver(std::string_view text) {
  text_ += text;
  return {};
}

}  // namespace trovlet
