/*
 * Builds the text of fatal export warnings and reads it back by plain string search, so the marker
 * written here must match the one searched for.
 */
#include "emit/tla/tla_warnings.h"

#include <fmt/format.h>

namespace trovlet {

namespace {

// Expanded from the same list as TlaFatal, so each enumerator's value indexes its own code.
constexpr std::string_view kCodes[] = {
#define TLA_FATAL(variant, code) code,
#include "emit/tla/tla_warning_code.def"
};

}  // namespace

std::string_view tla_fatal_code(TlaFatal code) { return kCodes[static_cast<size_t>(code)]; }

void push_tla_fatal(std::vector<std::string>& warnings, TlaFatal code, std::string_view message,
                    std::string_view hint) {
  warnings.push_back(fmt::format("[TLA_FATAL:{}] {}\n  hint: {}", tla_fatal_code(code), message, hint));
}

// Without a newline, find gives npos and substr keeps the whole text; the result views the
// caller's string.
std::string_view tla_warning_headline(std::string_view warning) { return warning.substr(0, warning.find('\n')); }

bool is_fatal_tla_warning(std::string_view warning) { return warning.find("[TLA_FATAL:") != std::string_view::npos; }

}  // namespace trovlet
