#pragma once
// Running out of memory ends the process with "Error: out of memory" on
// standard error and status 1, never with a signal or an uncaught
// std::bad_alloc. The report names the step that ran out when one is known:
// "Error: out of memory while loading /srv/model/a.trov".

#include <string>
#include <string_view>

namespace trovlet {

// Makes every allocation that operator new cannot satisfy end the process
// with the report. Called once, at program start.
void install_out_of_memory_handler();

// Flushes standard output, writes the report and ends the process with
// status 1. Allocates nothing. When several threads run out at once, one
// reports and the others wait for the end.
[[noreturn]] void exit_out_of_memory();

// The report line, as exit_out_of_memory writes it.
std::string out_of_memory_report();

// Names the step in progress for the report while it lives. Steps nest; the
// innermost one of the thread that ran out is named.
class MemoryStep {
 public:
  // `step` reads after "while", as in "loading /srv/model/a.trov".
  explicit MemoryStep(std::string_view step);
  ~MemoryStep();
  MemoryStep(const MemoryStep&) = delete;
  MemoryStep& operator=(const MemoryStep&) = delete;

 private:
  friend std::string out_of_memory_report();
  friend void exit_out_of_memory();
  std::string text_;  // shown as the terminal shows text: controls escaped
  const MemoryStep* outer_;
};

}  // namespace trovlet
