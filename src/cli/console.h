#pragma once
// The standard streams. Only the command layer writes them.

#include <string>
#include <string_view>
#include <vector>

#include "emit/exported_text.h"
#include "support/error.h"
#include "support/output_streams.h"
#include "support/text_sink.h"

namespace trovlet {

// Buffered; a failed write is remembered and reported by finish_stdout.
void print_stdout(std::string_view text);
// Shown as terminal_text shows it: control characters escaped.
void print_stderr(std::string_view text);
// Each as "warning: {text}" on a line of standard error.
void print_warnings(const std::vector<std::string>& warnings);
// The document's text; what it could not write as the model says is
// printed by print_warnings. A generator's error passes through alone.
std::string warned_text(ExportedText exported);
Result<std::string> warned_text(Result<ExportedText> exported);

// Flushes standard output. Fails with "failed to write standard output"
// around the operating-system error when this or any earlier write failed,
// so that a full disk or a closed stream never passes for a whole result.
Status finish_stdout();

// Hands a long text to standard output a buffer at a time. A failed write
// stops it there: the rest would be lost as well.
class StdoutSink final : public TextSink {
 protected:
  Status deliver(std::string_view text) override {
    print_stdout(text);
    return finish_stdout();
  }
};

// The standard streams handed to a stage below: print_stdout and
// print_stderr.
class ConsoleStreams final : public OutputStreams {
 public:
  void out(std::string_view text) override { print_stdout(text); }
  void err(std::string_view text) override { print_stderr(text); }
};

}  // namespace trovlet
