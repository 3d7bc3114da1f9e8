#include "cli/console.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include "support/terminal_text.h"

namespace trovlet {

namespace {

// The error code of the first failed write or flush of standard output; 0
// while every one succeeded.
int g_stdout_failure = 0;

void note_stdout_failure() {
  if (g_stdout_failure == 0) g_stdout_failure = errno != 0 ? errno : EIO;
}

void flush_stdout() {
  errno = 0;
  if (std::fflush(stdout) != 0) note_stdout_failure();
}

}  // namespace

void print_stdout(std::string_view text) {
  if (text.empty()) return;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) note_stdout_failure();
}

void print_stderr(std::string_view text) {
  flush_stdout();  // keeps the two streams in the order written when they share a terminal
  // Messages quote file names and source text; none of it may reach the
  // terminal as a control sequence.
  std::string shown = terminal_text(text);
  std::fwrite(shown.data(), 1, shown.size(), stderr);
}

void print_warnings(const std::vector<std::string>& warnings) {
  ConsoleStreams console;
  console.warnings(warnings);
}

std::string warned_text(ExportedText exported) {
  print_warnings(exported.warnings);
  return std::move(exported.text);
}

Result<std::string> warned_text(Result<ExportedText> exported) {
  if (!exported) return std::move(exported).error();
  return warned_text(std::move(exported).value());
}

Status finish_stdout() {
  flush_stdout();
  if (g_stdout_failure == 0 && std::ferror(stdout)) g_stdout_failure = EIO;
  if (g_stdout_failure == 0) return {};
  return Error::os(g_stdout_failure).context("failed to write standard output");
}

}  // namespace trovlet
