#pragma once
// OutputStreams: where a stage below the command line tells the user what it
// does as it goes, on two streams: its results on one, its notes, warnings
// and reports of failure on the other. The command layer hands in the
// standard streams (cli/console.h), so that it alone writes them; a test
// hands in strings (StringStreams).

#include <string>
#include <string_view>
#include <vector>

namespace trovlet {

class OutputStreams {
 public:
  OutputStreams() = default;
  virtual ~OutputStreams() = default;
  OutputStreams(const OutputStreams&) = delete;
  OutputStreams& operator=(const OutputStreams&) = delete;

  // Results: standard output.
  virtual void out(std::string_view text) = 0;
  // Notes, warnings and failures: standard error, after all that `out`
  // took before it.
  virtual void err(std::string_view text) = 0;
  // Each as "warning: {text}" on a line of `err`.
  void warnings(const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings) err("warning: " + warning + "\n");
  }
};

// Both streams gathered as texts.
class StringStreams final : public OutputStreams {
 public:
  void out(std::string_view text) override { out_text += text; }
  void err(std::string_view text) override { err_text += text; }

  std::string out_text;
  std::string err_text;
};

}  // namespace trovlet
