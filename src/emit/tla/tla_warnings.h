#pragma once
// The export warnings: plain texts, and fatal ones "[TLA_FATAL:{code}] {}"
// that make the export and verify commands refuse the module.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trovlet {

enum class TlaFatal : uint8_t {
#define TLA_FATAL(variant, code) variant,
#include "emit/tla/tla_warning_code.def"
};

std::string_view tla_fatal_code(TlaFatal code);

// Appends "[TLA_FATAL:{}] {}" of the code and the message, and on a second
// line "  hint: {}": what in the model to change so that the module can
// hold what was lost.
void push_tla_fatal(std::vector<std::string>& warnings, TlaFatal code, std::string_view message,
                    std::string_view hint);

// The hint of a rule, assertion or property whose conditions name what the
// module holds no value of.
inline constexpr std::string_view kTlaConditionHint =
    "name in its conditions only columns of the entity that hold a value: an Enum, Bool, number, date, string or "
    "nullable column, compared with a value or a column its type allows";

// The first line of a warning: a fatal one without its hint.
std::string_view tla_warning_headline(std::string_view warning);

// A warning is fatal when it holds the marker anywhere.
bool is_fatal_tla_warning(std::string_view warning);

}  // namespace trovlet
