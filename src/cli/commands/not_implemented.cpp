/*
 * Builds the error for a command that has no implementation, quoting its name.
 */
#include <fmt/format.h>

#include "cli/commands/commands.h"

namespace trovlet {

Error not_implemented(std::string_view command) { return Error(fmt::format("`{}` is not implemented yet", command)); }

}  // namespace trovlet
