#include "cli/commands/commands.h"

namespace trovlet {

CommandResult run_fmt(const cmd::Paths& inputs, bool write, bool check) {
  (void)inputs;
  (void)write;
  (void)check;
  return not_implemented("fmt");
}

}  // namespace trovlet
