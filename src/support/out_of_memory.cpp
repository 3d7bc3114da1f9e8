#include "support/out_of_memory.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "support/terminal_text.h"

namespace trovlet {

namespace {

// Each thread names its own step: a loading worker reports the file it reads.
thread_local const MemoryStep* g_current_step = nullptr;

// Set by the first thread to report; any other that runs out meanwhile waits
// for the process to end, so the report is written once and whole.
std::atomic<bool> g_reporting{false};

constexpr std::string_view kReport = "Error: out of memory";

void write_all(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

MemoryStep::MemoryStep(std::string_view step) : text_(terminal_text(step)), outer_(g_current_step) {
  g_current_step = this;
}

MemoryStep::~MemoryStep() { g_current_step = outer_; }

void exit_out_of_memory() {
  if (g_reporting.exchange(true)) {
    for (;;) ::pause();
  }
  // Output written so far keeps its place before the report.
  std::fflush(stdout);
  write_all(kReport);
  if (g_current_step) {
    write_all(" while ");
    write_all(g_current_step->text_);
  }
  write_all("\n");
  std::_Exit(1);
}

std::string out_of_memory_report() {
  std::string out(kReport);
  if (g_current_step) out += " while " + g_current_step->text_;
  return out;
}

void install_out_of_memory_handler() { std::set_new_handler(&exit_out_of_memory); }

}  // namespace trovlet
