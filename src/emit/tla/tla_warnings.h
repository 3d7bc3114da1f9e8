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

// Appends "[TLA_FATAL:{}] {}" of the code and the message.
void push_tla_fatal(std::vector<std::string>& warnings, TlaFatal code, std::string_view message);

// A warning is fatal when it holds the marker anywhere.
bool is_fatal_tla_warning(std::string_view warning);

}  // namespace trovlet
