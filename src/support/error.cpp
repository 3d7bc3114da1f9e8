#include "support/error.h"

#include <cstring>

#include <fmt/format.h>

namespace trovlet {

namespace {

// strerror_r comes in two forms, one returning the text and one filling the
// buffer; strerror itself may share one buffer between threads.
[[maybe_unused]] const char* error_text(const char* text, const char*) { return text; }
[[maybe_unused]] const char* error_text(int failed, const char* buffer) { return failed ? "Unknown error" : buffer; }

}  // namespace

Error Error::os(int code) {
  char buffer[256] = {};
  return Error(fmt::format("{} (os error {})", error_text(strerror_r(code, buffer, sizeof buffer), buffer), code));
}

namespace {

// Lines after the first of a multi-line cause continue under its text.
void append_indented(std::string& out, const std::string& text, const std::string& indent) {
  size_t start = 0;
  bool first = true;
  while (true) {
    size_t nl = text.find('\n', start);
    if (!first) out += indent;
    out.append(text, start, nl == std::string::npos ? std::string::npos : nl - start);
    out += '\n';
    if (nl == std::string::npos) break;
    start = nl + 1;
    first = false;
  }
}

}  // namespace

std::string render_failure_report(const Error& error) {
  std::string out = "Error: " + error.message() + "\n";
  const auto& chain = error.chain();
  if (chain.size() == 1) return out;
  out += "\nCaused by:\n";
  if (chain.size() == 2) {
    out += "    ";
    append_indented(out, chain[1], "    ");
    return out;
  }
  for (size_t i = 1; i < chain.size(); ++i) {
    out += fmt::format("{:>5}: ", i - 1);
    append_indented(out, chain[i], "       ");
  }
  return out;
}

}  // namespace trovlet
